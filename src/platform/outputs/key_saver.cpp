#include "platform/outputs/key_saver.h"

#include "platform/pc.h"

namespace {

// The script's own name for a key, or the key itself where it types its character.
std::string key_text(std::uint8_t code) {
    switch (code) {
    case enter_key: return "{Enter}\n";  // a field a line
    case escape_key: return "{Esc}";
    case backspace_key: return "{Backspace}";
    case tab_key: return "{Tab}";
    case '{': return "{{";
    default: break;
    }
    if (code >= 32 && code < 127) return std::string(1, static_cast<char>(code));
    return "{code " + std::to_string(code) + "}";
}

}  // namespace

void KeyScriptWriter::key_pressed(std::uint8_t code, std::uint64_t delay) {
    // A script's key waits one retrace unless it says otherwise.
    if (delay != 1) m_text += "{wait " + std::to_string(delay) + "}";
    m_text += key_text(code);
}

void KeyScriptWriter::close_answered(ClosePoint const& point) {
    if (!m_text.empty() && m_text.back() != '\n') m_text += '\n';
    m_text +=
        point.signal_number == 0 ? std::string("{close ") : "{signal " + std::to_string(point.signal_number) + " ";
    m_text += std::to_string(point.retraces) + " " + std::to_string(point.calls) + "}\n";
}

KeySaver::KeySaver(std::filesystem::path path) : m_file(std::move(path), "the saved keys") {}

void KeySaver::run_ended() {
    std::string text = m_script.text();
    if (!text.empty() && text.back() != '\n') text += '\n';
    m_file.write(text);
}
