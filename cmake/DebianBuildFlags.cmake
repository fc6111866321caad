# Debian's build flags for a build of one's own: with QPV_DEBIAN_BUILD_FLAGS,
# the C and C++ compiler and linker flags that dpkg-buildflags gives with
# every hardening feature (fortified functions, the stack protector, full
# RELRO and immediate binding), as Debian builds its own packages and as
# debian/rules builds ours (there dpkg-buildpackage passes the same flags,
# with the fortified functions at level 3 as here). They come after any flags
# already given, and are asked for anew at every configure, so that a build
# folder configured before takes them too.
option(QPV_DEBIAN_BUILD_FLAGS "Build with the flags of dpkg-buildflags, all hardening on" OFF)
if(QPV_DEBIAN_BUILD_FLAGS)
    find_program(QPV_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
    # dpkg-buildflags' kind of flags, then the CMake variable it goes into.
    set(qpv_flag_kinds
        "CPPFLAGS CMAKE_C_FLAGS" "CFLAGS CMAKE_C_FLAGS"
        "CPPFLAGS CMAKE_CXX_FLAGS" "CXXFLAGS CMAKE_CXX_FLAGS"
        "LDFLAGS CMAKE_EXE_LINKER_FLAGS" "LDFLAGS CMAKE_SHARED_LINKER_FLAGS"
        "LDFLAGS CMAKE_MODULE_LINKER_FLAGS")
    foreach(kind IN LISTS qpv_flag_kinds)
        separate_arguments(kind)
        list(GET kind 0 debian)
        list(GET kind 1 variable)
        # The source folder is the one whose paths -ffile-prefix-map shortens.
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${QPV_DPKG_BUILDFLAGS} --get ${debian}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        # Level 3 also checks the copies into buffers whose size is known only
        # as the program runs, such as heap buffers: the viewer's copies are all
        # of these, so at level 2 it would have no checked call at all. GCC
        # knows it from version 12, clang from 16.
        if((CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12)
           OR (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 16))
            string(REPLACE "-D_FORTIFY_SOURCE=2" "-D_FORTIFY_SOURCE=3" flags "${flags}")
        endif()
        string(APPEND ${variable} " ${flags}")
    endforeach()
endif()
