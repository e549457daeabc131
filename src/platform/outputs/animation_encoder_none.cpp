#include "platform/outputs/animation_encoder.h"

// A build without libwebp (the WebAssembly and cross builds): no animation can be made.

struct AnimationEncoder::State {};

AnimationEncoder::AnimationEncoder(int, int) {
    throw AnimationUnavailable("--capture: this build of zhqapp has no WebP encoder");
}

AnimationEncoder::~AnimationEncoder() = default;

void AnimationEncoder::add(std::uint32_t const*, std::int64_t) {}

std::string AnimationEncoder::finish(std::int64_t) { return {}; }
