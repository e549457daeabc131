#pragma once
// Whether a GPU may draw for this window. OpenGL on the CPU takes more memory and threads than all the rest of
// the program, and much of that stays once it is loaded, so it is not loaded only to find out. On POSIX
// (gpu_check_posix.cpp) the machine's devices and the X server are asked; on Windows (gpu_check_windows.cpp)
// Direct3D is always taken.

struct SDL_Window;

bool gpu_may_draw(SDL_Window* window);
