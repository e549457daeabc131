/*
 * Loads each palette into the installed machine, then checks the colours left in the DAC and the
 * trace of the load, which shows how many entries were written and where the writing began or
 * ended.
 */
#include "graphics/palettes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "support/installed_machine.h"

namespace {

class PaletteTest : public ::testing::Test {
protected:
    static DacEntry entry(int i) { return machine().dac[i]; }

    InstalledMachine m_installed;
    // Bound to a member of m_installed, so it must stay declared after it: members are initialised
    // in declaration order.
    std::ostringstream& m_trace = m_installed.trace;
};

TEST_F(PaletteTest, CoolPaletteRisesToVioletAndMirrorsDownToBlack) {
    set_cool_palette();
    struct Case {
        int index;
        DacEntry colour;
    };
    // Up to 127 the colour is index/4, index/8, index/2, rounded down; from 128 on, 255 - index
    // takes the index's place, so 200 counts as 55 and gives 13, 6, 27.
    Case const cases[] = {{0, {0, 0, 0}},      {255, {0, 0, 0}},  {127, {31, 15, 63}},
                          {128, {31, 15, 63}}, {64, {16, 8, 32}}, {191, {16, 8, 32}},
                          {1, {0, 0, 0}},      {9, {2, 1, 4}},    {200, {13, 6, 27}}};
    for (auto const& [index, colour] : cases) {
        SCOPED_TRACE(index);
        EXPECT_EQ(entry(index), colour);
    }
    std::string const trace = m_trace.str();
    EXPECT_TRUE(trace.starts_with("dac 0 0 0 0\ndac 1 0 0 0\n"));
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 256);
}

TEST_F(PaletteTest, WarmPaletteLoadsOnlyTheLowerHalf) {
    set_cool_palette();
    // Drops the 256 lines of the cool load, so that the count below covers the warm one alone.
    m_trace.str("");
    set_warm_palette();
    // Here red is index/2, green index/4 and blue index/8, rounded down: 110 gives 55, 27, 13.
    EXPECT_EQ(entry(127), (DacEntry{63, 31, 15}));
    EXPECT_EQ(entry(110), (DacEntry{55, 27, 13}));
    EXPECT_EQ(entry(90), (DacEntry{45, 22, 11}));
    EXPECT_EQ(entry(200), (DacEntry{13, 6, 27}));  // still the cool colour of entry 55
    std::string const trace = m_trace.str();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 128);
    EXPECT_TRUE(trace.ends_with("dac 127 63 31 15\n"));
}

}  // namespace
