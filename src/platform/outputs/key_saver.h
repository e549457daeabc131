#pragma once
// --save-keys: the keys a run took, and its close, as a key script that plays the run again headless (or in a
// window), written when the run ends however it ends: one line a field, each key with the retraces the
// program waited for it where they are not the script's one.

#include <filesystem>
#include <string>

#include "platform/key_output.h"
#include "platform/outputs/run_end_file.h"

// The script's text for the keys and closes of a run, as they come.
class KeyScriptWriter {
public:
    void key_pressed(std::uint8_t code, std::uint64_t delay);
    void close_answered(ClosePoint const& point);
    std::string const& text() const { return m_text; }

private:
    std::string m_text;
};

class KeySaver final : public KeyOutput {
public:
    explicit KeySaver(std::filesystem::path path);  // throws OutputFailure when the path cannot be written

    void key_pressed(std::uint8_t code, std::uint64_t delay) override { m_script.key_pressed(code, delay); }
    void close_answered(ClosePoint const& point) override { m_script.close_answered(point); }
    void run_ended() override;

private:
    KeyScriptWriter m_script;
    RunEndFile m_file;
};
