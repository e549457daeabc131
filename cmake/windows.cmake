# The Windows build (make windows, with cmake/x86_64-w64-mingw32.cmake): zhqapp.exe beside SDL2.dll, which
# scripts/windows-libraries.sh built from Debian's SDL2 source into ZHQ_WINDOWS_PREFIX. The host's header-only
# libraries (CLI11, stb) come in through a folder that holds nothing else, so the host's /usr/include never
# mixes with mingw's.
set(ZHQ_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
find_path(cli11_parent CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(stb_parent stb/stb_image_write.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${cli11_parent}/CLI DESTINATION ${ZHQ_HOST_HEADERS})
file(COPY ${stb_parent}/stb/stb_image_write.h DESTINATION ${ZHQ_HOST_HEADERS}/stb)

# The C and C++ runtimes inside the exe, so that it needs no mingw DLL beside it; Windows 7 and later.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
# No link time in the exe's header, so that the same sources make the same bytes.
add_link_options(-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp)
enable_language(RC)

# The tests' programs run under Wine in a prefix of this build's own.
set(ZHQ_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${ZHQ_WINE_PREFIX})
