/*
 * Finds sheet frames by name and turns them into images, button options or lists of names. make()
 * pairs a loaded sheet with its name lookup in a SheetRef, which the sheet getters return and
 * sheetButton() reads. walkGroups() discovers names by probing such a lookup, and objectFrames()
 * runs it over both object sheets.
 */
#include "modules/imageSheets.h"

#include <string>

#include "images/buttons/buttonSheet.h"
#include "images/game.h"
#include "images/menu.h"
#include "images/objects.h"
#include "images/objects2.h"
#include "platform/log.h"

namespace modules::imageSheets {

std::shared_ptr<platform::Image> SheetRef::frame(platform::Group* parent, std::string_view name, double w,
                                                 double h) const {
    // The ref that objects() returns for an unknown number has neither part, and calling an empty
    // std::function throws, so both are tested first.
    if (!sheet || !frameIndex) {
        platform::log::debug("image sheet missing for frame '" + std::string(name) + "'");
        return nullptr;
    }
    auto index = frameIndex(name);
    if (!index) {
        platform::log::debug("no frame '" + std::string(name) + "' in the sheet");
        return nullptr;
    }
    return platform::newFrameImage(parent, sheet, *index, w, h);
}

namespace {
SheetRef make(const char* path, const ::images::Sheet& sheet, std::optional<int> (*index)(std::string_view)) {
    SheetRef ref;
    ref.sheet = platform::ImageSheet::load(path, platform::Dir::resource, ::images::toDisplay(sheet));
    // The lookup is set whether or not a sheet was loaded, so users of the ref must test the sheet
    // itself.
    ref.frameIndex = index;
    return ref;
}
} // namespace

SheetRef game() { return make(::images::game::imagePath, ::images::game::getSheet(), ::images::game::getFrameIndex); }

SheetRef menu() { return make(::images::menu::imagePath, ::images::menu::getSheet(), ::images::menu::getFrameIndex); }

SheetRef buttons() {
    namespace b = ::images::buttons::buttonSheet;
    return make(b::imagePath, b::getSheet(), b::getFrameIndex);
}

platform::widgets::ButtonOptions sheetButton(std::string id, std::string_view normal, const char* pressed,
                                             std::optional<ButtonStandIn> standIn) {
    const auto sheet = buttons();
    platform::widgets::ButtonOptions o;
    o.id = std::move(id);
    o.sheet = sheet.sheet;
    if (sheet.frameIndex) {
        // Frame 0 stands for "none" here: an unknown name and a null `pressed` both end up as 0.
        o.defaultFrame = sheet.frameIndex(normal).value_or(0);
        o.overFrame = pressed ? sheet.frameIndex(pressed).value_or(0) : 0;
    }
    if (standIn && (!o.sheet || o.defaultFrame == 0)) {
        o.sheet = nullptr;
        o.label = standIn->label;
        o.width = standIn->width;
        o.height = standIn->height;
    }
    return o;
}

SheetRef objects(int number) {
    if (number == 1)
        return make(::images::objects::imagePath, ::images::objects::getSheet(), ::images::objects::getFrameIndex);
    if (number == 2)
        return make(::images::objects2::imagePath, ::images::objects2::getSheet(), ::images::objects2::getFrameIndex);
    return {};
}

std::vector<std::string> walkGroups(const std::function<bool(std::string_view)>& has,
                                    const std::function<int(int)>& group) {
    std::vector<std::string> names;
    int misses = 0;
    // With 1-1, 1-2 and 2-1 present, 1-3 is the first miss, 2-1 clears it, then 2-2 and 3-1 miss
    // in a row and end the walk. `has` must fail at some point or the walk never ends.
    for (int k = 0; misses < 2; ++k) {
        const std::string prefix = std::to_string(group(k)) + "-";
        for (int f = 1;; ++f) {
            std::string name = prefix + std::to_string(f);
            if (!has(name)) {
                ++misses;
                break;
            }
            misses = 0;
            names.push_back(std::move(name));
        }
    }
    return names;
}

std::vector<ObjectFrame> objectFrames(int firstGroup) {
    std::vector<ObjectFrame> out;
    const auto add = [&out](int sheet, std::optional<int> (*index)(std::string_view), const std::function<int(int)>& group) {
        for (auto& name : walkGroups([index](std::string_view n) { return index(n).has_value(); }, group))
            out.push_back({sheet, std::move(name)});
    };
    if (firstGroup >= 1) {
        // The chosen group moves to the front and its usual place is closed up: firstGroup 3 gives
        // 3, 1, 2, 4, 5, so no group is listed twice.
        add(1, ::images::objects::getFrameIndex, [firstGroup](int k) { return k == 0 ? firstGroup : k < firstGroup ? k : k + 1; });
    } else {
        add(1, ::images::objects::getFrameIndex, [](int k) { return k + 1; });
    }
    add(2, ::images::objects2::getFrameIndex, [](int k) { return 99 + k; });
    return out;
}

} // namespace modules::imageSheets
