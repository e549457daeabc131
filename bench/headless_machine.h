#pragma once
// A headless machine with nowhere to write, for benchmarks of code that shows frames or waits for retraces.

#include <sstream>

#include "platform/headless_backend.h"
#include "platform/machine.h"

struct BenchMachine {
    BenchMachine() : backend({}, out, err) { install_machine(backend); }
    std::ostringstream out, err;
    HeadlessBackend backend;
};
