#pragma once
// A small tmpfs mounted on a fresh scratch directory for the length of a test: a disk that fills up, or one
// that takes no writes at all. Mounting needs the right to (root, outside a locked-down container); a test
// skips, saying why, where it is not given.

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_headless.h"

class SmallDisk {
public:
    SmallDisk(std::string const& name, std::size_t bytes) : m_path(scratch_directory(name)) {
        std::string const options = "size=" + std::to_string(bytes);
        if (mount("tmpfs", m_path.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            m_mounted = true;
        } else {
            m_why_not = std::string("cannot mount a small tmpfs for a full disk: ") + std::strerror(errno);
        }
    }
    SmallDisk(SmallDisk const&) = delete;
    SmallDisk& operator=(SmallDisk const&) = delete;
    ~SmallDisk() {
        if (m_mounted) umount2(m_path.c_str(), MNT_DETACH);
    }

    bool mounted() const { return m_mounted; }
    std::string const& why_not() const { return m_why_not; }
    std::filesystem::path const& path() const { return m_path; }

    // Takes up every byte left with a file of its own.
    void fill() const {
        std::ofstream filler(m_path / "filler", std::ios::binary);
        std::string const block(4096, '#');
        while (filler.write(block.data(), block.size())) filler.flush();
    }

    // From now on the disk refuses every write, as a write-protected one does.
    bool make_read_only() const {
        return mount(nullptr, m_path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::filesystem::path m_path;
    bool m_mounted = false;
    std::string m_why_not;
};
