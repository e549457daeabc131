#pragma once
// Small pieces several test files need.

#include <filesystem>
#include <utility>

#include "platform/pc.h"
#include "support/run_headless.h"

// A fresh scratch directory as the working directory while the object lives, so files the program writes
// land there.
class ScratchWorkingDirectory {
public:
    explicit ScratchWorkingDirectory(std::string const& name)
        : m_directory(scratch_directory(name)), m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(m_directory);
    }
    ~ScratchWorkingDirectory() { std::filesystem::current_path(m_previous); }
    ScratchWorkingDirectory(ScratchWorkingDirectory const&) = delete;
    ScratchWorkingDirectory& operator=(ScratchWorkingDirectory const&) = delete;

    std::filesystem::path const& path() const { return m_directory; }

private:
    std::filesystem::path m_directory;
    std::filesystem::path m_previous;
};

// Calls action: the exit code if it ended the program, -1 if it returned.
template <typename Action>
int exit_code_of(Action&& action) {
    try {
        std::forward<Action>(action)();
    } catch (ExitRequest const& exit) {
        return exit.code;
    }
    return -1;
}
