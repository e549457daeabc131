/*
 * Checks the application file that write_application leaves in the working directory, and how the
 * program ends when that file cannot be written. The fixture installs a machine and a scratch
 * working directory, and its write() turns the end of the program into an exit code. Tests start
 * from filled_answers(), change fields with put(), write, and compare the file read back with the
 * text they expect. For failures, one parameterized test sets up a fault, writes while the
 * process-wide limit or user change is in force, lifts it, and compares the directory with its
 * state before.
 */
#include "form/application_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/installed_machine.h"
#include "support/run_headless.h"
#include "support/small_disk.h"
#include "support/test_helpers.h"

namespace {

namespace fs = std::filesystem;

// Puts text into an answer's buffer from its first byte on; the rest stays 0.
template <std::size_t size>
void put(char (&buffer)[size], std::string const& text) {
    // A text of exactly size characters is accepted and leaves no closing 0. A longer one fails
    // here before the copy, but the return leaves only put(), so the calling test goes on.
    ASSERT_LT(text.size(), size + 1);
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text.data(), text.size());
}

// A set every test can write as it is. Indexes 6 and 7 follow the six characters of "zhq96-", so
// the initials J and K give the name zhq96-JK.app that the tests read back. Experience "N" keeps
// the details lines out of the file.
AnswerSet filled_answers() {
    AnswerSet answers;
    answers.app_file_name[6] = 'J';
    answers.app_file_name[7] = 'K';
    put(answers.nick, "jk");
    put(answers.real_name, "Jay Kay");
    put(answers.email, "jk@example.org");
    put(answers.age, "31");
    put(answers.sex, "M");
    put(answers.position, "B");
    put(answers.experience, "N");
    return answers;
}

std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Steps over both characters of each line end: "a\r\nb\r\n" gives "a" and "b" with start at 6,
    // the size of the text. Text after the last line end is not returned, but it leaves start
    // short of the size and fails the check below.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "the file ends with a line end";
    return lines;
}

class ApplicationFileTest : public ::testing::Test {
protected:
    // Writes the answers; the exit code if the program ended, -1 if the writer returned.
    int write(AnswerSet const& answers) {
        // -1 is free to mean "returned" because the codes the program is expected to end with here
        // are not negative.
        return exit_code_of([&] { write_application(answers); });
    }

    InstalledMachine m_installed;
    ScratchWorkingDirectory m_working_directory{"application-file"};
    // Bound to the path inside m_working_directory, so it has to be declared after it: members are
    // initialized in the order of their declaration.
    fs::path const& m_directory = m_working_directory.path();
};

TEST_F(ApplicationFileTest, TheJobIsNamedAfterThePosition) {
    std::pair<char const*, char const*> const jobs[] = {{"A", "Courier"}, {"B", "Trader"},      {"C", "Artist"},
                                                        {"D", "Site Op"}, {"E", "HTML Editor"}, {"F", "Other"}};
    for (auto const& [position, job] : jobs) {
        SCOPED_TRACE(position);
        AnswerSet answers = filled_answers();
        put(answers.position, position);
        ASSERT_EQ(write(answers), -1);
        std::vector<std::string> const lines = lines_of(read_file(m_directory / "zhq96-JK.app"));
        // Eight lines up to the job, the experience line, the "Qualifications:" heading and eight
        // lines of qualifications: 8 + 1 + 1 + 8 = 18. The check also guards lines[7] below.
        ASSERT_EQ(lines.size(), 18u);
        EXPECT_EQ(lines[7], std::string("  JoB: ") + job);
    }
}

// Details take two lines of 40 once experience is "Y", and qualifications take eight lines
// whatever their length. A piece with no text is still written as its indent, so details of
// exactly 40 characters are followed by a line of nine spaces.
TEST_F(ApplicationFileTest, LongAnswersAreWrittenInPiecesOf40) {
    std::string const forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    struct Case {
        char const* name;
        char const* experience;
        std::string details;
        std::string qualifications;
        std::vector<std::string> details_lines;
        std::vector<std::string> qualifications_lines;  // those not given hold the five spaces only
    };
    Case const cases[] = {
        {"no experience: no details lines, even with details typed", "N", "typed", "", {}, {}},
        {"empty details", "Y", "", "", {"Details: ", "         "}, {}},
        {"details of 45 characters", "Y", forty + "EFGHI", "", {"Details: " + forty, "         EFGHI"}, {}},
        {"details of exactly 40", "Y", forty, "", {"Details: " + forty, "         "}, {}},
        {"qualifications of 41", "N", "", forty + "!", {}, {"     " + forty, "     !"}},
        {"qualifications that end in the fourth piece",
         "N",
         "",
         forty + forty + forty + "x y ",
         {},
         {"     " + forty, "     " + forty, "     " + forty, "     x y "}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerSet answers = filled_answers();
        put(answers.experience, c.experience);
        put(answers.details, c.details);
        put(answers.qualifications, c.qualifications);
        ASSERT_EQ(write(answers), -1);

        std::vector<std::string> expected = {"Experience? " + std::string(c.experience)};
        expected.insert(expected.end(), c.details_lines.begin(), c.details_lines.end());
        expected.push_back("Qualifications:");
        expected.insert(expected.end(), c.qualifications_lines.begin(), c.qualifications_lines.end());
        // Tops the qualifications up to eight lines. With two given, size + 8 - 2 adds six lines
        // of five spaces; with none given it adds all eight.
        expected.resize(expected.size() + 8 - c.qualifications_lines.size(), "     ");
        std::vector<std::string> const lines = lines_of(read_file(m_directory / "zhq96-JK.app"));
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()), expected);
    }
}

TEST_F(ApplicationFileTest, TheAnswersAreTheSameAfterTheWrite) {
    AnswerSet answers = filled_answers();
    put(answers.experience, "Y");
    // 80 and 320 characters fill both details lines and all eight qualifications lines, so every
    // piece is cut from a full answer. A 0 put into the answers to end a piece would show in the
    // memcmp.
    for (std::size_t i = 0; i < 80; ++i) answers.details[i] = static_cast<char>('a' + i % 26);
    for (std::size_t i = 0; i < 320; ++i) answers.qualifications[i] = static_cast<char>('A' + i % 26);
    AnswerSet const before = answers;
    ASSERT_EQ(write(answers), -1);
    EXPECT_EQ(std::memcmp(&before, &answers, sizeof answers), 0);
}

std::vector<std::string> entries_of(fs::path const& directory) {
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    // A directory is iterated in no particular order, so the names are sorted to make two listings
    // comparable with ==.
    std::sort(names.begin(), names.end());
    return names;
}

constexpr std::string_view older_application = "ZHQ Applicant\r\n-------------\r\n NiCK: older\r\n";
constexpr std::string_view cannot_create_message =
    "\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n";

// No file may grow past 0 bytes, and a write beyond that fails instead of ending the process: `ulimit -f 0`
// with SIGXFSZ ignored, while the object lives.
class NoRoomForAnyFile {
public:
    NoRoomForAnyFile() {
        getrlimit(RLIMIT_FSIZE, &m_before);
        // Lowers only the soft limit. With the hard limit kept, the destructor can raise it again
        // without special rights.
        rlimit const none{0, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
        m_signal_before = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~NoRoomForAnyFile() {
        // The limit goes back first, so that no write can meet the limit of 0 with the signal's
        // default action, which ends the process, in force again.
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal_before);
    }

private:
    rlimit m_before{};
    void (*m_signal_before)(int) = nullptr;
};

// An ordinary user while the object lives, when the test runs as root: write protection does not stop root.
class AsAnOrdinaryUser {
public:
    // Changes only the effective user. The real user stays root, which is what lets the destructor
    // switch back. For a run that is not root, both ends do nothing.
    AsAnOrdinaryUser() : m_was_root(geteuid() == 0) {
        if (m_was_root) {
            EXPECT_EQ(seteuid(65534), 0);
        }
    }
    ~AsAnOrdinaryUser() {
        if (m_was_root) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }

private:
    bool m_was_root;
};

enum class Fault { directory_in_the_way, no_room_for_any_file, full_disk, read_only_disk, write_protected_file };

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// output, in place of a bare value.
void PrintTo(Fault fault, std::ostream* out) {
    switch (fault) {
    case Fault::directory_in_the_way: *out << "a directory in the way"; break;
    case Fault::no_room_for_any_file: *out << "ulimit -f 0"; break;
    case Fault::full_disk: *out << "a full disk"; break;
    case Fault::read_only_disk: *out << "a read-only disk"; break;
    case Fault::write_protected_file: *out << "a write-protected file"; break;
    }
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one ApplicationFileTest already has.
class AFailedWrite : public ApplicationFileTest, public ::testing::WithParamInterface<Fault> {};

// Whatever stops the write, the program says so, ends with code 1, and leaves the directory as it found it:
// the older file of that name (or the directory in its way) untouched, no temporary file beside it.
TEST_P(AFailedWrite, LeavesWhatHadTheNameAsItWasAndEndsWithCode1) {
    Fault const fault = GetParam();
    std::optional<SmallDisk> disk;
    if (fault == Fault::full_disk || fault == Fault::read_only_disk) {
        disk.emplace("application-small-disk", 64 * 1024);
        if (!disk->mounted()) GTEST_SKIP() << disk->why_not();
    }
    fs::path const directory = disk ? disk->path() : m_directory;
    fs::path const name = directory / "zhq96-JK.app";
    // What holds the name is put there before the disk is filled or made read-only, since
    // afterwards it could not be created.
    if (fault == Fault::directory_in_the_way) {
        fs::create_directory(name);
    } else {
        std::ofstream(name, std::ios::binary) << older_application;
    }
    if (fault == Fault::full_disk) disk->fill();
    if (fault == Fault::read_only_disk) {
        ASSERT_TRUE(disk->make_read_only());
    }
    if (fault == Fault::write_protected_file) {
        fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // With the directory open to everyone, a refusal has to come from the protection of the
        // file itself.
        fs::permissions(directory, fs::perms::all);  // the directory itself would take a new file
    }
    std::vector<std::string> const entries_before = entries_of(directory);
    fs::current_path(directory);
    // Starts from graphics mode so that finding text mode afterwards shows that the failing
    // program switched back.
    set_video_mode(graphics_mode);

    int code = -1;
    {
        // Both guards change the whole process, so they live only for the write. They are gone
        // before the checks, which would otherwise run under the limit or as the other user.
        std::optional<NoRoomForAnyFile> no_room;
        std::optional<AsAnOrdinaryUser> ordinary_user;
        if (fault == Fault::no_room_for_any_file) no_room.emplace();
        if (fault == Fault::write_protected_file) ordinary_user.emplace();
        code = write(filled_answers());
    }
    // Leaves the small disk before its object is destroyed at the end of the test, as a mount that
    // holds the working directory counts as busy.
    fs::current_path(m_directory);

    EXPECT_EQ(code, 1);
    EXPECT_EQ(m_installed.out.str(), cannot_create_message);
    EXPECT_EQ(machine().mode, text_mode);
    EXPECT_EQ(entries_of(directory), entries_before);
    if (fault == Fault::directory_in_the_way) {
        EXPECT_TRUE(fs::is_directory(name));
        EXPECT_TRUE(fs::is_empty(name));
    } else {
        EXPECT_EQ(read_file(name), older_application);
    }
}

// Test names may hold only letters, digits and underscores, so the texts of PrintTo, with their
// spaces and hyphens, cannot serve here.
INSTANTIATE_TEST_SUITE_P(Faults, AFailedWrite,
                         ::testing::Values(Fault::directory_in_the_way, Fault::no_room_for_any_file, Fault::full_disk,
                                           Fault::read_only_disk, Fault::write_protected_file),
                         [](auto const& info) {
                             switch (info.param) {
                             case Fault::directory_in_the_way: return std::string("DirectoryInTheWay");
                             case Fault::no_room_for_any_file: return std::string("NoRoomForAnyFile");
                             case Fault::full_disk: return std::string("FullDisk");
                             case Fault::read_only_disk: return std::string("ReadOnlyDisk");
                             case Fault::write_protected_file: return std::string("WriteProtectedFile");
                             }
                             return std::string();
                         });

// A link planted at the name is replaced by the application; what it leads to is never written, wherever it is.
TEST_F(ApplicationFileTest, ALinkAtTheNameIsReplacedAndWhatItLeadsToStaysAsItWas) {
    // Kept apart from the working directory, so that the listing at the end of each pass can
    // demand the application as the only entry.
    fs::path const elsewhere = scratch_directory("application-link-targets");
    fs::path const target = elsewhere / "someone-elses.txt";
    struct Case {
        char const* name;
        void (*plant)(fs::path const& target, fs::path const& name);
    };
    Case const cases[] = {
        {"a symbolic link to a file", [](fs::path const& to, fs::path const& name) { fs::create_symlink(to, name); }},
        {"a hard link to a file", [](fs::path const& to, fs::path const& name) { fs::create_hard_link(to, name); }},
        {"a symbolic link to a file not there yet",
         [](fs::path const& to, fs::path const& name) { fs::create_symlink(to.parent_path() / "new.txt", name); }},
        {"a symbolic link to a device that refuses every write",
         [](fs::path const&, fs::path const& name) { fs::create_symlink("/dev/full", name); }},
    };
    AnswerSet const answers = filled_answers();
    // A write with no link in the way gives the bytes that every case below must reproduce.
    ASSERT_EQ(write(answers), -1);
    std::string const application = read_file(m_directory / "zhq96-JK.app");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const name = m_directory / "zhq96-JK.app";
        // Removes the entry of that name and never what it points to. It comes before the target
        // is rewritten, so no link from the pass before is left.
        fs::remove(name);
        fs::remove(elsewhere / "new.txt");
        std::ofstream(target, std::ios::binary) << "not an application\n";
        c.plant(target, name);

        EXPECT_EQ(write(answers), -1);

        // symlink_status does not follow links, so a symbolic link still in place fails here even
        // if it leads to a regular file. The link count of 1 then rules out a name still shared
        // with the target.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
        EXPECT_EQ(fs::hard_link_count(name), 1u);
        EXPECT_EQ(read_file(name), application);
        EXPECT_EQ(read_file(target), "not an application\n");
        EXPECT_FALSE(fs::exists(elsewhere / "new.txt"));
        EXPECT_EQ(entries_of(m_directory), std::vector<std::string>{"zhq96-JK.app"});
    }
}

// A new application is an ordinary file, as any program makes one: read and write for all, less the umask.
TEST_F(ApplicationFileTest, TheFileHasThePermissionsTheUmaskLeaves) {
    // Read and write for all is 0666: a umask of 022 leaves 0644, 077 leaves 0600 and 0 leaves
    // 0666. A file always made as 0600 would pass only the second case.
    std::pair<mode_t, fs::perms> const cases[] = {
        {022, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read},
        {077, fs::perms::owner_read | fs::perms::owner_write},
        {0, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                fs::perms::others_read | fs::perms::others_write},
    };
    for (auto const& [mask, permissions] : cases) {
        SCOPED_TRACE(mask);
        // Each pass needs a new file, as one left by the pass before could bring its own
        // permissions along.
        fs::remove(m_directory / "zhq96-JK.app");
        mode_t const before = umask(mask);
        int const code = write(filled_answers());
        // Restored before the assertion, which may leave the test; the umask belongs to the
        // process and would carry over into later tests.
        umask(before);
        ASSERT_EQ(code, -1);
        EXPECT_EQ(fs::status(m_directory / "zhq96-JK.app").permissions(), permissions);
    }
}

}  // namespace
