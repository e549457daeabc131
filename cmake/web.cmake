# The WebAssembly build (emcmake cmake, driven by make web): the page under site/ and the command line under
# Node, zhqapp-node. Emscripten's own libraries only; the host's header-only libraries (CLI11, stb) come in
# through a folder that holds nothing else, so the host's /usr/include never mixes with emscripten's.
set(ZHQ_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
find_path(cli11_parent CLI/CLI.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(stb_parent stb/stb_image_write.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${cli11_parent}/CLI DESTINATION ${ZHQ_HOST_HEADERS})
file(COPY ${stb_parent}/stb/stb_image_write.h DESTINATION ${ZHQ_HOST_HEADERS}/stb)

# C++ exceptions end every run (an exit unwinds to main), so they must be caught, not abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# No SDL2 and no GoogleTest here: the web build's tests run from the native build.
set(ZHQ_WINDOW OFF CACHE BOOL "" FORCE)
set(ZHQ_TESTS OFF CACHE BOOL "" FORCE)
