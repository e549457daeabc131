#include <benchmark/benchmark.h>

#include <vector>

#include "control/services/memory_blocks.h"
#include "intro/extended_degrees.h"
#include "intro/graphics_start.h"
#include "intro/plasma.h"

namespace {

void texture_build(benchmark::State& state) {
    std::vector<std::uint8_t> texture(texture_bytes);
    for (auto _ : state) {
        build_texture(texture.data());
        benchmark::DoNotOptimize(texture.data());
    }
}
BENCHMARK(texture_build)->Unit(benchmark::kMillisecond);

// Frames in turn, as the intro draws them, so the wave terms carried from frame to frame count as they do there.
void plasma_frame(benchmark::State& state) {
    std::vector<std::uint8_t> texture(texture_bytes);
    std::vector<std::uint8_t> frame(frame_buffer_bytes, 0);
    build_texture(texture.data());
    std::int16_t a = 0;
    for (auto _ : state) {
        draw_plasma_frame(frame.data(), texture.data(), a);
        a = static_cast<std::int16_t>(a + 2);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(plasma_frame)->Unit(benchmark::kMicrosecond);

// The angle, sine and cosine of one frame's offsets, in the extended format, over the frame counters in turn.
void extended_sine_and_cosine(benchmark::State& state) {
    std::int16_t a = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sine_and_cosine_of_degrees(a));
        a = static_cast<std::int16_t>(a + 2);
    }
}
BENCHMARK(extended_sine_and_cosine)->Unit(benchmark::kNanosecond);

}  // namespace
