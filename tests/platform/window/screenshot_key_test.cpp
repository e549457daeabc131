// F12: the picture saved, and the window's notice saying where, or why not.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/png_reader.h"
#include "window_run.h"

namespace {

// Started from the desktop's menu, the program runs in the home folder: the notice names it as the user does.
class InTheHomeFolder : public InAWindow {
    bool started_from_home() const override { return true; }
};

TEST_F(InTheHomeFolder, F12SaysForAMomentWhereItSavedThePictureAsShownWithoutTheNotice) {
    go_to_form();
    ASSERT_TRUE(press("F12"));
    std::string const said = "Screenshot saved as ~/zhqapp-0001.png";
    auto const shown = wait_for_screen(
        m_window, [](Screenshot const& s) { return box_of(s, is_notice_box).right >= 0; }, 10s);
    ASSERT_TRUE(shown) << "no notice came";
    // Along the bottom left of the 960x720 picture, in 8x14 characters twice their size with a border of
    // 4 by 3 of their pixels, and 4 from the picture's edges: as wide as the name needs.
    Box const box = box_of(*shown, is_notice_box);
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.bottom, 720 - 8 - 1);
    EXPECT_EQ(box.width(), 2 * (8 * static_cast<int>(said.size()) + 8));
    EXPECT_EQ(box.height(), 2 * 20);
    Box const text = box_of(*shown, is_notice_text);
    EXPECT_GE(text.left, box.left);
    EXPECT_LE(text.right, box.right);
    EXPECT_TRUE(shows_warm_text(*shown, nick_prompt)) << "the form went from under the notice";

    // Another screenshot while the notice is up: it names the new file.
    ASSERT_TRUE(press("F12"));
    auto const text_in_box = [&](Screenshot const& s) {
        std::vector<bool> lit;
        for (int y = box.top; y <= box.bottom; ++y) {
            for (int x = box.left; x <= box.right; ++x) lit.push_back(is_notice_text(s.at(x, y)));
        }
        return lit;
    };
    EXPECT_TRUE(wait_for_screen(
        m_window,
        [&](Screenshot const& s) {
            return box_of(s, is_notice_box).right >= 0 && text_in_box(s) != text_in_box(*shown);
        },
        10s))
        << "the notice still names the first file";

    auto const gone = [](Screenshot const& s) {
        return box_of(s, is_notice_box).right < 0 && shows_warm_text(s, nick_prompt);
    };
    EXPECT_TRUE(wait_for_screen(m_window, gone, 10s)) << "the notice stayed";
    EXPECT_EQ(m_program->standard_error(), "zhqapp: saved ~/zhqapp-0001.png\nzhqapp: saved ~/zhqapp-0002.png\n");

    // The picture saved is the program's own at 4:3, scaled as the window scales it, without the notice: the
    // form's prompt where the window showed it, and neither of the notice's colours anywhere.
    DecodedPng const png = read_png(m_directory / "zhqapp-0001.png");
    ASSERT_EQ(png.width, 1280);
    ASSERT_EQ(png.height, 960);
    ASSERT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB);
    Screenshot saved{png.width, png.height, {}};
    for (int y = 0; y < png.height; ++y) saved.rgb.insert(saved.rgb.end(), png.row(y), png.row(y) + 3 * png.width);
    EXPECT_TRUE(shows_warm_text(saved, nick_prompt, {0, 0, 1280, 960})) << "no prompt in the saved picture";
    EXPECT_LT(box_of(saved, is_notice_box).right, 0) << "the notice's box in the saved picture";
    EXPECT_LT(box_of(saved, is_notice_text).right, 0) << "the notice's text in the saved picture";
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

// A screenshot that cannot be saved says why in a notice of as many lines as the reason needs.
TEST_F(InAWindow, F12SaysWhyItCouldNotSaveThePictureInLinesThatFitTheWindow) {
    for (int n = 1; n <= 9999; ++n) {
        char name[20];
        std::snprintf(name, sizeof name, "zhqapp-%04d.png", n);
        std::ofstream{m_directory / name};
    }
    go_to_form();
    ASSERT_TRUE(press("F12"));
    auto const shown = wait_for_screen(
        m_window, [](Screenshot const& s) { return box_of(s, is_notice_box).right >= 0; }, 10s);
    ASSERT_TRUE(shown) << "no notice came";
    std::string const said = "No screenshot: zhqapp-0001.png to zhqapp-9999.png all exist in " + m_directory.string();
    ASSERT_GT(said.size(), 58u) << "a directory name short enough for one line";
    // At 960x720, 58 characters a line, twice their size: two lines of 14 rows with a border of 3 above and below.
    Box const box = box_of(*shown, is_notice_box);
    EXPECT_EQ(box.bottom, 720 - 8 - 1);
    EXPECT_EQ(box.height(), 2 * (2 * 14 + 6));
    EXPECT_LE(box.right, 960 - 8);
    EXPECT_EQ(m_program->standard_error(), "zhqapp: no screenshot: " + said.substr(15) + "\n");
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

// A screenshot that cannot be saved names the folder as a saved one's name is said: ~ for the home folder and
// for a path in it, and not for a folder whose name only starts as the home folder's does.
struct HomeCase {
    char const* name;
    int home_cut;             // the home folder: the working folder with this many of its last characters cut
    bool parent;              // or its parent folder
    char const* folder_said;  // with "@" for the working folder's own name; empty: its whole path
};

void PrintTo(HomeCase const& c, std::ostream* out) { *out << c.name; }

class F12FailingUnderAHome : public InAWindow, public ::testing::WithParamInterface<HomeCase> {
protected:
    void prepare(ProgramStart& start) override {
        for (int n = 1; n <= 9999; ++n) {
            char name[20];
            std::snprintf(name, sizeof name, "zhqapp-%04d.png", n);
            std::ofstream{m_directory / name};
        }
        std::string home = GetParam().parent ? m_directory.parent_path().string() : m_directory.string();
        home.resize(home.size() - GetParam().home_cut);
        start.environment.push_back("HOME=" + home);
    }
};

TEST_P(F12FailingUnderAHome, SaysTheFolderAsTheUserReadsIt) {
    go_to_form();
    ASSERT_TRUE(press("F12"));
    auto const shown = wait_for_screen(
        m_window, [](Screenshot const& s) { return box_of(s, is_notice_box).right >= 0; }, 10s);
    ASSERT_TRUE(shown) << "no notice came";
    std::string folder = *GetParam().folder_said ? GetParam().folder_said : m_directory.string();
    if (auto const at = folder.find('@'); at != std::string::npos) {
        folder.replace(at, 1, m_directory.filename().string());
    }
    std::string const reason = "zhqapp-0001.png to zhqapp-9999.png all exist in " + folder;
    EXPECT_EQ(m_program->standard_error(), "zhqapp: no screenshot: " + reason + "\n");
    EXPECT_TRUE(shows_notice(*shown, "No screenshot: " + reason));
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

INSTANTIATE_TEST_SUITE_P(Home, F12FailingUnderAHome,
                         ::testing::Values(HomeCase{"TheWorkingFolder", 0, false, "~"},
                                           HomeCase{"ItsParent", 0, true, "~/@"},
                                           HomeCase{"ANameItStartsWith", 1, false, ""}),
                         [](auto const& info) { return std::string(info.param.name); });

// Run in a folder named with an escape sequence, later removed: F12 names the folder escaped, as every message
// does, and once it is gone says why there is no screenshot, and the run goes on.
class InAnOddFolder : public InAWindow {
protected:
    bool traced() const override { return false; }  // the trace and the screen dump would go with the folder
    void prepare(ProgramStart& start) override {
        m_folder = m_directory / "\x1B[31mred";
        std::filesystem::create_directories(m_folder);
        start.working_directory = m_folder;
    }
    std::filesystem::path m_folder;
};

TEST_F(InAnOddFolder, F12NamesItEscapedAndOnceItIsGoneSaysWhyAndTheRunGoesOn) {
    go_to_form();
    std::string const saved = "zhqapp: saved " + m_directory.string() + "/\\x1B[31mred/zhqapp-0001.png\n";
    ASSERT_TRUE(press("F12"));
    EXPECT_TRUE(wait_until([&] { return m_program->standard_error() == saved; }, 10s)) << m_program->standard_error();
    EXPECT_TRUE(std::filesystem::exists(m_folder / "zhqapp-0001.png"));

    std::filesystem::remove_all(m_folder);
    ASSERT_TRUE(press("F12"));
    std::string const gone = "zhqapp: no screenshot: cannot find the current directory: No such file or directory\n";
    EXPECT_TRUE(wait_until([&] { return m_program->standard_error() == saved + gone; }, 10s))
        << m_program->standard_error();
    EXPECT_TRUE(wait_for_screen(
        m_window, [](Screenshot const& s) { return box_of(s, is_notice_box).right >= 0; }, 10s))
        << "no notice came";
    ASSERT_TRUE(m_program->running()) << "the run ended: " << m_program->standard_error();
    close_window(m_window);
    EXPECT_EQ(exit_code(), 0);
}

}  // namespace
