#include "platform/path_text.h"

#include "platform/trace_text.h"

// Each name between backslashes escaped on its own, and the backslashes between them kept.
std::string printable_path(std::filesystem::path const& path) {
    std::string const text = path_text(path);
    std::string shown;
    std::size_t start = 0;
    for (std::size_t separator; (separator = text.find('\\', start)) != std::string::npos; start = separator + 1) {
        shown += printable_text(std::string_view(text).substr(start, separator - start)) + '\\';
    }
    return shown + printable_text(std::string_view(text).substr(start));
}
