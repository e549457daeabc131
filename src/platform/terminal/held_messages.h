#pragma once
// Standard error while the program has the terminal: a message said then would land in the middle of the
// screen and vanish with it, so it is kept and said on the shell's screen once the terminal is given back.

class HeldMessages {
public:
    HeldMessages();  // holds standard error if it is a terminal
    ~HeldMessages() { release(); }
    HeldMessages(HeldMessages const&) = delete;
    HeldMessages& operator=(HeldMessages const&) = delete;

    // Says what was held, and standard error is the terminal again.
    void release();

private:
    int m_terminal = -1;  // standard error as it was, while held
    int m_held = -1;      // the unnamed file that takes it meanwhile
};
