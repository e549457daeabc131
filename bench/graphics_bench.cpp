/*
 * Times three drawing routines with Google Benchmark: a melt over the whole picture, a
 * 40-character line of text and the showing of a frame. Each benchmark sets up its machine and
 * buffers before the loop, so that only the routine itself is timed. DoNotOptimize and
 * ClobberMemory keep the compiler from dropping work whose result nobody reads.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/frame_buffer.h"
#include "graphics/smoothing.h"
#include "graphics/text_renderer.h"
#include "platform/pc.h"
#include "support/installed_machine.h"

namespace {

// Every pixel lit but the top and bottom rows, which the program keeps empty where it melts the whole width.
std::vector<std::uint8_t> busy_picture() {
    std::vector<std::uint8_t> picture(picture_bytes, 0);
    std::mt19937 random(7);
    // The constant seed gives the same picture in each run, and 1 + random() % 255 lies between 1
    // and 255, never 0.
    for (std::size_t i = 320; i < picture_bytes - 320; ++i) picture[i] = static_cast<std::uint8_t>(1 + random() % 255);
    return picture;
}

void full_screen_melt_pass(benchmark::State& state) {
    InstalledMachine machine("", InstalledMachine::Trace::dropped);
    std::vector<std::uint8_t> const source = busy_picture();
    std::vector<std::uint8_t> frame(picture_bytes);
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from the same pixels; the clock is stopped so that the copy does not
        // count.
        std::memcpy(frame.data(), source.data(), picture_bytes);
        state.ResumeTiming();
        melt_region(frame.data(), 1, 0, 319, 0, 198);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(full_screen_melt_pass)->Unit(benchmark::kMicrosecond);

void draw_text_line_of_40(benchmark::State& state) {
    InstalledMachine machine("", InstalledMachine::Trace::dropped);
    g_font_glyphs = get_font_8x14();
    std::vector<std::uint8_t> frame(picture_bytes, 0);
    char const* line = "Why should you be a member of ZHQ? 12345";
    for (auto _ : state) {
        draw_text(frame.data(), 0, 3, 127, line);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(draw_text_line_of_40)->Unit(benchmark::kMicrosecond);

void show_frame_headless(benchmark::State& state) {
    InstalledMachine machine("", InstalledMachine::Trace::dropped);
    std::vector<std::uint8_t> const frame = busy_picture();
    for (auto _ : state) {
        show_frame(frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(show_frame_headless)->Unit(benchmark::kMicrosecond);

}  // namespace
