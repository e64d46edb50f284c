/*
 * Keeps a mutex-guarded map from face name to font path; registering a name again replaces its
 * path, and asking for an unregistered one throws.
 */
#include "fonts.h"

#include <map>
#include <mutex>
#include <stdexcept>

namespace assetgen {

namespace {
std::mutex m;
std::map<std::string, std::string> files;
}  // namespace

void setFontFile(const std::string& name, const std::string& path) {
    std::lock_guard lock(m);
    files[name] = path;
}

std::string fontFile(const std::string& name) {
    std::lock_guard lock(m);
    auto it = files.find(name);
    if (it == files.end()) throw std::runtime_error("no font file given for the face " + name);
    return it->second;
}

}  // namespace assetgen
