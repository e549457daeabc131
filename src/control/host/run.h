#pragma once
// One whole run of the program on a back-end, as the operating system would host it.

#include "platform/machine.h"

// Installs a fresh machine, runs the program to its end, however it ends, and returns the exit code. Blocks an
// early exit left behind are reclaimed here, as the operating system would. The program's file goes to the
// host's disk unless the outputs name another.
int run_program(Backend& backend, MachineOutputs outputs = {});
