/*
 * Fills closed standard descriptors with /dev/null on POSIX, and leaves the arguments and the
 * current directory as the caller gave them.
 */
#include "control/host/host_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool open_closed_standard_descriptors() {
    // Upwards, since open takes the lowest free number: with 0 and 2 closed, 0 is filled first and
    // the next open gives 2.
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is this one, as those below it are open by now.
        int const opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0) return false;
        if (opened != descriptor) {
            close(opened);
            // Set after close, which may change errno: the caller prints its text.
            errno = EBADF;
            return false;
        }
    }
    return true;
}

std::vector<std::string> command_line_arguments(int argc, char** argv) { return {argv, argv + argc}; }

void settle_where_the_user_looks(bool) {}

char const* interrupted_exit_codes_help() { return "Interrupted by signal N (130 for SIGINT, 143 for SIGTERM)"; }

char const* application_place_help() {
    return "The application, zhq96-XY.app after your initials, is written in the current\ndirectory.";
}
