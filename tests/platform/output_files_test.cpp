/*
 * Checks the files a run leaves behind, the screen dump and the trace, by opening each in a
 * scratch directory and reading its bytes back. A dump takes its name before the run and the final
 * machine only through run_ended, so the name is looked at on both sides of that call. A trace is
 * streamed into and has to be closed before it is read. A path that cannot be opened must fail in
 * the constructor, with an OutputFailure.
 */
#include "platform/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/text_screen.h"
#include "support/run_headless.h"

namespace {

namespace fs = std::filesystem;

Machine screen_saying(std::string_view text) {
    Machine machine;
    blank_text_screen(machine);
    teletype(machine, text);
    return machine;
}

// The loop starts at 1 because the line itself takes row 0; with 25 rows, "Bye" is followed by 25
// newlines in all.
std::string dump_saying(std::string_view line) {
    std::string dump = std::string(line) + "\n";
    for (int row = 1; row < text_rows; ++row) dump += "\n";
    return dump;
}

// Until the run ends, whatever has the name stays as it was; a file is then replaced whole, and a link
// written as it is (a name such as /dev/stdout leads on to where the user wants the screen).
TEST(ScreenDumpFile, IsWrittenWhenTheRunEndsByWhatHasTheName) {
    enum class AtTheName { nothing, an_older_dump, a_link_to_a_file };
    struct Case {
        char const* name;
        AtTheName at_the_name;
    };
    Case const cases[] = {{"nothing", AtTheName::nothing},
                          {"an older dump", AtTheName::an_older_dump},
                          {"a link to a file", AtTheName::a_link_to_a_file}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty directory: a "screen" left by the case before would make
        // create_symlink throw and spoil the entry count.
        fs::path const directory = scratch_directory("screen-dump-file");
        fs::path const name = directory / "screen";
        fs::path const linked = directory / "linked";
        // The unnamed stream is destroyed at the end of the statement, so the text is on disk
        // before the dump opens the same name.
        if (c.at_the_name == AtTheName::an_older_dump) std::ofstream(name) << "older\n";
        if (c.at_the_name == AtTheName::a_link_to_a_file) {
            std::ofstream(linked) << "older\n";
            fs::create_symlink(linked, name);
        }

        ScreenDumpFile dump(name);
        if (c.at_the_name == AtTheName::an_older_dump) {
            EXPECT_EQ(read_file(name), "older\n");  // kept while the run goes, in case it cannot finish
        }
        dump.run_ended(screen_saying("Bye"));

        EXPECT_EQ(read_file(name), dump_saying("Bye"));
        // In the link case read_file has just followed the link, so a name that is still a link
        // proves that the text went into its target.
        EXPECT_EQ(fs::is_symlink(name), c.at_the_name == AtTheName::a_link_to_a_file);
        std::size_t entries = 0;
        for ([[maybe_unused]] auto const& entry : fs::directory_iterator(directory)) ++entries;
        EXPECT_EQ(entries, c.at_the_name == AtTheName::a_link_to_a_file ? 2u : 1u);  // no temporary left
    }
}

TEST(PortOutputFiles, APathThatCannotBeWrittenIsRefusedWhenOpened) {
    fs::path const missing = scratch_directory("output-files") / "missing" / "file";
    try {
        ScreenDumpFile dump(missing);
        // Reached only if the constructor returns, since the refusal has to come before any run
        // starts.
        ADD_FAILURE() << "opened";
    } catch (OutputFailure const& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "cannot write the screen dump " + missing.string() + ": No such file or directory");
    }
    try {
        TraceFile trace(missing);
        ADD_FAILURE() << "opened";
    } catch (OutputFailure const& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "cannot write the trace file " + missing.string() + ": No such file or directory");
    }
}

TEST(TraceFile, HoldsEveryLineOnceClosed) {
    fs::path const file = scratch_directory("trace-file") / "trace";
    std::ofstream(file) << "an older trace that is longer than the new one\n";
    TraceFile trace(file);
    // These lines come to 37,890 bytes, so a tail still held in a buffer at close would show up as
    // missing text.
    for (int i = 0; i < 3000; ++i) trace << "retrace " << i << '\n';
    trace.close();
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "retrace " + std::to_string(i) + "\n";
    EXPECT_EQ(read_file(file), expected);
}

}  // namespace
