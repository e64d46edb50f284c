#include <gtest/gtest.h>

#include "platform/files/files.h"

namespace pf = platform::files;

TEST(Files, WriteReplacesAtomicallyAndAFailedRenameKeepsTheOldFile) {
    auto dir = std::filesystem::temp_directory_path() / "cairnfall-files-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pf::setDirectory(platform::Dir::documents, dir);
    ASSERT_TRUE(pf::write("a.txt", "first", platform::Dir::documents));
    pf::failNextRenameForTest(true);
    EXPECT_FALSE(pf::write("a.txt", "second", platform::Dir::documents));
    EXPECT_EQ(pf::read("a.txt", platform::Dir::documents).value_or(""), "first");
    EXPECT_EQ(pf::list(platform::Dir::documents), std::vector<std::string>{"a.txt"});
    EXPECT_FALSE(pf::write("missing/b.txt", "x", platform::Dir::documents));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}
