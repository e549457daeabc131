#pragma once
// The hidden name beside a file under which its new content waits for the rename over the file: .NAME.XXXXXX,
// NAME cut short so that a long name still leaves room for the dots and the suffix.

#include <filesystem>

// A fresh name each call (six random letters or digits): the exclusive create or link that takes it makes a
// clash with another file harmless, and is tried again with the next name.
std::filesystem::path temporary_name_beside(std::filesystem::path const& name);

// How many names a create or a link tries before it gives up on a folder full of clashes.
constexpr int temporary_name_attempts = 100;

// Throws the errno as std::system_error, as every step of a file replaced whole fails.
[[noreturn]] void fail_with(int error);
