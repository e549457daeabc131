#pragma once
// Where shown pictures and the last text screen go besides the back-end, such as a recorder of every frame,
// and how an output of the port reports that it could not be written.

#include <cstdint>
#include <stdexcept>

#include "platform/machine_state.h"

// An output of the port (a recorded frame, the trace, a screenshot) could not be written: what and why.
struct OutputFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An output that made the run wait (a pipe nobody reads) while the user asked to close: it is given up, and the
// run ends as asked.
struct OutputInterrupted : OutputFailure {
    using OutputFailure::OutputFailure;
};

class PictureOutput {
public:
    virtual ~PictureOutput() = default;
    virtual void picture_shown(Machine const& machine) = 0;  // throws OutputFailure when it cannot keep one
};

class ScreenDumpOutput {
public:
    virtual ~ScreenDumpOutput() = default;
    virtual void run_ended(Machine const& machine) = 0;  // the screen as the run leaves it; throws OutputFailure
};

// The pictures a run showed as an animation: each with the moment it came, in retraces on the back-end's clock.
class AnimationOutput {
public:
    virtual ~AnimationOutput() = default;
    virtual void picture_shown(Machine const& machine, std::uint64_t retrace) = 0;  // throws OutputFailure
    virtual void picture_gone(std::uint64_t retrace) = 0;  // a mode set: the picture is no longer shown
    virtual void run_ended(std::uint64_t retrace) = 0;     // the file is written; throws OutputFailure
};
