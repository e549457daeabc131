#pragma once
// Keeps each shown mode-0x13 picture as DIR/NNNNNN.png, an 8-bit indexed PNG with the palette in force.

#include <filesystem>

#include "platform/picture_output.h"

class FrameRecorder final : public PictureOutput {
public:
    explicit FrameRecorder(std::filesystem::path directory);  // creates the directory if needed
    void picture_shown(Machine const& machine) override;      // throws OutputFailure when a frame cannot be kept
    int frames_written() const { return m_frames; }

private:
    std::filesystem::path m_directory;
    int m_frames = 0;
};
