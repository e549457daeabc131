// Windows' own rules for a file replaced whole: the read-only attribute, a file another program holds, the
// temporary beside the name, the console handler that removes it, and a folder whose name is not ASCII.

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/outputs/named_temporary.h"
#include "platform/outputs/replacing_file.h"
#include "platform/path_text.h"
#include "support/files.h"

namespace fs = std::filesystem;

namespace {

int error_of_replacing(fs::path const& name, std::string const& bytes) {
    try {
        ReplacingFile file(name, ReplacingFile::Sync::before_rename);
        file.write(bytes);
        file.put_in_place();
    } catch (std::system_error const& error) {
        return error.code().value();
    }
    return 0;
}

int entries_in(fs::path const& directory) {
    int count = 0;
    for ([[maybe_unused]] auto const& entry : fs::directory_iterator(directory)) ++count;
    return count;
}

}  // namespace

TEST(ReplacingFileWindows, ReplacesWholeKeepingCarriageReturnsAndLeavesNoTemporary) {
    fs::path const directory = scratch_directory("replace-whole");
    fs::path const name = directory / "ZHQ96-AB.APP";
    std::string const old_bytes = "old\r\nlonger than the new one\r\n";
    ASSERT_EQ(error_of_replacing(name, old_bytes), 0);
    std::string const bytes = "Nick: x\r\n\x1a\n\r";
    ASSERT_EQ(error_of_replacing(name, bytes), 0);
    EXPECT_EQ(read_file(name), bytes);
    EXPECT_EQ(entries_in(directory), 1);
}

TEST(ReplacingFileWindows, RefusesFilesItMayNotWriteAndKeepsThem) {
    struct Case {
        char const* what;
        bool read_only;      // the read-only attribute, as DOS write-protects a file
        bool held_by_other;  // another program has it open and shares no writing
    };
    for (Case const c : {Case{"read-only attribute", true, false}, Case{"held open without sharing", false, true}}) {
        SCOPED_TRACE(c.what);
        fs::path const directory = scratch_directory("refused");
        fs::path const name = directory / "ZHQ96-AB.APP";
        ASSERT_EQ(error_of_replacing(name, "kept\r\n"), 0);
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (c.read_only) {
            ASSERT_TRUE(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        if (c.held_by_other) {
            holder = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
        EXPECT_EQ(error_of_replacing(name, "new\r\n"), EACCES);
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(read_file(name), "kept\r\n");
        EXPECT_EQ(entries_in(directory), 1);
    }
}

TEST(ReplacingFileWindows, TemporaryIsRemovedWhenTheNameCannotBeTaken) {
    // A folder at the name: the move over it fails after the file is complete.
    fs::path const directory = scratch_directory("name-taken");
    fs::create_directory(directory / "ZHQ96-AB.APP");
    EXPECT_EQ(error_of_replacing(directory / "ZHQ96-AB.APP", "bytes\r\n"), EISDIR);
    EXPECT_EQ(entries_in(directory), 1);
}

TEST(ReplacingFileWindows, TemporaryIsRemovedWhenNeverPutInPlace) {
    fs::path const directory = scratch_directory("abandoned");
    {
        ReplacingFile file(directory / "ZHQ96-AB.APP");
        file.write("half");
        EXPECT_EQ(entries_in(directory), 1);  // the temporary, beside the name
    }
    EXPECT_EQ(entries_in(directory), 0);
}

TEST(ReplacingFileWindows, FolderNamedOutsideAsciiTakesTheFile) {
    fs::path const directory = scratch_directory("wide") / path_from_text("Fa\u00e7ade \u00dcber-\u00c5ngstr\u00f6m");
    fs::create_directories(directory);
    ASSERT_EQ(error_of_replacing(directory / "ZHQ96-AB.APP", "x\r\n"), 0);
    EXPECT_EQ(read_file(directory / "ZHQ96-AB.APP"), "x\r\n");
    EXPECT_TRUE(path_text(directory).ends_with("\\Fa\u00e7ade \u00dcber-\u00c5ngstr\u00f6m"));
}

// The console's handler runs beside the program: a second Ctrl+C while a file takes its name waits for that step,
// then removes what has the temporary name. The handler keeps the step shut for good, so this runs in a process
// of its own.
TEST(NamedTemporaryWindows, TheHandlerWaitsForTheNamingStepBeforeItRemovesTheFile) {
    fs::path const temporary = scratch_directory("named-temporary") / ".zhq96-AB.app.ABCDEF";
    EXPECT_EXIT(
        {
            std::atomic<bool> removed = false;
            std::thread handler;
            {
                NamingLock const naming;
                HANDLE const file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                FILE_ATTRIBUTE_NORMAL, nullptr);
                if (file == INVALID_HANDLE_VALUE) std::exit(2);
                CloseHandle(file);
                handler = std::thread([&] {
                    remove_named_temporary();
                    removed = true;
                });
                Sleep(200);
                // Not yet remembered: a handler that did not wait would remove nothing and let the file stay.
                if (removed || !fs::exists(temporary)) std::exit(3);
                remember_named_temporary(temporary);
            }
            handler.join();
            std::exit(fs::exists(temporary) ? 4 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Ended outright while the file is written (Task Manager's End task), the process leaves nothing in the folder
// but what had the name. The death test's process runs the test again from its start: the folder has a name of
// its own, the same in both processes, and is made afresh in each before the file is.
TEST(ReplacingFileWindows, TemporaryGoesWhenTheProcessIsEndedOutright) {
    for (bool const older_file : {false, true}) {
        SCOPED_TRACE(older_file ? "an older file at the name" : "nothing at the name");
        fs::path const directory = fs::temp_directory_path() / "zhq-replacing-file-ended-outright";
        fs::remove_all(directory);
        fs::create_directories(directory);
        if (older_file) std::ofstream(directory / "000001.png") << "older";
        EXPECT_EXIT(
            {
                ReplacingFile file(directory / "000001.png");
                file.write("half a frame");
                TerminateProcess(GetCurrentProcess(), 9);
            },
            ::testing::ExitedWithCode(9), "");
        EXPECT_EQ(entries_in(directory), older_file ? 1 : 0);
        if (older_file) {
            EXPECT_EQ(read_file(directory / "000001.png"), "older");
        }
        fs::remove_all(directory);
    }
}
