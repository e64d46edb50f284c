/*
 * Turns name-sorted frame tables into sheets, frame numbers and name lists, and converts a sheet
 * to the display layer's form. Row order ties the results together: row i gives frames[i], frame
 * number i + 1 and the name at index i.
 */
#include "images/sheet.h"

#include <algorithm>
#include <cstring>

namespace images {

Sheet makeSheet(std::span<const FrameEntry> table, int sheetWidth, int sheetHeight, int scale) {
    Sheet s;
    s.sheetContentWidth = sheetWidth * scale;
    s.sheetContentHeight = sheetHeight * scale;
    s.frames.reserve(table.size());
    // With scale 2, a row at x 10 and width 30 becomes x 20 and width 60. The source fields stay
    // empty, so toDisplay leaves these frames untrimmed.
    for (const FrameEntry& e : table)
        s.frames.push_back({e.x * scale, e.y * scale, e.width * scale, e.height * scale, {}, {}, {}, {}});
    return s;
}

std::optional<int> findFrame(std::span<const FrameEntry> table, std::string_view name) {
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const FrameEntry& e, std::string_view n) { return std::string_view(e.name) < n; });
    // The search stops at the first name not below the wanted one, which may be a different name
    // or the end.
    if (it == table.end() || std::string_view(it->name) != name) return std::nullopt;
    return static_cast<int>(it - table.begin()) + 1;
}

std::vector<std::string> namesOf(std::span<const FrameEntry> table) {
    std::vector<std::string> names;
    names.reserve(table.size());
    for (const FrameEntry& e : table) names.emplace_back(e.name);
    return names;
}

platform::SheetDescriptor toDisplay(const Sheet& sheet) {
    platform::SheetDescriptor d;
    d.sheetContentWidth = sheet.sheetContentWidth;
    d.sheetContentHeight = sheet.sheetContentHeight;
    d.frames.reserve(sheet.frames.size());
    for (const Frame& f : sheet.frames) {
        platform::ImageFrame i;
        i.x = f.x;
        i.y = f.y;
        i.width = f.width;
        i.height = f.height;
        // sourceX alone marks a frame as trimmed.
        if (f.sourceX) {
            i.trimmed = true;
            i.sourceX = *f.sourceX;
            i.sourceY = f.sourceY.value_or(0);
            i.sourceWidth = f.sourceWidth.value_or(f.width);
            i.sourceHeight = f.sourceHeight.value_or(f.height);
        }
        d.frames.push_back(i);
    }
    return d;
}

}  // namespace images
