#pragma once
// Files in the game's four directories. Every call is soft: failures are values, never exceptions.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Dir { resource, documents, temporary, caches };

namespace files {

/// Names the default documents, caches and temporary directories (the game gives its own name at
/// start-up; "app" until then).
void setAppName(std::string name);
/// Moves a directory (command-line flags, tests); an empty path goes back to the default. Documents,
/// temporary and caches are created on demand.
void setDirectory(Dir dir, const std::filesystem::path& path);
/// The directory in use: resource = built assets; documents and caches follow the XDG conventions;
/// temporary is private to the user.
std::filesystem::path directory(Dir dir);
/// The full path of `name` (which may hold sub-folders, e.g. "level_data/levelData.json") inside `dir`.
std::filesystem::path pathFor(std::string_view name, Dir dir);

/// The whole file, bytes as they are; nullopt when it cannot be read.
std::optional<std::string> read(std::string_view name, Dir dir);
/// Replaces the file atomically (temporary file in the same directory, flushed, renamed over the old one,
/// the directory synced).
/// False when it cannot be written; never creates a missing sub-directory of `name`.
bool write(std::string_view name, std::string_view bytes, Dir dir);
bool remove(std::string_view name, Dir dir);
/// Removes the temporary files that writes of `name` cut short by a crash left beside it (those of
/// processes still running are kept); how many it removed.
int removeStaleWrites(std::string_view name, Dir dir);
bool exists(std::string_view name, Dir dir);
/// Size in bytes; nullopt for a missing file.
std::optional<std::uintmax_t> size(std::string_view name, Dir dir);
/// Names of the regular files directly inside `dir`, in the order the directory gives them.
std::vector<std::string> list(Dir dir);

/// Test hook: when set, the rename step of `write` fails (a crash in the middle of a save).
void failNextRenameForTest(bool fail);

enum class Access { read, write };
/// Test hook: the next read or write of `name` in `dir` fails as if the disk refused it.
void failNextForTest(Access access, std::string_view name, Dir dir);
/// Drops the failures set by failNextForTest and failNextRenameForTest that did not happen yet.
void clearFailuresForTest();

} // namespace files
} // namespace platform
