#include <benchmark/benchmark.h>

#include <vector>

#include "control/memory_blocks.h"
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

}  // namespace
