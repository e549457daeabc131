#include "control/host/host_process.h"

extern "C" void zhq_node_catch_close_signals();

// Under Node the process's signals are Node's: the Node build's own JavaScript takes them, and the program
// takes them from there at its host turns (platform/headless/host_turn.h). Node starts no thread that could run
// a handler of the program's.
void catch_close_signals() { zhq_node_catch_close_signals(); }

CloseSignalsHeld::CloseSignalsHeld() {}
CloseSignalsHeld::~CloseSignalsHeld() {}
