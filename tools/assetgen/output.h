// Writing the generated files: only when their bytes change, so that the build sees no needless edits.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace assetgen {

/// Writes bytes to path (making folders) unless the file already holds exactly these bytes.
void writeIfChanged(const std::string& path, const std::string& bytes);
std::string encodePng(cairo_surface_t* surface);
/// Encodes an image surface as a baseline JPEG (alpha is dropped onto white).
std::string encodeJpeg(cairo_surface_t* surface, int quality = 90);
/// Writes surface as PNG or JPEG by the extension of path.
void writeImage(const std::string& path, cairo_surface_t* surface);
/// path with "@2x" before its extension.
std::string at2x(const std::string& path);

/// The root folders the tool writes into.
struct Roots {
    std::string resources;  // the game's resource directory
    std::string generated;  // generated C++ sources
    std::string contact;    // contact sheets for people to look at
};
const Roots& roots();
void setRoots(Roots r);

}  // namespace assetgen
