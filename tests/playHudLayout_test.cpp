// The top of the play screen over real challenges: the stars, the counters, their icons and the HUD buttons
// lie on the screen, clear of each other and of the queue's boxes, in every scoring mode and queue form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "modules/countdownTimer.h"
#include "modules/gameTblClass.h"
#include "modules/stackQueue.h"
#include <SDL.h>

#include "platform/display/displayObject.h"
#include "platform/display/text.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"
#include "support/harness.h"

namespace {

using platform::Bounds;
namespace tbl = modules::gameTblClass;

struct Part {
    std::string name;
    Bounds bounds;
    bool text = false;
};

// True when the two boxes share more than `rim` units each way (a picture's soft transparent edge).
bool overlap(const Bounds& a, const Bounds& b, double rim = 0) {
    return std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin) > rim &&
           std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin) > rim;
}

// Parts drawn over each other on purpose: a full star over its empty one, the mode icon's frame over its door.
std::string layer(const std::string& name) {
    auto k = name.find("_empty");
    return k == std::string::npos ? name : name.substr(0, k) + name.substr(k + 6);
}

// Where a text's glyphs are drawn: its bounds cut to the pixels its letters cover.
Bounds inkBounds(const platform::Text& t) {
    const Bounds b = t.contentBounds();
    SDL_Surface* s = platform::display::renderText(t.options());
    if (!s) return b;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3] > 32) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    const double sx = b.width() / s->w, sy = b.height() / s->h;
    const Bounds ink{b.xMin + x0 * sx, b.yMin + y0 * sy, b.xMin + (x1 + 1) * sx, b.yMin + (y1 + 1) * sy};
    SDL_FreeSurface(s);
    return x1 < 0 ? b : ink;
}

bool shown(const platform::DisplayObject& o) {
    for (const platform::DisplayObject* p = &o; p; p = p->parent())
        if (!p->isVisible || p->alpha == 0) return false;
    return true;
}

// The drawn parts of the HUD: everything in the play's root group and the HUD group but the stage, the
// queue, the shapes, the countdown and the power-up message.
std::vector<Part> hudParts(const tbl::GameTbl& t, const platform::Group& view) {
    const auto timer = t.timerText.lock();
    std::vector<const platform::DisplayObject*> skip{t.stage.get()};
    if (t.stackQueue) skip.push_back(t.stackQueue->dg.get());
    if (t.countDown) skip.push_back(t.countDown->group().get());
    for (auto& [key, o] : t.object) skip.push_back(o.get());
    std::vector<Part> parts;
    auto collect = [&](const platform::Group& g, auto& self) -> void {
        for (auto& c : g.children()) {
            if (std::find(skip.begin(), skip.end(), c.get()) != skip.end() || !shown(*c)) continue;
            if (c->name == "messageText" || c->name == "messageBg") continue;
            auto sub = std::dynamic_pointer_cast<platform::Group>(c);
            if (sub && (sub->name == "hud" || sub == timer)) self(*sub, self);
            else if (auto text = std::dynamic_pointer_cast<platform::Text>(c)) parts.push_back({c->name, inkBounds(*text), true});
            else parts.push_back({c->name.empty() ? "unnamed" : c->name, c->contentBounds()});
        }
    };
    collect(*t.dg, collect);
    for (auto& c : view.children())
        if (auto g = std::dynamic_pointer_cast<platform::Group>(c); g && g->name == "hud") collect(*g, collect);
    return parts;
}

struct Case {
    int level, challenge;
    const char* what;
};

class PlayHudLayout : public ::testing::TestWithParam<Case> {};

TEST_P(PlayHudLayout, TheTopOfThePlayIsClearOfTheQueueAndOfItself) {
    const Case c = GetParam();
    testsupport::Harness h;
    h.startGame();
    h.stepMs(300);
    auto p = std::make_shared<scenes::ChallengeParams>();
    p->level = c.level;
    p->challenge = c.challenge;
    platform::scenes().gotoScene(scenes::challengeSceneName, {platform::SceneEffect::none, 0, p});
    h.stepMs(4000); // through the intro: the doors open, the clock runs
    auto* scene = platform::scenes().find(scenes::challengeSceneName);
    ASSERT_TRUE(scene);
    auto t = tbl::current();
    ASSERT_TRUE(t && t->stackQueue);

    const auto screen = platform::display::stage().contentBounds();
    std::vector<Part> boxes;
    for (auto& f : t->stackQueue->container) boxes.push_back({"box", f->contentBounds()});
    ASSERT_FALSE(boxes.empty());
    const auto parts = hudParts(*t, scene->view());
    ASSERT_GE(parts.size(), 6u) << "stars, buttons, counters and icons";
    for (size_t i = 0; i < parts.size(); ++i) {
        const Bounds& b = parts[i].bounds;
        SCOPED_TRACE(parts[i].name);
        EXPECT_GE(b.yMin, screen.yMin);
        EXPECT_GE(b.xMin, screen.xMin);
        EXPECT_LE(b.xMax, screen.xMax);
        for (const Part& box : boxes)
            EXPECT_FALSE(overlap(b, box.bounds, parts[i].text ? 0 : 4)) << "under a queue box";
        if (parts[i].name == "objectTextBg") continue; // the backing lies under the numbers
        for (size_t j = i + 1; j < parts.size(); ++j) {
            if (parts[j].name == "objectTextBg" || layer(parts[i].name) == layer(parts[j].name)) continue;
            EXPECT_FALSE(overlap(b, parts[j].bounds)) << "over " << parts[j].name;
        }
    }
    const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "hud";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h.screenshot(dir / (std::to_string(c.level) + "-" + std::to_string(c.challenge) + ".png")));
}

INSTANTIATE_TEST_SUITE_P(Challenges, PlayHudLayout,
                         ::testing::Values(Case{1, 1, "three boxes, rated by shapes"},
                                           Case{1, 5, "five boxes, rated by time"},
                                           Case{2, 16, "five boxes, both limits"},
                                           Case{3, 8, "an upright queue in the world, both limits"}),
                         [](const auto& info) {
                             return std::to_string(info.param.level) + "_" + std::to_string(info.param.challenge);
                         });

} // namespace
