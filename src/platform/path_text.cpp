#include "platform/path_text.h"

#include "platform/trace_text.h"

std::string window_path(std::filesystem::path const& path) { return valid_utf8(path_text(path)); }

std::filesystem::path path_from_home(std::filesystem::path const& path, std::string_view home) {
    std::filesystem::path const home_folder = path_from_text(home).lexically_normal();
    if (!home_folder.is_absolute() || home_folder == home_folder.root_path()) return path;
    std::filesystem::path const relative = path.lexically_normal().lexically_relative(home_folder);
    if (relative == ".") return "~";
    if (relative.empty() || *relative.begin() == "..") return path;
    return std::filesystem::path("~") / relative;
}
