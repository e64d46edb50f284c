/*
 * Shows a challenge's card and closes it on a touch or, on a card without a demo panel, also after
 * a delay. The card is built in create; enter then starts the closing timer or slides in the
 * panel. A panel builder measures its texts, lays out its pieces and fills State with `round`,
 * which plays the demo and schedules itself again, and `flyOut`, which sends pieces towards the
 * HUD. Closing happens once and ends in the caller's callback. Touch and closing-timer callbacks
 * hold State weakly, but the loops hold its plain address, so they must be cancelled before State
 * goes.
 */
#include "scenes/overlays/challengeOpeningOverlay.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appState.h"
#include "config.h"
#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "platform/time/easing.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"
#include "scenes/overlays/cardPieces.h"

namespace scenes::overlays {

// The choice also decides how the card ends: with `none` it closes by itself after a while, while
// a card with a panel waits for a touch.
DemoPanel demoPanelFor(int level, int challenge, bool training) {
    if (training || level != 1) return DemoPanel::none;
    switch (challenge) {
    case 2: return DemoPanel::shapeCounter;
    case 4: return DemoPanel::targets;
    case 5: return DemoPanel::playClock;
    default: return DemoPanel::none;
    }
}

namespace {

namespace cp = cardPieces;
using platform::Group;
using platform::Image;
using platform::Point;
using platform::transition::TransitionOptions;

constexpr double plainFadeMs = 200;
constexpr double panelFadeMs = 1000;
// Counted from the same moment as the 800 ms flights, so the callback comes 100 ms after they are
// due to end.
constexpr double panelCallbackMs = 900;
// x and y are the panel's centre: at rest it covers 120 to 520 across and 280 to 520 down.
constexpr double panelX = 320, panelY = 400, panelW = 400, panelH = 240;
constexpr double panelSlide = 600;  // the panel comes in from this far to the right
constexpr double cardDrop = 250;    // the card moves down this far to make room above it
// Both the panel's layout and putBack use this scale, so a star returns at the size it started
// with.
constexpr double starScale = 0.36;
constexpr double topTextWidth = 300;  // the X sign takes the corner
constexpr platform::Color white{1, 1, 1, 1};
constexpr platform::Color black{0, 0, 0, 1};
constexpr platform::Color coveredGreen{102 / 255.0f, 204 / 255.0f, 68 / 255.0f, 1};
constexpr platform::Color coveredTint{233 / 255.0f, 1, 233 / 255.0f, 1};

TransitionOptions over(double ms, double delay = 0, platform::easing::Easing easing = platform::easing::linear) {
    TransitionOptions o;
    o.time = ms;
    o.delay = delay;
    o.easing = std::move(easing);
    return o;
}

// What lives from the card's entry to its exit. Every timer and tween of `loops` captures this state by
// address: the exit (and the state's end) cancels them all.
struct State {
    bool closed = false;
    // While false, touches are swallowed without closing the card. A card with a panel sets it
    // only when the panel has finished sliding in.
    bool listening = false;
    // Started only on a card without a panel.
    platform::timer::TimerHandle autoClose;
    cp::Loops loops;               // the panel's entry and its demo loop
    std::function<void()> round;   // one round of the demo loop; it schedules the next itself
    std::function<void()> flyOut;  // sends the panel's pieces to the HUD; empty on a card without a panel
};

std::shared_ptr<platform::Text> whiteText(Group* parent, const std::string& s, double x, double y, double size) {
    platform::TextOptions o;
    o.text = s;
    o.x = x;
    o.y = y;
    o.font = appState().font;
    o.fontSize = size;
    o.align = "center";
    auto t = platform::newText(parent, o);
    t->setFillColor(white);
    return t;
}

/// The panel's texts (key, size factor) stacked from its top, white, wrapped at 380 (the top one clear of
/// the corner). Where they would leave less than `room` under them, they shrink together in steps of
/// 0.04. Returns their bottom.
double panelTexts(Group* panel, std::initializer_list<std::pair<const char*, double>> keys, double room) {
    const double font = appState().currentFontSize;
    // With a panel 240 high the texts start at -108 and must end by 110 - room: a row 72 high
    // leaves them 146 units.
    const double top = -panelH / 2 + 12, limit = panelH / 2 - 10 - room;
    std::vector<std::pair<std::shared_ptr<platform::Text>, double>> texts;
    for (const auto& [key, size] : keys) {
        platform::TextOptions o;
        o.text = modules::languages::getText(key);
        o.font = appState().font;
        o.fontSize = size * font;
        o.align = "center";
        auto t = platform::newText(panel, o);
        // The top text keeps clear of the X sign in the corner; the others use the panel's width.
        const double wrap = texts.empty() ? topTextWidth : 380;
        // The top text gets a wrap width only when it is wider than 300; the ones below always get
        // 380.
        if (!texts.empty() || t->width() > wrap) t->setWrapWidth(wrap);
        t->setFillColor(white);
        t->name = key;
        texts.emplace_back(t, size);
    }
    // Measured afresh after each step, since a smaller font can also change how the texts wrap.
    auto height = [&] {
        double h = 0;
        for (const auto& [t, size] : texts) h += t->height();
        return h;
    };
    // The sizes are always taken from the base font, so the texts keep their proportions and
    // rounding does not build up. The loop ends at factor 0.48 at the latest, and the texts may
    // then still pass the limit; rowCentre copes with that.
    for (double factor = 1; top + height() > limit && factor > 0.5;) {
        factor -= 0.04;
        for (auto& [t, size] : texts) t->setFont(appState().font, size * font * factor);
    }
    double y = top;
    for (auto& [t, size] : texts) {
        // A text's y is its centre, hence half its height before it and the full height to reach
        // the next one.
        t->y = y + t->height() / 2;
        y += t->height();
    }
    return y;
}

/// Where a demo row `height` high is centred: in the room the texts left, or as high as fits.
double rowCentre(double textsBottom, double height) {
    const double bottom = panelH / 2 - 10;
    // For a row 72 high, texts ending at 20 give a top of 24 and a centre of 67. Texts ending at
    // 60 would push the row out of the panel, so the top is held at 38 and the centre at 74, even
    // though the row then overlaps the texts.
    const double top = std::min(textsBottom + 4, bottom - height);
    return (top + bottom) / 2;
}

/// Moves `obj` to the front of `view`, keeping where it stands on the screen.
void lift(Group& view, const std::shared_ptr<platform::DisplayObject>& obj) {
    const Group* parent = obj->parent();
    if (!parent) return;
    // Read before the insert, because afterwards the old parent's frame no longer applies. A piece
    // at (-105, 20) in a panel at (320, 400) stands at (215, 420) on the screen, and its x and y
    // become that point in the view's frame. Its scale is not converted.
    const Point at = parent->localToContent({obj->x, obj->y});
    view.insert(obj);
    const Point local = view.contentToLocal(at);
    obj->x = local.x;
    obj->y = local.y;
}

/// The HUD piece `name` of the play under the card, where the play shows one.
std::shared_ptr<platform::DisplayObject> hudPiece(const platform::Group& g, const std::string& name) {
    // Searches depth first and returns the first match. A group is compared by its own name before
    // its children are searched.
    for (const auto& c : g.children()) {
        if (!c) continue;
        if (c->name == name) return c;
        if (auto sub = std::dynamic_pointer_cast<Group>(c))
            if (auto found = hudPiece(*sub, name)) return found;
    }
    return nullptr;
}

/// Where the fly-outs aim: the play's own HUD piece `name` when it shows one, else the HUD's place
/// (x, y below the screen top).
Point hudPlace(const std::string& name, double x, double y) {
    // Looked up when the pieces fly rather than when the panel is built, so the target is where
    // the HUD piece stands at that moment. The result is in content coordinates, which flyTo turns
    // into the view's own.
    if (auto* play = platform::scenes().current())
        if (auto piece = hudPiece(play->view(), name); piece && piece->parent())
            return piece->parent()->localToContent({piece->x, piece->y});
    return {x, config::screen().screenTop + y};
}

/// Flies a piece of the panel to `to` over 800 ms. Out of the card's lists: exit lets it run.
void flyTo(const std::weak_ptr<Group>& view, const std::shared_ptr<platform::DisplayObject>& obj, Point to,
           double scale) {
    auto v = view.lock();
    if (!v || !obj) return;
    // The piece has to belong to the view first: the target below is given in the view's frame,
    // and a piece still in the panel would read it in the panel's.
    lift(*v, obj);
    const Point local = v->contentToLocal(to);
    platform::transition::to(obj, {{"x", local.x}, {"y", local.y}, {"xScale", scale}, {"yScale", scale}},
                             over(800));
}

/// Three full stars over empty ones, side by side from (x, y).
struct Stars {
    std::array<std::shared_ptr<Image>, 3> empty{}, full{};
    // The home places in the panel's frame, from which a star that has flown off is restored.
    std::array<Point, 3> place{};
};

Stars panelStars(Group* panel, double x, double y) {
    Stars s;
    const auto menu = modules::imageSheets::menu();
    for (int i = 0; i < 3; ++i) {
        // Stars are 52 apart, so a row begun at x = -15 has its centres at -15, 37 and 89.
        s.place[i] = {x + 52.0 * i, y};
        s.empty[i] = menu.frame(panel, "star_empty");
        s.full[i] = menu.frame(panel, "star");
        for (auto& img : {s.empty[i], s.full[i]}) {
            if (!img) continue;
            img->x = s.place[i].x;
            img->y = s.place[i].y;
            img->xScale = img->yScale = starScale;
        }
        if (s.empty[i]) s.empty[i]->name = "panelStarEmpty" + std::to_string(i + 1);
        if (s.full[i]) s.full[i]->name = "panelStar" + std::to_string(i + 1);
    }
    return s;
}

void putBack(const Stars& s, int i) {
    // Undoes all that flyOff changes: place, alpha and scale. A property added to that tween has
    // to be restored here as well, or the next round starts with it altered.
    if (auto& star = s.full[i]) {
        star->x = s.place[i].x;
        star->y = s.place[i].y;
        star->alpha = 1;
        star->xScale = star->yScale = starScale;
    }
}

void resetStars(const Stars& s) {
    // Star 1 (index 0) does not leave in any of the demos, so only the other two need restoring.
    putBack(s, 1);
    putBack(s, 2);
}

/// Star `i` (0-based) leaves as one does in the HUD when the play loses it.
void flyOff(State& st, const Stars& s, int i) {
    // The tween goes into `loops`, so closing the card in mid-flight stops it and the star can be
    // sent to the HUD instead. At its end the star is invisible but still exists, ready for
    // putBack.
    SOUND_CLASS.playSfx("swoosh");
    if (auto& star = s.full[i])
        st.loops.tween(star, {{"y", s.place[i].y - 100}, {"xScale", 0.75}, {"yScale", 0.75}, {"alpha", 0}},
                       over(500));
}

/// Every star back to its panel place and off to its place in the HUD's star row.
void starsToHud(const std::weak_ptr<Group>& view, const Stars& s) {
    const auto screen = config::screen();
    // The empty stars are hidden so that they do not appear in the panel when the full ones leave.
    for (auto& e : s.empty)
        if (e) e->isVisible = false;
    for (int i = 0; i < 3; ++i) {
        // A star the demo has already taken away is at alpha 0 and would fly unseen without this.
        // The loops must be cancelled beforehand, or a running tween would go on moving the star.
        putBack(s, i);
        // Without a HUD star to aim at, the places are 40 apart, starting 32 from the screen's
        // left edge.
        const Point to = hudPlace("star" + std::to_string(i + 1), screen.screenLeft + 32 + 40.0 * i, 30);
        flyTo(view, s.full[i], to, 0.3);
    }
}

// ---- the panels ----

void shapeCounterPanel(Group* panel, const std::weak_ptr<Group>& view, State& st) {
    // Created before the texts because its height is part of the row's, which panelTexts needs in
    // order to know how much room to leave. Its place is set further down.
    auto counter = whiteText(panel, "0", 0, 0, 0.6 * appState().currentFontSize);
    counter->name = "counter";
    const double box = 45, block = box + counter->height();
    // The texts are laid out first, and the bottom they report decides where the row goes.
    const double mid = rowCentre(panelTexts(panel, {{"training2a", 1.1}, {"training2b", 0.85}}, block), block);
    const double blockTop = mid - block / 2;

    auto queue = platform::newGroup(panel);
    queue->name = "queueBox";
    queue->x = -105;
    queue->y = blockTop + box / 2;
    const auto game = modules::imageSheets::game();
    game.frame(queue.get(), "queue-door", box * 0.9, box * 0.9);
    game.frame(queue.get(), "queue-frame", box, box);
    counter->x = -105;
    counter->y = blockTop + box + counter->height() / 2;

    const Stars stars = panelStars(panel, -15, queue->y);

    // State owns `round`, so a shared pointer captured in it would keep State alive for ever. The
    // plain address is valid as long as the loops are cancelled before State ends.
    State* ps = &st;
    st.round = [ps, counter, stars] {
        counter->setText("0");
        resetStars(stars);
        // All seven steps are scheduled at the start of the round, at 400, 1600 and so on up to
        // 7600 ms. The third star leaves at count 2 (2800 ms) and the second at count 4 (5200 ms).
        for (int k = 0; k <= 6; ++k)
            ps->loops.after(400 + 1200.0 * k, [ps, counter, stars, k] {
                counter->setText(std::to_string(k));
                if (k == 2) flyOff(*ps, stars, 2);
                if (k == 4) flyOff(*ps, stars, 1);
            });
        // The next round begins at 8400 ms, 800 ms after the last count and well after both stars'
        // 500 ms flights, so resetStars does not meet a running tween.
        ps->loops.after(400 + 1200.0 * 6 + 800, [ps] { ps->round(); });
    };
    st.flyOut = [view, stars, queue] {
        starsToHud(view, stars);
        flyTo(view, queue, hudPlace("modeIcon", 272, 25), 1);
    };
}

void targetsPanel(Group* panel, const std::weak_ptr<Group>& view, State& st) {
    auto counter = whiteText(panel, "0/3", -130, 0, 0.6 * appState().currentFontSize);
    counter->name = "counter";
    // The row holds two things side by side: the icon with the counter below it, and the targets,
    // which are 72 high. The taller one sets the height to reserve.
    const double iconH = 2 * 18 * 1.2, block = std::max(72.0, iconH + counter->height());
    const double rowY = rowCentre(panelTexts(panel, {{"training4", 0.85}}, block), block);

    // Centres the icon and counter together on the row. With a counter 30 high the pair is 73.2
    // high, so the icon stands 15 above rowY and the counter 21.6 below it.
    auto icon = platform::newCircle(panel, -130, rowY - (iconH + counter->height()) / 2 + iconH / 2, 18);
    icon->name = "targetIcon";
    icon->xScale = icon->yScale = 1.2;
    icon->setStroke(black, 1.5);
    // A missing picture is only logged; the circle remains, with its stroke, and the panel still
    // works.
    if (!icon->setFillImage("images/target.jpg", platform::Dir::resource))
        platform::log::debug("opening card: images/target.jpg is missing");
    counter->y = icon->y + iconH / 2 + counter->height() / 2;

    struct Target {
        std::shared_ptr<platform::Circle> circle;
        std::shared_ptr<Image> check;
    };
    std::array<Target, 3> targets;
    for (int i = 0; i < 3; ++i) {
        auto& t = targets[i];
        // Centres at -35, 50 and 135 with radius 36 leave 13 units between neighbouring circles,
        // before their strokes.
        t.circle = platform::newCircle(panel, -35 + 85.0 * i, rowY, 36);
        t.circle->name = "target" + std::to_string(i + 1);
        t.circle->setFillImage("images/target.jpg", platform::Dir::resource);
        t.check = platform::newImage(panel, "images/check.png", platform::Dir::resource, 36, 36);
        if (t.check) {
            t.check->x = t.circle->x;
            t.check->y = rowY;
            t.check->name = "check" + std::to_string(i + 1);
        }
    }

    State* ps = &st;
    st.round = [ps, counter, targets] {
        // Each round first undoes what the last one did to the counter, strokes, tints and check
        // marks; the first round sets them up the same way.
        counter->setText("0/3");
        for (const auto& t : targets) {
            t.circle->setStroke(black, 3);
            t.circle->setTint(white);
            if (t.check) t.check->isVisible = false;
        }
        // The targets are covered at 800, 1600 and 2400 ms, and the next round starts at 3400 ms,
        // which leaves the finished state in view for a second.
        for (int n = 1; n <= 3; ++n)
            ps->loops.after(800.0 * n, [counter, targets, n] {
                SOUND_CLASS.playSfx("target" + std::to_string(n));
                counter->setText(std::to_string(n) + "/3");
                const auto& t = targets[n - 1];
                t.circle->setStrokeColor(coveredGreen);
                t.circle->setTint(coveredTint);
                if (t.check) t.check->isVisible = true;
            });
        ps->loops.after(800.0 * 3 + 1000, [ps] { ps->round(); });
    };
    // Only the icon and the counter fly; the three targets stay behind on the panel.
    st.flyOut = [view, icon, counter] {
        flyTo(view, icon, hudPlace("targetIcon", 368, 25), 1);
        flyTo(view, counter, hudPlace("targetText", 368, 65), 1);
    };
}

void playClockPanel(Group* panel, const std::weak_ptr<Group>& view, State& st) {
    // Given the zero time so that there is a text to measure; the height is needed for the row
    // before the demo runs.
    auto time = whiteText(panel, cp::cardTime(0), -105, 0, appState().baseFontSize);
    time->name = "timeText";
    const double icon = 48, block = icon + time->height();
    const double mid = rowCentre(panelTexts(panel, {{"training5a", 1.1}, {"training5b", 0.85}}, block), block);
    const double blockTop = mid - block / 2;
    auto clock = modules::imageSheets::game().frame(panel, "timer", icon, icon);
    if (clock) {
        clock->name = "clockIcon";
        clock->x = -105;
        clock->y = blockTop + icon / 2;
    }
    time->y = blockTop + icon + time->height() / 2;

    const Stars stars = panelStars(panel, -15, blockTop + icon / 2);

    State* ps = &st;
    st.round = [ps, time, stars] {
        resetStars(stars);
        // The exact comparisons rely on the seconds rising one at a time: a step that skipped 31
        // or 46 would leave its star standing.
        auto show = [ps, time, stars](int seconds) {
            time->setText(cp::cardTime(seconds));
            if (seconds == 31) flyOff(*ps, stars, 2);
            if (seconds == 46) flyOff(*ps, stars, 1);
        };
        show(1);
        // Second 1 is shown at once, then 69 steps of 80 ms follow, 5520 ms in all. The next round
        // starts 200 ms after that.
        ps->loops.every(80, 69, [show](int n) { show(n + 1); });
        ps->loops.after(80 * 69 + 200, [ps] { ps->round(); });
    };
    st.flyOut = [view, stars, clock, time] {
        starsToHud(view, stars);
        flyTo(view, clock, hudPlace("modeIcon", 272, 25), 1);
        // The play clock's text stands from its left edge: so does this one on its way there.
        time->x -= time->width() * time->anchorX;
        // The line above moved x to the text's left edge, so changing the anchor leaves the text
        // where it is: 60 wide and centred at -105, it gets x = -135. This must come before flyTo,
        // which starts from the current x.
        time->anchorX = 0;
        flyTo(view, time, hudPlace("timerText", 240, 65), 1);
    };
}

// The scene itself: create builds the card without reacting to touches, enter makes it live, exit
// stops its timers and tweens, and didExit drops the state.
class ChallengeOpeningOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override {
        params_ = platform::sharedParamsAs<OpeningParams>(params);
        // Default parameters stand in when none of the right type arrive, so the rest of the class
        // can use params_ without a null check.
        if (!params_) params_ = std::make_shared<OpeningParams>();
        state_ = std::make_shared<State>();
        const auto screen = config::screen();
        const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;

        auto layer = platform::newRect(&view(), cx, cy, screen.visibleWidth + 20, screen.visibleHeight + 20);
        layer->setFillColor({0, 0, 0, 0.5f});
        layer->name = "touchArea";
        // Kept as a weak pointer, since the object belongs to the view; enter uses it to add the
        // listener.
        touchArea_ = layer;

        auto card = platform::newGroup(&view());
        card->name = "card";
        platform::newImage(card.get(), "images/menuBG.png", platform::Dir::resource, 520, 350);
        card->x = cx;
        card->y = cy;
        card_ = card;

        cp::Limits limits;
        std::string name;
        const nlohmann::json* record = nullptr;
        // Without a running table the title stays empty and the limits keep their defaults.
        if (auto table = modules::gameTblClass::running()) {
            limits = {table->shapeTarget, table->timeTarget};
            name = table->levelName;
        }
        // In training the record stays null, so no star is filled and no best line appears.
        if (!params_->training) record = modules::dataSave::playData(params_->level, params_->challenge);

        platform::TextOptions title;
        title.text = name;
        title.font = appState().font;
        title.fontSize = 1.6 * appState().currentFontSize;
        title.align = "center";
        title.y = -128;
        // The title may be 490 wide, which leaves 15 on each side of the 520 wide picture.
        auto t = cp::fitText(card.get(), title, 490);
        t->setFillColor(cp::titleBlue);
        t->name = "title";

        const cp::StarRow row = cp::starRow(card.get(), 0, -45, 0.8, limits);
        const double stars = record && (*record)["bestStars"].is_number() ? (*record)["bestStars"].get<double>() : 0;
        cp::showStars(row, static_cast<int>(stars));
        std::shared_ptr<platform::Text> label;
        if (!params_->testMode)
            label = cp::levelLabel(card.get(), -228, 148, params_->level, params_->challenge, params_->training);
        // The line is created at y 0 and then placed by measurement: first below the lowest mark
        // of the star row, then clear of the level label. The second step has to follow the first,
        // because whether the two meet depends on the line's final height. The right limit of 240
        // is 20 inside the picture's edge.
        if (auto line = cp::bestLine(card.get(), 0, 0, 1.1 * appState().currentFontSize, limits, record)) {
            constexpr double gap = 8;
            cp::setTop(*line, cp::rowBottom(row) + gap);
            if (label) cp::clearOfLabel(*line, *label, gap, 240);
        }
    }

    void enter(const platform::ParamsPtr&) override {
        // A weak pointer lets a touch or timer that comes after didExit find no state and do
        // nothing.
        std::weak_ptr<State> weak = state_;
        auto params = params_;
        if (auto layer = touchArea_.lock())
            layer->addTouchListener([weak, params](const platform::TouchEvent& e) {
                auto s = weak.lock();
                // Only the start of a touch counts, and only once `listening` is set. The listener
                // returns true in any case, so a touch during the panel's entry does not reach the
                // play below.
                if (s && e.phase == platform::TouchPhase::began && s->listening) close(*s, params);
                return true;
            });
        const DemoPanel kind = demoPanelFor(params_->level, params_->challenge, params_->training);
        if (kind == DemoPanel::none) {
            // With no panel to wait for, the card can be closed by touch straight away, while the
            // timer runs alongside.
            state_->listening = true;
            state_->autoClose = platform::timer::performWithDelay(openingAutoCloseMs, [weak, params] {
                if (auto s = weak.lock()) close(*s, params);
            });
            return;
        }
        showPanel(kind);
    }

    void exit() override {
        // There is no state to stop if create has not run or didExit has already dropped it.
        if (!state_) return;
        platform::timer::cancel(state_->autoClose);
        // Must happen before didExit releases the state, whose address the loop callbacks hold.
        // The flights and the delayed callback of a closing panel card are not in this list and
        // run on.
        state_->loops.cancelAll();
    }

    void didExit() override {
        // Released first, as the scene object may not outlive its removal on the next line.
        state_.reset();
        platform::scenes().removeScene(challengeOpeningOverlayName);
    }

private:
    // The first of a touch and the timer closes the card; later ones find it closed.
    static void close(State& s, const std::shared_ptr<OpeningParams>& params) {
        if (s.closed) return;
        s.closed = true;
        platform::timer::cancel(s.autoClose);
        // Copied out here because the delayed call below can run when the scene and its parameters
        // are gone.
        auto callback = params ? params->callback : nullptr;
        // An empty flyOut marks a card without a panel. Its callback runs at once, without waiting
        // for the 200 ms fade.
        if (!s.flyOut) {
            platform::scenes().hideOverlay({platform::SceneEffect::fade, plainFadeMs});
            if (callback) callback();
            return;
        }
        // Stops the demo and any entry tween before the flights start, so that nothing else moves
        // the pieces and no new round resets them.
        s.loops.cancelAll();
        // Runs before the overlay is hidden, while the view and the panel's pieces are still in
        // place to be lifted out.
        s.flyOut();
        platform::scenes().hideOverlay({platform::SceneEffect::fade, panelFadeMs});
        // The card is gone before this fires: its exit must not cancel it.
        platform::timer::performWithDelay(panelCallbackMs, [callback] {
            if (callback) callback();
        });
    }

    void showPanel(DemoPanel kind) {
        auto panel = platform::newGroup(&view());
        panel->name = "panel";
        // Starts at 920 and slides to 320; the pieces inside use the panel's own frame and so move
        // along with it.
        panel->x = panelX + panelSlide;
        panel->y = panelY;
        auto box = platform::newRoundedRect(panel.get(), 0, 0, panelW, panelH, 12);
        box->setFillColor(cp::tutorialBlue);
        box->setStroke(white, 5);
        // Only a sign: the whole screen closes the card.
        whiteText(panel.get(), "X", panelW / 2 - 18, -panelH / 2 + 20, 0.8 * appState().baseFontSize)->name = "closeSign";

        State& s = *state_;
        const std::weak_ptr<Group> view = viewPtr();
        // The builder leaves `round` and `flyOut` in the state; close later tells a panel card by
        // the latter.
        switch (kind) {
        case DemoPanel::shapeCounter: shapeCounterPanel(panel.get(), view, s); break;
        case DemoPanel::targets: targetsPanel(panel.get(), view, s); break;
        case DemoPanel::playClock: playClockPanel(panel.get(), view, s); break;
        case DemoPanel::none: break;
        }

        State* ps = &s;
        TransitionOptions in = over(750, 150, platform::easing::outExpo);
        // The slide has a delay of 150 ms and lasts 750 ms, so touches close the card from about
        // 900 ms on.
        in.onComplete = [ps] { ps->listening = true; };
        s.loops.tween(panel, {{"x", panelX}}, std::move(in));
        // The card makes way during the same time, moving 250 down between 200 and 700 ms.
        if (auto card = card_.lock())
            s.loops.tween(card, {{"y", card->y + cardDrop}}, over(500, 200, platform::easing::outExpo));
        // The demo starts while the panel is still sliding in; its steps set positions within the
        // panel, so the two do not disturb each other.
        if (s.round) s.round();
    }

    std::shared_ptr<OpeningParams> params_;
    std::shared_ptr<State> state_;
    std::weak_ptr<platform::DisplayObject> touchArea_;
    std::weak_ptr<Group> card_;
};

} // namespace

} // namespace scenes::overlays

// Stands in this source file because the class is in an unnamed namespace and cannot be named from
// another one.
CAIRNFALL_SCENE(scenes::overlays::challengeOpeningOverlayName, scenes::overlays::ChallengeOpeningOverlay);
