#pragma once
// Paths and the program's text, which is UTF-8 on every system: a path made from a command-line argument, and
// a path shown to people, in the form each place needs. Windows keeps paths in UTF-16, which a plain
// std::string conversion would read in the console's code page instead.

#include <filesystem>
#include <string>
#include <string_view>

inline std::filesystem::path path_from_text(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string path_text(std::filesystem::path const& path) {
    std::u8string const text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A path as a message shows it, on a terminal or in the window's notice alike: escaped as printable_text
// escapes what the user typed, except for the system's own separator, which stays as the system writes it
// (C:\Users\ann\zhq96-AB.app on Windows, which allows no backslash inside a name; on POSIX a backslash belongs
// to a name and is escaped).
std::string printable_path(std::filesystem::path const& path);

// A path as a window's title shows it, which draws any character and nothing of text that is not UTF-8: valid
// UTF-8, each byte that is not part of a character as U+FFFD.
std::string window_path(std::filesystem::path const& path);

// A path under the home folder `home` (empty when unknown, or /) as the user reads it there, ~/...; any other
// path as it is.
std::filesystem::path path_from_home(std::filesystem::path const& path, std::string_view home);

// A message with the home folder in the paths it names as ~, as path_from_home shows one path: the home folder
// itself, or a path in it, where a path starts (at the start or after a space) and ends or goes on with a
// separator. Nothing changes where the home folder is not known, or is /.
std::string message_from_home(std::string message, std::string_view home);
