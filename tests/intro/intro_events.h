#pragma once
// What the intro tests share: the intro's events as a trace shows them, and where its plasma panels lie.

#include <sstream>
#include <string>
#include <vector>

namespace intro_test {

// What the trace shows of the intro: keys read before its first frame, the plasma frames up to the key that
// ends them, and the melt passes that follow, each a retrace and then a show.
struct IntroEvents {
    int shows_before_graphics = 0;
    std::vector<std::string> keys_before_first_frame;
    int plasma_frames = 0;
    bool every_plasma_frame_waits_for_the_retrace = true;
    std::string ending_key;
    int melt_passes = 0;
};

inline IntroEvents intro_events(std::string const& trace) {
    std::vector<std::string> lines;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    IntroEvents events;
    std::size_t n = 0;
    for (; n < lines.size() && lines[n] != "mode 19"; ++n) events.shows_before_graphics += lines[n] == "show";
    for (; n < lines.size() && lines[n] != "show"; ++n) {
        if (lines[n].starts_with("key ")) events.keys_before_first_frame.push_back(lines[n]);
    }
    for (; n < lines.size() && !lines[n].starts_with("key "); ++n) {
        if (lines[n] != "show") continue;
        ++events.plasma_frames;
        if (lines[n - 1] != "retrace") events.every_plasma_frame_waits_for_the_retrace = false;
    }
    if (n == lines.size()) return events;
    events.ending_key = lines[n++];
    for (; n + 1 < lines.size() && lines[n] == "retrace" && lines[n + 1] == "show"; n += 2) ++events.melt_passes;
    return events;
}

// The left, right and bottom plasma panels.
inline bool inside_a_panel(int x, int y) {
    bool const side = y >= 18 && y <= 91 && ((x >= 7 && x <= 86) || (x >= 225 && x <= 304));
    bool const bottom = y >= 124 && y <= 197 && x >= 76 && x <= 235;
    return side || bottom;
}

}  // namespace intro_test
