#include "platform/outputs/memory_short.h"

#include <cstdlib>
#include <exception>

#include "platform/outputs/standard_streams.h"

namespace {

constexpr int memory_short_exit_code = 1;

std::terminate_handler g_before = nullptr;

// The process must end at once (an exception that nothing can catch, or one the C++ runtime found no room to
// make): when not even a page can be had, memory is what is short.
bool memory_is_short() {
    void* const page = std::malloc(4096);
    std::free(page);
    return page == nullptr;
}

[[noreturn]] void on_terminate() {
    if (memory_is_short()) std::_Exit(say_memory_short());
    if (g_before) g_before();
    std::abort();
}

// Made before every static object of default priority, whichever file holds it.
struct TerminateHandlerSetUp {
    TerminateHandlerSetUp() { g_before = std::set_terminate(on_terminate); }
};
__attribute__((init_priority(101))) TerminateHandlerSetUp const g_set_up;

}  // namespace

int say_memory_short() {
    standard_error() << "zhqapp: not enough memory\n";
    return memory_short_exit_code;
}
