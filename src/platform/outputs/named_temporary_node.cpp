#include "platform/outputs/named_temporary.h"

#include <emscripten.h>

#include <string>

// Under Node the close signals are JavaScript's: its handler removes the file by the name kept on the module.
// It runs only between turns of Node's event loop, which no naming gives, so a naming needs no window.

void remember_named_temporary(std::filesystem::path const& path) {
    std::string const name = path.string();
    EM_ASM({ Module['zhqNamedTemporary'] = UTF8ToString($0); }, name.c_str());
}

void forget_named_temporary() {
    EM_ASM({ Module['zhqNamedTemporary'] = null; });
}

void remove_named_temporary() {
    EM_ASM({
        var temporary = Module['zhqNamedTemporary'];
        Module['zhqNamedTemporary'] = null;
        if (temporary) {
            try {
                require('fs').unlinkSync(temporary);
            } catch (e) {}
        }
    });
}

NamingLock::NamingLock() = default;

NamingLock::~NamingLock() = default;
