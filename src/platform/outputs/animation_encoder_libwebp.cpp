#include "platform/outputs/animation_encoder.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <new>
#include <stdexcept>

namespace {

// What a failed encode says, in the user's words where memory is the reason.
[[noreturn]] void fail_encoding(WebPEncodingError error) {
    if (error == VP8_ENC_ERROR_OUT_OF_MEMORY || error == VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY) throw std::bad_alloc();
    throw std::runtime_error("the WebP encoder failed (error " + std::to_string(static_cast<int>(error)) + ")");
}

}  // namespace

struct AnimationEncoder::State {
    int width = 0, height = 0;
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config{};
};

AnimationEncoder::AnimationEncoder(int width, int height) : m_state(std::make_unique<State>()) {
    m_state->width = width;
    m_state->height = height;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&m_state->config)) {
        throw AnimationUnavailable("libwebp's version does not match its headers");
    }
    // Lossless frames only; libwebp's defaults otherwise, sub-frames where little changed.
    options.allow_mixed = 0;
    m_state->config.lossless = 1;
    // Lossless at the least effort but for method 1, which packs the intro's frames two and a half times smaller
    // than method 0 in the same time (higher efforts take longer for little more).
    m_state->config.method = 1;
    m_state->config.quality = 0;
    m_state->encoder = WebPAnimEncoderNew(width, height, &options);
    if (!m_state->encoder) throw std::bad_alloc();
}

AnimationEncoder::~AnimationEncoder() {
    if (m_state->encoder) WebPAnimEncoderDelete(m_state->encoder);
}

void AnimationEncoder::add(std::uint32_t const* pixels, std::int64_t start_ms) {
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) throw std::runtime_error("libwebp's version does not match its headers");
    picture.use_argb = 1;
    picture.width = m_state->width;
    picture.height = m_state->height;
    // The encoder reads the pixels in place and keeps nothing of them.
    picture.argb = const_cast<std::uint32_t*>(pixels);
    picture.argb_stride = m_state->width;
    if (!WebPAnimEncoderAdd(m_state->encoder, &picture, static_cast<int>(start_ms), &m_state->config)) {
        fail_encoding(picture.error_code);
    }
}

std::string AnimationEncoder::finish(std::int64_t end_ms) {
    if (!WebPAnimEncoderAdd(m_state->encoder, nullptr, static_cast<int>(end_ms), nullptr)) {
        throw std::runtime_error(WebPAnimEncoderGetError(m_state->encoder));
    }
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(m_state->encoder, &data)) throw std::bad_alloc();
    std::string bytes(reinterpret_cast<char const*>(data.bytes), data.size);
    WebPDataClear(&data);
    return bytes;
}
