#pragma once
// What a back-end does for the machine: show it, pace it, feed it keys, and carry its text output to the user.
// The machine state itself is not a back-end's business.

#include <string_view>

struct Machine;
class KeyBuffer;

enum class KeyWait {
    poll,   // key_waiting: deliver what has arrived, return at once
    block,  // read_key with an empty buffer: return once a key is in the buffer or a close was requested
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual void present(Machine const& machine) = 0;           // after a show, a mode set or a text-memory write
    virtual void wait_for_retrace(Machine const& machine) = 0;  // returns at the start of the next retrace
    virtual void collect_keys(KeyBuffer& keys, KeyWait wait) = 0;
    virtual void write_stdout(std::string_view utf8) = 0;       // DOS output, decoded for the user's terminal
};
