#pragma once
// The back-end that shows the program on a web page, as a VGA monitor would: the picture on a canvas, keys from
// the page, the program's output in a transcript, the form's questions and fields for a screen reader, and the
// application file offered as a download. Closing
// or reloading the page is a close request. Built with emscripten: a retrace wait or a blocked key read returns
// to the browser (asyncify) and the program resumes where it was.

#include "platform/backend.h"

// The page's one back-end; it outlives the run.
Backend& page_backend();

// Tells the page that the program has ended with this exit code.
void announce_program_end(int code);
