#include "platform/outputs/write_wait.h"

// Under Node a write never waits on the program's side: Node writes on its own thread, and a close comes
// between the program's turns.
bool write_may_wait(int) { return false; }

bool wait_to_write(int) { return true; }
