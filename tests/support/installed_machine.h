#pragma once
// A fresh headless machine for tests that call the program's procedures one at a time.

#include <sstream>
#include <string_view>

#include "platform/headless_backend.h"
#include "platform/machine.h"

struct InstalledMachine {
    explicit InstalledMachine(std::string_view key_script = "")
        : backend(parse_key_script(key_script), out, err) {
        install_machine(backend, {&trace, nullptr});
    }

    std::ostringstream out, err, trace;
    HeadlessBackend backend;
};
