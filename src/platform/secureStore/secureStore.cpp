#include "platform/secureStore/secureStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace platform::secureStore {

namespace fs = std::filesystem;

namespace {

fs::path& overridden() {
    static fs::path p;
    return p;
}
std::string& app() {
    static std::string name = "app";
    return name;
}

constexpr const char* fileName = "secrets.json";

// Creates the directory (and its parents) and narrows it to the owner.
bool ensurePrivateDir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) return false;
    return true;
}

std::map<std::string, std::string> load() {
    std::map<std::string, std::string> out;
    const fs::path path = directory() / fileName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        log::warn("secure store: " + path.string() + " is not a JSON object; ignoring it");
        return out;
    }
    for (const auto& [name, value] : json.items())
        if (value.is_string()) out[name] = value.get<std::string>();
    return out;
}

bool save(const std::map<std::string, std::string>& values) {
    const fs::path dir = directory();
    if (!ensurePrivateDir(dir)) {
        log::warn("secure store: cannot make the private directory " + dir.string());
        return false;
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        log::warn("secure store: no keyring is used; secrets are kept in " + (dir / fileName).string() +
                  ", readable only by you");
    }
    const std::string text = nlohmann::json(values).dump();
    const fs::path tmp = dir / (std::string(fileName) + ".tmp" + std::to_string(::getpid()));
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), (dir / fileName).c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        log::warn("secure store: cannot write " + (dir / fileName).string());
        return false;
    }
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

} // namespace

void setDirectory(const fs::path& path) { overridden() = path; }
void setAppName(std::string name) { app() = std::move(name); }

fs::path directory() {
    if (!overridden().empty()) return overridden();
    if (const char* v = std::getenv("XDG_CONFIG_HOME"); v && *v) return fs::path(v) / app();
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".config" / app();
}

std::optional<std::string> get(std::string_view name) {
    auto values = load();
    auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool set(std::string_view name, std::string_view value) {
    auto values = load();
    values[std::string(name)] = std::string(value);
    return save(values);
}

bool remove(std::string_view name) {
    auto values = load();
    if (values.erase(std::string(name)) == 0) return true;
    return save(values);
}

} // namespace platform::secureStore
