/*
 * Turns a name and a directory kind into a path, then reads, writes, lists or removes what is
 * there. Calls that take a name go through pathFor to directory, which picks the override or the
 * default and creates the folder when it is missing, except for resources. The overrides, the
 * application name and the armed test failures are process-wide state looked up afresh on each
 * call, so a change affects later calls only. Set the name and any overrides before the first
 * access, or earlier files stay behind in another folder.
 */
#include "platform/files/files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace platform::files {
namespace {

// Indexed by the Dir value cast to int, so the array length must follow the enumerators. An empty
// slot means the default applies.
std::array<std::optional<fs::path>, 4> overrides;
// One-shot: write clears it when it uses it up, and it is used up only by a write that got as far
// as the rename.
bool failRename = false;
std::vector<std::pair<Access, fs::path>> failures;

// Consumes a failure set for this access to `target`.
bool failsForTest(Access access, const fs::path& target) {
    for (auto it = failures.begin(); it != failures.end(); ++it)
        if (it->first == access && it->second == target) {
            // Only the first match goes, so arming the same file twice fails two calls. The erase
            // invalidates the iterator, hence the return straight after it.
            failures.erase(it);
            return true;
        }
    return false;
}

// A set, non-empty variable is taken as the whole path; the fallback is joined only to HOME, or to
// /tmp without one. With XDG_DATA_HOME unset and HOME=/home/u, ".local/share" gives
// /home/u/.local/share.
fs::path fromEnv(const char* var, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(var); v && *v) return fs::path(v);
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / fallbackUnderHome;
}

std::string& appName() {
    static std::string name = "app";
    return name;
}

// The default temporary directory has a known name in a place every user can write to, so it is used only
// when it is a real directory of this user's that nobody else can enter; otherwise (someone else's, or a
// link) a fresh private one is made for this run.
fs::path privateTemporary(const fs::path& wanted) {
    // Kept for the whole run: without it each call would make another mkdtemp folder and files
    // written earlier would not be found.
    static fs::path fallback;
    ::mkdir(wanted.c_str(), 0700);  // fails harmlessly when it is there already
    struct stat st {};
    // lstat, not stat: a link is then reported as a link and fails S_ISDIR, even when it points to
    // a directory.
    if (::lstat(wanted.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()) {
        // 077 selects the group and other bits: 0755 & 077 is 055, not zero, so the mode is
        // tightened to 0700.
        if ((st.st_mode & 077) != 0) ::chmod(wanted.c_str(), 0700);
        return wanted;
    }
    if (fallback.empty()) {
        // mkdtemp overwrites the six X's in place, so this must be a writable buffer, and it holds
        // the final name afterwards.
        std::string pattern = wanted.string() + "-XXXXXX";
        // mkdtemp makes it 0700; where nothing can be made there, a folder in the user's own caches.
        fallback = ::mkdtemp(pattern.data()) ? fs::path(pattern)
                                             : fromEnv("XDG_CACHE_HOME", ".cache") / appName() / "temporary";
        log::warn("the temporary directory " + wanted.string() + " is not this user's own; using " +
                  fallback.string());
    }
    return fallback;
}

fs::path defaultDir(Dir dir) {
    switch (dir) {
    case Dir::resource: return fs::path(CAIRNFALL_RESOURCE_DIR);
    case Dir::documents: return fromEnv("XDG_DATA_HOME", ".local/share") / appName();
    case Dir::caches: return fromEnv("XDG_CACHE_HOME", ".cache") / appName();
    case Dir::temporary: {
        const char* t = std::getenv("TMPDIR");
        // The user id keeps users apart in a shared folder: "app" and id 1000 give /tmp/app-1000.
        return privateTemporary(fs::path(t && *t ? t : "/tmp") / (appName() + "-" + std::to_string(::getuid())));
    }
    }
    return {};
}

} // namespace

void setDirectory(Dir dir, const fs::path& path) {
    auto& o = overrides[static_cast<int>(dir)];
    if (path.empty()) o.reset();
    else o = path;
}

void setAppName(std::string name) { appName() = std::move(name); }

fs::path directory(Dir dir) {
    fs::path p = overrides[static_cast<int>(dir)].value_or(defaultDir(dir));
    if (dir != Dir::resource) {
        std::error_code ec;
        // Errors here are dropped and the path is returned regardless; a folder that could not be
        // made shows up as a failure in the caller's own file operation.
        if (!fs::exists(p, ec)) {
            fs::create_directories(p, ec);
            if (dir == Dir::temporary) fs::permissions(p, fs::perms::owner_all, ec);
        }
    }
    return p;
}

fs::path pathFor(std::string_view name, Dir dir) { return directory(dir) / fs::path(std::string(name)); }

std::optional<std::string> read(std::string_view name, Dir dir) {
    // Testing for an empty list first spares ordinary reads a second path lookup.
    if (!failures.empty() && failsForTest(Access::read, pathFor(name, dir))) return std::nullopt;
    std::ifstream in(pathFor(name, dir), std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty string, which callers can tell from the nullopt of a file that
    // did not open.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool write(std::string_view name, std::string_view bytes, Dir dir) {
    const fs::path target = pathFor(name, dir);
    if (!failures.empty() && failsForTest(Access::write, target)) return false;
    std::error_code ec;
    // directory creates only the top folder, so a name such as "a/b.json" needs "a" to exist
    // already.
    if (!fs::is_directory(target.parent_path(), ec)) return false;
    fs::path tmp = target;
    // Gives names like save.json.tmp4242 beside the target, on the same file system as a rename
    // requires. removeStaleWrites parses this form, so change both together.
    tmp += ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands before "&& ok" here and below so that it runs even after a failure; fclose
    // must, or the handle leaks. The flush precedes fsync, which sees only what stdio has already
    // passed to the kernel.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok && failRename) {
        failRename = false;
        ok = false;
    }
    if (ok) {
        fs::rename(tmp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(tmp, ec);
        return false;
    }
    // The rename lives in the directory: synced too, so a save reported as done survives a power cut.
    if (int d = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

int removeStaleWrites(std::string_view name, Dir dir) {
    const fs::path target = pathFor(name, dir);
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code ec;
    int removed = 0;
    // A missing folder sets ec, so the loop is skipped and the result is 0.
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string pid = file.substr(prefix.size());
        // At most nine digits keeps the value below 2^31, so stol cannot overflow and the cast to
        // pid_t keeps the number.
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid.size() > 9) continue;
        // A write of a process still running (another copy of the game) is left alone.
        const long p = std::stol(pid);
        // Signal 0 sends nothing and only tests whether the process exists; EPERM means it does
        // but belongs to another user.
        if (p == ::getpid() || (::kill(static_cast<pid_t>(p), 0) == 0 || errno == EPERM)) continue;
        std::error_code rm;
        if (fs::remove(it->path(), rm)) ++removed;
    }
    return removed;
}

bool remove(std::string_view name, Dir dir) {
    std::error_code ec;
    // False covers both a file that was not there and one that could not be removed.
    return fs::remove(pathFor(name, dir), ec);
}

bool exists(std::string_view name, Dir dir) {
    std::error_code ec;
    return fs::exists(pathFor(name, dir), ec);
}

std::optional<std::uintmax_t> size(std::string_view name, Dir dir) {
    std::error_code ec;
    auto n = fs::file_size(pathFor(name, dir), ec);
    if (ec) return std::nullopt;
    return n;
}

std::vector<std::string> list(Dir dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(directory(dir), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    return names;
}

void failNextRenameForTest(bool fail) { failRename = fail; }

// The path is resolved now, so a later setDirectory for the same directory leaves this failure
// without a match.
void failNextForTest(Access access, std::string_view name, Dir dir) { failures.emplace_back(access, pathFor(name, dir)); }

void clearFailuresForTest() {
    failures.clear();
    failRename = false;
}

} // namespace platform::files
