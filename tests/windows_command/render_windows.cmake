# Included by tests/CMakeLists.txt: the render command's tests run against
# quorvel-render.exe under Wine.
set(qpv_wine_prefix ${CMAKE_CURRENT_BINARY_DIR}/windows_command/prefix)
if(EXISTS /usr/lib/wine/wine64)
    set(qpv_wine_loader /usr/lib/wine/wine64)
else()
    find_program(qpv_wine_loader wine REQUIRED)
endif()
set(qpv_wine_render ${CMAKE_CURRENT_BINARY_DIR}/windows_command/quorvel-render)
configure_file(windows_command/quorvel-render.in ${qpv_wine_render} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(qpv_wine_prefix_script ${CMAKE_CURRENT_SOURCE_DIR}/windows_command/wine_prefix.sh)
add_test(NAME wine_render_start COMMAND ${qpv_wine_prefix_script} start ${qpv_wine_prefix})
set_tests_properties(wine_render_start PROPERTIES FIXTURES_SETUP wine_render LABELS windows
    TIMEOUT 200)
add_test(NAME wine_render_stop COMMAND ${qpv_wine_prefix_script} stop ${qpv_wine_prefix})
set_tests_properties(wine_render_stop PROPERTIES FIXTURES_CLEANUP wine_render LABELS windows)

# Each suite's cases that hold on Windows: all but those below.
# - Links: Wine shows a Linux symbolic link as the file it leads to, so links
#   written through, dangling or looping links (a palette or Plus palette
#   file, a folder of a recursive search) cannot be made for the Windows
#   program.
# - FIFOs and character devices, permission bits and owners: POSIX files that
#   Windows has not (its devices are refused by name: render_windows_test).
# - Names with control characters or bytes that are no UTF-8, and a path
#   through a file (ENOTDIR): Windows refuses or reports them otherwise.
# - Terminals: a pseudo-terminal is no Windows console; Wine's console on one
#   redraws what the program writes. /dev/stdout is Linux's.
# - Standard input from a Linux file: Wine gives no file information for a
#   descriptor it inherits, so which file it is cannot be told (as it can for
#   a handle that Windows opened, as cmd's "<" opens one).
set(qpv_wine_cases_render_tool_test "*-*.ALinkToARegularFileIsWrittenThroughAndStays:\
*.AnUnreadablePaletteFileIsAWarningAndTheBuiltInPalette:\
*.RecursiveFindsEveryScreenFileAndJobsChangeNothing:\
*.CollectionFailuresAreTheSameWhateverTheJobs:\
*.AnUnreadableFolderIsReportedAndSkipped:\
*.AnOutputThatIsNoRegularFileIsRefusedAndLeftAsItIs:\
*.AReplacedFileKeepsItsPermissionsAndOwner:\
*.EveryMessageIsOneLineThatSaysWhatIsWrong:\
*.InfoTellsWhatEachFileIs:\
*.ProgressOnATerminalAndASummaryAtTheEnd")
set(qpv_wine_cases_render_disk_test "*")
set(qpv_wine_cases_render_options_test "*-*.ProgressOnADumbTerminalHasNoEscapeSequences:\
*.QuietShowsOnlyErrorsAndWarnings:\
*.StandardOutputTakesThePicture:\
*.FileErrorsAreInTheSystemsWords:\
*.NoPictureIsReadFromATerminal:\
*.TheFileOnStandardInputIsNeverReplaced")
set(qpv_wine_cases_render_thumbnail_test "*")
set(qpv_wine_cases_render_window_test "*-*.UnreadablePlusPaletteFallsBackWithAWarning")
set(qpv_wine_cases_render_gather_test "*-*.ALoopingLinkInAFolderIsAFileThatCannotBeRead")
# What an output may replace, but through links, and what only POSIX systems
# have: temporary files locked by their maker, file size limits, closed
# standard streams, another user's links, casefolded folders.
set(qpv_wine_cases_render_replace_test "*.AnOutputIsReplacedOnlyWhenItIsAPictureOrEmpty:\
*.NeitherAFolderNorAnInputIsEverReplaced:\
*.ForceWithNoClobberAndOtherImageNamesAreUsageErrors:\
*.OutDirIsMadeWithItsMissingParents")
set(qpv_wine_cases_render_picture_kinds_test "*")
foreach(suite render_tool_test render_disk_test render_options_test render_thumbnail_test
        render_window_test render_gather_test render_replace_test
        render_picture_kinds_test)
    gtest_discover_tests(${suite} TEST_PREFIX "wine.${suite}." TEST_FILTER "${qpv_wine_cases_${suite}}"
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QPV_RENDER_PROGRAM=${qpv_wine_render}"
                   FIXTURES_REQUIRED wine_render LABELS windows TIMEOUT 300)
endforeach()

# What is Windows' own, and the Windows command's pictures and lines beside
# the Linux command's.
add_executable(render_windows_test render_windows_test.cpp)
target_link_libraries(render_windows_test PRIVATE qpv_tool_run qpv_test_files qpv_png_read
    GTest::gtest GTest::gtest_main qpv_options)
target_compile_definitions(render_windows_test PRIVATE
    QPV_LINUX_RENDER="$<TARGET_FILE:quorvel-render>" QPV_WINDOWS_RENDER="${qpv_wine_render}")
gtest_discover_tests(render_windows_test TEST_PREFIX "render_windows_test." DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QPV_RENDER_PROGRAM=${qpv_wine_render}"
               FIXTURES_REQUIRED wine_render LABELS windows TIMEOUT 300)

# The program itself: a console program that needs no DLL beside it.
add_test(NAME windows_render_exe
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/windows_command/command_exe_test.sh ${QPV_WINDOWS_RENDER})
set_tests_properties(windows_render_exe PROPERTIES LABELS windows)
