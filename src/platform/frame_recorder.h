#pragma once
// Writes each shown mode-0x13 picture as DIR/NNNNNN.png, an 8-bit indexed PNG with the palette in force.

#include <filesystem>
#include <string>

#include "platform/machine.h"

class FrameRecorder {
public:
    explicit FrameRecorder(std::filesystem::path directory);  // creates the directory if needed
    void record(Machine const& machine);
    int frames_written() const { return m_frames; }

private:
    std::filesystem::path m_directory;
    int m_frames = 0;
};

// One 320x200 indexed PNG of this picture and palette; throws std::runtime_error when it cannot be written.
void write_indexed_png(std::filesystem::path const& file, std::uint8_t const* picture, Dac const& dac);

// A 6-bit DAC component as an 8-bit colour value.
constexpr std::uint8_t widen_dac_component(std::uint8_t component) {
    return static_cast<std::uint8_t>((component * 255 + 31) / 63);
}
