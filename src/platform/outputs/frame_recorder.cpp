/*
 * Numbers the shown pictures from 000001.png in one directory, made up front so that a bad path
 * fails at construction.
 */
#include "platform/outputs/frame_recorder.h"

#include <cstdio>
#include <system_error>

#include "platform/outputs/png_file.h"
#include "platform/path_text.h"

FrameRecorder::FrameRecorder(std::filesystem::path directory) : m_directory(std::move(directory)) {
    std::error_code error;
    // A directory that already exists is no error.
    std::filesystem::create_directories(m_directory, error);
    if (error) throw OutputFailure("cannot create " + printable_path(m_directory) + ": " + error.message());
}

void FrameRecorder::picture_shown(Machine const& machine) {
    // Fits any count: ten digits, ".png" and the null take 15 bytes.
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", m_frames + 1);
    write_indexed_png(m_directory / name, 320, 200, machine.picture.data(), machine.dac);
    // Counted after the write, so a frame that throws does not use up its number.
    ++m_frames;
}
