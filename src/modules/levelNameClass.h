#pragma once
// The displayed name of a challenge.
#include <string>

namespace modules::levelNameClass {

/// The challenge's name in the current language of appState; its key ("3-41") when the names table
/// has no entry for it.
std::string getLevelName(int level, int challenge);

} // namespace modules::levelNameClass
