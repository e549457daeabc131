// What Windows says of a path before the run writes there: the names it refuses, whether a folder takes a new
// file (one named outside ASCII too), and its error codes as the errno values whose messages the program says.

#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/outputs/output_files.h"
#include "platform/outputs/output_place.h"
#include "platform/path_text.h"
#include "platform/windows_system.h"
#include "support/files.h"

namespace fs = std::filesystem;

// The result is 0 for a name that may be used, otherwise the errno value to report. No file or
// folder is set up for these paths, so a 0 speaks for the spelling alone and does not promise that
// the file can be opened.
TEST(OutputPlaceWindows, NamesWindowsForbidsAreRefused) {
    struct Case {
        char const* name;
        int refusal;
    };
    for (Case const c :
         {Case{"x?y", EINVAL}, Case{"a<b", EINVAL}, Case{"a>b", EINVAL}, Case{"a|b", EINVAL}, Case{"a*b", EINVAL},
          Case{"a\"b", EINVAL}, Case{"folder\\a:b", EINVAL}, Case{"tab\there", EINVAL}, Case{"ends in a dot.", EINVAL},
          Case{"ends in a space ", EINVAL}, Case{"folder?\\dump", EINVAL}, Case{"dump", 0}, Case{"..\\dump.txt", 0},
          Case{"C:\\Users\\ann\\dump", 0}, Case{"Fa\u00e7ade \u00bd\\\u044d\u043a\u0440\u0430\u043d", 0},
          Case{"\\\\.\\NUL", 0}, Case{"\\\\?\\C:\\long\\dump", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name_refusal(path_from_text(c.name)), c.refusal);
    }
}

TEST(OutputPlaceWindows, ScreenDumpWithAForbiddenNameIsRefusedBeforeTheRun) {
    fs::path const directory = scratch_directory("forbidden-dump");
    for (char const* name : {"x?y", "a<b", "a|b", "a*b", "a\"b"}) {
        SCOPED_TRACE(name);
        try {
            ScreenDumpFile const dump(directory / name);
            // Reached only if the constructor did not throw; the failure is not fatal, so the
            // remaining names are still tried.
            ADD_FAILURE() << "taken";
        } catch (OutputFailure const& failure) {
            // Only the end is compared, since the text before it can vary with the scratch
            // folder's path.
            EXPECT_TRUE(std::string(failure.what()).ends_with(": Invalid argument")) << failure.what();
        }
    }
    EXPECT_TRUE(fs::is_empty(directory));
}

TEST(OutputPlaceWindows, AFolderTakesANewFileOnlyWhereOneCanBeMade) {
    fs::path const directory = scratch_directory("creation");
    fs::path const wide = directory / path_from_text("Fa\u00e7ade \u00dcber-\u00c5ngstr\u00f6m \u00bd");
    fs::create_directory(wide);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // checks below.
    std::ofstream(directory / "a file") << "x";
    EXPECT_EQ(creation_refusal(wide), 0);
    EXPECT_EQ(creation_refusal(directory / "missing"), ENOENT);
    // The name exists but is no folder, which has to be told apart from a name that is missing.
    EXPECT_EQ(creation_refusal(directory / "a file"), ENOTDIR);
    EXPECT_EQ(creation_refusal(directory / "missing" / "deeper"), ENOENT);
    // The file made to find out is gone again.
    EXPECT_TRUE(fs::is_empty(wide));
}

TEST(WindowsSystem, ErrorCodesAreTheErrnoValuesThatSayTheSame) {
    struct Case {
        DWORD error;
        int errno_value;
    };
    // Several Windows codes share one errno value, as both disk-full codes give ENOSPC, so the
    // original code cannot be recovered from the result.
    for (Case const c :
         {Case{ERROR_DISK_FULL, ENOSPC}, Case{ERROR_HANDLE_DISK_FULL, ENOSPC}, Case{ERROR_BROKEN_PIPE, EPIPE},
          Case{ERROR_NO_DATA, EPIPE}, Case{ERROR_ACCESS_DENIED, EACCES}, Case{ERROR_SHARING_VIOLATION, EACCES},
          Case{ERROR_FILE_NOT_FOUND, ENOENT}, Case{ERROR_PATH_NOT_FOUND, ENOENT}, Case{ERROR_WRITE_PROTECT, EROFS},
          Case{ERROR_FILE_EXISTS, EEXIST}, Case{ERROR_INVALID_NAME, EINVAL},
          Case{ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG}, Case{ERROR_NOT_ENOUGH_MEMORY, ENOMEM},
          Case{ERROR_OPERATION_ABORTED, EINTR}, Case{ERROR_CRC, EIO}}) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(errno_from_windows_error(c.error), c.errno_value);
        // Set right before the call that reads it, because other system calls in between could
        // replace the thread's last error.
        SetLastError(c.error);
        EXPECT_EQ(last_windows_error_as_errno(), c.errno_value);
        // The value is left in errno as well as returned, so callers may rely on either.
        EXPECT_EQ(errno, c.errno_value);
    }
}
