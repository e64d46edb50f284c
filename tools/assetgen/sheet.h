// Sprite sheets: drawing the frames, packing them, writing the images, masks, descriptors and shape data.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sprite.h"

namespace assetgen {

struct SheetSpec {
    std::string id;         // contact sheet name, e.g. "menu"
    std::string imagePath;  // inside the resource directory, e.g. "images/menu.png"
    std::string ns;         // C++ namespace of the descriptor, e.g. "images::menu"
    std::string header;     // include path of the descriptor header, e.g. "images/menu.h"
    std::string source;     // generated descriptor source, e.g. "images/menu.cpp"
    std::vector<Sprite> sprites;
    std::string physicsModule;                               // e.g. "objectsPhysics"; empty for none
    std::function<bool(const std::string&)> hasPhysics;      // frames with shape data (all when unset)
    bool masks = false;                                      // write "images/masks/<frame>.png"
    std::vector<std::pair<std::string, std::string>> extraMasks;  // frame, path of a further mask file
    std::string about;  // the descriptor header's opening line: what the sheet holds
};

/// Draws, packs and writes one sheet with everything that derives from it.
void buildSheet(SheetSpec& spec);

}  // namespace assetgen
