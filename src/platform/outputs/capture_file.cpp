#include "platform/outputs/capture_file.h"

#include <new>
#include <stdexcept>

#include "platform/display/vga_display.h"
#include "platform/retrace_clock.h"

std::int64_t capture_milliseconds(std::uint64_t retraces) {
    auto const r = static_cast<std::int64_t>(retraces);
    return (r * 1'000'000 + retraces_per_1000_seconds / 2) / retraces_per_1000_seconds;
}

CaptureFile::CaptureFile(std::filesystem::path path)
    : m_file(std::move(path), "the capture"),
      m_encoder(capture_width, capture_height),
      m_shown(static_cast<std::size_t>(capture_width) * capture_height, 0xFF000000) {}

void CaptureFile::picture_shown(Machine const& machine, std::uint64_t retrace) {
    held_until(retrace);
    // Each picture pixel two wide and two or three tall (row y shows picture row y * 200 / 480): sharp, 4:3, and
    // in no colours but the palette's, which libwebp then packs as an indexed picture.
    RgbPalette const palette = rgb_palette(machine.dac);
    for (int y = 0; y < capture_height; ++y) {
        std::uint8_t const* row = machine.picture.data() + static_cast<std::size_t>(y * 200 / capture_height) * 320;
        std::uint32_t* out = m_shown.data() + static_cast<std::size_t>(y) * capture_width;
        for (int x = 0; x < capture_width; ++x) out[x] = 0xFF000000 | palette[row[x * 320 / capture_width]];
    }
    m_showing = true;
    m_shown_at = retrace;
}

void CaptureFile::picture_gone(std::uint64_t retrace) { held_until(retrace); }

void CaptureFile::run_ended(std::uint64_t retrace) {
    if (m_failed) return;  // said when it failed
    held_until(retrace);
    std::string bytes;
    // A run that showed no picture at all: its screen stayed black for the capture's purposes, a moment at least.
    if (m_animation == 0) encoding([&] { m_encoder.add(m_shown.data(), 0); });
    encoding([&] { bytes = m_encoder.finish(std::max<std::int64_t>(capture_milliseconds(m_animation), 1)); });
    m_file.write(bytes);
}

// The picture on the screen has been shown until this retrace: a frame of the animation for as long, unless it
// was replaced within the same millisecond.
void CaptureFile::held_until(std::uint64_t retrace) {
    if (!m_showing || m_failed) return;
    m_showing = false;
    std::uint64_t const start = m_animation;
    m_animation += retrace - m_shown_at;
    if (capture_milliseconds(m_animation) == capture_milliseconds(start)) return;
    encoding([&] { m_encoder.add(m_shown.data(), capture_milliseconds(start)); });
}

template <typename Step>
void CaptureFile::encoding(Step const& step) {
    try {
        step();
    } catch (std::bad_alloc const&) {
        m_failed = true;
        m_file.fail("not enough memory");
    } catch (std::runtime_error const& error) {
        m_failed = true;
        m_file.fail(error.what());
    }
}
