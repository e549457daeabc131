/*
 * Turns paths into the text people read: valid UTF-8 for a title, and ~ for the home folder, found
 * by text search in a message and by path components in a single path.
 */
#include "platform/path_text.h"

#include "platform/trace_text.h"

std::string window_path(std::filesystem::path const& path) { return valid_utf8(path_text(path)); }

std::string message_from_home(std::string message, std::string_view home) {
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    if (home.size() < 2 || home.front() != '/') return message;
    std::string shown;
    std::size_t copied = 0;
    // With home /home/ann, "/home/ann/x: full" becomes "~/x: full", while /home/anna stays because
    // an a follows the match. A rejected match is not copied here; it goes out with the next piece
    // or the final append.
    for (std::size_t at = message.find(home); at != std::string::npos; at = message.find(home, at + 1)) {
        std::size_t const end = at + home.size();
        bool const starts = at == 0 || message[at - 1] == ' ';
        bool const ends = end == message.size() || message[end] == '/' || message[end] == ':' || message[end] == ' ';
        if (!starts || !ends) continue;
        shown.append(message, copied, at - copied).push_back('~');
        copied = end;
    }
    return shown.append(message, copied);
}

std::filesystem::path path_from_home(std::filesystem::path const& path, std::string_view home) {
    std::filesystem::path const home_folder = path_from_text(home).lexically_normal();
    if (!home_folder.is_absolute() || home_folder == home_folder.root_path()) return path;
    std::filesystem::path const relative = path.lexically_normal().lexically_relative(home_folder);
    if (relative == ".") return "~";
    // Empty means no relative form exists, as for a relative path against an absolute home; a
    // leading .. means the path lies outside.
    if (relative.empty() || *relative.begin() == "..") return path;
    return std::filesystem::path("~") / relative;
}
