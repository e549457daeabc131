#include <sys/stat.h>
#include <unistd.h>
#include "low/low.h"
#if defined(__EMSCRIPTEN__)  // the Node build's own file, not a branch in the POSIX one
#endif
#if defined(__linux__)
#endif
