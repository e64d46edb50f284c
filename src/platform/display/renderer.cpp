/*
 * Draws a tree of display objects by first recording triangles, texture copies and clip changes,
 * and only then handing them to SDL. renderFrame walks the tree through drawTree and drawNode,
 * which append to the shared vertex and index lists; a change of texture, blend mode or clip
 * closes the open batch as one command, and execute replays the commands in order. Because the
 * recording can be compared with the last one shown, an unchanged frame can be skipped. Textures
 * are made when first drawn, remade when their source's generation, revision or parameters change,
 * and dropped after lying unused. Each drawing needs its render target set first, then begin, the
 * nodes, and execute, which off-screen drawing follows too.
 */
#include "platform/display/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>

#include "platform/display/clip.h"
#include "platform/display/drawBatch.h"
#include "platform/display/images.h"
#include "platform/display/text.h"
#include "platform/log.h"
#include "platform/screen.h"

namespace platform::display {
namespace {

// Live renderers, newest last; the newest is the current one.
std::vector<Renderer*>& liveRenderers() {
    // Never destroyed: the app singleton's renderer goes away during static destruction, after this list
    // would otherwise be gone.
    static auto* v = new std::vector<Renderer*>;
    return *v;
}

// Out-of-range values are clamped before the cast, which would otherwise wrap. Rounding is to the
// nearest step: 0.5 becomes 127.5 and then 128.
Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); }

// Multiplies colour by tint per channel, and folds both alphas and the inherited `alpha` into the
// fourth. The colour channels are not multiplied by alpha here; the screen blend does that for
// itself beforehand.
SDL_Color mix(Color c, Color tint, double alpha) {
    return {channel(c.r * tint.r), channel(c.g * tint.g), channel(c.b * tint.b), channel(c.a * tint.a * alpha)};
}

// A zero-length vector stays zero instead of dividing by zero; strokePath tests for that result to
// find missing directions.
Point normalized(Point p) {
    double len = std::hypot(p.x, p.y);
    return len > 0 ? Point{p.x / len, p.y / len} : Point{0, 0};
}

// The square root of the area factor, so turning and mirroring do not change it. Unequal scales
// give their geometric mean: 2 across and 8 down give 4.
double pixelScaleOf(const Affine& m) { return std::sqrt(std::abs(m.a * m.d - m.b * m.c)); }

bool isJpeg(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".jpg" || ext == ".jpeg";
}

// Writes beside the target and renames at the end, so a failed encode leaves no half-written
// picture under the final name. The format follows the final name, because the temporary one ends
// in ".part". The surface stays the caller's.
bool saveSurface(SDL_Surface* s, const std::filesystem::path& file) {
    std::filesystem::path tmp = file;
    tmp += ".part";
    int rc = isJpeg(file) ? IMG_SaveJPG(s, tmp.string().c_str(), 92) : IMG_SavePNG(s, tmp.string().c_str());
    if (rc != 0) {
        log::warn("display: cannot save " + file.string() + ": " + IMG_GetError());
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        log::warn("display: cannot save " + file.string() + ": " + ec.message());
        // This call overwrites `ec`, so the rename error has to be logged before it.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// Returns a new surface that the caller frees; the source and the alpha channel are left as they
// are.
SDL_Surface* grayscaleCopy(SDL_Surface* src) {
    SDL_Surface* out = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!out) return nullptr;
    for (int y = 0; y < out->h; ++y) {
        Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < out->w; ++x) {
            Uint8* p = row + x * 4;
            // Integer luminance: the weights add up to 1000 and the 500 rounds to nearest. Pure
            // red gives (299 x 255 + 500) / 1000 = 76, and white stays exactly 255.
            int l = (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000;
            p[0] = p[1] = p[2] = static_cast<Uint8>(l);
        }
    }
    return out;
}

// The accelerated drivers, OpenGL ES 2 first and then in SDL's order, each with vsync where the display
// offers it; nullptr when none starts.
SDL_Renderer* createAccelerated(SDL_Window* window) {
    // Driver indices in the order to try them. Drivers that cannot be queried or are not
    // accelerated are left out, so software drawing stays the caller's decision.
    std::vector<int> order;
    const int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED)) continue;
        if (info.name && std::string_view(info.name) == "opengles2") order.insert(order.begin(), i);
        else order.push_back(i);
    }
    for (int i : order) {
        // Each driver gets a second chance without vsync before the next one is tried, so a
        // display that cannot offer vsync does not cost the preferred driver.
        if (SDL_Renderer* r = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) return r;
        if (SDL_Renderer* r = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED)) return r;
        SDL_RendererInfo info{};
        SDL_GetRenderDriverInfo(i, &info);
        log::debug(std::string("display: renderer ") + (info.name ? info.name : "?") + " did not start: " + SDL_GetError());
    }
    return nullptr;
}

} // namespace

struct Renderer::Impl {
    // One picture on the graphics side and what it was made from. In `files`, `derived` and
    // `objects` the entry owns `tex`; in `atlasSlots` it only points at the shared atlas, which
    // must not be destroyed through it.
    struct Tex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint64_t generation = 0;
        std::string param;
        double scale = 0;
        std::uint64_t lastFrame = 0;
        int x = 0, y = 0;       // where the picture starts in `tex` (a shared atlas holds several)
        int texW = 0, texH = 0; // size of `tex`
    };

    // One step of a recorded frame.
    struct Cmd {
        // The fields are plain numbers and pointers, which blankCmd's memset and the bytewise
        // frame comparison rely on. A member with a constructor or its own storage would break
        // both.
        enum class Kind : int { geometry, copy, clip };
        Kind kind;
        SDL_BlendMode blend;
        SDL_Texture* tex;
        int first, count;   // geometry: a run of `idx`
        SDL_Color color;    // copy: the tint
        SDL_Rect src;       // copy: texels
        SDL_FRect dst;      // copy: output pixels before the turn
        double angle;       // copy: degrees clockwise about the centre of `dst`
        int flip;           // copy: SDL_RendererFlip
        int hasClip;        // clip: 0 for none
        SDL_Rect clip;
    };
    static Cmd blankCmd(Cmd::Kind kind) {
        Cmd c;
        std::memset(&c, 0, sizeof c); // padding too: frames are compared bytewise
        c.kind = kind;
        return c;
    }
    // What a frame draws, recorded before any of it reaches SDL.
    struct Recording {
        std::vector<Cmd> cmds;
        std::vector<SDL_Vertex> verts;
        std::vector<int> idx;
        Color clear{};
        int w = 0, h = 0;
        // Clearing keeps the vectors' capacity, so steady frames record without new allocations.
        void reset() {
            cmds.clear();
            verts.clear();
            idx.clear();
        }
        // Textures are compared by pointer, not by content, which is why renderFrame also looks at
        // `texturesChanged`. Sizes are checked before memcmp so it stays in bounds. The test is
        // strict: 0.0 and -0.0 differ, which costs at most an unneeded redraw.
        bool sameAs(const Recording& o) const {
            auto same = [](const auto& a, const auto& b) {
                return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
            };
            return w == o.w && h == o.h && clear.r == o.clear.r && clear.g == o.clear.g && clear.b == o.clear.b &&
                   clear.a == o.clear.a && same(cmds, o.cmds) && same(verts, o.verts) && same(idx, o.idx);
        }
    };

    // Text pictures share one atlas texture, so texts batch like sprites.
    static constexpr int atlasSide = 1024, atlasMaxW = 512, atlasMaxH = 256, atlasPad = 1;
    // A horizontal strip of the atlas: `y` is its top, `h` its height, fixed by the first picture
    // put there, and `x` the next free column.
    struct Shelf {
        int y = 0, h = 0, x = 0;
    };
    SDL_Texture* atlas = nullptr;
    std::vector<Shelf> shelves;
    std::unordered_map<std::uint64_t, Tex> atlasSlots; // per text; `tex` is the atlas
    // Room counts the picture without its border, and may exceed what the slot holds now, since a
    // smaller new picture of the same text keeps the slot.
    std::unordered_map<std::uint64_t, std::pair<int, int>> slotRoom; // room each slot has (w, h)
    // While set, atlasText only serves texts already in place and the others get textures of their
    // own.
    bool atlasFull = false;

    SDL_Renderer* sdl = nullptr;
    bool smooth = false;
    std::uint64_t frame = 0;
    std::unordered_map<std::string, Tex> files;     // image files, shared
    std::unordered_map<std::string, Tex> derived;   // grayscale and tiled versions
    std::unordered_map<std::uint64_t, Tex> objects; // per object: texts, masked images

    // The frame being recorded (its triangles batched per texture and blend mode), and the last one
    // rendered into the output.
    Recording rec, shown;
    // These refer to `rec`'s own vectors. Swapping `rec` with `shown` exchanges the contents and
    // not the objects, so the references stay valid.
    std::vector<SDL_Vertex>& verts = rec.verts;
    std::vector<int>& idx = rec.idx;
    // Indices before this belong to commands already recorded; those from here on wait for
    // flush().
    std::size_t batchStart = 0; // first index of the open batch
    std::vector<int> batchScratch;
    SDL_Texture* batchTex = nullptr;
    SDL_BlendMode batchBlend = SDL_BLENDMODE_BLEND;
    int targetW = 0, targetH = 0;
    FrameStats stats;
    bool copyQuads = false;        // textured rectangles through SDL's copies (software renderer)
    int maxTiledSide = 4096;       // pixels a side of a repeating fill's picture; SDL's software triangles
                                   // crash on large pictures stretched over large triangles
    bool texturesChanged = true;   // a picture was made or replaced since the last frame shown

    std::string keyBuf; // reused, so looking up a texture allocates nothing

    // Scratch paths, reused across objects.
    std::vector<Point> path, outer, inner;

    // The slots in `atlasSlots` are not walked, because they share the one atlas texture destroyed
    // last. The SDL renderer must still exist here, as it owns the textures.
    ~Impl() {
        for (auto* m : {&files, &derived})
            for (auto& [k, t] : *m) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : objects) SDL_DestroyTexture(t.tex);
        if (atlas) SDL_DestroyTexture(atlas);
    }

    // Sets the blend mode itself, because a texture created from a surface takes over the
    // surface's mode, and some callers have switched that to plain copying.
    SDL_Texture* upload(SDL_Surface* s) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
        if (!t) {
            log::debug(std::string("display: texture upload failed: ") + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        if (smooth) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    }

    // Copies `s` into a texture; the surface remains the caller's. A null surface or a failed
    // upload leaves `t.tex` null, so the next lookup tries again. `texturesChanged` is set because
    // the driver may hand out the old pointer again, which the frame comparison could not tell
    // apart.
    void replace(Tex& t, SDL_Surface* s, std::uint64_t generation, std::string param) {
        if (t.tex) SDL_DestroyTexture(t.tex);
        t.tex = s ? upload(s) : nullptr;
        t.w = t.texW = s ? s->w : 0;
        t.h = t.texH = s ? s->h : 0;
        texturesChanged = true;
        t.generation = generation;
        t.param = std::move(param);
    }

    const Tex* fileTexture(const std::string& key) {
        auto info = images::info(key);
        if (!info) return nullptr;
        Tex& t = files[key];
        // A reloaded file keeps its key but gets a higher generation, and that mismatch is what
        // brings the new pixels in.
        if (!t.tex || t.generation != info->generation) replace(t, images::surface(key), info->generation, {});
        t.lastFrame = frame;
        return t.tex ? &t : nullptr;
    }

    // The image's pixels, grayscale when asked (a cached CPU conversion).
    SDL_Surface* sourceSurface(const std::string& key, bool gray, SDL_Surface*& owned) {
        // Tells the caller who owns the result: with `owned` null the pixels belong to the image
        // cache and must not be freed, otherwise the caller frees `owned` when done.
        owned = nullptr;
        SDL_Surface* base = images::surface(key);
        if (!base || !gray) return base;
        owned = grayscaleCopy(base);
        return owned;
    }

    const Tex* imageTexture(const std::string& key, bool gray) {
        if (!gray) return fileTexture(key);
        auto info = images::info(key);
        if (!info) return nullptr;
        keyBuf.assign("gray|");
        keyBuf += key;
        // The prefix keeps this version apart from the tiled and premultiplied ones of the same
        // image, which share the `derived` map.
        Tex& t = derived[keyBuf];
        if (!t.tex || t.generation != info->generation) {
            SDL_Surface* owned;
            sourceSurface(key, true, owned);
            replace(t, owned, info->generation, {});
            SDL_FreeSurface(owned);
        }
        t.lastFrame = frame;
        return t.tex ? &t : nullptr;
    }

    // n x m copies of the image, for repeating fills; each copy `tilePx` pixels a side (0: the image's own size).
    const Tex* tiledTexture(const std::string& key, bool gray, int n, int m, int tilePx = 0) {
        // Bakes the whole grid of tiles into one texture, so a repeating fill can use coordinates
        // from 0 to 1 and needs no wrapping from SDL. Count, tile size and grayscale are part of
        // the key, so each combination is a texture of its own.
        auto info = images::info(key);
        if (!info) return nullptr;
        char head[64];
        std::snprintf(head, sizeof head, "tile|%d|%dx%d|%d|", gray ? 1 : 0, n, m, tilePx);
        keyBuf.assign(head);
        keyBuf += key;
        Tex& t = derived[keyBuf];
        if (!t.tex || t.generation != info->generation) {
            SDL_Surface* owned;
            SDL_Surface* src = sourceSurface(key, gray, owned);
            const int maxSide = maxTiledSide;
            // Tiles shrink until the row fits the largest side. A 200-pixel image repeated 63
            // times under a limit of 4096 gets 4096 / 63 = 65 pixels a tile, 4095 in all. At least
            // one pixel is kept.
            int tw = std::max(1, std::min(tilePx > 0 ? tilePx : info->width, maxSide / n));
            int th = std::max(1, std::min(tilePx > 0 ? tilePx : info->height, maxSide / m));
            SDL_Surface* out = src ? SDL_CreateRGBSurfaceWithFormat(0, tw * n, th * m, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
            if (out) {
                // Copies the alpha as it is; blending onto the empty surface would alter it. The
                // mode stays on `src`, which is the cache's own surface when no grayscale copy was
                // made.
                SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
                for (int j = 0; j < m; ++j)
                    for (int i = 0; i < n; ++i) {
                        SDL_Rect dst{i * tw, j * th, tw, th};
                        SDL_BlitScaled(src, nullptr, out, &dst);
                    }
            }
            replace(t, out, info->generation, {});
            SDL_FreeSurface(out);
            SDL_FreeSurface(owned);
        }
        t.lastFrame = frame;
        return t.tex ? &t : nullptr;
    }

    // Room for a w x h picture in the atlas; false when it is full.
    bool atlasPlace(int w, int h, int& x, int& y) {
        // First fit over the shelves, with the border counted on both sides: a 100 x 20 picture
        // takes 102 x 22. On an empty atlas it lands at 1,1 and the next one on that shelf starts
        // from column 102.
        w += 2 * atlasPad;
        h += 2 * atlasPad;
        for (Shelf& sh : shelves)
            if (h <= sh.h && sh.x + w <= atlasSide) {
                x = sh.x + atlasPad;
                y = sh.y + atlasPad;
                sh.x += w;
                return true;
            }
        // A new shelf opens below the last one. Space given out is not taken back singly; it
        // returns when the whole atlas is reset.
        int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().h;
        if (top + h > atlasSide || w > atlasSide) return false;
        shelves.push_back({top, h, w});
        x = atlasPad;
        y = top + atlasPad;
        return true;
    }

    // The text's picture in the atlas; nullptr when it does not go there (too big, atlas full).
    const Tex* atlasText(const Text& text, double scale) {
        auto it = atlasSlots.find(text.id());
        // The same text at another scale is a different picture, so both revision and scale must
        // match.
        if (it != atlasSlots.end() && it->second.generation == text.revision() && it->second.scale == scale) {
            it->second.lastFrame = frame;
            return &it->second;
        }
        if (atlasFull) return nullptr;
        if (!atlas) {
            atlas = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, atlasSide, atlasSide);
            if (!atlas) {
                // Marks the atlas as unusable for now, so further texts do not repeat the failing
                // call until the flag is cleared.
                atlasFull = true;
                return nullptr;
            }
            SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
            if (smooth) SDL_SetTextureScaleMode(atlas, SDL_ScaleModeLinear);
        }
        SDL_Surface* s = renderText(text.options(), scale);
        if (!s) return nullptr;
        // Large pictures would use up shelves quickly; beyond 512 x 256 pixels a text goes to a
        // texture of its own.
        if (s->w > atlasMaxW || s->h > atlasMaxH) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        int x = 0, y = 0;
        auto room = slotRoom.find(text.id());
        // An edited text keeps its place while the new picture fits the room first given to it. A
        // larger one is placed afresh, and the old room lies idle until the atlas is reset.
        if (it != atlasSlots.end() && room != slotRoom.end() && s->w <= room->second.first && s->h <= room->second.second) {
            x = it->second.x;
            y = it->second.y;
        } else if (atlasPlace(s->w, s->h, x, y)) {
            slotRoom[text.id()] = {s->w, s->h};
        } else {
            atlasFull = true; // cleared before the next frame
            SDL_FreeSurface(s);
            return nullptr;
        }
        // The picture with a clear border, so filtering never takes a neighbour's pixels.
        const auto [rw, rh] = slotRoom[text.id()];
        // Sized to the slot's whole room, not just the new picture, so leftovers of a wider
        // earlier picture are overwritten with clear pixels. A room of 100 x 20 uploads 102 x 22
        // pixels, starting one pixel above and left of the slot.
        SDL_Surface* padded = SDL_CreateRGBSurfaceWithFormat(0, rw + 2 * atlasPad, rh + 2 * atlasPad, 32, SDL_PIXELFORMAT_ARGB8888);
        if (padded) {
            SDL_FillRect(padded, nullptr, 0);
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
            SDL_Rect at{atlasPad, atlasPad, s->w, s->h};
            SDL_BlitSurface(s, nullptr, padded, &at);
            SDL_Rect area{x - atlasPad, y - atlasPad, padded->w, padded->h};
            SDL_UpdateTexture(atlas, &area, padded->pixels, padded->pitch);
            SDL_FreeSurface(padded);
        }
        Tex& t = atlasSlots[text.id()];
        t.tex = atlas;
        t.x = x;
        t.y = y;
        t.w = s->w;
        t.h = s->h;
        // Texture coordinates are divided by the size of the whole atlas, while `w` and `h`
        // describe this text's part.
        t.texW = t.texH = atlasSide;
        t.generation = text.revision();
        t.scale = scale;
        t.lastFrame = frame;
        SDL_FreeSurface(s);
        texturesChanged = true;
        return padded ? &t : nullptr;
    }

    // A full atlas starts again empty; its texts are laid in anew as they are drawn.
    void resetAtlasIfFull() {
        // Runs before a frame is recorded, never in the middle of one: recorded vertices hold
        // atlas positions, and giving those places to other texts would show wrong words. The
        // texture itself is kept and written over.
        if (!atlasFull) return;
        atlasFull = false;
        atlasSlots.clear();
        slotRoom.clear();
        shelves.clear();
    }

    // Prefers the atlas and falls back to a texture per text. Once a text is back in the atlas,
    // its own texture is dropped, so it does not hold both.
    const Tex* textTexture(const Text& text, double scale) {
        if (const Tex* t = atlasText(text, scale)) {
            if (auto own = objects.find(text.id()); own != objects.end()) {
                SDL_DestroyTexture(own->second.tex);
                objects.erase(own);
            }
            return t;
        }
        Tex& t = objects[text.id()];
        // Scale is compared apart from the revision because zooming changes the picture without
        // changing the text.
        if (!t.tex || t.generation != text.revision() || t.scale != scale) {
            SDL_Surface* s = renderText(text.options(), scale);
            replace(t, s, text.revision(), {});
            t.scale = scale;
            SDL_FreeSurface(s);
        }
        t.lastFrame = frame;
        return t.tex ? &t : nullptr;
    }

    // The frame's pixels with the object's mask multiplied into their alpha.
    const Tex* maskedTexture(const Image& img, bool gray, const Bounds& kept) {
        // Bakes image and mask into one texture of just the visible frame. The formatted string
        // records the generations, frame, kept area and mask placement; while it is equal, the
        // texture is reused. The pixel loop below is slow, so a mask that moves each frame is
        // rebuilt each frame.
        auto info = images::info(img.imageKey());
        auto minfo = images::info(img.maskKey());
        if (!info || !minfo) return nullptr;
        const ImageFrame& f = img.frame();
        double ps = img.pixelScale();
        char buf[320];
        std::snprintf(buf, sizeof buf, "%llu|%llu|%d|%g,%g,%g,%g|%g,%g,%g,%g|%g,%g,%g,%g",
                      static_cast<unsigned long long>(info->generation),
                      static_cast<unsigned long long>(minfo->generation), gray ? 1 : 0, f.x, f.y, f.width, f.height,
                      kept.xMin, kept.yMin, kept.xMax, kept.yMax, img.maskScaleX, img.maskScaleY, img.maskX,
                      img.maskY);
        // Generations are unique per loaded file, so they stand for the files too.
        std::string_view param(buf);
        Tex& t = objects[img.id()];
        if (!t.tex || t.param != param) {
            SDL_Surface* owned;
            SDL_Surface* src = sourceSurface(img.imageKey(), gray, owned);
            int sx = static_cast<int>(std::lround(f.x * ps)), sy = static_cast<int>(std::lround(f.y * ps));
            int fw = std::max(1, static_cast<int>(std::lround(f.width * ps)));
            int fh = std::max(1, static_cast<int>(std::lround(f.height * ps)));
            // At least the mask's own resolution, so a fine mask keeps its edge on a coarse picture.
            double maskPxX = img.maskScaleX != 0 ? minfo->pixelScale / std::abs(img.maskScaleX) : 0;
            double maskPxY = img.maskScaleY != 0 ? minfo->pixelScale / std::abs(img.maskScaleY) : 0;
            // Enough pixels for the mask, but never fewer than the frame has. A 50-pixel frame
            // kept over 100 units, with a mask of 4 pixels a unit, becomes 400 wide. Growth stops
            // at 1024, while a 2000-pixel frame stays at 2000. A mask scale of zero leaves the
            // frame's size.
            int sw = std::clamp(static_cast<int>(std::ceil((kept.xMax - kept.xMin) * maskPxX)), fw, std::max(fw, 1024));
            int sh = std::clamp(static_cast<int>(std::ceil((kept.yMax - kept.yMin) * maskPxY)), fh, std::max(fh, 1024));
            SDL_Surface* out = src ? SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
            if (out) {
                SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
                SDL_Rect from{sx, sy, fw, fh};
                if (sw == fw && sh == fh) SDL_BlitSurface(src, &from, out, nullptr);
                else SDL_BlitScaled(src, &from, out, nullptr);
                for (int y = 0; y < sh; ++y) {
                    Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
                    // Samples at pixel centres in the object's local coordinates: two rows over 0
                    // to 10 are taken at 2.5 and 7.5.
                    double ly = kept.yMin + (y + 0.5) / sh * (kept.yMax - kept.yMin);
                    for (int x = 0; x < sw; ++x) {
                        double lx = kept.xMin + (x + 0.5) / sw * (kept.xMax - kept.xMin);
                        double cov = img.maskCoverage({lx, ly});
                        // Coverage goes into alpha alone, as the normal blend multiplies the
                        // colour by alpha later.
                        row[x * 4 + 3] = static_cast<Uint8>(std::lround(row[x * 4 + 3] * cov));
                    }
                }
            }
            // The generation is left at 0 here, because the parameter string already carries those
            // of image and mask.
            replace(t, out, 0, std::string(param));
            SDL_FreeSurface(out);
            SDL_FreeSurface(owned);
        }
        t.lastFrame = frame;
        return t.tex ? &t : nullptr;
    }

    // The image with its colours multiplied by its alpha (for the screen blend).
    const Tex* premultipliedTexture(const std::string& key) {
        // The screen blend set up in CustomBatch::use ignores source alpha, so transparency has to
        // be in the colours already. A fully transparent pixel becomes black, which adds nothing.
        auto info = images::info(key);
        if (!info) return nullptr;
        keyBuf.assign("premul|");
        keyBuf += key;
        Tex& t = derived[keyBuf];
        if (!t.tex || t.generation != info->generation) {
            SDL_Surface* base = images::surface(key);
            SDL_Surface* out = base ? SDL_ConvertSurfaceFormat(base, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (out) {
                for (int y = 0; y < out->h; ++y) {
                    Uint8* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
                    for (int x = 0; x < out->w; ++x) {
                        Uint8* px = row + x * 4;
                        // Adding 127 before the division rounds to nearest: 200 at alpha 128 gives
                        // 25727 / 255 = 100.
                        for (int k = 0; k < 3; ++k) px[k] = static_cast<Uint8>((px[k] * px[3] + 127) / 255);
                    }
                }
            }
            replace(t, out, info->generation, {});
            SDL_FreeSurface(out);
        }
        t.lastFrame = frame;
        return t.tex ? &t : nullptr;
    }

    // The renderer's side of DrawBatch, for objects that draw themselves.
    struct CustomBatch final : DrawBatch {
        // Draws into the recording of this Impl, so custom quads keep their place among the other
        // objects and join a batch when texture and blend mode match.
        Impl& im;
        SDL_Texture* tex = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        bool premultiply = false;
        explicit CustomBatch(Impl& impl) : im(impl) {}

        bool use(const std::string& key, BlendMode mode) override {
            // Cleared first, so that after a failed use() the quads are dropped instead of being
            // drawn with the previous image.
            tex = nullptr;
            premultiply = false;
            if (mode == BlendMode::screen) {
                // Colour becomes source x (1 - below) + below, and the alpha below is kept. Over
                // 0.5, a colour of 0.5 gives 0.25 + 0.5 = 0.75.
                static const SDL_BlendMode screen = SDL_ComposeCustomBlendMode(
                    SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                    SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
                const Tex* t = im.premultipliedTexture(key);
                // SDL refuses the mode on renderers that cannot compose it. Control then falls
                // through to the plain texture and alpha blending, with `premultiply` still false.
                if (t && SDL_SetTextureBlendMode(t->tex, screen) == 0) {
                    tex = t->tex;
                    blend = screen;
                    premultiply = true;
                    return true;
                }
            }
            const Tex* t = im.fileTexture(key);
            if (!t) return false;
            tex = t->tex;
            blend = mode == BlendMode::add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
            return true;
        }

        void quad(const Point (&c)[4], Color col) override {
            if (!tex) return;
            // The texture is already multiplied by its alpha, so the tint must be too; otherwise
            // fading the colour's alpha would not dim the quad.
            if (premultiply) {
                col.r *= col.a;
                col.g *= col.a;
                col.b *= col.a;
            }
            im.use(tex, blend);
            SDL_Color sc = mix(col, Color{}, 1);
            // The corners take the whole texture, in the order the interface names them, and form
            // two triangles sharing the diagonal from first to third corner.
            int i0 = im.vertex(c[0], sc, 0, 0), i1 = im.vertex(c[1], sc, 1, 0);
            int i2 = im.vertex(c[2], sc, 1, 1), i3 = im.vertex(c[3], sc, 0, 1);
            im.idx.insert(im.idx.end(), {i0, i1, i2, i0, i2, i3});
        }
    };

    // Drops per-object and derived textures nobody drew for a while, and files that left the cache.
    void evict() {
        // Counted in frames, not in time, and off-screen drawings count as well. Anything drawn
        // within the last 120 frames stays.
        constexpr std::uint64_t keepFrames = 120;
        // Runs before the frame is recorded, so no new command refers to a texture destroyed here.
        // The last shown recording may still hold such pointers, but it only compares them and
        // never draws with them.
        auto sweep = [&](auto& map) {
            for (auto it = map.begin(); it != map.end();) {
                if (frame - it->second.lastFrame > keepFrames) {
                    SDL_DestroyTexture(it->second.tex);
                    it = map.erase(it);
                } else {
                    ++it;
                }
            }
        };
        sweep(derived);
        sweep(objects);
        for (auto it = atlasSlots.begin(); it != atlasSlots.end();) {
            if (frame - it->second.lastFrame > keepFrames) {
                // Forgets both records of the slot together; the pixels and the shelf space stay
                // as they are until the atlas is reset.
                slotRoom.erase(it->first);
                it = atlasSlots.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = files.begin(); it != files.end();) {
            // File textures have no age limit. They live as long as their image is in the cache,
            // so releasing an image is what frees its texture.
            if (!images::info(it->first)) {
                SDL_DestroyTexture(it->second.tex);
                it = files.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- batching ----

    // Starts recording a frame into the output or the current target.
    void begin() {
        rec.reset();
        batchStart = 0;
        batchTex = nullptr;
        batchBlend = SDL_BLENDMODE_BLEND;
        clips.clear();
        // With a render target set, SDL reports the target's size, so the target must be chosen
        // before begin(). Trimming and the visible part of repeating fills rely on these numbers.
        SDL_GetRendererOutputSize(sdl, &targetW, &targetH);
    }

    // Closes the open batch into a geometry step.
    void flush() {
        if (idx.size() == batchStart) return;
        // Takes the open batch's indices out of the shared list, passes them through clipToTarget
        // and appends the outcome as one run. When nothing is left, no command is recorded.
        batchScratch.assign(idx.begin() + static_cast<std::ptrdiff_t>(batchStart), idx.end());
        idx.resize(batchStart);
        clipToTarget(verts, batchScratch, static_cast<float>(targetW), static_cast<float>(targetH));
        if (!batchScratch.empty()) {
            Cmd c = blankCmd(Cmd::Kind::geometry);
            c.tex = batchTex;
            c.blend = batchBlend;
            c.first = static_cast<int>(idx.size());
            c.count = static_cast<int>(batchScratch.size());
            idx.insert(idx.end(), batchScratch.begin(), batchScratch.end());
            rec.cmds.push_back(c);
        }
        // Moves the start even when the batch vanished, so the next batch begins with an empty
        // run.
        batchStart = idx.size();
    }

    // Hands the recorded frame to SDL.
    void execute() {
        // Closes the last batch, which would otherwise be missing from the picture. The clip is
        // reset at both ends, so neither an earlier clip nor this frame's last one affects other
        // drawing.
        flush();
        SDL_RenderSetClipRect(sdl, nullptr);
        for (const Cmd& c : rec.cmds) {
            switch (c.kind) {
            case Cmd::Kind::geometry:
                // SDL takes the blend mode from the texture when there is one and from the
                // renderer for untextured triangles.
                if (c.tex) SDL_SetTextureBlendMode(c.tex, c.blend);
                else SDL_SetRenderDrawBlendMode(sdl, c.blend);
                // Indices count from the start of the whole vertex list, so each command passes
                // all vertices and only its own run of indices.
                SDL_RenderGeometry(sdl, c.tex, verts.data(), static_cast<int>(verts.size()), idx.data() + c.first, c.count);
                stats.drawCalls++;
                stats.triangles += c.count / 3;
                break;
            case Cmd::Kind::copy:
                SDL_SetTextureBlendMode(c.tex, c.blend);
                SDL_SetTextureColorMod(c.tex, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(c.tex, c.color.a);
                if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
                    SDL_RenderCopyF(sdl, c.tex, &c.src, &c.dst);
                else
                    SDL_RenderCopyExF(sdl, c.tex, &c.src, &c.dst, c.angle, nullptr, static_cast<SDL_RendererFlip>(c.flip));
                // Colour and alpha modulation are state of the texture itself, so they are set
                // back to neutral once the copy is made.
                SDL_SetTextureColorMod(c.tex, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.tex, 255);
                stats.drawCalls++;
                stats.triangles += 2;
                break;
            case Cmd::Kind::clip:
                SDL_RenderSetClipRect(sdl, c.hasClip ? &c.clip : nullptr);
                break;
            }
        }
        SDL_RenderSetClipRect(sdl, nullptr);
    }

    // Must come before the vertices and indices of a shape are added. Equal texture and blend mode
    // extend the open batch; any difference closes it first, which keeps the drawing order.
    void use(SDL_Texture* tex, SDL_BlendMode blend) {
        if (tex != batchTex || blend != batchBlend) {
            flush();
            batchTex = tex;
            batchBlend = blend;
        }
    }

    // Expects a position already in output pixels and returns its index in the whole recording,
    // not within the batch.
    int vertex(Point p, SDL_Color c, float u = 0, float v = 0) {
        verts.push_back({{static_cast<float>(p.x), static_cast<float>(p.y)}, c, {u, v}});
        return static_cast<int>(verts.size() - 1);
    }

    // The quad as one copy, when it is a (turned, flipped) rectangle over whole texels. False: use triangles.
    bool copyQuad(const Affine& m, const Bounds& b, const Tex& t, SDL_BlendMode blend, SDL_Color c, float u0,
                  float v0, float u1, float v1) {
        // The software renderer's shortcut. Blend modes other than normal and additive go to the
        // triangles.
        if (!copyQuads || (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD)) return false;
        const double sx0 = u0 * double(t.texW), sy0 = v0 * double(t.texH), sx1 = u1 * double(t.texW), sy1 = v1 * double(t.texH);
        auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-3; };
        // A copy takes its source in whole texels, so fractional edges are refused. An atlas text
        // starting at column 1 has u0 = 1/1024, which gives exactly 1. Mirrored or empty source
        // ranges fail the first test.
        if (!(sx1 > sx0 && sy1 > sy0) || !whole(sx0) || !whole(sy0) || !whole(sx1) || !whole(sy1)) return false;
        // `e` is where the box's top edge ends up in output pixels and `f` its left edge. Both
        // need some length and must be at right angles; a sheared quad has a dot product away from
        // zero and is left to the triangles.
        const double ex = m.a * b.width(), ey = m.b * b.width(), fx = m.c * b.height(), fy = m.d * b.height();
        const double w = std::hypot(ex, ey), h = std::hypot(fx, fy);
        if (!(w > 1e-6 && h > 1e-6) || std::abs(ex * fx + ey * fy) > 1e-6 * w * h) return false;
        const double angle = std::atan2(ey, ex);
        double deg = angle * 180 / std::numbers::pi;
        Cmd cmd = blankCmd(Cmd::Kind::copy);
        cmd.tex = t.tex;
        cmd.blend = blend;
        cmd.color = c;
        cmd.src = {static_cast<int>(std::lround(sx0)), static_cast<int>(std::lround(sy0)),
                   static_cast<int>(std::lround(sx1 - sx0)), static_cast<int>(std::lround(sy1 - sy0))};
        if (std::abs(deg) < 1e-4 || std::abs(std::abs(deg) - 180) < 1e-4) {
            // Square to the screen (mirrored at most): the pixels the triangles would cover, whose corners
            // SDL truncates to whole pixels.
            const Point p0 = m.apply({b.xMin, b.yMin}), p1 = m.apply({b.xMax, b.yMax});
            const double x0 = std::trunc(std::min(p0.x, p1.x)), x1 = std::trunc(std::max(p0.x, p1.x));
            const double y0 = std::trunc(std::min(p0.y, p1.y)), y1 = std::trunc(std::max(p0.y, p1.y));
            cmd.dst = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
            // A half turn is covered as well: both edges point backwards, so both flips are set,
            // which is the same picture as turning by 180 degrees.
            cmd.flip = (ex < 0 ? SDL_FLIP_HORIZONTAL : 0) | (fy < 0 ? SDL_FLIP_VERTICAL : 0);
        } else {
            // Turns the left edge back by the angle; if it then points upwards, the quad is
            // mirrored besides being turned. A plain quarter turn has f = (-h, 0), which turns
            // back to +h and needs no flip.
            const bool flipped = (-std::sin(angle) * fx + std::cos(angle) * fy) < 0;
            const Point centre = m.apply({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
            cmd.angle = deg;
            cmd.flip = flipped ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
            // The rectangle is laid unturned around the mapped centre, because execute passes no
            // pivot and SDL then turns it about its middle.
            cmd.dst = {static_cast<float>(centre.x - w / 2), static_cast<float>(centre.y - h / 2), static_cast<float>(w),
                       static_cast<float>(h)};
        }
        // Corners at 3.2 and 3.9 both truncate to 3 and cover nothing. True means handled, so that
        // the caller does not draw triangles instead.
        if (cmd.dst.w <= 0 || cmd.dst.h <= 0) return true;
        // Triangles collected before this copy must be drawn before it, so their batch is closed
        // first.
        flush();
        rec.cmds.push_back(cmd);
        return true;
    }

    void quad(const Affine& m, const Bounds& b, const Tex& t, SDL_BlendMode blend, SDL_Color c, float u0,
              float v0, float u1, float v1) {
        if (copyQuad(m, b, t, blend, c, u0, v0, u1, v1)) return;
        SDL_Texture* tex = t.tex;
        use(tex, blend);
        int i0 = vertex(m.apply({b.xMin, b.yMin}), c, u0, v0);
        int i1 = vertex(m.apply({b.xMax, b.yMin}), c, u1, v0);
        int i2 = vertex(m.apply({b.xMax, b.yMax}), c, u1, v1);
        int i3 = vertex(m.apply({b.xMin, b.yMax}), c, u0, v1);
        idx.insert(idx.end(), {i0, i1, i2, i0, i2, i3});
    }

    // ---- outlines ----

    void rectPath(const Bounds& b) {
        // `path` is shared by the shapes: one of these builders fills it, fillPath reads it, and
        // strokeOutline reads it again. Nothing in between may rebuild it.
        path.assign({{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}});
    }

    // About 0.7 segments per pixel of radius, within limits: 10 pixels give the minimum of 12, 100
    // give 70 and 400 stop at 256.
    static int segmentsFor(double radiusPx) { return std::clamp(static_cast<int>(std::ceil(radiusPx * 0.7)), 12, 256); }

    void circlePath(Point c, double r, double pxScale) {
        path.clear();
        int n = segmentsFor(r * pxScale);
        for (int i = 0; i < n; ++i) {
            double t = 2 * std::numbers::pi * i / n;
            path.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
        }
    }

    void roundedPath(const Bounds& b, double r, double pxScale) {
        // The radius cannot exceed half the shorter side: 30 on a 100 x 40 box becomes 20 and the
        // ends are half circles. Zero or less is drawn as a plain rectangle.
        r = std::clamp(r, 0.0, std::min(b.width(), b.height()) / 2);
        if (r <= 0) return rectPath(b);
        path.clear();
        int n = std::max(3, segmentsFor(r * pxScale) / 4);
        // Corner centres from top right clockwise on screen, matching start angles of -90, 0, 90
        // and 180 degrees with y pointing down. Changing one order without the other would twist
        // the outline.
        const Point centres[4] = {{b.xMax - r, b.yMin + r}, {b.xMax - r, b.yMax - r}, {b.xMin + r, b.yMax - r},
                                  {b.xMin + r, b.yMin + r}};
        for (int k = 0; k < 4; ++k) {
            double start = -std::numbers::pi / 2 + k * std::numbers::pi / 2;
            // Both ends of each arc are included, since the straight sides come from joining one
            // arc's end to the next one's start. Where arcs touch, the doubled point is removed by
            // strokePath.
            for (int i = 0; i <= n; ++i) {
                double t = start + (std::numbers::pi / 2) * i / n;
                path.push_back({centres[k].x + r * std::cos(t), centres[k].y + r * std::sin(t)});
            }
        }
    }

    // Fills `pts` (local) with the object's fill: a fan for convex outlines, or the given triangles.
    void fillPath(const DisplayObject& o, const Affine& m, double alpha, const std::vector<Point>& pts,
                  const std::vector<int>* tris, const Bounds& b) {
        const Fill& fill = o.fill();
        if (fill.kind == Fill::Kind::none || pts.size() < 3) return;
        // Adds the outline's vertices once and then joins them by index. Given triangles are
        // numbered from zero for the shape, so they are shifted by `base`, the place of its first
        // vertex.
        auto emit = [&](SDL_Texture* tex, SDL_BlendMode blend, SDL_Color c, auto uvOf) {
            use(tex, blend);
            int base = static_cast<int>(verts.size());
            for (const Point& p : pts) {
                auto [u, v] = uvOf(p);
                vertex(m.apply(p), c, u, v);
            }
            int n = static_cast<int>(pts.size());
            if (tris) {
                for (int t : *tris) idx.push_back(base + t);
            } else if (n <= 4) {
                for (int i = 1; i + 1 < n; ++i) idx.insert(idx.end(), {base, base + i, base + i + 1});
            } else {
                // Round outlines fan out from their centre: no long thin triangles.
                Point centre{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
                auto [u, v] = uvOf(centre);
                int mid = vertex(m.apply(centre), c, u, v);
                // The modulo closes the ring: the last triangle joins the final point to the
                // first.
                for (int i = 0; i < n; ++i) idx.insert(idx.end(), {mid, base + i, base + (i + 1) % n});
            }
        };
        auto noUv = [](const Point&) { return std::pair<float, float>{0.f, 0.f}; };
        if (fill.kind == Fill::Kind::color) {
            emit(nullptr, SDL_BLENDMODE_BLEND, mix(fill.color, o.tint(), alpha), noUv);
            return;
        }
        bool gray = o.effect() == Effect::grayscale;
        double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
        // Size of one picture or tile in local units: a scale of 0.5 on a box 200 wide gives 100.
        // Negative scales stay negative and make the texture coordinates run backwards, which
        // mirrors the picture. Zero would divide by zero below, so nothing is drawn.
        double tw = fill.options.scaleX * b.width(), th = fill.options.scaleY * b.height();
        if (tw == 0 || th == 0) return;
        const Tex* tex;
        double spanX = tw, spanY = th;
        double ux = cx, uy = cy; // the middle of the picture laid over the shape
        bool spanCuts = false;   // the tiles cover only part of the shape: the rest is cut away
        Bounds span;
        if (fill.options.repeat) {
            // An odd number of tiles, so one tile is centred on the shape.
            auto count = [](double size, double tile) {
                // Half the tiles beside the middle one, rounded up. A width of 200 with tiles of
                // 100 gives (2 - 1) / 2, rounded up to 1, so 3 tiles; equal sizes give a single
                // tile.
                const double half = std::ceil(std::max(0.0, (std::abs(size / tile) - 1) / 2));
                return 2 * static_cast<int>(std::min(half, 1e6)) + 1;  // bounded before the cast
            };
            int n = count(b.width(), tw), k = count(b.height(), th);
            int tilePx = 0;
            if (n > maxTiles || k > maxTiles) {
                // Too many tiles for one picture: only those over the part of the shape on the screen, each
                // about as fine as it shows.
                const Bounds seen = visibleLocal(m, b);
                // The intersection of box and output may come out inverted, which means that
                // nothing of the shape is on screen.
                if (seen.width() <= 0 || seen.height() <= 0) return;
                auto lay = [](double lo, double hi, double mid, double tile, int& count) {
                    const double a = std::abs(tile);
                    // Tiles are numbered from the one centred on the shape. For 0 to 100 on
                    // screen, a middle at 500 and tiles of 10, this gives tiles -50 to -40: 11
                    // tiles with their middle at 50, which cover -5 to 105.
                    double first = std::floor((lo - mid) / a + 0.5), last = std::floor((hi - mid) / a + 0.5);
                    if (last - first + 1 > maxVisibleTiles) {
                        // Above the limit the middle tiles of the range are kept: 127 to each side
                        // of the centre one, 255 in all.
                        first = std::floor((first + last) / 2) - maxVisibleTiles / 2;
                        last = first + maxVisibleTiles - 1;
                    }
                    count = static_cast<int>(last - first) + 1;
                    return mid + (first + last) / 2 * a; // the middle of the tiles laid
                };
                ux = lay(seen.xMin, seen.xMax, cx, tw, n);
                uy = lay(seen.yMin, seen.yMax, cy, th, k);
                // Size of one tile in output pixels, by its longer side. The tile picture takes
                // the largest power of two not above it, so 50 gives 32, and tiledTexture may
                // reduce that further.
                const double shown = std::max(std::hypot(m.a, m.b) * std::abs(tw), std::hypot(m.c, m.d) * std::abs(th));
                tilePx = 1;
                while (tilePx * 2 <= shown && tilePx < 4096) tilePx *= 2; // few sizes while zooming
                span = {ux - std::abs(tw) * n / 2, uy - std::abs(th) * k / 2, ux + std::abs(tw) * n / 2,
                        uy + std::abs(th) * k / 2};
                // True when the limit left part of the shape without tiles. When the tiles reach
                // past the shape on all sides, no cutting is needed.
                spanCuts = span.xMin > b.xMin || span.xMax < b.xMax || span.yMin > b.yMin || span.yMax < b.yMax;
            }
            tex = tiledTexture(fill.imageKey, gray, n, k, tilePx);
            spanX = tw * n;
            spanY = th * k;
        } else {
            tex = imageTexture(fill.imageKey, gray);
        }
        if (!tex) return;
        auto uv = [&](const Point& p) {
            // The middle of the laid picture is 0.5 and one full span is 1, so the coordinates
            // stay centred for any size or mirroring.
            float u = static_cast<float>((p.x - ux) / spanX + 0.5), v = static_cast<float>((p.y - uy) / spanY + 0.5);
            if (!fill.options.repeat) {
                // Clamped to the edge texels' centres: a whole region can sit on one edge texel.
                float hu = 0.5f / static_cast<float>(tex->w), hv = 0.5f / static_cast<float>(tex->h);
                u = std::clamp(u, hu, 1.f - hu);
                v = std::clamp(v, hv, 1.f - hv);
            } else if (spanCuts) {
                // The pieces kept lie on the tiles: outside only by rounding, which SDL refuses.
                u = std::clamp(u, 0.f, 1.f);
                v = std::clamp(v, 0.f, 1.f);
            }
            return std::pair<float, float>{u, v};
        };
        // Without repeating, a picture smaller than the shape in either direction has edges inside
        // it. Interpolating between clamped outer corners would then distort the picture.
        bool clampsInside = !fill.options.repeat && (std::abs(tw) < b.width() || std::abs(th) < b.height());
        if (clampsInside || spanCuts) {
            // The picture covers only the middle: cut the triangles at its edges, so the clamped edge
            // pixels stretch outwards exactly instead of squeezing the whole picture; tiles that cover only
            // part of the shape keep the pieces they cover.
            double l = cx - std::abs(tw) / 2, r = cx + std::abs(tw) / 2, t = cy - std::abs(th) / 2, bt = cy + std::abs(th) / 2;
            // For tiles, the cutting lines are the edges of the tiled area instead of those of the
            // single centred picture.
            if (spanCuts) l = span.xMin, r = span.xMax, t = span.yMin, bt = span.yMax;
            pieces.clear();
            // Each triangle is cut on its own, which keeps the pieces convex even when the polygon
            // itself is not.
            auto add = [&](Point a, Point b2, Point c2) { splitAt({a, b2, c2}, l, r, t, bt); };
            int n = static_cast<int>(pts.size());
            if (tris) {
                for (size_t i = 0; i + 2 < tris->size(); i += 3)
                    add(pts[static_cast<size_t>((*tris)[i])], pts[static_cast<size_t>((*tris)[i + 1])],
                        pts[static_cast<size_t>((*tris)[i + 2])]);
            } else {
                Point centre{cx, cy};
                for (int i = 0; i < n; ++i) add(centre, pts[static_cast<size_t>(i)], pts[static_cast<size_t>((i + 1) % n)]);
            }
            auto emitPieces = [&](SDL_BlendMode blend, SDL_Color c) {
                use(tex->tex, blend);
                for (const auto& piece : pieces) {
                    // Pieces outside the tiles are dropped. With a single picture they are kept,
                    // and their clamped coordinates repeat the edge pixels.
                    if (spanCuts && !inside(piece, l, r, t, bt)) continue;
                    int base = static_cast<int>(verts.size());
                    for (const Point& p : piece) {
                        auto [u, v] = uv(p);
                        vertex(m.apply(p), c, u, v);
                    }
                    // The pieces are convex, so a fan from the first point fills them.
                    for (int i = 1; i + 1 < static_cast<int>(piece.size()); ++i) idx.insert(idx.end(), {base, base + i, base + i + 1});
                }
            };
            emitPieces(SDL_BLENDMODE_BLEND, mix(Color{}, o.tint(), alpha));
            // The pieces are still in place from the normal draw and are used again for the
            // additive passes.
            exposurePasses(o, alpha, [&](SDL_Color c) { emitPieces(SDL_BLENDMODE_ADD, c); });
            return;
        }
        emit(tex->tex, SDL_BLENDMODE_BLEND, mix(Color{}, o.tint(), alpha), uv);
        exposurePasses(o, alpha, [&](SDL_Color c) { emit(tex->tex, SDL_BLENDMODE_ADD, c, uv); });
    }

    static constexpr int maxTiles = 63;         // tiles of a fill laid over the whole shape
    static constexpr int maxVisibleTiles = 255; // tiles laid over the part on screen, past that

    // The part of the local box `b` that falls on the output, as a box in the same local frame.
    Bounds visibleLocal(const Affine& m, const Bounds& b) const {
        // Maps the output's corners back into local space and takes the box around them. Under
        // rotation that box is larger than what is really seen, which may cost a few extra tiles
        // but leaves no gap.
        const Affine inv = m.inverse();
        Bounds v{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                 std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
        for (Point corner : {Point{0, 0}, Point{double(targetW), 0}, Point{0, double(targetH)},
                             Point{double(targetW), double(targetH)}}) {
            const Point p = inv.apply(corner);
            v = {std::min(v.xMin, p.x), std::min(v.yMin, p.y), std::max(v.xMax, p.x), std::max(v.yMax, p.y)};
        }
        return {std::max(v.xMin, b.xMin), std::max(v.yMin, b.yMin), std::min(v.xMax, b.xMax), std::min(v.yMax, b.yMax)};
    }

    // Whether a piece lies inside the box (pieces are cut at the box's edges); false for a piece that is
    // not finite.
    static bool inside(const std::vector<Point>& piece, double l, double r, double t, double b) {
        // The tolerance grows with the box, as rounding errors do: a 100 x 100 box allows 2e-7.
        const double e = 1e-9 * (r - l + b - t);
        for (const Point& p : piece)
            if (!(p.x >= l - e && p.x <= r + e && p.y >= t - e && p.y <= b + e)) return false;
        return true;
    }

    // Convex pieces of a convex polygon cut by the lines x = l, x = r, y = t and y = b, into `pieces`.
    std::vector<std::vector<Point>> pieces;
    // Applies the four lines one after another to the pieces so far, giving at most nine. Results
    // are appended to `pieces`, which the caller clears before the first polygon.
    void splitAt(std::vector<Point> poly, double l, double r, double t, double b) {
        std::vector<std::vector<Point>> work{std::move(poly)}, next;
        auto cut = [&](bool vertical, double at) {
            next.clear();
            for (auto& pg : work) {
                std::vector<Point> lo, hi;
                size_t n = pg.size();
                for (size_t i = 0; i < n; ++i) {
                    Point p = pg[i], q = pg[(i + 1) % n];
                    double pv = vertical ? p.x : p.y, qv = vertical ? q.x : q.y;
                    // A point exactly on the line goes to both sides, so neighbouring pieces share
                    // it and no gap opens.
                    if (pv <= at) lo.push_back(p);
                    if (pv >= at) hi.push_back(p);
                    if ((pv < at && qv > at) || (pv > at && qv < at)) {
                        // Share of the way from p to q: from 0 to 10 with the line at 4 it is 0.4.
                        // The strict tests above ensure that both ends differ, so the division is
                        // never by zero.
                        double k = (at - pv) / (qv - pv);
                        Point x{p.x + (q.x - p.x) * k, p.y + (q.y - p.y) * k};
                        (vertical ? x.x : x.y) = at; // exactly on the line, however far the ends
                        lo.push_back(x);
                        hi.push_back(x);
                    }
                }
                // Fewer than three points means that the polygon merely touched the line on that
                // side.
                if (lo.size() >= 3) next.push_back(std::move(lo));
                if (hi.size() >= 3) next.push_back(std::move(hi));
            }
            std::swap(work, next);
        };
        cut(true, l);
        cut(true, r);
        cut(false, t);
        cut(false, b);
        for (auto& pg : work) pieces.push_back(std::move(pg));
    }

    // Exposure: the normal draw plus additive draws of (2^e - 1).
    template <class Fn> void exposurePasses(const DisplayObject& o, double alpha, Fn&& draw) {
        // Called after the normal draw, whose light these passes add to. `draw` is invoked once
        // for each pass with the colour to use.
        if (o.effect() != Effect::exposure || o.exposure <= 0) return;
        // An exposure of 1 doubles the light and needs one extra pass at full strength; 1.5 gives
        // 1.83, so one full pass and one at 0.83. The cap at 4 limits this to 15 passes.
        double extra = std::pow(2.0, std::min(o.exposure, 4.0)) - 1;
        while (extra > 1e-3) {
            // A vertex colour cannot exceed 1, so larger amounts are split over several passes.
            double k = std::min(extra, 1.0);
            Color t = o.tint();
            draw(mix(Color{static_cast<float>(k), static_cast<float>(k), static_cast<float>(k), 1}, t, alpha));
            extra -= k;
        }
    }

    // A stroke of `width` centred on the outline, with mitred corners.
    std::vector<Point> clean;
    void strokePath(const Affine& m, const std::vector<Point>& pts, bool closed, double width, SDL_Color c) {
        // Points and width are in local units and the finished edges go through `m`, so strokes
        // scale with their object. The colour is used as given, with alpha already mixed in.
        if (width <= 0 || c.a == 0) return;
        clean.clear();
        // Repeated points have no direction between them and would spoil the corners, so they are
        // skipped. For a closed outline the last point is also dropped when it repeats the first.
        for (const Point& p : pts)
            if (clean.empty() || std::hypot(p.x - clean.back().x, p.y - clean.back().y) > 1e-9) clean.push_back(p);
        if (closed && clean.size() > 2 && std::hypot(clean.front().x - clean.back().x, clean.front().y - clean.back().y) <= 1e-9)
            clean.pop_back();
        size_t n = clean.size();
        if (n < 2) return;
        double hw = width / 2;
        outer.resize(n);
        inner.resize(n);
        for (size_t i = 0; i < n; ++i) {
            bool first = i == 0, last = i == n - 1;
            Point p = clean[i];
            // At the ends of an open line the missing neighbour is the point itself. Its direction
            // is then zero and is replaced by the other one, which ends the line square.
            Point prev = first ? (closed ? clean[n - 1] : p) : clean[i - 1];
            Point next = last ? (closed ? clean[0] : p) : clean[i + 1];
            Point d0 = normalized({p.x - prev.x, p.y - prev.y}), d1 = normalized({next.x - p.x, next.y - p.y});
            if (d0.x == 0 && d0.y == 0) d0 = d1;
            if (d1.x == 0 && d1.y == 0) d1 = d0;
            Point n0{-d0.y, d0.x}, n1{-d1.y, d1.x};
            Point nm = normalized({n0.x + n1.x, n0.y + n1.y});
            // When the line turns straight back, the two normals cancel out and the first one is
            // used.
            if (nm.x == 0 && nm.y == 0) nm = n0;
            // The corner lies farther out than half the width, by one over the cosine of half the
            // turn: a right angle gives 1.41 half widths. The lower limit of 0.25 stops sharp
            // corners at 4 half widths.
            double len = hw / std::max(nm.x * n0.x + nm.y * n0.y, 0.25);
            outer[i] = m.apply({p.x + nm.x * len, p.y + nm.y * len});
            inner[i] = m.apply({p.x - nm.x * len, p.y - nm.y * len});
        }
        use(nullptr, SDL_BLENDMODE_BLEND);
        // A closed outline has one more segment, from the last point back to the first.
        // Neighbouring segments use the same corner points, so they meet without gaps or overlap.
        size_t segs = closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            size_t j = (i + 1) % n;
            int a = vertex(outer[i], c), b2 = vertex(outer[j], c), c2 = vertex(inner[j], c), d = vertex(inner[i], c);
            idx.insert(idx.end(), {a, b2, c2, a, c2, d});
        }
    }

    // ---- clipping ----

    // Output-pixel boxes of the clipping groups being drawn, innermost last.
    std::vector<SDL_Rect> clips;

    // False when nothing of the box is left to draw into.
    bool pushClip(const Affine& m, const Bounds& box) {
        // Clipping is to upright rectangles in output pixels, so a turned group is clipped to the
        // box around it.
        Bounds px = boundsOf(m, box);
        int x0 = static_cast<int>(std::lround(px.xMin)), y0 = static_cast<int>(std::lround(px.yMin));
        int x1 = static_cast<int>(std::lround(px.xMax)), y1 = static_cast<int>(std::lround(px.yMax));
        // Intersected with the enclosing clip, so the top of the stack holds the full restriction
        // and recordClip needs no other entry.
        if (!clips.empty()) {
            const SDL_Rect& o = clips.back();
            x0 = std::max(x0, o.x);
            y0 = std::max(y0, o.y);
            x1 = std::min(x1, o.x + o.w);
            y1 = std::min(y1, o.y + o.h);
        }
        // Nothing has been pushed in this case, so the caller must return without popClip.
        if (x1 <= x0 || y1 <= y0) return false;
        clips.push_back({x0, y0, x1 - x0, y1 - y0});
        recordClip();
        return true;
    }

    void popClip() {
        clips.pop_back();
        recordClip();
    }

    void recordClip() {
        // Shapes recorded so far belong to the previous clip, so their batch has to close before
        // the change. This also keeps clipped and unclipped shapes out of one batch.
        flush();
        Cmd c = blankCmd(Cmd::Kind::clip);
        c.hasClip = clips.empty() ? 0 : 1;
        if (!clips.empty()) c.clip = clips.back();
        rec.cmds.push_back(c);
    }

    static Bounds boundsOf(const Affine& m, const Bounds& b) {
        // All four corners are mapped, because under rotation any of them can be the outermost.
        const Point c[4] = {m.apply({b.xMin, b.yMin}), m.apply({b.xMax, b.yMin}), m.apply({b.xMin, b.yMax}),
                            m.apply({b.xMax, b.yMax})};
        Bounds out{c[0].x, c[0].y, c[0].x, c[0].y};
        for (const Point& p : c) {
            out.xMin = std::min(out.xMin, p.x);
            out.yMin = std::min(out.yMin, p.y);
            out.xMax = std::max(out.xMax, p.x);
            out.yMax = std::max(out.yMax, p.y);
        }
        return out;
    }

    // ---- objects ----

    void drawNode(const DisplayObject& o, const Affine& parentM, double parentAlpha) {
        // Walks depth first, so children are drawn in list order, later ones on top. Hidden or
        // fully transparent objects end the walk for their whole subtree. Transforms and alpha are
        // multiplied on the way down, and an alpha above 1 counts as 1.
        if (!o.isVisible || o.alpha <= 0) return;
        double alpha = parentAlpha * std::min(o.alpha, 1.0);
        Affine m = parentM * o.localTransform();
        switch (o.kind()) {
        case DisplayKind::group: {
            const auto& g = static_cast<const Group&>(o);
            // An empty clip skips the children altogether; otherwise each push is matched by the
            // pop below them.
            if (g.clip && !pushClip(m, *g.clip)) return;
            for (const auto& c : g.children()) drawNode(*c, m, alpha);
            if (g.clip) popClip();
            return;
        }
        case DisplayKind::rect: {
            Bounds b = o.localBounds();
            rectPath(b);
            fillPath(o, m, alpha, path, nullptr, b);
            strokeOutline(o, m, alpha, true);
            return;
        }
        case DisplayKind::roundedRect: {
            Bounds b = o.localBounds();
            roundedPath(b, static_cast<const RoundedRect&>(o).radius(), pixelScaleOf(m));
            fillPath(o, m, alpha, path, nullptr, b);
            strokeOutline(o, m, alpha, true);
            return;
        }
        case DisplayKind::circle: {
            Bounds b = o.localBounds();
            circlePath({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2}, static_cast<const Circle&>(o).radius(),
                       pixelScaleOf(m));
            fillPath(o, m, alpha, path, nullptr, b);
            strokeOutline(o, m, alpha, true);
            return;
        }
        case DisplayKind::polygon: {
            const auto& poly = static_cast<const Polygon&>(o);
            Bounds b = o.localBounds();
            path.clear();
            // Vertices are stored relative to the polygon's own corner and shifted here to where
            // its local bounds begin. The triangle indices still fit, as the order is unchanged.
            for (const Point& v : poly.vertices()) path.push_back({v.x + b.xMin, v.y + b.yMin});
            fillPath(o, m, alpha, path, &poly.triangles(), b);
            strokeOutline(o, m, alpha, true);
            return;
        }
        case DisplayKind::line: {
            const auto& line = static_cast<const Line&>(o);
            // Lines have no fill; they are drawn open, in the stroke colour.
            strokePath(m, line.points(), false, o.strokeWidth(), mix(o.strokeColor(), Color{}, alpha));
            return;
        }
        case DisplayKind::text:
            drawText(static_cast<const Text&>(o), m, alpha);
            return;
        case DisplayKind::image:
        case DisplayKind::sprite:
            drawImage(static_cast<const Image&>(o), m, alpha);
            return;
        case DisplayKind::custom: {
            CustomBatch batch(*this);
            static_cast<const CustomObject&>(o).draw(batch, m, alpha);
            return;
        }
        }
    }

    // The outline is the last path built (`path`), or the bounds for images.
    void strokeOutline(const DisplayObject& o, const Affine& m, double alpha, bool usePath) {
        // Runs after the fill, so the stroke lies on top of it. fillPath leaves `path` as it was,
        // which this depends on.
        if (o.strokeWidth() <= 0) return;
        if (!usePath) rectPath(o.localBounds());
        strokePath(m, path, true, o.strokeWidth(), mix(o.strokeColor(), Color{}, alpha));
    }

    void drawText(const Text& t, const Affine& m, double alpha) {
        if (t.text().empty()) return;
        // Pictures are made at whole multiples of the content size, so zooming does not re-render each frame.
        double scale = std::clamp(std::ceil(pixelScaleOf(m) - 0.01), 1.0, 4.0);
        const Tex* tex = textTexture(t, scale);
        if (!tex) return;
        Bounds b = t.localBounds();
        // Whole pixels of the picture, at its own scale.
        double pw = std::min<double>(tex->w, std::ceil(b.width() * scale - 1e-3));
        double ph = std::min<double>(tex->h, std::ceil(b.height() * scale - 1e-3));
        if (pw <= 0 || ph <= 0) return;
        // The box is stretched to whole picture pixels so that texels are not squeezed. A width of
        // 33.4 at scale 2 needs 66.8, so 67 pixels are shown over 33.5 units, if the picture has
        // that many.
        b.xMax = b.xMin + pw / scale;
        b.yMax = b.yMin + ph / scale;
        float u0 = static_cast<float>(double(tex->x) / tex->texW), v0 = static_cast<float>(double(tex->y) / tex->texH);
        float u1 = static_cast<float>((tex->x + pw) / tex->texW), v1 = static_cast<float>((tex->y + ph) / tex->texH);
        Color c = t.fill().kind == Fill::Kind::color ? t.fill().color : Color{};
        quad(m, b, *tex, SDL_BLENDMODE_BLEND, mix(c, t.tint(), alpha), u0, v0, u1, v1);
    }

    void drawImage(const Image& img, const Affine& m, double alpha) {
        Bounds b = img.localBounds();
        const ImageFrame& f = img.frame();
        Bounds kept = b;
        // A trimmed frame lost its transparent margin, while the object keeps its full size. With
        // a source 100 wide shown over 200 units, a part from 10 with width 50 is drawn from 20 to
        // 120.
        if (f.trimmed && f.sourceWidth > 0 && f.sourceHeight > 0) {
            double kx = b.width() / f.sourceWidth, ky = b.height() / f.sourceHeight;
            kept = {b.xMin + f.sourceX * kx, b.yMin + f.sourceY * ky, b.xMin + (f.sourceX + f.width) * kx,
                    b.yMin + (f.sourceY + f.height) * ky};
        }
        bool gray = img.effect() == Effect::grayscale;
        const Tex* tex;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (img.hasMask()) {
            // This texture holds just the visible frame, so the coordinates stay at 0 to 1 instead
            // of selecting from the sheet.
            tex = maskedTexture(img, gray, kept);
        } else {
            tex = imageTexture(img.imageKey(), gray);
            if (tex) {
                double ps = img.pixelScale();
                // Frames are given in content units, and the pixel scale turns them into file
                // pixels: with a scale of 2, x = 10 starts at pixel 20.
                u0 = static_cast<float>(f.x * ps / tex->w);
                v0 = static_cast<float>(f.y * ps / tex->h);
                u1 = static_cast<float>((f.x + f.width) * ps / tex->w);
                v1 = static_cast<float>((f.y + f.height) * ps / tex->h);
            }
        }
        if (tex) {
            quad(m, kept, *tex, SDL_BLENDMODE_BLEND, mix(Color{}, img.tint(), alpha), u0, v0, u1, v1);
            // The same quad again, added on top, so brightening cannot shift against the picture.
            exposurePasses(img, alpha, [&](SDL_Color c) { quad(m, kept, *tex, SDL_BLENDMODE_ADD, c, u0, v0, u1, v1); });
        }
        strokeOutline(img, m, alpha, false);
    }
};

// ---- Renderer ----

std::unique_ptr<Renderer> Renderer::createHeadless(int pixelWidth, int pixelHeight) {
    pixelWidth = std::max(pixelWidth, 1);
    pixelHeight = std::max(pixelHeight, 1);
    std::unique_ptr<Renderer> r(new Renderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!r->surface_) {
        log::warn(std::string("display: off-screen surface failed: ") + SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    SDL_RendererInfo info{};
    // A failure here returns while `r` still holds what was made, and its destructor frees it.
    if (!r->renderer_ || SDL_GetRendererInfo(r->renderer_, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) {
        log::warn(std::string("display: software renderer failed: ") + SDL_GetError());
        return nullptr;
    }
    r->impl_ = std::make_unique<Impl>();
    r->impl_->sdl = r->renderer_;
    // Plain copies replace triangles where possible on the software renderer, and tiled pictures
    // are kept smaller for it.
    r->impl_->copyQuads = true;
    r->impl_->maxTiledSide = 1024;
    r->updateOutputSize();
    screen::setDevicePixelSize(pixelWidth, pixelHeight);
    // From here on this is the renderer that renderer() returns, until a newer one is made or this
    // one is destroyed.
    liveRenderers().push_back(r.get());
    return r;
}

std::unique_ptr<Renderer> Renderer::createWindow(const std::string& title, int pixelWidth, int pixelHeight) {
    // SDL counts these calls. The destructor gives this one back only when a window exists, so the
    // failure path for the window does it itself.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log::warn(std::string("display: no video: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    // Without a size, the window takes 92 percent of the usable height in a 2:3 shape: 1080 gives
    // 662 x 993. On a 600 x 1000 area the width of 613 is too large, so the width leads and gives
    // 552 x 828.
    if (pixelWidth <= 0 || pixelHeight <= 0) {
        SDL_Rect usable{0, 0, 640, 960};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 640, 960};
        pixelHeight = static_cast<int>(usable.h * 0.92);
        pixelWidth = pixelHeight * 2 / 3;
        if (pixelWidth > usable.w * 0.92) {
            pixelWidth = static_cast<int>(usable.w * 0.92);
            pixelHeight = pixelWidth * 3 / 2;
        }
        pixelWidth = std::max(pixelWidth, 160);
        pixelHeight = std::max(pixelHeight, 240);
    }
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pixelWidth,
                                  pixelHeight, SDL_WINDOW_RESIZABLE);
    if (!r->window_) {
        log::warn(std::string("display: no window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    r->renderer_ = createAccelerated(r->window_);
    if (!r->renderer_) {
        log::warn(std::string("display: no accelerated renderer (") + SDL_GetError() +
                  "); drawing in software, which is much slower");
        r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->renderer_) {
        log::warn(std::string("display: no renderer: ") + SDL_GetError());
        return nullptr; // the destructor closes the window
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r->renderer_, &info);
    r->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    log::debug(std::string("display: drawing with ") + (info.name ? info.name : "?") +
               ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", in step with the display" : ""));
    r->impl_ = std::make_unique<Impl>();
    r->impl_->sdl = r->renderer_;
    // Smooth filtering is for accelerated drawing. It is set before any texture exists, because
    // textures take it over when they are made.
    r->impl_->smooth = r->accelerated_;
    r->impl_->copyQuads = !r->accelerated_;
    if (!r->accelerated_) r->impl_->maxTiledSide = 1024;
    r->updateOutputSize();
    screen::setDevicePixelSize(r->outW_, r->outH_);
    liveRenderers().push_back(r.get());
    return r;
}

Renderer::~Renderer() {
    // Taken off the list first, so that renderer() falls back to the next older one and never
    // returns this one half destroyed.
    std::erase(liveRenderers(), this);
    impl_.reset(); // textures before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Renderer::updateOutputSize() {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
    } else if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    outW_ = std::max(w, 1);
    outH_ = std::max(h, 1);
    // The smaller ratio fits all content on the output, and the rest is split evenly into margins.
    // Content of 320 x 480 on 800 x 960 pixels gives 2 pixels a unit, with 80 pixels left and
    // right.
    ppu_ = std::min(outW_ / screen::contentWidth(), outH_ / screen::contentHeight());
    ox_ = (outW_ - screen::contentWidth() * ppu_) / 2;
    oy_ = (outH_ - screen::contentHeight() * ppu_) / 2;
}

Point Renderer::contentToPixel(Point c) const { return {ox_ + c.x * ppu_, oy_ + c.y * ppu_}; }
Point Renderer::pixelToContent(Point p) const { return {(p.x - ox_) / ppu_, (p.y - oy_) / ppu_}; }

Point Renderer::windowToContent(Point w) const {
    if (!window_) return pixelToContent(w);
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Window coordinates can be coarser than output pixels on dense displays. With a window 400
    // wide and 800 pixels of output, x = 200 is pixel 400.
    return pixelToContent({w.x * outW_ / std::max(ww, 1), w.y * outH_ / std::max(wh, 1)});
}

// Records only; the caller sets the target before and runs execute after. The scale and offset are
// passed in, so off-screen drawings can use their own.
void Renderer::drawTree(const Group& root, double ppu, double ox, double oy) {
    Impl& im = *impl_;
    im.begin();
    Affine base{ppu, 0, 0, ppu, ox, oy};
    // Puts a subtree where it stands on the content by applying its parents' transforms first.
    // Their alpha is not applied: drawing starts at 1.
    if (root.parent()) base = base * root.parent()->contentTransform();
    if (&root != &stage() || !debugOverlay_) {
        im.drawNode(root, base, 1);
        im.flush();
        return;
    }
    // The stage layer by layer, with the debug outlines between the app layer and the native layer.
    if (root.isVisible && root.alpha > 0) {
        // Repeats for the stage what drawNode does with a group's transform and alpha, since the
        // layers are drawn one at a time here.
        Affine m = base * root.localTransform();
        double alpha = std::min(root.alpha, 1.0);
        for (const auto& layer : root.children()) {
            if (layer.get() == &nativeLayer()) drawDebug(m);
            im.drawNode(*layer, m, alpha);
        }
    }
    im.flush();
}

void Renderer::drawDebug(const Affine& m) {
    Impl& im = *impl_;
    debugScratch_.clear();
    debugOverlay_(debugScratch_);
    double width = 2 / std::max(ppu_, 1e-6); // 2 pixels whatever the scale
    for (const DebugOutline& d : debugScratch_) {
        SDL_Color c = mix(d.color, Color{}, 1);
        // A circle comes as its centre and a point on the rim. The line drawn between them shows
        // how far it is turned.
        if (d.isCircle && d.points.size() >= 2) {
            Point centre = d.points[0], rim = d.points[1];
            double r = std::hypot(rim.x - centre.x, rim.y - centre.y);
            im.circlePath(centre, r, pixelScaleOf(m));
            im.strokePath(m, im.path, true, width, c);
            im.strokePath(m, {centre, rim}, false, width, c);
        } else {
            im.strokePath(m, d.points, d.closed && d.points.size() > 2, width, c);
        }
    }
}

void Renderer::render() { render(stage()); }

void Renderer::render(const Group& root) { renderFrame(root, true); }

// Draws only when the recording, the clear colour, the size or a texture differs from the last
// frame, and tells whether it did.
bool Renderer::renderIfChanged() { return renderFrame(stage(), false); }

// Makes the next renderIfChanged draw even if the recording is identical, for example after the
// output's content was lost.
void Renderer::invalidate() { impl_->texturesChanged = true; }

void Renderer::setQuadCopies(bool on) { impl_->copyQuads = on && !accelerated_; }

// The order matters: the atlas is reset and old textures dropped before anything is recorded, the
// size is read anew in case the window was resized, and the target is set before drawTree reads
// its size.
bool Renderer::renderFrame(const Group& root, bool always) {
    Impl& im = *impl_;
    im.frame++;
    im.resetAtlasIfFull();
    if (im.frame % 60 == 0) im.evict();
    updateOutputSize();
    SDL_SetRenderTarget(renderer_, nullptr);
    drawTree(root, ppu_, ox_, oy_);
    im.rec.clear = clear_;
    im.rec.w = outW_;
    im.rec.h = outH_;
    // Nothing has reached SDL's drawing yet, so leaving here keeps the last frame on the output.
    // The unused recording is discarded by the next begin().
    if (!always && !im.texturesChanged && im.rec.sameAs(im.shown)) return false;
    im.stats = {};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, channel(clear_.r), channel(clear_.g), channel(clear_.b), channel(clear_.a));
    SDL_RenderClear(renderer_);
    im.execute();
    // SDL may hold drawing commands back. Without a window, readPixel looks straight into the
    // surface's memory, so they must be carried out by now.
    SDL_RenderFlush(renderer_);
    // The frame just drawn becomes the one to compare with, and the older one's vectors are reused
    // for the next recording.
    std::swap(im.rec, im.shown);
    im.texturesChanged = false;
    stats_ = im.stats;
    framesRendered_++;
    return true;
}

void Renderer::present() {
    if (window_) SDL_RenderPresent(renderer_);
}

Color Renderer::readPixel(int px, int py) const {
    // Positions outside the output read as transparent black instead of touching memory beyond the
    // surface.
    if (px < 0 || py < 0 || px >= outW_ || py >= outH_) return {0, 0, 0, 0};
    Uint8 r = 0, g = 0, b = 0, a = 0;
    if (surface_) {
        // Rows are found by pitch, in bytes, because they can be longer than the visible pixels.
        const Uint8* row = static_cast<const Uint8*>(surface_->pixels) + py * surface_->pitch;
        Uint32 v = reinterpret_cast<const Uint32*>(row)[px];
        SDL_GetRGBA(v, surface_->format, &r, &g, &b, &a);
    } else {
        Uint32 v = 0;
        SDL_Rect rect{px, py, 1, 1};
        if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, &v, 4) != 0) return {0, 0, 0, 0};
        // The value was asked for as ARGB8888, so alpha is in the highest byte and blue in the
        // lowest.
        a = static_cast<Uint8>(v >> 24);
        r = static_cast<Uint8>(v >> 16);
        g = static_cast<Uint8>(v >> 8);
        b = static_cast<Uint8>(v);
    }
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

Color Renderer::readContentPixel(Point content) const {
    Point p = contentToPixel(content);
    // Rounding down keeps -0.5 outside the output as -1; a bare cast would turn it into pixel 0.
    return readPixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

// Draws the stage, or one object when given, into a temporary texture and reads it back. The
// caller frees the returned surface. `shown` is left alone, so renderIfChanged still compares with
// what the output last displayed.
SDL_Surface* Renderer::drawToSurface(const DisplayObject* object, int w, int h, double ppu, double ox, double oy,
                                     Color background) {
    Impl& im = *impl_;
    im.frame++;
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        log::warn(std::string("display: cannot draw off-screen: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, channel(background.r), channel(background.g), channel(background.b),
                           channel(background.a));
    SDL_RenderClear(renderer_);
    // The counters are put back after drawing, so off-screen work does not appear in the
    // statistics.
    FrameStats keep = im.stats;
    if (!object) {
        drawTree(stage(), ppu, ox, oy);
    } else {
        Affine base{ppu, 0, 0, ppu, ox, oy};
        if (object->parent()) base = base * object->parent()->contentTransform();
        // Comes after the target is set, so the recording is trimmed to the texture's size and not
        // to the window's.
        im.begin();
        im.drawNode(*object, base, 1);
    }
    im.execute();
    im.stats = keep;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // Reads from the current target, so this has to happen before the previous one is restored and
    // the texture destroyed.
    if (out && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
        log::warn(std::string("display: cannot read the drawing back: ") + SDL_GetError());
        SDL_FreeSurface(out);
        out = nullptr;
    }
    SDL_SetRenderTarget(renderer_, previous);
    SDL_DestroyTexture(target);
    return out;
}

std::shared_ptr<Image> Renderer::captureScreen(Group* parent) {
    updateOutputSize();
    SDL_Surface* s = drawToSurface(nullptr, outW_, outH_, ppu_, ox_, oy_, clear_);
    if (!s) return nullptr;
    // The image cache takes the surface over. The pixel scale makes the picture its original size:
    // 800 pixels at 2 a unit are 400 units wide.
    std::string key = images::add(s, "capture", ppu_);
    auto img = newImageFromKey(parent, key, outW_ / ppu_, outH_ / ppu_);
    if (!img) return nullptr;
    img->anchorX = img->anchorY = 0.5;
    // The middle of the whole output including its margins, so the captured picture lies exactly
    // over what it shows.
    Point centre = pixelToContent({outW_ / 2.0, outH_ / 2.0});
    img->x = centre.x;
    img->y = centre.y;
    // The key is copied into the hook, which lets the cached pixels go once the image is removed.
    img->addRemoveHook([key] { images::release(key); });
    return img;
}

bool Renderer::saveScreen(const std::filesystem::path& file) {
    updateOutputSize();
    SDL_Surface* s = drawToSurface(nullptr, outW_, outH_, ppu_, ox_, oy_, clear_);
    if (!s) return false;
    bool ok = saveSurface(s, file);
    SDL_FreeSurface(s);
    return ok;
}

bool Renderer::saveObject(const DisplayObject& object, const std::filesystem::path& file, Color background) {
    Bounds b = object.contentBounds();
    // The small subtraction absorbs rounding noise, so a width of 100.0000001 pixels does not
    // become 101.
    int w = static_cast<int>(std::ceil(b.width() * ppu_ - 1e-6)), h = static_cast<int>(std::ceil(b.height() * ppu_ - 1e-6));
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        log::warn("display: nothing to save in " + file.string());
        return false;
    }
    // The offset moves the object's upper left corner to pixel 0,0: with xMin = 50 and 2 pixels a
    // unit it is -100, and 50 x 2 - 100 = 0.
    SDL_Surface* s = drawToSurface(&object, w, h, ppu_, -b.xMin * ppu_, -b.yMin * ppu_, background);
    if (!s) return false;
    bool ok = saveSurface(s, file);
    SDL_FreeSurface(s);
    return ok;
}

// An estimate at 4 bytes a pixel, from the picture sizes in the three maps that own textures. The
// shared text atlas is not included.
std::size_t Renderer::textureMemoryUsed() const {
    std::size_t bytes = 0;
    for (auto* m : {&impl_->files, &impl_->derived})
        for (auto& [k, t] : *m) bytes += static_cast<std::size_t>(t.w) * t.h * 4;
    for (auto& [k, t] : impl_->objects) bytes += static_cast<std::size_t>(t.w) * t.h * 4;
    return bytes;
}

// The newest live renderer, or nullptr when there is none. The pointer is borrowed and ends with
// the renderer's owner.
Renderer* renderer() { return liveRenderers().empty() ? nullptr : liveRenderers().back(); }

} // namespace platform::display
