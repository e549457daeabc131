#pragma once
// Animated WebPs read back with libwebp's own decoder, frame by frame, and what a recorded frame looks like in
// a capture.

#include <webp/demux.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/png_reader.h"

struct DecodedFrame {
    std::vector<std::uint8_t> rgba;
    int end_ms;
};

inline std::vector<DecodedFrame> decode_animation(std::string const& bytes, int& width, int& height) {
    WebPData const data{reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder) return {};
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    width = static_cast<int>(info.canvas_width);
    height = static_cast<int>(info.canvas_height);
    std::vector<DecodedFrame> frames;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* pixels = nullptr;
        int end_ms = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &end_ms)) break;
        frames.push_back({{pixels, pixels + std::size_t{4} * info.canvas_width * info.canvas_height}, end_ms});
    }
    WebPAnimDecoderDelete(decoder);
    return frames;
}

// A recorded frame's 320x200 colours as 0xRRGGBB, the palette applied.
inline std::vector<std::uint32_t> colours_of(DecodedPng const& png) {
    std::vector<std::uint32_t> colours;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            png_color const c = png.palette[png.row(y)[x]];
            colours.push_back(std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue);
        }
    }
    return colours;
}

// The frame as the capture shows it: 640x480, a picture pixel two wide and two or three tall.
inline bool shows_frame(DecodedFrame const& frame, std::vector<std::uint32_t> const& colours) {
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            std::uint32_t const c = colours[static_cast<std::size_t>(y * 200 / 480) * 320 + x / 2];
            std::uint8_t const* p = &frame.rgba[4 * (static_cast<std::size_t>(y) * 640 + x)];
            if (p[0] != (c >> 16) || p[1] != ((c >> 8) & 0xFF) || p[2] != (c & 0xFF) || p[3] != 255) return false;
        }
    }
    return true;
}
