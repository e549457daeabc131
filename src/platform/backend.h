#pragma once
// What a back-end does for the machine: show it, pace it, feed it keys, and carry its text output to the user.
// Each call is handed the machine; a back-end reports what happened and leaves the run to the machine.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine_state.h"

enum class KeyWait {
    poll,   // key_waiting: deliver what has arrived, return at once
    block,  // read_key with an empty buffer: return once a key is in the buffer or a close was requested
};

// Whether the user is done with the screen a run left behind.
enum class Holding {
    on,    // still looking at it
    over,  // pressed a key or closed the window
};

enum class KeySupply {
    open,   // more keys may come
    ended,  // the source has no key left and never will (a finished key script)
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual void present(Machine const& machine) = 0;           // after a show, a mode set or a text-memory write
    virtual void wait_for_retrace(Machine const& machine) = 0;  // returns at the start of the next retrace
    virtual KeySupply collect_keys(Machine const& machine, KeyBuffer& keys, KeyWait wait) = 0;
    virtual void write_stdout(std::string_view utf8) = 0;    // DOS output, decoded for the user's terminal
    virtual void file_written(std::string const& path) = 0;  // the application file is complete: its full path
    // The application file could not be written: the line said on standard error (which file, and why), for a
    // back-end whose user may not see standard error.
    virtual void file_refused(std::string const&) {}

    // For a user who cannot see the picture: a line the screen asks or tells (code page 437), or what the field
    // being edited now holds. A back-end without such a user ignores them.
    virtual void question_asked(std::string_view) {}
    virtual void field_changed(std::string_view) {}
    // The letters the question just asked takes for its answer (capitals), where the form checks them.
    virtual void answer_letters(std::string_view) {}

    // What the user's text screen shows as the program starts, as DOS output. Without a user: a blank screen.
    virtual std::string text_before_run() { return {}; }

    // After a run that ended by itself: shows the screen the user is left with for a while (a blink of the
    // cursor at most) and says whether the user is done with it; called again while it is `on`. Without a
    // user there is no one to look, and the run's last screen stays as the program left it.
    virtual Holding hold_last_screen(Machine const&) { return Holding::over; }

    // Retraces on the back-end's own clock since the run began (virtual ones for a back-end without a user):
    // how long the user took over a key the program blocked for, for a script that plays the run again.
    virtual std::uint64_t retraces_on_its_clock() const { return 0; }
    // A service call that may answer a close is ending: a back-end that plays a recorded close asks for it here.
    virtual void service_call_ending() {}
};
