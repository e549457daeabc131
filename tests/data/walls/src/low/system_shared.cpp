#include <cstdio>
#include <sys/stat.h>  // a system header in a file that every system builds
#include <unistd.h>
#include <limits.h>
#include "low/low.h"
#if defined(_WIN32)
#endif
