// Menu icons, the main-menu buttons, stars and the lock: "images/menu.png".
// The tables are generated with the art by tools/assetgen.
#pragma once

#include "images/sheet.h"

namespace images::menu {

/// The sheet image, relative to the resource directory; the display takes its "@2x" twin at 1.5x and more.
extern const char* const imagePath;
const ::images::Sheet& getSheet();
/// Frame number (from 1) of name, or no value for a name the sheet does not hold.
std::optional<int> getFrameIndex(std::string_view name);
/// Every frame name, in frame order.
std::vector<std::string> frameNames();

/// The twin describing the double-size image: the same names, doubled coordinates and sheet size.
namespace at2x {
const ::images::Sheet& getSheet();
std::optional<int> getFrameIndex(std::string_view name);
}  // namespace at2x

}  // namespace images::menu
