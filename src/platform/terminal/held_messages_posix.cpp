/*
 * Points descriptor 2 at an unnamed temporary file while messages are held, then puts the terminal
 * back and copies the file to it. With nothing held, release does nothing, so the destructor may
 * call it again.
 */
#include "platform/terminal/held_messages.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

HeldMessages::HeldMessages() {
    if (!isatty(STDERR_FILENO)) return;
    std::FILE* const file = std::tmpfile();
    if (!file) return;  // then the messages go to the terminal as they come
    m_held = dup(fileno(file));
    // The duplicate keeps the unnamed file alive once its stream is closed.
    std::fclose(file);
    m_terminal = dup(STDERR_FILENO);
    if (m_held < 0 || m_terminal < 0 || dup2(m_held, STDERR_FILENO) < 0) {
        if (m_terminal >= 0) close(m_terminal);
        if (m_held >= 0) close(m_held);
        m_terminal = m_held = -1;
    }
}

void HeldMessages::release() {
    if (m_terminal < 0) return;
    dup2(m_terminal, STDERR_FILENO);
    close(m_terminal);
    m_terminal = -1;
    char buffer[4096];
    for (off_t at = 0;;) {
        // An explicit offset is needed because the shared file position stands after the last
        // message.
        ssize_t const got = pread(m_held, buffer, sizeof buffer, at);
        if (got <= 0) break;
        at += got;
        for (ssize_t written = 0; written < got;) {
            ssize_t const wrote = write(STDERR_FILENO, buffer + written, static_cast<std::size_t>(got - written));
            if (wrote <= 0) break;
            written += wrote;
        }
    }
    close(m_held);
    m_held = -1;
}
