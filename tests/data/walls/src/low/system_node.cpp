#include <emscripten.h>
#include "low/low.h"
#if defined(__EMSCRIPTEN__)
#endif
