# nlohmann-json and CLI11 for a cross build: the host's header-only packages,
# whose CMake configs the cross toolchain does not look for. Each becomes an
# INTERFACE target over a folder holding a link to its own header folder
# alone, so that no other host header can be picked up through it.
set(qpv_host_headers ${PROJECT_BINARY_DIR}/host-headers)
foreach(package IN ITEMS "nlohmann_json;nlohmann/json.hpp" "CLI11;CLI/CLI.hpp")
    list(GET package 0 name)
    list(GET package 1 header)
    get_filename_component(folder ${header} DIRECTORY)
    find_path(QPV_${name}_INCLUDE_DIR ${header} PATHS /usr/include NO_DEFAULT_PATH
        NO_CMAKE_FIND_ROOT_PATH)
    if(NOT QPV_${name}_INCLUDE_DIR)
        message(FATAL_ERROR "${header} of the host's ${name} package is missing "
            "(scripts/install-packages installs it)")
    endif()
    file(MAKE_DIRECTORY ${qpv_host_headers}/${name})
    file(CREATE_LINK ${QPV_${name}_INCLUDE_DIR}/${folder} ${qpv_host_headers}/${name}/${folder}
        SYMBOLIC)
    if(NOT TARGET ${name}::${name})
        add_library(${name}::${name} INTERFACE IMPORTED)
        set_target_properties(${name}::${name} PROPERTIES
            INTERFACE_INCLUDE_DIRECTORIES ${qpv_host_headers}/${name})
    endif()
endforeach()
