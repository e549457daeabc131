// Key scripts at their limits: the longest one runs, and an error counts characters and escapes what it
// echoes.

#include <string>
#include <vector>

#include "support/fault_table.h"

namespace {

using namespace faults;

void the_longest_key_file_runs(Scene const& scene) {
    std::size_t const longest = std::size_t{16} << 20;
    std::string script(whole_application);
    script.resize(longest, 'z');  // keys after the last that the program reads are never pressed
    write_text(scene.directory / "keys", script);
    Scene::Outcome const exact = scene.run({{"--headless", "--keys-file", "keys"}});
    EXPECT_EQ(exact.code, 0) << exact.standard_error;

    write_text(scene.directory / "keys", script + "z");
    Scene::Outcome const longer = scene.run({{"--headless", "--keys-file", "keys"}});
    EXPECT_EQ(longer.code, 2);
    EXPECT_EQ(longer.standard_error,
              "zhqapp: the key file keys is 16777217 bytes long; a script may have 16777216 (16 MiB)\n");
}

void key_script_errors_count_characters_and_escape_what_they_echo(Scene const& scene) {
    struct Row {
        std::vector<std::string> arguments;
        std::string message;
    };
    Row const rows[] = {
        {{"--keys", "\xC3\xA9\xC3\xA9{x}"}, "key script, at character 3: unknown key {x}"},
        {{"--keys", "\xC2\x80"}, "key script, at character 1: a character that code page 437 does not have"},
        {{"--keys", "ab{\x1B[2J}"}, "key script, at character 3: unknown key {\\x1B[2J}"},
        {{"--keys",
          "{\xE2\x80\xAE"
          "Esc}"},
         "key script, at character 1: unknown key {\\xE2\\x80\\xAEEsc}"},
        {{"--keys", "{wait 1000000000}x"},
         "key script, at character 1: {wait N} needs a whole number of retraces, at most 1000000"},
        {{"--keys-file", "\x1B]0;title\x07"},
         "cannot read the key file \\x1B]0;title\\x07: " + std::string(missing_control_name_reason(scene.build))},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.message);
        std::vector<std::string> arguments = {"--headless"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        Scene::Outcome const run = scene.run({arguments});
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.standard_error, "zhqapp: " + row.message + "\n");
        EXPECT_EQ(run.standard_output, "");
    }
}

// Memory short for the longest key script: one line and code 1, as the program's own "Not enough free mem".
void memory_short_for_a_long_key_script(Scene const& scene) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
#endif
    std::string script(whole_application);
    script.resize(std::size_t{16} << 20, 'z');
    write_text(scene.directory / "keys", script);
    Launch launch;
    launch.shell = "ulimit -v 150000 && exec \"$ZHQAPP\" --headless --keys-file keys";
    Scene::Outcome const run = scene.run(launch);
    EXPECT_EQ(run.code, 1);
    // Node cannot even start there: zhqapp-node says so before it tries.
    EXPECT_EQ(run.standard_error, scene.build == Build::native
                                      ? "zhqapp: not enough memory\n"
                                      : "zhqapp: not enough memory: Node needs 16 GiB of address space, and this "
                                        "process may have 150000 KiB\n");
    EXPECT_EQ(scene.entries(), std::vector<std::string>{"keys"});
}

FaultCases const cases = {
    {"TheLongestKeyFileRuns", nullptr, the_longest_key_file_runs},
    {"KeyScriptErrorsCountCharactersAndEscapeWhatTheyEcho", nullptr,
     key_script_errors_count_characters_and_escape_what_they_echo},
    {"MemoryShortForALongKeyScriptIsCode1", nullptr, memory_short_for_a_long_key_script},
};

}  // namespace
