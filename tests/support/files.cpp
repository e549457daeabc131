/*
 * Reads whole files in binary mode and hands out scratch directories that are emptied at each
 * request.
 */
#include "support/files.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process id keeps test processes running at once apart.
std::filesystem::path scratch_directory(std::string const& name) {
    std::filesystem::path const directory =
        std::filesystem::temp_directory_path() / ("zhq-tests-" + std::to_string(getpid())) / name;
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return directory;
}
