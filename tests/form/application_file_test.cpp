#include "form/application_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/installed_machine.h"
#include "support/run_headless.h"
#include "support/test_helpers.h"

namespace {

namespace fs = std::filesystem;

// Puts text into an answer's buffer from its first byte on; the rest stays 0.
template <std::size_t size>
void put(char (&buffer)[size], std::string const& text) {
    ASSERT_LT(text.size(), size + 1);
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text.data(), text.size());
}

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
        return exit_code_of([&] { write_application(answers); });
    }

    InstalledMachine m_installed;
    ScratchWorkingDirectory m_working_directory{"application-file"};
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
        ASSERT_EQ(lines.size(), 18u);
        EXPECT_EQ(lines[7], std::string("  JoB: ") + job);
    }
}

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
        {"qualifications that end in the fourth piece", "N", "", forty + forty + forty + "x y ", {},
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
        expected.resize(expected.size() + 8 - c.qualifications_lines.size(), "     ");
        std::vector<std::string> const lines = lines_of(read_file(m_directory / "zhq96-JK.app"));
        ASSERT_GE(lines.size(), 8u);
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()), expected);
    }
}

TEST_F(ApplicationFileTest, TheAnswersAreTheSameAfterTheWrite) {
    AnswerSet answers = filled_answers();
    put(answers.experience, "Y");
    for (std::size_t i = 0; i < 80; ++i) answers.details[i] = static_cast<char>('a' + i % 26);
    for (std::size_t i = 0; i < 320; ++i) answers.qualifications[i] = static_cast<char>('A' + i % 26);
    AnswerSet const before = answers;
    ASSERT_EQ(write(answers), -1);
    EXPECT_EQ(std::memcmp(&before, &answers, sizeof answers), 0);
}

TEST_F(ApplicationFileTest, AFileThatCannotBeWrittenEndsTheProgramAndIsNotLeftBehind) {
    struct Case {
        char const* name;
        void (*make_obstacle)(fs::path const&);
        bool obstacle_stays;  // a directory in the way is not the program's to remove
    };
    Case const cases[] = {
        {"a directory in the way", [](fs::path const& name) { fs::create_directory(name); }, true},
        {"a disk that is full", [](fs::path const& name) { fs::create_symlink("/dev/full", name); }, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const name = m_directory / "zhq96-JK.app";
        fs::remove_all(name);
        c.make_obstacle(name);
        m_installed.out.str("");
        set_video_mode(graphics_mode);

        EXPECT_EQ(write(filled_answers()), 1);

        EXPECT_EQ(m_installed.out.str(), "\nApp could not be created!\r\nCheck HD space and write-protect tabs.\r\n");
        EXPECT_EQ(machine().mode, text_mode);
        if (c.obstacle_stays) {
            EXPECT_TRUE(fs::is_directory(name));
            EXPECT_TRUE(fs::is_empty(name));
        } else {
            EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(m_directory), fs::directory_iterator()),
                  c.obstacle_stays ? 1 : 0);
    }
}

}  // namespace
