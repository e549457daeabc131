// Without a display the program says so and ends.

#include <gtest/gtest.h>

#include "window_run.h"

namespace {

TEST(WithoutADisplay, TheProgramSaysSoInOneLineAndEndsWithCode2) {
    std::filesystem::path const directory =
        std::filesystem::temp_directory_path() / ("zhq-window-" + std::to_string(getpid()) + "-no-display");
    std::filesystem::create_directories(directory);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Left to choose, SDL would take a driver that draws nowhere; named, x11 finds no server.
    for (char const* driver : {"", "x11"}) {
        SCOPED_TRACE(std::string("SDL_VIDEODRIVER=") + driver);
        if (*driver) {
            setenv("SDL_VIDEODRIVER", driver, 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        SpawnedProgram program(program_in_window({}, directory));
        EXPECT_EQ(program.wait_for_exit(30s), 2);
        std::string const error = program.standard_error();
        ASSERT_EQ(lines_of(error).size(), 1u) << error;
        EXPECT_TRUE(error.starts_with("zhqapp: cannot open a window: ")) << error;
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_EQ(program.standard_output(), "");
    }
    std::filesystem::remove_all(directory);
}

}  // namespace
