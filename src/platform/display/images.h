#pragma once
// Image files loaded once into CPU surfaces (RGBA32), shared by every object and the renderer's textures.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/files.h"

struct SDL_Surface;

namespace platform::display::images {

struct Info {
    std::string key;       // cache key: the resolved file (or "capture:N")
    int width = 0, height = 0; // pixels of the loaded file
    double pixelScale = 1;     // file pixels per content unit (2 for an "@2x" file)
    std::uint64_t generation = 0; // moves when the file was reloaded
};

/// `path` with "@2x" before its extension ("a/b.png" -> "a/b@2x.png").
std::string highResName(const std::string& path);

/// Loads the image (the "@2x" file at high content scales when it exists, else the plain one).
/// nullopt and a debug log when neither can be read. Files outside the resource directory are
/// reloaded when they changed on disk.
std::optional<Info> load(const std::string& path, Dir dir);
/// The loaded image under `key`; nullptr when unknown. Valid until that image is released or reloaded.
const Info* info(const std::string& key);
/// The cached surface (RGBA32, owned by the cache); nullptr for an unknown key.
SDL_Surface* surface(const std::string& key);
/// Takes ownership of a surface (converted to RGBA32) under a fresh key starting with `prefix`.
std::string add(SDL_Surface* surface, const std::string& prefix, double pixelScale = 1);
/// Drops one image (captures once no longer needed).
void release(const std::string& key);
/// Drops every image.
void clear();

/// Mask coverage 0..1 at normalised image coordinates (u, v in 0..1): luminance times alpha; 0 outside.
double maskValue(const std::string& key, double u, double v);

} // namespace platform::display::images
