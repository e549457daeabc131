/*
 * Reads whole files back as bytes and hands out emptied scratch directories under one temporary
 * folder, whose name carries the process number so that test programs running at once keep apart.
 */
#include "support/files.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <system_error>

std::string read_file(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// This process's folder of scratch directories, removed with everything in it when the process ends.
struct ScratchRoot {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("zhq-tests-" + std::to_string(getpid()));
    ~ScratchRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

std::filesystem::path scratch_directory(std::string const& name) {
    // Built on the first call and destroyed at normal exit, which is when the folder goes.
    static ScratchRoot const root;
    std::filesystem::path const directory = root.path / name;
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    return directory;
}
