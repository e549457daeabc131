#include "platform/window/gpu_check.h"

// Direct3D is taken as Windows gives it. Where no GPU is there (a virtual machine, a remote desktop), Windows
// draws it in software itself; the window does not tell that apart, and the picture is the same.
bool gpu_may_draw(SDL_Window*) { return true; }
