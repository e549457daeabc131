#pragma once
#include <string>
#include <string_view>

// Bytes as they appear in a trace line: \r \n \t \\ escaped, other bytes outside 32-126 as \xHH.
std::string escape_trace_bytes(std::string_view bytes);
