// The lower half of the opening, level-complete and pause cards in every language, scored by time and by shapes,
// with a best result on record: the star row's limit marks, the best line, the result line, the buttons
// and the "level p-c" label each keep clear of the others and stay on the card. Screenshots of each go
// into the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/dataSave.h"
#include "modules/gameOver.h"
#include "modules/gameTblClass.h"
#include "platform/display/displayObject.h"
#include "platform/scene/scene.h"
#include "scenes/challengeScene.h"
#include "scenes/overlays/challengeOpeningOverlay.h"
#include "scenes/overlays/levelCompleteOverlay.h"
#include "scenes/overlays/pauseChallengeOverlay.h"
#include "support/harness.h"

namespace {

namespace ov = scenes::overlays;
using platform::Bounds;

// An empty scene that start() registers as "scenes.menuScene" before the game starts, so what lies
// under a card adds nothing of its own.
class Backdrop : public platform::Scene {};

// A snapshot: the box is copied when collect() runs, so a piece that moves or fades afterwards
// needs a new call to pieces().
struct Piece {
    std::string name;
    Bounds box;
};

// Every named piece of the card, the star row's stars and limit marks among them.
void collect(const platform::Group& g, std::vector<Piece>& out, bool inRow = false) {
    for (const auto& c : g.children()) {
        // An invisible child is dropped together with whatever lies under it, so pieces have to be
        // collected once the card has finished appearing.
        if (!c || !c->isVisible) continue;
        const bool row = c->name == "starRow";
        // The row itself gives no piece, since its box would span the stars, the marks and the
        // gaps between them. Its children are taken one by one instead. The cast relies on the
        // name "starRow" belonging to a group.
        if (row) {
            collect(static_cast<const platform::Group&>(*c), out, true);
            continue;
        }
        if (inRow) {
            // The row's pieces: stars and marks; the marks' icons stand with their texts.
            out.push_back({c->name, c->contentBounds()});
            continue;
        }
        // Unnamed children are skipped here, though not inside the star row, which is handled
        // above. Other groups count as one box and are not entered. "card" is not a piece either,
        // but the line after next descends into it; "blocker" and "touchArea" are left out so that
        // no line is compared with them.
        if (!c->name.empty() && c->name != "card" && c->name != "blocker" && c->name != "touchArea")
            out.push_back({c->name, c->contentBounds()});
        if (c->name == "card") collect(static_cast<const platform::Group&>(*c), out);
    }
}

// True when the boxes come closer than `gap` on both axes at once. With a gap of 4, a box ending
// at x 10 and one starting at 13 are too close (13 < 14), while one starting at 14 is clear (14 <
// 14 fails).
bool overlap(const Bounds& a, const Bounds& b, double gap) {
    return a.xMin < b.xMax + gap && b.xMin < a.xMax + gap && a.yMin < b.yMax + gap && b.yMin < a.yMax + gap;
}

// Compares the pieces listed in `names` with the other pieces collected, not just with each other.
// A name that matches no piece adds no check, so one list can serve forms of the card that show
// different lines.
void expectClear(const std::vector<Piece>& pieces, const std::vector<std::string>& names, const Bounds& card) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto& a = pieces[i];
        bool mine = false;
        for (const auto& n : names) mine = mine || a.name == n;
        if (!mine) continue;
        // Ten units stay free at either side of the card and eight at its bottom edge.
        EXPECT_GE(a.box.xMin, card.xMin + 10) << a.name << " leaves the card";
        EXPECT_LE(a.box.xMax, card.xMax - 10) << a.name << " leaves the card";
        EXPECT_LE(a.box.yMax, card.yMax - 8) << a.name << " leaves the card";
        for (size_t j = 0; j < pieces.size(); ++j) {
            const auto& b = pieces[j];
            if (i == j || b.name == "winPicture" || b.name == "share" || b.name == "title") continue;
            // rfind with position 0 matches at the start of the name only, so this is a prefix
            // test: stars may stand close to one another.
            if (b.name.rfind("star", 0) == 0 && a.name.rfind("star", 0) == 0) continue;
            // A limit mark stands on its own icon.
            if (a.name.rfind("mark", 0) == 0 && b.name.rfind("mark", 0) == 0 && a.name.back() == b.name.back()) continue;
            EXPECT_FALSE(overlap(a.box, b.box, 4))
                << a.name << " [" << a.box.xMin << ".." << a.box.xMax << " x " << a.box.yMin << ".." << a.box.yMax
                << "] runs into " << b.name << " [" << b.box.xMin << ".." << b.box.xMax << " x " << b.box.yMin
                << ".." << b.box.yMax << "]";
        }
    }
}

// What a challenge is rated by. Each pair holds the limit for three stars first, then the one for
// two; {0, 0} means that measure is not rated.
struct Form {
    const char* name;
    std::vector<double> shapeTarget, timeTarget;
};

// The parameter is the device language. A test that covers several forms calls start() and
// TearDown() itself for each of them, so every form gets its own game.
class CardLayout : public ::testing::TestWithParam<const char*> {
protected:
    void start(const Form& form) {
        h = std::make_unique<testsupport::Harness>(testsupport::Harness::Options{{"--device-language", GetParam()}});
        testsupport::Harness::registerScene<Backdrop>("scenes.menuScene");
        h->startGame();
        h->stepMs(600);
        // Discarding first makes sure the limits below go into a table that holds nothing left by
        // the start-up. No challenge is built; the cards read what is set here.
        modules::gameTblClass::discard();
        auto t = modules::gameTblClass::current();
        t->shapeTarget = form.shapeTarget;
        t->timeTarget = form.timeTarget;
        t->levelName = "The Wobbly Bridge";
        // Level 1, challenge 3 must match the level and challenge in the tests' overlay
        // parameters, or the best result would belong to another card.
        auto* play = modules::dataSave::playData(1, 3);
        ASSERT_NE(play, nullptr);
        (*play)["bestStars"] = 2;
        (*play)["rawTime"] = 75.3;
        (*play)["bestShapes"] = 12;
    }
    // Runs by hand between forms and once more from the framework, so it must bear being repeated.
    // Resetting `h` here also matters for start(): assigning a new harness would otherwise
    // construct it while the previous one is still alive.
    void TearDown() override {
        modules::gameTblClass::discard();
        h.reset();
    }
    // Returns the pieces and hands back the card's own bounds through `card`. Without an overlay
    // the list is empty and `card` stays as the caller passed it.
    std::vector<Piece> pieces(Bounds& card) {
        std::vector<Piece> out;
        auto* o = platform::scenes().overlay();
        if (!o) return out;
        for (const auto& c : o->view().children())
            if (c->name == "card") card = c->contentBounds();
        collect(o->view(), out);
        return out;
    }
    void shot(const std::string& name) {
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "cards";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(h->screenshot(dir / (name + "-" + GetParam() + ".png")));
    }
    std::unique_ptr<testsupport::Harness> h;
};

// PauseCardKeepsItsLinesClear picks forms[2], so "both" has to stay third.
const Form forms[] = {{"time", {0, 0}, {30, 60}}, {"shapes", {3, 5}, {0, 0}}, {"both", {3, 5}, {30, 60}}};

TEST_P(CardLayout, OpeningCardKeepsItsLinesClear) {
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        start(form);
        auto p = std::make_shared<ov::OpeningParams>();
        p->level = 1;
        p->challenge = 3;
        platform::scenes().showOverlay(ov::challengeOpeningOverlayName, {platform::SceneEffect::fade, 250, p, true});
        // Longer than the 250 ms fade, so the boxes are measured at rest.
        h->stepMs(300);
        Bounds card;
        const auto all = pieces(card);
        expectClear(all, {"bestLine", "levelLabel"}, card);
        shot(std::string("layout-opening-") + form.name);
        TearDown();
    }
}

TEST_P(CardLayout, LevelCompleteCardKeepsItsLinesClear) {
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        start(form);
        // Taken before the card opens, so the card cannot be in the picture.
        ASSERT_TRUE(modules::gameOver::saveWinScreenshot());
        auto p = std::make_shared<scenes::ChallengeParams>();
        p->level = 1;
        p->challenge = 3;
        p->starsReward = 2;
        p->objectsUsed = 12;
        p->timeUsed = 75.9;
        platform::scenes().showOverlay(ov::levelCompleteOverlayName, {platform::SceneEffect::fade, 250, p, true});
        // Far longer than the fade: lines that appear late are invisible until then, and collect()
        // would pass them over.
        h->stepMs(3000);
        Bounds card;
        const auto all = pieces(card);
        expectClear(all, {"bestLine", "resultLine", "levelLabel", "mark2", "mark3", "markIcon"}, card);
        shot(std::string("layout-level-complete-") + form.name);
        TearDown();
    }
}

TEST_P(CardLayout, PauseCardKeepsItsLinesClear) {
    start(forms[2]);
    auto p = std::make_shared<scenes::ChallengeParams>();
    p->level = 1;
    p->challenge = 3;
    p->onResume = [] {};
    platform::scenes().showOverlay(ov::pauseChallengeOverlayName, {platform::SceneEffect::fade, 250, p, true});
    h->stepMs(300);
    Bounds card;
    const auto all = pieces(card);
    expectClear(all, {"bestLine", "levelLabel", "sensitivityCaption", "sensitivityLow", "sensitivityHigh"}, card);
    shot("layout-pause");
}

INSTANTIATE_TEST_SUITE_P(Languages, CardLayout,
                         ::testing::Values("en", "de", "fr", "it", "es", "ja", "zh-Hans", "ko", "pt"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter's name, so "zh-Hans" becomes "zh_Hans".
                             std::string s = i.param;
                             for (auto& ch : s)
                                 if (ch == '-') ch = '_';
                             return s;
                         });

} // namespace
