#pragma once
// --capture: the pictures a run showed as a lossless animated WebP, each held for its retraces at the VGA's
// 70.086 Hz, shown as the window shows them: 4:3 at 640x480, sharp, through the palette in force. The path is
// checked when this is made; the file is written when the run ends, however it ends, as the screen dump is.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/outputs/animation_encoder.h"
#include "platform/outputs/run_end_file.h"
#include "platform/picture_output.h"

inline constexpr int capture_width = 640;
inline constexpr int capture_height = 480;

// A picture's moment in milliseconds: retraces at 70.086 a second, rounded to the nearest, so that frame times
// taken as differences of these add up to the whole exactly.
std::int64_t capture_milliseconds(std::uint64_t retraces);

class CaptureFile final : public AnimationOutput {
public:
    // Throws OutputFailure when the path cannot be written; AnimationUnavailable when the build has no encoder.
    explicit CaptureFile(std::filesystem::path path);

    void picture_shown(Machine const& machine, std::uint64_t retrace) override;
    void picture_gone(std::uint64_t retrace) override;
    void run_ended(std::uint64_t retrace) override;

private:
    void held_until(std::uint64_t retrace);
    template <typename Step>
    void encoding(Step const& step);

    RunEndFile m_file;
    AnimationEncoder m_encoder;
    std::vector<std::uint32_t> m_shown;  // the picture on the screen, scaled: 0xFFRRGGBB
    bool m_showing = false;
    std::uint64_t m_shown_at = 0;   // the back-end's retrace when it came
    std::uint64_t m_animation = 0;  // retraces of the animation before it
    bool m_failed = false;
};
