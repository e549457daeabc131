#pragma once
// A fresh headless machine for tests and benchmarks that call the program's procedures one at a time.

#include <sstream>
#include <string_view>

#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/outputs/host_disk.h"

struct InstalledMachine {
    enum class Trace { kept, dropped };  // benchmarks drop it, so that it does not grow with every iteration

    explicit InstalledMachine(std::string_view key_script = "", Trace kept_trace = Trace::kept)
        : backend(parse_key_script(key_script), out) {
        install_machine(backend, {kept_trace == Trace::kept ? &trace : nullptr, nullptr, &err, nullptr, &host_disk()});
    }

    std::ostringstream out, err, trace;
    HeadlessBackend backend;
};
