#pragma once
// Helpers for the tests that drive the real game through its menus: finding buttons and objects on the
// screen, tapping them, reading the player record on disk, and the screenshot folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button.h"
#include "support/harness.h"

namespace menustest {

inline platform::widgets::Button* findButton(platform::Group& root, const std::string& id) {
    for (const auto& child : root.children()) {
        if (auto* b = dynamic_cast<platform::widgets::Button*>(child.get()); b && b->buttonId() == id) return b;
        if (auto* g = dynamic_cast<platform::Group*>(child.get()))
            if (auto* found = findButton(*g, id)) return found;
    }
    return nullptr;
}

inline platform::DisplayObject* findNamed(platform::Group& root, const std::string& name) {
    for (const auto& child : root.children()) {
        if (child->name == name) return child.get();
        if (auto* g = dynamic_cast<platform::Group*>(child.get()))
            if (auto* found = findNamed(*g, name)) return found;
    }
    return nullptr;
}

inline platform::Point centre(const platform::DisplayObject& o) {
    const auto b = o.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

inline void tapAt(testsupport::Harness& h, const platform::DisplayObject& o) {
    const auto c = centre(o);
    h.tap(c.x, c.y);
}

/// Taps the button with this id on the current screen (its overlay first); fails the test when absent.
inline void press(testsupport::Harness& h, const std::string& id) {
    auto& manager = platform::scenes();
    platform::widgets::Button* b = nullptr;
    if (manager.overlay()) b = findButton(manager.overlay()->view(), id);
    if (!b && manager.current()) b = findButton(manager.current()->view(), id);
    ASSERT_NE(b, nullptr) << "no button " << id;
    tapAt(h, *b);
}

inline std::string currentScene() { return platform::scenes().currentName(); }
inline std::string overlayName() {
    auto* o = platform::scenes().overlay();
    return o ? o->name() : "";
}

/// The player record as it is on disk.
inline nlohmann::json recordOnDisk(const testsupport::Harness& h) {
    std::ifstream in(h.dir(platform::Dir::documents) / "gameData.json");
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

inline std::filesystem::path shot(const std::string& name) {
    const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "menus";
    std::filesystem::create_directories(dir);
    return dir / (name + ".png");
}

/// Starts the real game and waits until the main menu is in front.
inline void startAtMenu(testsupport::Harness& h) {
    h.startGame();
    h.stepMs(500);
    ASSERT_EQ(currentScene(), "scenes.menuScene");
}

} // namespace menustest
