# qpv_target_headers(TARGET FOLDER): the files that build or link TARGET include
# the headers of FOLDER (a path below the source tree, such as picture or
# platform/core) as "FOLDER/name.h", and through TARGET no other folder's.
#
# Every target has an include directory of its own in the build tree that holds
# FOLDER alone, as a link to the source folder, so a file reaches only the
# headers of the targets it links. Where links cannot be made (a Windows host
# without the right to make them), the source tree itself is the include
# directory, and every header is reached.
function(qpv_target_headers target folder)
    set(root ${PROJECT_BINARY_DIR}/headers/${target})
    set(link ${root}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    set(source ${PROJECT_SOURCE_DIR}/${folder})
    if(IS_SYMLINK ${link})
        file(READ_SYMLINK ${link} current)
        if(NOT current STREQUAL source)
            file(REMOVE ${link})
        endif()
    endif()
    if(NOT IS_SYMLINK ${link})
        file(CREATE_LINK ${source} ${link} RESULT failed SYMBOLIC)
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        set(scope INTERFACE)
    else()
        set(scope PUBLIC)
    endif()
    if(failed)
        target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
    else()
        target_include_directories(${target} ${scope} ${root})
    endif()
endfunction()
