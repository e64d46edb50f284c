#include "platform/files/files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::files {
namespace {

std::array<std::optional<fs::path>, 4> overrides;
bool failRename = false;

fs::path fromEnv(const char* var, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(var); v && *v) return fs::path(v);
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / fallbackUnderHome;
}

fs::path defaultDir(Dir dir) {
    switch (dir) {
    case Dir::resource: return fs::path(CAIRNFALL_RESOURCE_DIR);
    case Dir::documents: return fromEnv("XDG_DATA_HOME", ".local/share") / "cairnfall";
    case Dir::caches: return fromEnv("XDG_CACHE_HOME", ".cache") / "cairnfall";
    case Dir::temporary: {
        const char* t = std::getenv("TMPDIR");
        return fs::path(t && *t ? t : "/tmp") / ("cairnfall-" + std::to_string(::getuid()));
    }
    }
    return {};
}

} // namespace

void setDirectory(Dir dir, const fs::path& path) { overrides[static_cast<int>(dir)] = path; }

fs::path directory(Dir dir) {
    fs::path p = overrides[static_cast<int>(dir)].value_or(defaultDir(dir));
    if (dir != Dir::resource) {
        std::error_code ec;
        if (!fs::exists(p, ec)) {
            fs::create_directories(p, ec);
            if (dir == Dir::temporary) fs::permissions(p, fs::perms::owner_all, ec);
        }
    }
    return p;
}

fs::path pathFor(std::string_view name, Dir dir) { return directory(dir) / fs::path(std::string(name)); }

std::optional<std::string> read(std::string_view name, Dir dir) {
    std::ifstream in(pathFor(name, dir), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool write(std::string_view name, std::string_view bytes, Dir dir) {
    const fs::path target = pathFor(name, dir);
    std::error_code ec;
    if (!fs::is_directory(target.parent_path(), ec)) return false;
    fs::path tmp = target;
    tmp += ".tmp" + std::to_string(::getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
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
    if (!ok) fs::remove(tmp, ec);
    return ok;
}

bool remove(std::string_view name, Dir dir) {
    std::error_code ec;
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

} // namespace platform::files
