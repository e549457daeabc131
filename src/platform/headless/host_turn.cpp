#include "platform/headless/host_turn.h"

// Natively the process's own signal handler takes the close signals whenever they come: the host needs no turn.
void take_the_hosts_close_signals() {}
void give_the_host_a_turn() {}
