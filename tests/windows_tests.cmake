# The Windows build's own tests, run under Wine (the toolchain's emulator): the unit tests that need nothing
# POSIX, MPFR or a binary of their own. The rest of the Windows port's
# checks start zhqapp.exe from the native build's tests (label windows).
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# The intro's references need MPFR; the application file's tests and the process harness's own need POSIX.
set(windows_unit_test_sources ${unit_test_sources})
list(REMOVE_ITEM windows_unit_test_sources
  form/application_file_test.cpp
  intro/extended_degrees_test.cpp
  intro/extended_sine_cosine_test.cpp
  intro/extended_test.cpp
  intro/graphics_start_test.cpp
  intro/plasma_test.cpp
  intro/x87_cross_check_test.cpp
  support/program_process_test.cpp)

find_package(PNG REQUIRED)  # the tests read back the PNGs written
add_library(zhq_windows_test_support STATIC support/files.cpp support/run_in_process.cpp)
target_include_directories(zhq_windows_test_support PUBLIC .)
target_link_libraries(zhq_windows_test_support PUBLIC
  zhq_host zhq_control zhq_services zhq_intro zhq_form zhq_graphics zhq_interactive zhq_display zhq_outputs zhq_headless
  zhq_web_keys zhq_icon zhq_font_sheet zhq_platform gtest PNG::PNG)
target_compile_definitions(zhq_windows_test_support PUBLIC
  ZHQ_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data" ZHQ_DOCS="${PROJECT_SOURCE_DIR}/docs")

add_executable(zhq_unit_tests ${windows_unit_test_sources})
target_link_libraries(zhq_unit_tests PRIVATE zhq_windows_test_support gtest_main)
if(ZHQ_WINDOW)
  target_link_libraries(zhq_unit_tests PRIVATE zhq_window_keys)
endif()
# Left out here, each for its reason: the screen dump's test makes its older dump in text mode (CR LF on
# Windows) and links it with a symbolic link, which Wine does not make; a path is read against a POSIX home
# folder (~/), which Windows paths never are; the screenshot's report needs a folder named with control characters
# and a working directory removed, neither of which Windows allows.
set(not_on_windows
  PathFromHome.ReadsAsTheUserDoesInAMessageAndInATitle
  TakeScreenshot.SaysWhereOrWhyNotAndNeverThrows
  ScreenDumpFile.IsWrittenWhenTheRunEndsByWhatHasTheName)
list(JOIN not_on_windows : not_on_windows)
gtest_discover_tests(zhq_unit_tests DISCOVERY_TIMEOUT 120 TEST_FILTER -${not_on_windows} PROPERTIES LABELS unit)

# The windowed program that starts zhqapp.exe as Windows programs do (tests/windows/launcher_test.sh).
add_executable(zhq_launcher windows/launcher.cpp)
target_link_options(zhq_launcher PRIVATE -Wl,--subsystem,windows)
target_link_libraries(zhq_launcher PRIVATE shell32)
set_target_properties(zhq_launcher PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_executable(zhq_console_launcher windows/launcher.cpp)
target_link_libraries(zhq_console_launcher PRIVATE shell32)
set_target_properties(zhq_console_launcher PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
