#pragma once
// A small FAT disk image, formatted and mounted through FUSE on a fresh scratch directory for the length of a
// test: a file system without modes, owners or unnamed files, as a USB stick is. Needs mkfs.vfat, fusefat and
// /dev/fuse; a test skips, saying why, where one is missing.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

class FatDisk {
public:
    explicit FatDisk(std::string const& name) : m_path(scratch_directory(name) / "mounted") {
        std::filesystem::path const image = m_path.parent_path() / "image";
        std::filesystem::create_directory(m_path);
        if (!std::filesystem::exists("/dev/fuse")) {
            m_why_not = "no FUSE here (/dev/fuse is missing) for a FAT disk";
        } else if (run("truncate -s 8M '" + image.string() + "' && mkfs.vfat '" + image.string() + "'") != 0) {
            m_why_not = "cannot make a FAT image (mkfs.vfat from dosfstools)";
        } else if (run("fusefat -o rw+ '" + image.string() + "' '" + m_path.string() + "'") != 0) {
            m_why_not = "cannot mount a FAT image with fusefat (root, or the fuse group, and /dev/fuse)";
        } else {
            m_mounted = true;
        }
    }
    FatDisk(FatDisk const&) = delete;
    FatDisk& operator=(FatDisk const&) = delete;
    ~FatDisk() {
        if (m_mounted) run("fusermount -u '" + m_path.string() + "' || umount -l '" + m_path.string() + "'");
    }

    bool mounted() const { return m_mounted; }
    std::string const& why_not() const { return m_why_not; }
    std::filesystem::path const& path() const { return m_path; }

private:
    static int run(std::string const& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

    std::filesystem::path m_path;
    bool m_mounted = false;
    std::string m_why_not;
};
