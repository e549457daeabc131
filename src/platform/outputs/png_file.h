#pragma once
// PNG files of what the monitor shows. Each is written under a temporary name beside its own and renamed into
// place once complete, so a failed write leaves no partial file and whatever had the name stays as it was.
// Both throw OutputFailure naming the file and the reason.

#include <cstdint>
#include <filesystem>

#include "platform/machine_state.h"

// An 8-bit indexed PNG with the DAC as its palette, 6-bit components widened to 8 bits.
void write_indexed_png(std::filesystem::path const& file, int width, int height, std::uint8_t const* pixels,
                       Dac const& dac);

// An 8-bit RGB PNG of row-major 0xRRGGBB pixels.
void write_rgb_png(std::filesystem::path const& file, int width, int height, std::uint32_t const* pixels);

// An 8-bit RGBA PNG of row-major 0xAARRGGBB pixels.
void write_rgba_png(std::filesystem::path const& file, int width, int height, std::uint32_t const* pixels);
