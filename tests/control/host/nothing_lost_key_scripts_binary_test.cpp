// Key scripts at their limits: the longest one runs, and an error counts characters and escapes what it
// echoes. Memory short, for a long script and at the least memory the program can start in.

#include <iostream>
#include <optional>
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

// A whole run with every output, in at most `kib` KiB of address space, as a user limits it.
Scene::Outcome run_in_memory(Scene const& scene, long kib) {
    fs::remove_all(scene.directory);
    fs::create_directories(scene.directory);
    Launch launch;
    launch.shell = "ulimit -v " + std::to_string(kib) +
                   " && exec \"$ZHQAPP\" --headless --keys \"$KEYS\" --trace trace --screen-dump dump --record frames";
    launch.environment = {"KEYS=" + std::string(whole_application)};
    return scene.run(launch);
}

// Below this the system's loader cannot map the program and its libraries: it says so itself, with 127, before
// any of the program runs. Found by halving, as it moves with the libraries and the build.
long loader_floor(Scene const& scene) {
    long cannot = 1024, can = 1L << 22;
    if (run_in_memory(scene, can).code == 127) return -1;
    while (can - cannot > 1) {
        long const middle = (can + cannot) / 2;
        (run_in_memory(scene, middle).code == 127 ? cannot : can) = middle;
    }
    return can;
}

// From the least memory the program can start in upwards, until a run has all it needs: every run ends with the
// application whole or not at all, and memory short is said in one line, with code 1, wherever it is met: in the
// C++ runtime's set-up before main, in the PNG encoder, or by the program itself ("Not enough free mem").
void memory_short_at_the_floor(Scene const& scene) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
#endif
    std::string const application = scene.reference("zhq96-AB.app");
    long const floor = loader_floor(scene);
    ASSERT_GT(floor, 0) << "the program cannot start even in 4 GiB";
    constexpr long step = 8;
    int said_by_the_port = 0, said_by_the_program = 0;
    std::optional<long> whole;
    for (long kib = floor; kib < floor + 400 * step && !whole; kib += step) {
        SCOPED_TRACE(std::to_string(kib) + " KiB (the loader's floor " + std::to_string(floor) + " KiB)");
        Scene::Outcome const run = run_in_memory(scene, kib);
        if (run.code == 0) {
            whole = kib;
        } else if (run.code == 1 && run.standard_error == "zhqapp: not enough memory\n") {
            ++said_by_the_port;
        } else if (run.code == 1 && run.standard_error.empty() &&
                   run.standard_output.ends_with("Not enough free mem for app!\r\n")) {
            ++said_by_the_program;
        } else {
            ADD_FAILURE() << "ended with " << (run.code ? std::to_string(*run.code) : "no code") << ": "
                          << run.standard_error;
        }
        for (auto const& entry : fs::recursive_directory_iterator(scene.directory)) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
        }
        if (fs::exists(scene.directory / "zhq96-AB.app")) {
            EXPECT_EQ(read_file(scene.directory / "zhq96-AB.app"), application);
        }
    }
    EXPECT_TRUE(whole) << "no run had all it needed up to " << floor + 400 * step << " KiB";
    EXPECT_GT(said_by_the_port, 0) << "no limit met memory short in the port itself";
    std::cout << "[ memory   ] the loader's floor " << floor << " KiB; a whole run from " << whole.value_or(0)
              << " KiB; memory short said by the port " << said_by_the_port << " times, by the program "
              << said_by_the_program << " times\n";
}

FaultCases const cases = {
    {"TheLongestKeyFileRuns", nullptr, the_longest_key_file_runs},
    {"KeyScriptErrorsCountCharactersAndEscapeWhatTheyEcho", nullptr,
     key_script_errors_count_characters_and_escape_what_they_echo},
    {"MemoryShortForALongKeyScriptIsCode1", nullptr, memory_short_for_a_long_key_script},
    {"MemoryShortAtTheFloorIsCode1",
     "Node reserves its address space before the program starts: with less it says so in one line (the long key "
     "script's case)",
     memory_short_at_the_floor},
};

}  // namespace
