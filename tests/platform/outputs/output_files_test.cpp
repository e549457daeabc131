#include "platform/outputs/output_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/text_screen.h"
#include "support/run_headless.h"

namespace {

namespace fs = std::filesystem;

std::size_t entry_count(fs::path const& directory) {
    std::size_t entries = 0;
    for ([[maybe_unused]] auto const& entry : fs::directory_iterator(directory)) ++entries;
    return entries;
}

Machine screen_saying(std::string_view text) {
    Machine machine;
    blank_text_screen(machine);
    teletype(machine, text);
    return machine;
}

std::string dump_saying(std::string_view line) {
    std::string dump = std::string(line) + "\n";
    for (int row = 1; row < text_rows; ++row) dump += "\n";
    return dump;
}

// Until the run ends, whatever has the name stays as it was, and nothing is made beside it; a file, or a link to
// one, is then replaced whole (the link's target left alone), and a link to a device written as it is (a name
// such as /dev/stdout leads on to where the user wants the screen).
TEST(ScreenDumpFile, IsWrittenWhenTheRunEndsByWhatHasTheName) {
    enum class AtTheName { nothing, an_older_dump, a_link_to_a_file, a_link_to_a_device };
    struct Case {
        char const* name;
        AtTheName at_the_name;
    };
    Case const cases[] = {{"nothing", AtTheName::nothing},
                          {"an older dump", AtTheName::an_older_dump},
                          {"a link to a file", AtTheName::a_link_to_a_file},
                          {"a link to a device", AtTheName::a_link_to_a_device}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const directory = scratch_directory("screen-dump-file");
        fs::path const name = directory / "screen";
        fs::path const linked = directory / "linked";
        if (c.at_the_name == AtTheName::an_older_dump) std::ofstream(name) << "older\n";
        if (c.at_the_name == AtTheName::a_link_to_a_file) {
            std::ofstream(linked) << "older\n";
            fs::create_symlink(linked, name);
        }
        if (c.at_the_name == AtTheName::a_link_to_a_device) fs::create_symlink("/dev/null", name);
        std::size_t const entries_before = entry_count(directory);

        ScreenDumpFile dump(name);
        if (c.at_the_name == AtTheName::an_older_dump || c.at_the_name == AtTheName::a_link_to_a_file) {
            EXPECT_EQ(read_file(name), "older\n");  // kept while the run goes, in case it cannot finish
        }
        EXPECT_EQ(entry_count(directory), entries_before);  // no temporary for the length of the run
        dump.run_ended(screen_saying("Bye"));

        if (c.at_the_name == AtTheName::a_link_to_a_device) {
            EXPECT_EQ(fs::read_symlink(name), "/dev/null");
        } else {
            EXPECT_EQ(read_file(name), dump_saying("Bye"));
            EXPECT_FALSE(fs::is_symlink(name));
        }
        if (c.at_the_name == AtTheName::a_link_to_a_file) {
            EXPECT_EQ(read_file(linked), "older\n");
        }
        std::size_t const entries_after = c.at_the_name == AtTheName::nothing ? 1 : entries_before;
        EXPECT_EQ(entry_count(directory), entries_after);  // no temporary left
    }
}

TEST(PortOutputFiles, APathThatCannotBeWrittenIsRefusedWhenOpened) {
    fs::path const missing = scratch_directory("output-files") / "missing" / "file";
    try {
        ScreenDumpFile dump(missing);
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
    for (int i = 0; i < 3000; ++i) trace << "retrace " << i << '\n';
    trace.close();
    std::string expected;
    for (int i = 0; i < 3000; ++i) expected += "retrace " + std::to_string(i) + "\n";
    EXPECT_EQ(read_file(file), expected);
}

}  // namespace
