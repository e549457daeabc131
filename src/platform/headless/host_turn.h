#pragma once
// The host's share of a headless run's time. Natively the process's own signal handler is always there; under
// Node the signals are Node's, and reach the program only when it lets Node's event loop run.

// Every this many retraces a headless run gives the host a turn: often enough that a signal is answered at
// once, rarely enough to cost nothing.
inline constexpr unsigned retraces_between_host_turns = 256;

// Lets the host run once and passes on the signals that asked to close meanwhile. Does nothing natively.
void give_the_host_a_turn();

// Passes on the signals that asked to close without a turn of the host's. Does nothing natively.
void take_the_hosts_close_signals();
