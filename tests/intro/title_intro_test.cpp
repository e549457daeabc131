#include "intro/title_intro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intro/intro_events.h"
#include "support/run_headless.h"

namespace {

using intro_test::intro_events;
using intro_test::IntroEvents;

// A key typed before the plasma starts is discarded; the next one, of whatever kind, ends the animation.
TEST(TitleIntro, OnlyAKeyPressedDuringThePlasmaEndsIt) {
    struct Case {
        char const* script;
        std::vector<std::string> discarded;
        int plasma_frames;
        char const* ending_key;
    };
    Case const cases[] = {
        {"{wait 0}x{wait 5}y", {"key 120"}, 5, "key 121"},
        {"{wait 0}x{wait 0}y{wait 1}z", {"key 120", "key 121"}, 1, "key 122"},
        {"{wait 3}{F1}", {}, 3, "key 0"},
        {"{wait 2}{code 224}", {}, 2, "key 224"},
    };
    for (auto const& [script, discarded, plasma_frames, ending_key] : cases) {
        SCOPED_TRACE(script);
        IntroEvents const events = intro_events(run_in_process(script).trace);
        EXPECT_EQ(events.keys_before_first_frame, discarded);
        EXPECT_EQ(events.plasma_frames, plasma_frames);
        EXPECT_EQ(events.ending_key, ending_key);
        EXPECT_EQ(events.melt_passes, 95);
    }
}

// With no key at all, a headless run ends while the plasma polls, showing it the whole time.
TEST(TitleIntro, WithoutAKeyThePlasmaRunsOn) {
    FinishedRun const run = run_in_process("{wait 0}x");
    IntroEvents const events = intro_events(run.trace);
    EXPECT_EQ(events.keys_before_first_frame, std::vector<std::string>{"key 120"});
    EXPECT_EQ(events.plasma_frames, 1);
    EXPECT_EQ(events.ending_key, "");
    EXPECT_EQ(run.exit_code, 3);
}

}  // namespace
