#pragma once
// A lossless animated WebP made frame by frame (libwebp's WebPAnimEncoder); in a build without libwebp it
// cannot be made, and says so.

#include <cstdint>
#include <memory>
#include <string>

// The build cannot make animations: what it lacks, for a one-line refusal of the option.
struct AnimationUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class AnimationEncoder {
public:
    AnimationEncoder(int width, int height);  // throws AnimationUnavailable, or std::bad_alloc
    ~AnimationEncoder();
    AnimationEncoder(AnimationEncoder const&) = delete;
    AnimationEncoder& operator=(AnimationEncoder const&) = delete;

    // A frame of 0xFFRRGGBB pixels, shown from start_ms until the next one's start. Throws std::bad_alloc when
    // memory is short, std::runtime_error saying why for any other failure.
    void add(std::uint32_t const* pixels, std::int64_t start_ms);
    // The file's bytes, the last frame ending at end_ms.
    std::string finish(std::int64_t end_ms);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
