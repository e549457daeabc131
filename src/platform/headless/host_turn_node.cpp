/*
 * Drains pending signals from Node into request_close until a zero comes.
 */
#include "platform/headless/host_turn.h"

#include "platform/machine.h"

extern "C" void zhq_node_yield();
extern "C" int zhq_node_take_signal();

void take_the_hosts_close_signals() {
    while (int const signal_number = zhq_node_take_signal()) request_close(signal_number);
}

void give_the_host_a_turn() {
    // Yielding first lets signals that arrive meanwhile be taken this turn.
    zhq_node_yield();
    take_the_hosts_close_signals();
}
