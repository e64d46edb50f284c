// Sprite-sheet descriptors: where each frame lies in a sheet image, and frame numbers by name.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/displayObject.h"

namespace images {

/// A frame in pixels of the plain (1x) image; the source fields are set only for trimmed frames.
struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
    std::optional<int> sourceX, sourceY, sourceWidth, sourceHeight;
};

/// Frames numbered from 1 (frames[0] is frame 1), in the byte order of their names.
struct Sheet {
    std::vector<Frame> frames;
    int sheetContentWidth = 0, sheetContentHeight = 0;
};

/// One row of a generated descriptor table; tables are sorted by name.
struct FrameEntry {
    const char* name;
    int x, y, width, height;
};

Sheet makeSheet(std::span<const FrameEntry> table, int sheetWidth, int sheetHeight, int scale);
/// The 1-based frame number of name, or no value for a name the table does not hold.
std::optional<int> findFrame(std::span<const FrameEntry> table, std::string_view name);
std::vector<std::string> namesOf(std::span<const FrameEntry> table);

/// The same frames in the display layer's form, for platform::ImageSheet::load(imagePath, ...).
platform::SheetDescriptor toDisplay(const Sheet& sheet);

}  // namespace images
