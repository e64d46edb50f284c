/*
 * Runs the file layer against real folders on disk: writes must replace a file whole, an injected
 * failure must hit its own target alone, and the default temporary directory must be private. The
 * tests choose a folder first, through setDirectory or the environment, and then write, read and
 * list by name within it. Folder overrides, the app name and armed failures belong to the file
 * layer and not to a test object, so they last from one test into the next unless they are reset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/files.h"

namespace pf = platform::files;

TEST(Files, WriteReplacesAtomicallyAndAFailedRenameKeepsTheOldFile) {
    auto dir = std::filesystem::temp_directory_path() / "cairnfall-files-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pf::setDirectory(platform::Dir::documents, dir);
    ASSERT_TRUE(pf::write("a.txt", "first", platform::Dir::documents));
    // Fails the step that gives the new content its name, so "second" never becomes a.txt and the
    // read below must still find "first".
    pf::failNextRenameForTest(true);
    EXPECT_FALSE(pf::write("a.txt", "second", platform::Dir::documents));
    EXPECT_EQ(pf::read("a.txt", platform::Dir::documents).value_or(""), "first");
    // A temporary file left over from the failed write would show up here as a second entry.
    EXPECT_EQ(pf::list(platform::Dir::documents), std::vector<std::string>{"a.txt"});
    // A write does not make parent folders: the name is refused, and the folder must not appear as
    // a side effect.
    EXPECT_FALSE(pf::write("missing/b.txt", "x", platform::Dir::documents));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

TEST(Files, AFailureSetForOneFileHitsOnlyItsNextReadOrWrite) {
    auto dir = std::filesystem::temp_directory_path() / "cairnfall-files-fail-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pf::setDirectory(platform::Dir::documents, dir);
    ASSERT_TRUE(pf::write("a.txt", "first", platform::Dir::documents));
    // Both failures wait at once, each tied to an access, a name and a directory, so the write to
    // b.txt uses up neither.
    pf::failNextForTest(pf::Access::write, "a.txt", platform::Dir::documents);
    pf::failNextForTest(pf::Access::read, "a.txt", platform::Dir::documents);
    EXPECT_TRUE(pf::write("b.txt", "other", platform::Dir::documents)) << "another file";
    EXPECT_FALSE(pf::write("a.txt", "second", platform::Dir::documents));
    EXPECT_FALSE(pf::read("a.txt", platform::Dir::documents));
    EXPECT_EQ(pf::read("a.txt", platform::Dir::documents).value_or(""), "first") << "once only";
    pf::failNextForTest(pf::Access::write, "a.txt", platform::Dir::documents);
    pf::clearFailuresForTest();
    EXPECT_TRUE(pf::write("a.txt", "third", platform::Dir::documents));
    // An empty path drops the override, so later users of documents do not get the folder removed
    // below.
    pf::setDirectory(platform::Dir::documents, {});
    std::filesystem::remove_all(dir);
}

// The default temporary directory has a guessable name in a shared place: it must end up this user's
// own and closed to everyone else, whatever was there before.
struct TemporaryCase {
    const char* name;
    const char* tmpdir;  // under the test's folder; "missing" does not exist
    // Puts in place what already stands at the wanted path before the file layer looks at it;
    // elsewhere is a folder a link can point to.
    void (*prepare)(const std::filesystem::path& wanted, const std::filesystem::path& elsewhere);
};

class DefaultTemporary : public ::testing::TestWithParam<TemporaryCase> {};

TEST_P(DefaultTemporary, IsAPrivateDirectoryOfThisUser) {
    namespace fs = std::filesystem;
    // The process id keeps two runs at the same time from deleting each other's folders.
    fs::path base = fs::temp_directory_path() / ("cairnfall-tmpdir-test-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "shared");
    fs::create_directories(base / "elsewhere");
    fs::path tmpdir = base / GetParam().tmpdir;
    pf::setAppName("someGame");  // names the default directories
    // Rebuilds the default name, app name, dash, user id: for user 1000 it is "someGame-1000".
    fs::path wanted = tmpdir / ("someGame-" + std::to_string(::getuid()));
    GetParam().prepare(wanted, base / "elsewhere");
    ::setenv("TMPDIR", tmpdir.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (base / "cache").c_str(), 1);
    pf::setDirectory(platform::Dir::temporary, {});

    fs::path dir = pf::directory(platform::Dir::temporary);
    struct stat st {};
    // lstat describes a link itself, where stat would follow it and let a link to a directory pass
    // the next check.
    ASSERT_EQ(::lstat(dir.c_str(), &st), 0) << dir;
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::getuid());
    // 077 covers the group and other bits: mode 0700 leaves 0, while 0755 would leave 055.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // Both sides are resolved first, so a system temporary path that is itself a link does not
    // spoil the comparison. rfind from position 0 matches only a prefix.
    EXPECT_EQ(fs::canonical(dir).string().rfind(fs::canonical(base).string(), 0), 0u) << dir;
    ASSERT_TRUE(pf::write("a.txt", "x", platform::Dir::temporary));
    EXPECT_FALSE(fs::exists(base / "elsewhere" / "a.txt"));
    ::unsetenv("TMPDIR");
    ::unsetenv("XDG_CACHE_HOME");
    fs::remove_all(base);
}

// With TMPDIR missing, any directory under base will do, which is why the cache folder is set
// there too.
INSTANTIATE_TEST_SUITE_P(Files, DefaultTemporary, ::testing::Values(
    TemporaryCase{"absent", "shared", [](const std::filesystem::path&, const std::filesystem::path&) {}},
    TemporaryCase{"openToAll", "shared", [](const std::filesystem::path& w, const std::filesystem::path&) {
        std::filesystem::create_directories(w);
        std::filesystem::permissions(w, std::filesystem::perms::all);
    }},
    TemporaryCase{"aLink", "shared", [](const std::filesystem::path& w, const std::filesystem::path& elsewhere) {
        std::filesystem::create_directory_symlink(elsewhere, w);
    }},
    TemporaryCase{"nowhereToMakeIt", "missing", [](const std::filesystem::path&, const std::filesystem::path&) {}}),
    [](const auto& info) { return std::string(info.param.name); });
