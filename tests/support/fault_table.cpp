/*
 * Collects fault cases from other files into one list and runs each as a parameterised test, once
 * for the native build and once for Node. FaultCases objects fill the list as they are
 * constructed; the tests refer to a case by its index there, so the list must be complete before
 * the numbers are taken and keep its order afterwards.
 */
#include "support/fault_table.h"

#include <cstdlib>
#include <string>
#include <tuple>

#include "support/run_headless.h"

namespace faults {

void PrintTo(Build build, std::ostream* out) { *out << (build == Build::native ? "native" : "node"); }

namespace {

// A static inside the function exists from its first use, so FaultCases objects in other files can
// add to it whatever order their files are initialised in.
std::vector<Case>& registered() {
    static std::vector<Case> cases;
    return cases;
}

// The cases' numbers, asked for once every file has added its own.
std::vector<std::size_t> case_numbers() {
    std::vector<std::size_t> numbers(registered().size());
    for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = i;
    return numbers;
}

class NothingLost : public ::testing::TestWithParam<std::tuple<std::size_t, Build>> {};

TEST_P(NothingLost, InEitherBuild) {
    auto const [index, build] = GetParam();
    Case const& c = registered()[index];
    if (build == Build::node) {
        if (c.node_cannot) GTEST_SKIP() << c.node_cannot;
        // Only once the web build is made and finished: web.node_faults runs this column after it.
        if (!std::getenv("ZHQ_NODE_COLUMN")) GTEST_SKIP() << "the Node column runs in web.node_faults (ctest -L web)";
        if (std::system("command -v node >/dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
        if (!fs::exists(ZHQAPP_NODE_BINARY)) {
            GTEST_SKIP() << ZHQAPP_NODE_BINARY << " is missing: the web build is not made (ctest -L web makes it)";
        }
    }
    fs::path const base = scratch_directory("nothing-lost");
    // The work and scratch directories are siblings, so scratch files do not turn up in the
    // directory under test.
    Scene const scene{build, base / "work", base / "scratch"};
    fs::create_directories(scene.directory);
    fs::create_directories(scene.scratch);
    c.check(scene);
}

INSTANTIATE_TEST_SUITE_P(Faults, NothingLost,
                         ::testing::Combine(::testing::ValuesIn(case_numbers()),
                                            ::testing::Values(Build::native, Build::node)),
                         [](auto const& info) {
                             // GoogleTest wants unique names of letters, digits and underscores,
                             // so a case's name must keep to that. The build's suffix tells its
                             // two runs apart.
                             return std::string(registered()[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == Build::native ? "_Native" : "_Node");
                         });

}  // namespace

FaultCases::FaultCases(std::initializer_list<Case> cases) {
    registered().insert(registered().end(), cases.begin(), cases.end());
}

}  // namespace faults
