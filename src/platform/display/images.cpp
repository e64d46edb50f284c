/*
 * Keeps decoded pictures in one process-wide map from key to RGBA32 surface, so that repeated
 * requests share the same pixels. load() fills it from disk under the resolved file path and add()
 * stores surfaces made in memory under a numbered key; the other calls look entries up by that
 * key. The cache owns each stored surface and frees it on release, on clear, on reload and at
 * exit. Each load, reload or add takes a new generation number, by which users of the pixels
 * notice that a picture was replaced.
 */
#include "platform/display/images.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "platform/log.h"
#include "platform/screen.h"

namespace platform::display::images {
namespace {

struct Entry {
    SDL_Surface* surface = nullptr;
    Info info;
    std::filesystem::file_time_type stamp{};
    bool watch = false; // reload when the file changes
};

struct Cache {
    std::unordered_map<std::string, Entry> entries;
    std::uint64_t nextId = 0;
    std::uint64_t nextGeneration = 0;
    ~Cache() {
        for (auto& [k, e] : entries) SDL_FreeSurface(e.surface);
    }
};

Cache& cache() {
    static Cache c;
    return c;
}

// Takes over `s`: it comes back unchanged when already RGBA32, else it is freed and the converted
// copy is returned, so the caller holds one surface either way. A failed conversion gives nullptr
// with `s` already freed.
SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return conv;
}

std::filesystem::file_time_type stampOf(const std::filesystem::path& p) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(p, ec);
    return ec ? std::filesystem::file_time_type{} : t;
}

} // namespace

std::string highResName(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "a.b/c" gets the suffix at its end
    // instead of inside "a.b".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + screen::content().highResSuffix;
    return path.substr(0, dot) + screen::content().highResSuffix + path.substr(dot);
}

std::optional<Info> load(const std::string& path, Dir dir) {
    std::vector<std::pair<std::filesystem::path, double>> candidates;
    if (screen::usesHighRes(screen::deviceScreen()))
        candidates.emplace_back(files::pathFor(highResName(path), dir), screen::content().highResImageScale);
    candidates.emplace_back(files::pathFor(path, dir), 1.0);
    std::error_code ec;
    for (auto& [file, scale] : candidates) {
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::string key = file.string();
        auto& entries = cache().entries;
        auto it = entries.find(key);
        // Resource files are returned without looking at the disk time; others are reused only
        // while their time stamp still matches.
        if (it != entries.end() && (!it->second.watch || it->second.stamp == stampOf(file))) return it->second.info;
        SDL_Surface* s = toRgba(IMG_Load(key.c_str()));
        if (!s) {
            log::debug("display: cannot read image " + key + ": " + IMG_GetError());
            continue;
        }
        Entry e;
        e.surface = s;
        e.info = Info{key, s->w, s->h, scale, ++cache().nextGeneration};
        e.watch = dir != Dir::resource;
        e.stamp = stampOf(file);
        if (it != entries.end()) {
            // A reload keeps the key but frees the old pixels, so surface pointers obtained
            // earlier are invalid from here on.
            SDL_FreeSurface(it->second.surface);
            it->second = e;
        } else {
            entries.emplace(key, e);
        }
        return e.info;
    }
    log::debug("display: image \"" + path + "\" not found");
    return std::nullopt;
}

const Info* info(const std::string& key) {
    auto it = cache().entries.find(key);
    return it == cache().entries.end() ? nullptr : &it->second.info;
}

SDL_Surface* surface(const std::string& key) {
    auto it = cache().entries.find(key);
    return it == cache().entries.end() ? nullptr : it->second.surface;
}

std::string add(SDL_Surface* s, const std::string& prefix, double pixelScale) {
    s = toRgba(s);
    if (!s) return {};
    std::string key = prefix + ":" + std::to_string(++cache().nextId);
    Entry e;
    e.surface = s;
    e.info = Info{key, s->w, s->h, pixelScale, ++cache().nextGeneration};
    cache().entries.emplace(key, e);
    return key;
}

void release(const std::string& key) {
    auto it = cache().entries.find(key);
    if (it == cache().entries.end()) return;
    SDL_FreeSurface(it->second.surface);
    cache().entries.erase(it);
}

void clear() {
    for (auto& [k, e] : cache().entries) SDL_FreeSurface(e.surface);
    cache().entries.clear();
}

double maskValue(const std::string& key, double u, double v) {
    SDL_Surface* s = surface(key);
    if (!s || u < 0 || v < 0 || u >= 1 || v >= 1) return 0;
    // Bilinear between pixel centres, so scaled-up masks keep smooth edges.
    double fx = u * s->w - 0.5, fy = v * s->h - 0.5;
    // With a mask 4 pixels wide and u = 0.5, fx is 1.5: x0 is 1 and tx 0.5, an equal mix of pixels
    // 1 and 2.
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    double tx = fx - x0, ty = fy - y0;
    auto at = [s](int x, int y) {
        // The half pixel along each border has a neighbour outside the image; clamping repeats the
        // edge pixel there.
        x = std::clamp(x, 0, s->w - 1);
        y = std::clamp(y, 0, s->h - 1);
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0 * (p[3] / 255.0);
    };
    double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

} // namespace platform::display::images
