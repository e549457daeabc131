#pragma once
#include <string>
#include <string_view>

// Bytes as they appear in a trace line: \r \n \t \\ escaped, other bytes outside 32-126 as \xHH.
std::string escape_trace_bytes(std::string_view bytes);

// Text from the user (a file name, a key name) as a message shows it: UTF-8 characters that print stay as they
// are; control characters, bidirectional controls, bytes that are not UTF-8 and the backslash are escaped as in
// a trace line, so that nothing typed can reach the terminal as an escape sequence or turn a line round.
std::string printable_text(std::string_view text);

// Text as valid UTF-8, for a place that shows nothing of text that is not (a window's title): each byte that is
// not part of a UTF-8 character becomes U+FFFD.
std::string valid_utf8(std::string_view text);
