// The font files the drawings use, set once from the command line.
#pragma once

#include <string>

namespace assetgen {

/// Registers a face under a short name ("round", "cjk", "sans", "sansBold").
void setFontFile(const std::string& name, const std::string& path);
/// The file of a registered face; throws for an unknown name.
std::string fontFile(const std::string& name);

}  // namespace assetgen
