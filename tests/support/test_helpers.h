#pragma once
// Small pieces several test files need.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// The names of what a directory holds.
inline std::set<std::string> entries_of(std::filesystem::path const& directory) {
    std::set<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// An 80x25 screen dump with these lines at the top and the other rows empty.
inline std::string screen_dump_with(std::initializer_list<std::string_view> lines) {
    std::string screen;
    for (std::string_view const line : lines) (screen += line) += '\n';
    screen.append(25 - lines.size(), '\n');
    return screen;
}

// A pixel of a 320-pixel-wide picture read as a signed byte, as the smoothing reads it.
inline int signed_at(std::span<std::uint8_t const> frame, int x, int y) {
    return static_cast<std::int8_t>(frame[static_cast<std::size_t>(320 * y + x)]);
}

// A 320x200 picture of random bytes, about a third of them 0, the same for the same seed.
inline std::vector<std::uint8_t> busy_frame(unsigned seed) {
    std::vector<std::uint8_t> frame(64000);
    std::mt19937 random(seed);
    for (auto& pixel : frame) pixel = random() % 3 == 0 ? 0 : static_cast<std::uint8_t>(random());
    return frame;
}
