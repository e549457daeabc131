#include "platform/close_event.h"

#include <ctime>

#include "platform/close_event_posix.h"

// Under Node the program's waits are Node's: Node's event loop waits, and the program takes the close signals
// at its host turns. There is no event to raise, and no descriptor for a POSIX wait to watch (poll passes over
// a negative one).
void raise_close_event() {}
void lower_close_event() {}
int close_event_descriptor() { return -1; }

bool close_event_within(int milliseconds) {
    timespec pause{0, milliseconds * 1'000'000L};
    nanosleep(&pause, nullptr);
    return false;
}
