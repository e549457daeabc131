// Arbitrary key codes typed into the questionnaire, which starts at once on the graphics screen (no texture, no
// intro). Whatever happens, a written application is well formed, and a cancelled or unfinished one leaves no
// file behind.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "control/services/memory_blocks.h"
#include "form/questionnaire.h"
#include "graphics/text_renderer.h"
#include "platform/headless/headless_backend.h"
#include "platform/machine.h"
#include "platform/outputs/host_disk.h"

namespace {

// Unlike assert, this also checks when NDEBUG is defined, and the abort makes the fuzzer report
// the input.
void require(bool condition) {
    if (!condition) std::abort();
}

std::string read_all(std::filesystem::path const& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void check_application(std::filesystem::path const& file) {
    static std::regex const name("zhq96-[A-Z][A-Z]\\.app");
    require(std::regex_match(file.filename().string(), name));
    std::string const text = read_all(file);
    int lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const byte = static_cast<unsigned char>(text[i]);
        if (byte == '\r') {
            // A CR needs an LF after it, which the second ++i steps over. A lone LF reaches the
            // else branch instead, where 10 is below 32 and fails.
            require(i + 1 < text.size() && text[i + 1] == '\n');
            ++lines;
            ++i;
        } else {
            require(byte >= 32 && byte <= 126);
        }
    }
    // Refuses an empty file and a last line without its line end.
    require(text.ends_with("\r\n"));
    require(lines == 18 || lines == 20);
}

}  // namespace

namespace {

// mkdtemp writes the real name over the Xs, so this must be a writable array, and remove_scratch
// finds the name here.
char g_scratch[] = "/tmp/zhq-questionnaire-fuzz-XXXXXX";

// The scratch folder goes when the fuzzer ends by itself; one left by a crash keeps what the run wrote.
void remove_scratch() {
    // With an error_code, remove_all reports a failed removal here instead of throwing one inside
    // an exit handler.
    std::error_code error;
    std::filesystem::remove_all(g_scratch, error);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    require(mkdtemp(g_scratch) != nullptr);
    std::atexit(remove_scratch);
    // The form's file and the "." listings below are relative to the current directory, so this
    // keeps both inside the scratch folder.
    std::filesystem::current_path(g_scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    // A file left by the previous input would spoil the counts below.
    for (auto const& entry : std::filesystem::directory_iterator(".")) std::filesystem::remove_all(entry.path());

    std::vector<ScriptedKey> script;
    for (std::size_t i = 0; i < size; ++i) script.push_back({data[i], 1});
    std::ostringstream out, err;
    HeadlessBackend backend(std::move(script), out);
    install_machine(backend, {nullptr, nullptr, &err, nullptr, &host_disk()});
    std::vector<std::uint8_t> frame(frame_buffer_bytes);
    g_frame_buffer = frame.data();
    set_video_mode(graphics_mode);
    g_font_glyphs = get_font_8x14();

    int code = -1;
    // Only ExitRequest is an expected way out; another exception escapes and counts as a crash.
    try {
        run_form();
        code = 0;
    } catch (ExitRequest const& exit) {
        code = exit.code;
    }
    // The global must not outlive the local vector it points into.
    g_frame_buffer = nullptr;

    // Cancelling ends with code 0, just as finishing does, so only the message tells the two
    // apart.
    bool const cancelled = out.str().find("What, no app??") != std::string::npos;
    require(code == 0 || code == 3);
    std::vector<std::filesystem::path> files;
    for (auto const& entry : std::filesystem::directory_iterator(".")) files.push_back(entry.path());
    // Code 3, the script running out, may come with no file or with one, but a file that exists
    // must still be complete.
    require(files.size() <= 1);
    if (cancelled) require(files.empty());
    if (code == 0 && !cancelled) require(files.size() == 1);
    for (auto const& file : files) check_application(file);
    return 0;
}
