/*
 * Builds the play's HUD and keeps its stars and target count up to date. create() drops any
 * earlier HUD, picks up the current table and builds the pieces; updateStars() and updateTargets()
 * then work on what it left in one static State. That State holds the table and the display
 * objects weakly, so it never keeps them alive and an update locks them before use. The animations
 * share one tag, by which cleanup() stops them all.
 */
#include "modules/hudClass.h"

#include <algorithm>
#include <array>
#include <string>

#include "appState.h"
#include "config.h"
#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "modules/soundClass.h"
#include "platform/log.h"
#include "platform/time/transition.h"

namespace modules::hudClass {
namespace {

namespace transition = platform::transition;
constexpr const char* kTag = "hudClass";

transition::TransitionOptions timed(double ms) {
    transition::TransitionOptions o;
    o.time = ms;
    o.tag = kTag;
    return o;
}

struct State {
    std::weak_ptr<gameTblClass::GameTbl> table;
    std::weak_ptr<platform::Group> dg;
    std::array<std::weak_ptr<platform::DisplayObject>, 3> starFull;
    std::weak_ptr<platform::Text> targetText;
    bool training = false;
    bool built = false;
    int starsReward = 3;
    int touched = 0;
    transition::TransitionHandle pulse;
};

State& state() {
    static State s;
    return s;
}

// A limit the table does not hold reads as 0, which updateStars() takes as "no such limit" for the
// first time and the second shape entry.
double element(const std::vector<double>& v, std::size_t i) { return i < v.size() ? v[i] : 0; }

} // namespace

std::shared_ptr<platform::Group> create(platform::Group* parent, Options options) {
    // Must come first: it stops animations of the earlier HUD and resets the State that the lines
    // below fill. The table has to exist by now, since updateStars() does nothing without one.
    cleanup();
    State& s = state();
    s.table = gameTblClass::current();
    s.training = options.training;
    s.built = true;
    s.starsReward = 3;
    s.touched = 0;

    const auto screen = config::screen();
    auto dg = platform::newGroup(parent);
    dg->name = "hud";
    s.dg = dg;

    if (!options.training) {
        const auto sheet = imageSheets::menu();
        for (int i = 0; i < 3; ++i) {
            const double x = screen.screenLeft + 32 + 40 * i, y = screen.screenTop + 30;
            // The empty star goes in first and the full one on the same spot, so the full star's
            // flight leaves the empty one behind. The three pairs stand 32, 72 and 112 units from
            // the left edge.
            for (const char* frame : {"star_empty", "star"}) {
                auto star = sheet.frame(dg.get(), frame);
                if (!star) continue;
                star->x = x;
                star->y = y;
                star->xScale = star->yScale = 0.3;
                star->name = std::string(frame) + std::to_string(i + 1);
                if (std::string_view(frame) == "star") s.starFull[i] = star;
            }
        }
    }

    auto target = platform::newCircle(dg.get(), options.targetX, screen.screenTop + iconRow, 18);
    target->name = "targetIcon";
    platform::FillOptions fill;
    fill.repeat = true;
    fill.scaleX = fill.scaleY = appState().textureFillScale * 0.125 / 12;
    if (!target->setFillImage("images/target.jpg", platform::Dir::resource, fill))
        platform::log::debug("hudClass: images/target.jpg is missing");
    target->setStroke({0, 0, 0, 1}, appState().defaultStroke);

    platform::TextOptions o;
    o.text = "0 / 0";
    o.font = appState().font;
    o.fontSize = appState().baseFontSize * 0.9;
    o.x = options.targetX;
    o.y = screen.screenTop + numberRow;
    auto text = platform::newText(dg.get(), o);
    text->name = "targetText";
    s.targetText = text;

    if (appState().screenshotMode) target->isVisible = text->isVisible = false;
    return dg;
}

void updateStars(std::optional<double> seconds) {
    State& s = state();
    auto t = s.table.lock();
    if (!s.built || !t || s.training) return;
    int rating = 3;
    // With time limits 30 and 60, 30 s still rates 3, 45 s and 60 s rate 2, and 61 s rates 1.
    const double time3 = element(t->timeTarget, 0), time2 = element(t->timeTarget, 1);
    const double shape3 = element(t->shapeTarget, 0), shape2 = element(t->shapeTarget, 1);
    const bool byTime = time3 != 0, byShapes = shape2 != 0;
    if (byTime) {
        // Under a time limit, a shape drop's call without seconds ends here; its count is rated at
        // the next call that brings the time.
        if (!seconds) return;
        if (*seconds > time2) rating = 1;
        else if (*seconds > time3) rating = 2;
    }
    if (byShapes) {
        const double count = t->objectCounter;
        const int byCount = count > shape2 ? 1 : count > shape3 ? 2 : 3;
        // While the count is within shape3 the time's rating stands; above it the shapes decide.
        if (!byTime || count > shape3) rating = byCount;
    }
    // Both limits together can give a better result by shapes than the time gave: the stars on screen
    // never come back, so neither does the rating.
    rating = std::min(rating, s.starsReward);
    if (rating == s.starsReward) return;
    // A fall from 3 to 1 sends off stars 2 and 3. The loop needs the old rating as its end, so
    // starsReward is lowered only afterwards.
    for (int star = rating + 1; star <= s.starsReward; ++star) {
        if (auto full = s.starFull[star - 1].lock())
            transition::to(full, {{"y", full->y - 100}, {"xScale", 1.25}, {"yScale", 1.25}, {"alpha", 0}},
                           timed(500));
    }
    SOUND_CLASS.playSfx("swoosh");
    s.starsReward = rating;
}

void updateTargets(int active, int total) {
    State& s = state();
    auto text = s.targetText.lock();
    if (!text) return;
    text->setText(std::to_string(active) + "/" + std::to_string(total));
    if (active != s.touched) {
        // A pulse still running would go on changing the scale set below, so it is stopped before
        // the new one starts.
        transition::cancel(s.pulse);
        text->xScale = text->yScale = 1.2;
        s.pulse = transition::to(text, {{"xScale", 1}, {"yScale", 1}}, timed(250));
    }
    s.touched = active;
}

int starsReward() { return state().starsReward; }

void cleanup() {
    transition::cancelTag(kTag);
    State& s = state();
    s = State{};
}

} // namespace modules::hudClass
