// zhqapp-node says a system error in the words the native build uses (those of the system's C library), not
// in the WebAssembly C library's own: the link puts this in front of every strerror, error_code's messages
// among them.

#include <cstring>

extern "C" char const* zhq_node_error_text(int error);  // node_library.js
extern "C" char* __real_strerror(int error);

extern "C" char* __wrap_strerror(int error) {
    if (char const* text = zhq_node_error_text(error)) return const_cast<char*>(text);
    return __real_strerror(error);
}
