#pragma once
// The key file's errors, said the same way whichever system read it. Each throws KeyScriptError.

#include <string>

[[noreturn]] void key_file_unreadable(std::string const& path);  // with strerror(errno)
[[noreturn]] void key_file_too_long(std::string const& path, std::string const& size);
[[noreturn]] void key_file_is_a_directory(std::string const& path);
