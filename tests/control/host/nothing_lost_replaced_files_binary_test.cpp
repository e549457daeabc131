// A file the program replaces: synced before it has its name, refused where it is protected, keeping its
// mode and owner, a link replaced and never written through.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/fat_disk.h"
#include "support/fault_table.h"

namespace {

using namespace faults;

void the_application_is_synced_before_it_has_its_name(Scene const& scene) {
    Scene::Outcome const run = scene.run(
        Launch({"--headless", "--keys", std::string(whole_application), "--screen-dump", "dump"}, scene.slow_disk(0)));
    EXPECT_EQ(run.code, 0) << run.standard_error;
    // Each file before its rename, then the directory that holds the new name: the application, then the dump.
    EXPECT_EQ(read_file(scene.scratch / "fsync-mark"), "file\ndirectory\nfile\ndirectory\n");
}

// Whether the ordinary user may run this build at all: a build under a folder that only its owner may enter
// (root's home, say) is out of that user's reach.
bool ordinary_user_can_run(Build build, fs::path const& directory) {
    Launch version{{"--version"}};
    version.user = ordinary_user;
    SpawnedProgram probe(start_of(build, version, directory));
    return probe.started() && probe.wait_for_exit(30s) == 0;
}

void a_protected_file_is_refused(Scene const& scene) {
    struct Row {
        char const* name;
        fs::perms mode;
        bool as_ordinary_user;
    };
    Row const rows[] = {
        {"a read-only file, for root too", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         false},
        {"another user's file, for an ordinary user",
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.as_ordinary_user && geteuid() != 0) {
            std::cout << "[ skipped  ] " << row.name
                      << ": the test must run as root to run a program as another user\n";
            continue;
        }
        if (row.as_ordinary_user && !ordinary_user_can_run(scene.build, scene.directory)) {
            std::cout << "[ skipped  ] " << row.name << ": the ordinary user (" << ordinary_user << ") cannot run "
                      << binary_of(scene.build).string() << " where it lies\n";
            continue;
        }
        fs::path const name = scene.directory / "zhq96-AB.app";
        fs::remove(name);
        write_text(name, "an older application\r\n");
        fs::permissions(name, row.mode);
        fs::permissions(scene.directory, fs::perms::all);  // the directory itself would take a new file
        Launch launch{{"--headless", "--keys", std::string(whole_application)}};
        if (row.as_ordinary_user) launch.user = ordinary_user;
        Scene::Outcome const run = scene.run(launch);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.standard_error, headless_line(scene.build, name) + ": Permission denied\n");
        EXPECT_EQ(read_file(name), "an older application\r\n");
        EXPECT_EQ(scene.entries(), std::vector<std::string>{"zhq96-AB.app"});
    }
}

void a_replaced_file_keeps_its_mode_and_owner(Scene const& scene) {
    std::string const application = scene.reference("zhq96-AB.app");
    bool const root = geteuid() == 0;
    for (mode_t const mode : {0600, 0640, 0755, 04755, 02750, 01644}) {
        SCOPED_TRACE(mode);
        fs::path const name = scene.directory / "zhq96-AB.app";
        fs::remove(name);
        write_text(name, "an older application\r\n");
        // The owner first, as a change of owner clears the set-ID bits.
        if (root) {
            ASSERT_EQ(chown(name.c_str(), 1234, 1234), 0);
        }
        ASSERT_EQ(chmod(name.c_str(), mode), 0);
        Scene::Outcome const run = scene.run({{"--headless", "--keys", std::string(whole_application)}});
        EXPECT_EQ(run.code, 0) << run.standard_error;
        EXPECT_EQ(read_file(name), application);
        struct stat status {};
        ASSERT_EQ(stat(name.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        if (root) {
            EXPECT_EQ(status.st_uid, 1234u);
            EXPECT_EQ(status.st_gid, 1234u);
        }
    }
}

void a_screen_dump_link_is_replaced_at_the_end(Scene const& scene) {
    write_text(scene.directory / "target", "someone else's file\n");
    fs::create_symlink("target", scene.directory / "dump");
    Child child(scene.build, {{"--headless", "--keys", long_intro, "--trace", "trace", "--screen-dump", "dump"}},
                scene.directory);
    ASSERT_TRUE(wait_until([&] { return trace_shows_a_frame(scene.directory / "trace"); }, 20s));
    EXPECT_EQ(read_file(scene.directory / "target"), "someone else's file\n") << "touched at the start of the run";
    EXPECT_EQ(scene.entries(), (std::vector<std::string>{"dump", "target", "trace"}));
    child.signal(SIGTERM);
    EXPECT_EQ(child.wait_for_exit(20s), 143);
    EXPECT_EQ(read_file(scene.directory / "target"), "someone else's file\n");
    EXPECT_FALSE(fs::is_symlink(scene.directory / "dump"));
    EXPECT_NE(read_file(scene.directory / "dump").find("What, no app??"), std::string::npos);
}

// A disk without modes or unnamed files (FAT): an old application is replaced, and ten instances at once each
// write theirs, with no temporary left.
void a_fat_disk_takes_the_application(Scene const& scene) {
    FatDisk const disk("nothing-lost-fat");
    if (!disk.mounted()) GTEST_SKIP() << disk.why_not();
    std::string const application = scene.reference("zhq96-AB.app");
    Scene const on_fat{scene.build, disk.path(), scene.scratch};
    write_text(disk.path() / "zhq96-AB.app", "an older application\r\n");
    Scene::Outcome const replaced = on_fat.run({{"--headless", "--keys", std::string(whole_application)}});
    EXPECT_EQ(replaced.code, 0) << replaced.standard_error;
    EXPECT_EQ(read_file(disk.path() / "zhq96-AB.app"), application);
    EXPECT_EQ(on_fat.entries(), std::vector<std::string>{"zhq96-AB.app"});

    std::vector<std::unique_ptr<Child>> instances;
    for (int i = 0; i < 10; ++i) {
        instances.push_back(std::make_unique<Child>(
            scene.build, Launch{{"--headless", "--keys", std::string(whole_application)}}, disk.path()));
    }
    for (auto& instance : instances) EXPECT_EQ(instance->wait_for_exit(60s), 0) << instance->standard_error();
    EXPECT_EQ(read_file(disk.path() / "zhq96-AB.app"), application);
    EXPECT_EQ(on_fat.entries(), std::vector<std::string>{"zhq96-AB.app"});
}

// A link at the name is replaced by an ordinary new file: the mode is the link's business, not its target's.
void a_replaced_link_becomes_an_ordinary_file(Scene const& scene) {
    write_text(scene.directory / "target", "someone else's file\n");
    ASSERT_EQ(chmod((scene.directory / "target").c_str(), 0600), 0);
    fs::create_symlink("target", scene.directory / "zhq96-AB.app");
    mode_t const umask_now = umask(0);
    umask(umask_now);
    Scene::Outcome const run = scene.run({{"--headless", "--keys", std::string(whole_application)}});
    EXPECT_EQ(run.code, 0) << run.standard_error;
    EXPECT_EQ(read_file(scene.directory / "target"), "someone else's file\n");
    struct stat status {};
    ASSERT_EQ(lstat((scene.directory / "zhq96-AB.app").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~umask_now);
}

// Every file a run leaves, by name, and what it holds.
std::map<std::string, std::string> files_in(fs::path const& directory) {
    std::map<std::string, std::string> files;
    for (auto const& entry : fs::recursive_directory_iterator(directory)) {
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(directory).string()] = read_file(entry.path());
    }
    return files;
}

bool is_hidden(std::string const& name) { return fs::path(name).filename().string().starts_with("."); }

// A crash (SIGKILL) just after each call that names a file, one run per call, until a run ends on its own. Where
// nothing had the name, nothing else ever has it: a file is there whole or not at all. Where an older file had
// it, that file stays until the new one replaces it whole; only a crash between the new file's link under a
// hidden name and its rename over the older one leaves it, whole, under that hidden name.
void sigkill_at_each_naming_step(Scene const& scene) {
    struct Row {
        char const* name;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> older;  // what has the names before the run
        int moments;                               // how many calls a run sees at most; 0: all of them
    };
    std::string const older_application = "an older application\r\n", older_dump = "an older screen\n";
    Row const rows[] = {
        {"a first application and a first screen dump",
         {"--headless", "--keys", std::string(whole_application), "--screen-dump", "dump"},
         {},
         0},
        {"an older application and screen dump replaced",
         {"--headless", "--keys", std::string(whole_application), "--screen-dump", "dump"},
         {{"zhq96-AB.app", older_application}, {"dump", older_dump}},
         0},
        {"the first recorded frames", {"--headless", "--keys", "x", "--record", "frames"}, {}, 12},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        auto const prepare = [&](fs::path const& directory) {
            fs::remove_all(directory);
            fs::create_directories(directory);
            for (auto const& [name, bytes] : row.older) write_text(directory / name, bytes);
        };
        Scene const whole{scene.build, scene.scratch / "whole", scene.scratch};
        prepare(whole.directory);
        Scene::Outcome const uncut = whole.run({row.arguments});
        ASSERT_TRUE(uncut.code == 0 || uncut.code == 3) << uncut.standard_error;
        std::map<std::string, std::string> const complete = files_in(whole.directory);
        int leftovers = 0;
        for (int moment = 1;; ++moment) {
            SCOPED_TRACE("killed after naming call " + std::to_string(moment));
            prepare(scene.directory);
            Scene::Outcome const run =
                scene.run(Launch({row.arguments}, {"LD_PRELOAD=" ZHQ_SLOW_DISK_SHIM,
                                                   "ZHQ_KILL_AFTER_NAMING=" + std::to_string(moment)}));
            if (run.code != -SIGKILL) {
                EXPECT_EQ(run.code, uncut.code) << run.standard_error;
                break;
            }
            for (auto const& [name, bytes] : files_in(scene.directory)) {
                SCOPED_TRACE(name);
                if (is_hidden(name)) {
                    ++leftovers;
                    std::string const hidden = fs::path(name).filename().string();
                    std::string const replaced =
                        (fs::path(name).parent_path() / hidden.substr(1, hidden.size() - 8)).string();
                    EXPECT_TRUE(row.older.contains(replaced)) << "a hidden file where nothing had the name";
                    EXPECT_EQ(bytes, complete.at(replaced)) << "a hidden file not whole";
                    continue;
                }
                ASSERT_TRUE(complete.contains(name)) << "a file the whole run does not leave";
                auto const older = row.older.find(name);
                if (older == row.older.end() || bytes != older->second) {
                    EXPECT_EQ(bytes, complete.at(name));
                }
            }
            for (auto const& [name, bytes] : row.older) EXPECT_TRUE(fs::exists(scene.directory / name)) << name;
            if (moment == row.moments) break;
        }
        // Only the one moment between the link and the rename, for each file replaced.
        EXPECT_LE(leftovers, static_cast<int>(row.older.size()));
    }
}

FaultCases const cases = {
    {"TheApplicationIsSyncedBeforeItHasItsName", nullptr, the_application_is_synced_before_it_has_its_name},
    {"AProtectedFileIsRefused", nullptr, a_protected_file_is_refused},
    {"AReplacedFileKeepsItsModeAndOwner", nullptr, a_replaced_file_keeps_its_mode_and_owner},
    {"AScreenDumpLinkIsReplacedAtTheEnd", nullptr, a_screen_dump_link_is_replaced_at_the_end},
    {"AReplacedLinkBecomesAnOrdinaryFile", nullptr, a_replaced_link_becomes_an_ordinary_file},
    {"AFatDiskTakesTheApplication", nullptr, a_fat_disk_takes_the_application},
    {"SigkillAtEachNamingStepLeavesNothingWhereNothingWas", node_no_unnamed_files, sigkill_at_each_naming_step},
};

}  // namespace
