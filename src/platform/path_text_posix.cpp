/*
 * Escapes the whole path at once, without splitting it at separators.
 */
#include "platform/path_text.h"

#include "platform/trace_text.h"

std::string printable_path(std::filesystem::path const& path) { return printable_text(path_text(path)); }
