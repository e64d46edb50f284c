/*
 * Stores, reads and removes named secrets through one of two backends, chosen afresh at each call
 * by backend(). The keyring path talks to libsecret, with the application name and secret name as
 * the lookup key. The file path loads the whole JSON object into a map, changes the map and writes
 * everything back through a temporary file. The directory override and application name are shared
 * state that selects the place, so both need setting before the first get, set or remove.
 */
#include "platform/secureStore/secureStore.h"

#include <fcntl.h>
#include <libsecret/secret.h>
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

// An empty path means no override, which is what directory() and backend() test for.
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
    // lstat does not follow a symbolic link, so a link in place of the directory is refused, as is
    // a directory owned by another user. This check comes before chmod, which would follow the
    // link.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) return false;
    return true;
}

// A file that is absent or cannot be opened gives an empty map without a warning, since that is
// the normal state before the first set.
std::map<std::string, std::string> load() {
    std::map<std::string, std::string> out;
    const fs::path path = directory() / fileName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return out;
    struct stat st {};
    // Any group or other permission bit triggers narrowing: mode 0644 & 077 leaves 044, so the
    // file becomes 0600 before it is read.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    // With exceptions turned off, malformed or empty text yields a discarded value, which the
    // is_object test below also catches.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        log::warn("secure store: " + path.string() + " is not a JSON object; ignoring it");
        return out;
    }
    for (const auto& [name, value] : json.items())
        if (value.is_string()) out[name] = value.get<std::string>();
    return out;
}

// Writes the complete map to a new file and renames it over the old one, so a reader sees either
// the old or the new contents. Each step runs only while ok holds, and a failure before the rename
// leaves the old file untouched.
bool save(const std::map<std::string, std::string>& values) {
    const fs::path dir = directory();
    if (!ensurePrivateDir(dir)) {
        log::warn("secure store: cannot make the private directory " + dir.string());
        return false;
    }
    const std::string text = nlohmann::json(values).dump();
    // The temporary file sits in the same directory because rename cannot cross file systems. A
    // leftover of the same name is unlinked first, as O_EXCL would otherwise make the open fail.
    const fs::path tmp = dir / (std::string(fileName) + ".tmp" + std::to_string(::getpid()));
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    // The umask can take bits away from the mode given to open, so the exact mode is set again
    // here.
    bool ok = ::fchmod(fd, 0600) == 0;
    size_t done = 0;
    // write may accept only part of the text, so done tracks the progress. An interrupted call is
    // retried, while a result of 0 counts as failure and so cannot loop forever.
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name
    // pointing at incomplete contents.
    ok = ok && ::fsync(fd) == 0;
    // close stands on the left of && so that the descriptor is released even when an earlier step
    // failed.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(tmp.c_str(), (dir / fileName).c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        log::warn("secure store: cannot write " + (dir / fileName).string());
        return false;
    }
    // Syncing the directory makes the rename itself durable. Its result is not checked, because
    // the new file is already in place.
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

// The Secret Service, when its name has an owner on the session bus. Asked once; never started here, and
// never without a session bus address (no autolaunch).
bool keyringRunning() {
    // The static keeps the first answer for the whole process, so a keyring that starts or stops
    // later does not change the backend. The bus call waits at most 2000 ms.
    static const bool running = [] {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!address || !*address) return false;
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return false;
        }
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000,
            nullptr, &error);
        gboolean owned = FALSE;
        if (reply) {
            g_variant_get(reply, "(b)", &owned);
            g_variant_unref(reply);
        }
        g_clear_error(&error);
        g_object_unref(bus);
        return owned == TRUE;
    }();
    return running;
}

// DONT_MATCH_NAME makes lookups compare the two attributes only and not the schema name. The null
// entry ends the attribute list.
const SecretSchema* schema() {
    static const SecretSchema s = {
        "org.freedesktop.Secret.Generic",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Says once, at the first use, where secrets are kept.
void announce(Backend b) {
    static bool told = false;
    if (told) return;
    told = true;
    if (b == Backend::secretService)
        log::warn("secure store: secrets are kept in the desktop keyring (Secret Service)");
    else
        log::warn("secure store: no keyring is running; secrets are kept in " + (directory() / fileName).string() +
                  ", readable only by you");
}

// A keyring failure names the operation only: its message may quote the value.
void keyringFailed(const char* what, GError* error) {
    log::warn(std::string("secure store: the keyring could not ") + what + " a secret");
    g_clear_error(&error);
}

std::optional<std::string> keyringGet(const std::string& name) {
    GError* error = nullptr;
    // A null value without an error means that no such secret exists; both cases reach the caller
    // as nullopt, but only the error is logged.
    gchar* value = secret_password_lookup_sync(schema(), nullptr, &error, "application", app().c_str(), "name",
                                               name.c_str(), nullptr);
    if (error) {
        keyringFailed("read", error);
        return std::nullopt;
    }
    if (!value) return std::nullopt;
    std::string out(value);
    secret_password_free(value);
    return out;
}

bool keyringSet(const std::string& name, const std::string& value) {
    GError* error = nullptr;
    const std::string label = app() + ": " + name;
    // Storing under the same application and name replaces the earlier item; the label is only for
    // display.
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                                   nullptr, &error, "application", app().c_str(), "name",
                                                   name.c_str(), nullptr);
    if (error || !ok) {
        keyringFailed("keep", error);
        return false;
    }
    return true;
}

bool keyringRemove(const std::string& name) {
    GError* error = nullptr;
    // The return value is ignored because it is also false when nothing matched; only an error
    // counts as failure, so removing an absent secret succeeds.
    secret_password_clear_sync(schema(), nullptr, &error, "application", app().c_str(), "name", name.c_str(), nullptr);
    if (error) {
        keyringFailed("remove", error);
        return false;
    }
    return true;
}

} // namespace

void setDirectory(const fs::path& path) { overridden() = path; }
void setAppName(std::string name) { app() = std::move(name); }

// An override is used exactly as given, while the default locations have the application name
// appended. A variable set to empty text counts as unset.
fs::path directory() {
    if (!overridden().empty()) return overridden();
    if (const char* v = std::getenv("XDG_CONFIG_HOME"); v && *v) return fs::path(v) / app();
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".config" / app();
}

Backend backend() {
    // Testing the override first means that the session bus is not contacted at all when a
    // directory was given.
    if (!overridden().empty()) return Backend::file;
    return keyringRunning() ? Backend::secretService : Backend::file;
}

std::optional<std::string> get(std::string_view name) {
    const Backend b = backend();
    announce(b);
    if (b == Backend::secretService) return keyringGet(std::string(name));
    auto values = load();
    auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool set(std::string_view name, std::string_view value) {
    const Backend b = backend();
    announce(b);
    if (b == Backend::secretService) return keyringSet(std::string(name), std::string(value));
    auto values = load();
    values[std::string(name)] = std::string(value);
    return save(values);
}

bool remove(std::string_view name) {
    const Backend b = backend();
    announce(b);
    if (b == Backend::secretService) return keyringRemove(std::string(name));
    auto values = load();
    // An absent name is already removed, so this succeeds without rewriting the file.
    if (values.erase(std::string(name)) == 0) return true;
    return save(values);
}

} // namespace platform::secureStore
