/*
 * Words each complaint about an unusable key file and throws it as KeyScriptError, so control
 * never returns to the caller. The caller sets errno before reporting an unreadable file.
 */
#include "platform/headless/key_file_errors.h"

#include <cerrno>
#include <cstring>

#include "platform/headless/key_script.h"
#include "platform/path_text.h"

void key_file_unreadable(std::string const& path) {
    throw KeyScriptError("cannot read the key file " + printable_path(path_from_text(path)) + ": " +
                         std::strerror(errno));
}

// The size is text, so a caller that stopped reading at the bound can pass "more than 16777216".
void key_file_too_long(std::string const& path, std::string const& size) {
    throw KeyScriptError("the key file " + printable_path(path_from_text(path)) + " is " + size +
                         " bytes long; a script may have " + std::to_string(longest_key_script) + " (16 MiB)");
}

void key_file_is_a_directory(std::string const& path) {
    throw KeyScriptError("the key file " + printable_path(path_from_text(path)) + " is a directory");
}
