/*
 * Maps sprite names to special items in one constant table, built on the first data() call; find()
 * returns pointers into that static table, so callers may keep them but must not delete them.
 */
#include "modules/specialItemsData.h"

namespace modules::specialItemsData {

const Table& data() {
    static const Table table{
        {"99-1", {true, "cactus", std::nullopt}},
        {"99-2", {true, "unicorn", std::nullopt}},
        {"99-3", {false, "gravity", "gravity"}},
        {"99-4", {false, "eliminate", "eliminate"}},
        {"99-5", {true, "gumwad", std::nullopt}},
        {"99-6", {false, "nail", "nail"}},
    };
    return table;
}

const SpecialItem* find(std::string_view spriteName) {
    const auto& t = data();
    auto it = t.find(spriteName);
    return it == t.end() ? nullptr : &it->second;
}

} // namespace modules::specialItemsData
