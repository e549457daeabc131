// zhqapp-node, the WebAssembly build under Node, against the native binary: the same command lines in working
// directories of their own must give the same exit code, output, trace, screen dump and files, the recorded
// pictures decoding to the same pixels and palette.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/png_reader.h"
#include "support/program_process.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exit_code = -1;
    std::string standard_output;
    std::string standard_error;
    std::map<std::string, std::string> files;  // everything left in the working directory, by relative path
};

// The binary with these arguments in a working directory of its own, which holds `given` files beforehand.
Outcome run_command_line(fs::path const& binary, std::vector<std::string> const& arguments,
                         std::map<std::string, std::string> const& given, std::string const& name) {
    fs::path const directory = scratch_directory(name + "/work");
    fs::path const outputs = scratch_directory(name + "/outputs");
    for (auto const& [path, bytes] : given) {
        fs::create_directories((directory / path).parent_path());
        std::ofstream(directory / path, std::ios::binary) << bytes;
    }
    CommandOutcome const outcome = run_command(binary, arguments, directory, outputs);
    Outcome result;
    result.exit_code = outcome.exit_code;
    result.standard_output = outcome.standard_output;
    // A message may name a file by its full path, which has this run's own working directory in it.
    result.standard_error = outcome.standard_error;
    std::string const here = directory.string();
    for (std::size_t at; (at = result.standard_error.find(here)) != std::string::npos;) {
        result.standard_error.replace(at, here.size(), "WORK");
    }
    for (fs::directory_entry const& entry : fs::recursive_directory_iterator(directory)) {
        std::string const path = fs::relative(entry.path(), directory).string();
        result.files[path] = entry.is_regular_file() ? read_file(entry.path()) : "(a directory)";
    }
    return result;
}

// What a PNG shows, however it was compressed.
struct PngContent {
    int width, height, bit_depth, colour_type;
    std::vector<std::uint8_t> palette;  // red, green, blue of each entry
    std::vector<std::uint8_t> pixels;
    bool operator==(PngContent const&) const = default;
};

PngContent decode(std::string const& bytes, fs::path const& scratch) {
    { std::ofstream(scratch, std::ios::binary) << bytes; }
    DecodedPng const png = read_png(scratch);
    PngContent content{png.width, png.height, png.bit_depth, png.colour_type, {}, png.indices};
    for (png_color const& colour : png.palette)
        content.palette.insert(content.palette.end(), {colour.red, colour.green, colour.blue});
    return content;
}

struct CommandCase {
    char const* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> given;  // files in the working directory before the run
};

constexpr char const* whole_application =
    "x{wait 3}Zed{Enter}q{Enter}r{Enter}Quentin Roe{Enter}qr@example.net{Enter}31{Enter}m{Enter}d{Enter}"
    "y{Enter}Ran a board for two years.{Enter}I know the scene and I answer mail.{Enter}{wait 5}k";

// Each one both ways; the outputs of a run go into its working directory, so that they are compared as files.
std::vector<CommandCase> const command_cases = {
    {"a whole application, recorded",
     {"--headless", "--keys", whole_application, "--trace", "trace.txt", "--screen-dump", "screen.txt", "--record",
      "frames"},
     {}},
    {"the key script read from a file",
     {"--headless", "--keys-file", "keys.txt", "--trace", "trace.txt", "--screen-dump", "screen.txt"},
     {{"keys.txt", "x{wait 9}Ann{Enter}a{Enter}b{Enter}Ann Bee{Enter}a@b.c{Enter}{Esc}"}}},
    {"cancelled with Esc in the nick, over an older file",
     {"--headless", "--keys", "x{wait 40}Nic{Esc}", "--trace", "trace.txt", "--screen-dump", "screen.txt"},
     {{"zhq96-  .app", "older\r\n"}}},
    {"the script runs out in the intro",
     {"--headless", "--keys", "", "--trace", "trace.txt", "--screen-dump", "screen.txt", "--record", "frames"},
     {}},
    {"the script runs out in the form",
     {"--headless", "--keys", "xNi", "--trace", "trace.txt", "--screen-dump", "screen.txt"},
     {}},
    {"the application file cannot be written",
     {"--headless", "--keys", "x{wait 2}N{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}{Enter}",
      "--trace", "trace.txt", "--screen-dump", "screen.txt"},
     {{"zhq96-AB.app/in-the-way", "a directory stands where the file would go"}}},
    {"a saved script played again, its keys saved again",
     {"--headless", "--keys-file", "saved.keys", "--trace", "trace.txt", "--screen-dump", "screen.txt", "--save-keys",
      "again.keys"},
     {{"saved.keys", "{wait 300}x{wait 12}A{wait 9}nn{Enter}\n{wait 30}a{Enter}\nb{Enter}\n{close 0 2}\n"}}},
    {"a signal while the panels melt, saved",
     {"--headless", "--keys", "{wait 30}x{signal 2 20 1}", "--trace", "trace.txt", "--save-keys", "saved.keys"},
     {}},
    {"a malformed key script", {"--headless", "--keys", "ab{Nope}", "--trace", "trace.txt"}, {}},
    {"an unknown option", {"--headless", "--colour"}, {}},
    {"a malformed script for the window", {"--keys", "x{Nope}"}, {}},
    {"--help", {"--help"}, {}},
    {"--version", {"--version"}, {}},
};

class NodeBuild : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
        if (!fs::exists(ZHQAPP_NODE_BINARY)) {
            GTEST_SKIP() << ZHQAPP_NODE_BINARY << " is missing: emscripten is not installed (make web builds it)";
        }
    }
};

TEST_F(NodeBuild, GivesWhatTheNativeBuildGives) {
    for (std::size_t i = 0; i < command_cases.size(); ++i) {
        CommandCase const& c = command_cases[i];
        SCOPED_TRACE(c.name);
        std::string const name = "case-" + std::to_string(i);
        Outcome const native = run_command_line(ZHQAPP_BINARY, c.arguments, c.given, name + "/native");
        Outcome const node = run_command_line(ZHQAPP_NODE_BINARY, c.arguments, c.given, name + "/node");
        EXPECT_EQ(node.exit_code, native.exit_code);
        EXPECT_EQ(node.standard_output, native.standard_output);
        EXPECT_EQ(node.standard_error, native.standard_error);

        std::vector<std::string> native_paths, node_paths;
        for (auto const& file : native.files) native_paths.push_back(file.first);
        for (auto const& file : node.files) node_paths.push_back(file.first);
        ASSERT_EQ(node_paths, native_paths);
        fs::path const scratch = scratch_directory(name + "/decoded") / "picture.png";
        for (auto const& [path, bytes] : native.files) {
            SCOPED_TRACE(path);
            if (path.ends_with(".png")) {
                EXPECT_TRUE(decode(node.files.at(path), scratch) == decode(bytes, scratch));
            } else {
                EXPECT_EQ(node.files.at(path), bytes);
            }
        }
    }
}

// The native build would open a window; this one has none to open, and says how to run it.
TEST_F(NodeBuild, WithoutHeadlessEndsWithCode2) {
    Outcome const node = run_command_line(ZHQAPP_NODE_BINARY, {}, {}, "no-window");
    EXPECT_EQ(node.exit_code, 2);
    EXPECT_NE(node.standard_error.find("--headless"), std::string::npos) << node.standard_error;
    EXPECT_EQ(node.standard_output, "");
}

// The WebAssembly build has no WebP encoder: a capture is refused before the run, in one line.
TEST_F(NodeBuild, RefusesACaptureWithCode2) {
    Outcome const node =
        run_command_line(ZHQAPP_NODE_BINARY, {"--headless", "--keys", "x", "--capture", "c.webp"}, {}, "capture");
    EXPECT_EQ(node.exit_code, 2);
    EXPECT_EQ(node.standard_error, "zhqapp: --capture: this build of zhqapp has no WebP encoder\n");
    EXPECT_EQ(node.standard_output, "");
    EXPECT_TRUE(node.files.empty());
}

}  // namespace
