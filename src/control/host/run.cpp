/*
 * Turns a normal return or a thrown ExitRequest into one exit code, then frees the blocks still
 * held.
 */
#include "control/host/run.h"

#include "control/program.h"
#include "control/services/memory_blocks.h"
#include "platform/outputs/host_disk.h"

int run_program(Backend& backend, MachineOutputs outputs) {
    if (!outputs.disk) outputs.disk = &host_disk();
    install_machine(backend, outputs);
    int code = 0;
    try {
        // An ExitRequest thrown by program_main skips finish_run.
        code = finish_run(program_main());
    } catch (ExitRequest const& exit) {
        code = exit.code;
    }
    release_blocks_left();
    return code;
}
