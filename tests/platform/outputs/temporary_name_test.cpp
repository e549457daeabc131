#include "platform/outputs/temporary_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "platform/path_text.h"

namespace {

// The hidden name beside a file: in the file's own folder, a dot, the name (cut to 200 of the system's units, so
// that the longest name still leaves room), a dot and six letters or digits, fresh each time.
TEST(TemporaryName, IsHiddenBesideTheFileAndFreshEachTime) {
    struct Case {
        std::string name;
        std::string folder;
        std::string kept;  // what of the name the hidden one holds
    };
    Case const cases[] = {
        {"zhq96-AB.app", "", "zhq96-AB.app"},
        {"frames/000001.png", "frames", "000001.png"},
        {"/home/jo/dump", "/home/jo", "dump"},
        {std::string(255, 'n'), "", std::string(200, 'n')},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 40));
        std::set<std::string> seen;
        for (int i = 0; i < 20; ++i) {
            std::filesystem::path const hidden = temporary_name_beside(path_from_text(c.name));
            EXPECT_EQ(path_text(hidden.parent_path()), c.folder);
            std::string const file = path_text(hidden.filename());
            ASSERT_EQ(file.size(), 1 + c.kept.size() + 1 + 6) << file;
            EXPECT_EQ(file.substr(0, c.kept.size() + 2), "." + c.kept + ".");
            for (char const letter : file.substr(c.kept.size() + 2)) EXPECT_TRUE(std::isalnum(letter)) << file;
            seen.insert(file);
        }
        EXPECT_GT(seen.size(), 15u) << "the same few names again and again";
    }
}

}  // namespace
