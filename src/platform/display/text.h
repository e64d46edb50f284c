#pragma once
// Fonts by name and text layout with SDL_ttf. Every glyph the first face lacks is taken from the first
// fallback face that has it.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/display/displayObject.h"

struct SDL_Surface;

namespace platform::display {

inline constexpr const char* systemFont = "native.systemFont";
inline constexpr const char* systemFontBold = "native.systemFontBold";

/// Registers (or replaces) a font name. Relative paths are taken in the resource directory. False when
/// the main file does not exist; missing fallback files are skipped with a debug log.
bool registerFont(const std::string& name, const std::filesystem::path& path,
                  const std::vector<std::filesystem::path>& fallbackPaths = {});
bool isFontRegistered(const std::string& name);
/// The file of the face `name` draws with: its own, or the system font's for an unknown name; empty when
/// there is none. Names come from code, from the resource font table "fonts/fonts.json" ({"name": {"face":
/// file, "fallbacks": [files]}}, "system" and "systemBold" for the system faces) or from a file
/// "fonts/<name>.ttf".
std::filesystem::path fontFace(const std::string& name);

/// Lines of a text after wrapping, in content units.
struct TextLayout {
    struct Line {
        std::string text;
        double x = 0, width = 0; // x: offset of the line inside the text box (alignment)
    };
    std::vector<Line> lines;
    double width = 0, height = 0, lineHeight = 0;
};
TextLayout layoutText(const TextOptions& options);

/// The text drawn white on transparent (RGBA32), `scale` pixels per content unit; caller frees it.
/// nullptr for an empty text.
SDL_Surface* renderText(const TextOptions& options, double scale = 1);

/// Closes every open font (tests, shutdown).
void closeFonts();

} // namespace platform::display
