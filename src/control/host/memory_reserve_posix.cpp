// Memory short before main: some shared libraries (GLib, which the terminal's picture library brings) make
// their own allocations as they are loaded and abort with a message of their own when one fails. The
// executable's pre-initialisers run before any library's, so this one makes sure that a little heap is there
// for them, and when not even that can be had says memory short as the program does and ends with its code.

#include <unistd.h>

#include <cstdlib>

namespace {

// Below the C library's trim and mmap thresholds, so that once freed it stays in the heap for what comes next.
constexpr std::size_t reserve_bytes = 96 * 1024;

void reserve_heap_for_the_libraries(int, char**, char**) {
    void* const reserve = std::malloc(reserve_bytes);
    if (!reserve) {
        static char const line[] = "zhqapp: not enough memory\n";
        [[maybe_unused]] ssize_t const written = write(STDERR_FILENO, line, sizeof line - 1);
        _exit(1);
    }
    std::free(reserve);
}

}  // namespace

__attribute__((section(".preinit_array"), used)) void (*const g_reserve_heap)(int, char**,
                                                                              char**) = reserve_heap_for_the_libraries;
