// zhqapp on a web page: the page's back-end, no options, no trace, no recording. The page learns when the run
// has ended; the canvas keeps the last picture.

#include "control/host/run.h"
#include "platform/web/page_backend.h"

int main() {
    int const code = run_program(page_backend());
    announce_program_end(code);
    return code;
}
