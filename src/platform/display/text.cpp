/*
 * Turns a font name and text options into wrapped, aligned lines and, on request, an SDL surface.
 * A name leads to a chain of font files, the chain is opened at one pixel size, and each line is
 * split into runs by the face that has the glyph. Measuring and drawing share that split, so
 * widths agree with what is drawn. One static Fonts object holds the registrations and the open
 * faces. Lookups go through ensureDefaults first, which loads the font table and the system faces
 * for the current resource directory.
 */
#include "platform/display/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/files/files.h"
#include "platform/log.h"

namespace platform::display {
namespace {

constexpr const char* dejavuDir = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* cjkFallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// registerFont stores a spec only once its main file was found, so a stored chain has at least one
// entry.
struct FontSpec {
    std::vector<std::filesystem::path> chain; // main face first, then fallbacks
};

struct Fonts {
    std::unordered_map<std::string, FontSpec> specs;
    // Keyed by path and pixel size, so one file has an entry for each size in use. A null value
    // records a failed open, which is not tried again until close() empties the map.
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    // Unknown names already logged. registerFont takes a name out again.
    std::set<std::string> warned;
    std::set<std::string> fromTable;      // names the resource font table registered
    std::optional<std::filesystem::path> tableDir; // the resource directory the table was read from
    ~Fonts() { close(); }
    // Fonts may be closed only while SDL_ttf is running, hence the TTF_WasInit check. The map is
    // emptied either way, while the specs stay, so a later draw opens the files again.
    void close() {
        for (auto& [k, f] : open)
            if (f && TTF_WasInit()) TTF_CloseFont(f);
        open.clear();
    }
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log::warn(std::string("display: SDL_ttf failed to start: ") + TTF_GetError());
        return false;
    }
    return true;
}

std::filesystem::path resolve(const std::filesystem::path& p) {
    return p.is_absolute() ? p : files::directory(Dir::resource) / p;
}

// Keeps the given order, which sets fallback priority. The error_code overload does not throw, so
// a path that cannot be checked counts as not found.
std::vector<std::filesystem::path> existing(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (auto& p : paths) {
        auto r = resolve(p);
        if (std::filesystem::is_regular_file(r, ec)) out.push_back(r);
        else log::debug("display: font file " + r.string() + " not found");
    }
    return out;
}

// The resource font table "fonts/fonts.json": {"name": {"face": file, "fallbacks": [files]}}, files in the
// resource directory; "system" and "systemBold" give the system faces. Names registered in code win.
void readFontTable(Fonts& f) {
    auto file = files::directory(Dir::resource) / "fonts" / "fonts.json";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return;
    std::ifstream in(file);
    // With exceptions switched off, malformed JSON gives a discarded value, which fails the
    // is_object test below and ends in the same warning.
    nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
    if (!table.is_object()) {
        log::warn("display: font table " + file.string() + " is not a JSON object; using the system faces");
        return;
    }
    for (auto& [key, entry] : table.items()) {
        std::string name = key == "system" ? systemFont : key == "systemBold" ? systemFontBold : key;
        // A name in specs but not in fromTable was registered outside the table and is left alone.
        // A name the table itself has set may be replaced by a later key that maps to the same
        // name.
        if (f.specs.count(name) && !f.fromTable.count(name)) continue;
        if (!entry.is_object() || !entry.contains("face") || !entry["face"].is_string()) {
            log::warn("display: font table entry \"" + key + "\" has no face file; skipped");
            continue;
        }
        std::vector<std::filesystem::path> fallbacks;
        if (auto it = entry.find("fallbacks"); it != entry.end() && it->is_array())
            for (auto& fb : *it)
                if (fb.is_string()) fallbacks.emplace_back(fb.get<std::string>());
        // The insert must follow registerFont, which removes the name from fromTable.
        if (registerFont(name, entry["face"].get<std::string>(), fallbacks)) f.fromTable.insert(name);
        else log::warn("display: font \"" + key + "\" of the font table is missing its face file");
    }
}

void ensureDefaults() {
    Fonts& f = fonts();
    auto resources = files::directory(Dir::resource);
    // The table is read once per resource directory. A changed directory drops the names the old
    // table gave and reads the new one.
    if (f.tableDir == resources) return;
    f.tableDir = resources;
    // Erase the specs before clearing the set, since the set is the only record of which names
    // came from the table.
    for (auto& name : f.fromTable) f.specs.erase(name);
    f.fromTable.clear();
    readFontTable(f);
    std::string dir = dejavuDir;
    // Runs after the table, so a system face given there or in code is kept. If the default file
    // is absent too, the name stays unregistered and specFor can return null.
    if (!f.specs.count(systemFont)) registerFont(systemFont, dir + "DejaVuSans.ttf", {cjkFallback});
    if (!f.specs.count(systemFontBold)) registerFont(systemFontBold, dir + "DejaVuSans-Bold.ttf", {cjkFallback});
}

// Tries registered names, then a file in the fonts folder, then the system font. The pointer
// refers into the specs map, so use it before anything registers or erases fonts.
const FontSpec* specFor(const std::string& name) {
    ensureDefaults();
    Fonts& f = fonts();
    std::string key = name.empty() ? systemFont : name;
    if (auto it = f.specs.find(key); it != f.specs.end()) return &it->second;
    // A font file named after the font in the resource fonts folder registers itself.
    std::error_code ec;
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
        auto p = files::directory(Dir::resource) / "fonts" / (key + ext);
        if (std::filesystem::is_regular_file(p, ec)) {
            std::vector<std::filesystem::path> fb;
            // The new font borrows the system font's fallbacks without its main face. Skipping the
            // first entry is valid because a stored chain is not empty.
            if (auto it = f.specs.find(systemFont); it != f.specs.end())
                fb.assign(it->second.chain.begin() + 1, it->second.chain.end());
            registerFont(key, p, fb);
            // The registration puts the name in the map, so the next lookup is answered at the top
            // without touching the disk.
            return &f.specs[key];
        }
    }
    if (f.warned.insert(key).second) log::debug("display: font \"" + key + "\" unknown, using the system font");
    auto it = f.specs.find(systemFont);
    return it == f.specs.end() ? nullptr : &it->second;
}

TTF_Font* openFont(const std::filesystem::path& path, int size) {
    auto key = std::make_pair(path.string(), size);
    Fonts& f = fonts();
    if (auto it = f.open.find(key); it != f.open.end()) return it->second;
    TTF_Font* font = ensureTtf() ? TTF_OpenFont(key.first.c_str(), size) : nullptr;
    if (!font) log::debug("display: cannot open font " + key.first + ": " + TTF_GetError());
    // Failures are stored as well, so a broken file costs one attempt per size instead of one per
    // draw.
    f.open[key] = font;
    return font;
}

std::vector<TTF_Font*> faces(const TextOptions& o, double scale) {
    std::vector<TTF_Font*> out;
    const FontSpec* spec = specFor(o.font);
    if (!spec) return out;
    // Size 16 at scale 1.5 opens at 24 pixels. At scale 0.02 it would round to 0 and is raised to
    // 1.
    int size = std::max(1, static_cast<int>(std::lround(o.fontSize * scale)));
    for (auto& p : spec->chain)
        if (TTF_Font* font = openFont(p, size)) out.push_back(font);
    return out;
}

// Turns UTF-8 into code points. A malformed or cut-off sequence gives U+FFFD and moves on by one
// byte, so the loop always advances.
std::vector<char32_t> decode(const std::string& s) {
    std::vector<char32_t> out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xE4 >> 4 is 14, so three bytes. A stray
        // continuation byte matches no case and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For E4 B8 AD it is 0x0F, leaving 4;
        // the next bytes make that 0x138 and then 0x4E2D.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so E4 41 42 still yields "A" and "B"
        // after the replacement character.
        i += ok ? static_cast<size_t>(len) : 1;
    }
    return out;
}

// The reverse of decode: 0x4E2D becomes E4 B8 AD.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Characters that wrapParagraph lets a line break before and after, without needing a space.
bool isWide(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// The font pointer is borrowed from the cache in Fonts and is invalid after closeFonts.
struct Run {
    TTF_Font* font;
    std::string utf8;
};

// Splits a line into runs of the first face that has each glyph.
std::vector<Run> runsOf(const std::vector<TTF_Font*>& chain, const std::string& line) {
    std::vector<Run> runs;
    for (char32_t cp : decode(line)) {
        // The chain must not be empty. The first face also takes characters that no face provides,
        // as well as spaces and control characters, which are not looked up.
        TTF_Font* font = chain.front();
        if (cp > 0x20) {
            for (TTF_Font* f : chain) {
                if (TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) {
                    font = f;
                    break;
                }
            }
        }
        // Neighbours with the same face share a run. With CJK only in the fallback, "a中b" makes
        // three runs.
        if (runs.empty() || runs.back().font != font) runs.push_back({font, {}});
        encode(cp, runs.back().utf8);
    }
    return runs;
}

double measureLine(const std::vector<TTF_Font*>& chain, const std::string& line) {
    double w = 0;
    for (const Run& r : runsOf(chain, line)) {
        int rw = 0, rh = 0;
        // A run that cannot be sized adds nothing to the width.
        if (TTF_SizeUTF8(r.font, r.utf8.c_str(), &rw, &rh) == 0) w += rw;
    }
    return w;
}

std::vector<std::string> wrapParagraph(const std::vector<TTF_Font*>& chain, const std::string& para, double wrap) {
    if (wrap <= 0) return {para};
    // Tokens: runs of spaces, words, and single wide (CJK) characters, each a break opportunity.
    std::vector<std::pair<std::string, bool>> tokens; // text, is space
    for (char32_t cp : decode(para)) {
        bool space = cp == ' ' || cp == '\t';
        bool wide = isWide(cp);
        // "ab 中文" becomes the tokens "ab", " ", "中" and "文". The last test also starts a new token
        // for a letter that follows a wide character.
        if (tokens.empty() || wide || tokens.back().second != space ||
            (!tokens.back().first.empty() && isWide(decode(tokens.back().first).back())))
            tokens.push_back({{}, space});
        encode(cp, tokens.back().first);
    }
    std::vector<std::string> lines;
    std::string line, pending;
    for (auto& [tok, space] : tokens) {
        if (space) {
            // Spaces wait here until a word joins the same line, so those at the start, at a break
            // or at the end are dropped.
            if (!line.empty()) pending += tok;
            continue;
        }
        std::string candidate = line + pending + tok;
        // An empty line takes the token whatever its width; the loop below then splits it if
        // needed.
        if (line.empty() || measureLine(chain, candidate) <= wrap) {
            line = candidate;
            pending.clear();
        } else {
            lines.push_back(line);
            line = tok;
            pending.clear();
        }
        // A word longer than the wrap width is broken between characters.
        while (measureLine(chain, line) > wrap) {
            auto cps = decode(line);
            std::string head;
            size_t k = 0;
            for (; k < cps.size(); ++k) {
                std::string next = head;
                encode(cps[k], next);
                // The first character is taken even when it is too wide, so each pass uses up at
                // least one.
                if (k > 0 && measureLine(chain, next) > wrap) break;
                head = next;
            }
            // A single character wider than the wrap cannot be split. Without this exit the loop
            // would not end.
            if (k >= cps.size()) break;
            lines.push_back(head);
            std::string rest;
            for (; k < cps.size(); ++k) encode(cps[k], rest);
            line = rest;
        }
    }
    // Pushed even when empty, so a blank paragraph still takes up one line.
    lines.push_back(line);
    return lines;
}

// All results are in pixels at `scale`, and the chain must have been opened for that same scale.
TextLayout layoutWith(const std::vector<TTF_Font*>& chain, const TextOptions& o, double scale) {
    TextLayout out;
    if (chain.empty()) return out;
    out.lineHeight = TTF_FontLineSkip(chain.front());
    double wrap = o.width * scale;
    size_t start = 0;
    const std::string& s = o.text;
    while (true) {
        size_t nl = s.find('\n', start);
        std::string para = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        for (auto& l : wrapParagraph(chain, para, wrap)) out.lines.push_back({l, 0, measureLine(chain, l)});
        if (nl == std::string::npos) break;
        // After a final newline this equals the text size, and substr then gives an empty
        // paragraph: "a\n" has two lines.
        start = nl + 1;
    }
    double longest = 0;
    for (auto& l : out.lines) longest = std::max(longest, l.width);
    // A set width fixes the box even if the lines are shorter; otherwise the longest line decides.
    out.width = wrap > 0 ? wrap : longest;
    out.height = out.lineHeight * static_cast<double>(out.lines.size());
    for (auto& l : out.lines) {
        // In a box of 200 a line of 120 starts at 40 when centred and at 80 when right-aligned.
        // Other align values keep x at 0.
        if (o.align == "center") l.x = (out.width - l.width) / 2;
        else if (o.align == "right") l.x = out.width - l.width;
    }
    return out;
}

} // namespace

bool registerFont(const std::string& name, const std::filesystem::path& path,
                  const std::vector<std::filesystem::path>& fallbackPaths) {
    auto main = existing({path});
    // Nothing has been changed yet, so an earlier registration of the name survives a failed call.
    if (main.empty()) {
        log::debug("display: font \"" + name + "\" not registered: " + resolve(path).string() + " missing");
        return false;
    }
    FontSpec spec;
    spec.chain = main;
    for (auto& p : existing(fallbackPaths)) spec.chain.push_back(p);
    fonts().specs[name] = std::move(spec);
    fonts().warned.erase(name);
    // A name registered here no longer belongs to the table, so a change of resource directory
    // does not erase it.
    fonts().fromTable.erase(name);
    return true;
}

std::filesystem::path fontFace(const std::string& name) {
    const FontSpec* spec = specFor(name);
    return spec && !spec->chain.empty() ? spec->chain.front() : std::filesystem::path{};
}

bool isFontRegistered(const std::string& name) {
    // Loads the table first so its names count. A font known only by its file in the fonts folder
    // is reported after a lookup has registered it.
    ensureDefaults();
    return fonts().specs.count(name) != 0;
}

TextLayout layoutText(const TextOptions& options) { return layoutWith(faces(options, 1), options, 1); }

// Opens the faces at the scaled size and lays the text out again, rather than stretching a
// finished picture.
SDL_Surface* renderText(const TextOptions& options, double scale) {
    auto chain = faces(options, scale);
    if (chain.empty() || options.text.empty()) return nullptr;
    TextLayout layout = layoutWith(chain, options, scale);
    // Rounded up so a fractional edge is not cut. The minimum of 1 matters for a text of only "\n"
    // with no wrap width, whose width is 0.
    int w = std::max(1, static_cast<int>(std::ceil(layout.width)));
    int h = std::max(1, static_cast<int>(std::ceil(layout.height)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    // White at alpha 0, so blended glyph edges stay white.
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const auto& line = layout.lines[i];
        int x = static_cast<int>(std::lround(line.x));
        int y = static_cast<int>(std::lround(layout.lineHeight * static_cast<double>(i)));
        for (const Run& r : runsOf(chain, line.text)) {
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(r.font, r.utf8.c_str(), white);
            // A run that fails to render is left out and x stays put.
            if (!glyphs) continue;
            // Blending keeps what is already drawn where glyph surfaces overlap; a plain copy
            // would erase it with clear pixels.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
            // Baselines line up across faces.
            SDL_Rect dst{x, y + TTF_FontAscent(chain.front()) - TTF_FontAscent(r.font), glyphs->w, glyphs->h};
            // With ascents of 20 for the first face and 24 for this one, the run starts 4 pixels
            // higher. SDL clips whatever lies outside the surface.
            SDL_BlitSurface(glyphs, nullptr, out, &dst);
            // Uses the glyph surface's width, because SDL_BlitSurface overwrites dst with the
            // clipped rectangle.
            x += glyphs->w;
            SDL_FreeSurface(glyphs);
        }
    }
    return out;
}

// Registered names stay, and faces reopen on the next use.
void closeFonts() { fonts().close(); }

} // namespace platform::display
