/*
 * Builds the shared parts of the cards under a parent group that the caller passes in, and returns
 * them so the card can change or move them later. The limits choose between a shape form and a
 * time form, and the star row, best line and result line all follow that choice. Texts are created
 * first and placed afterwards, because their measured sizes decide where the neighbouring pieces
 * go. The box helpers then stack finished pieces by their real edges. Loops holds the timer and
 * tween handles of a card's animations, so that one call stops them together.
 */
#include "scenes/overlays/cardPieces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "appState.h"
#include "config.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"

namespace scenes::overlays::cardPieces {

using nlohmann::json;

namespace {

// Gives 0 for a null record, a record that is no object, a missing key or a value that is not a
// number, so callers can read 0 as "nothing stored" without checks of their own.
double number(const json* record, const char* key) {
    if (!record || !record->is_object()) return 0;
    auto it = record->find(key);
    return it != record->end() && it->is_number() ? it->get<double>() : 0;
}

std::shared_ptr<platform::Text> text(platform::Group* parent, const std::string& s, double x, double y,
                                     double size, platform::Color color, const char* align = "center") {
    platform::TextOptions o;
    o.text = s;
    o.x = x;
    o.y = y;
    o.font = appState().font;
    o.fontSize = size;
    o.align = align;
    auto t = platform::newText(parent, o);
    t->setFillColor(color);
    return t;
}

/// A queue box (frame and door) of `size` units centred at (x, y).
void queueBox(platform::Group* parent, double x, double y, double size, double alpha, const std::string& name = {}) {
    const auto game = modules::imageSheets::game();
    // The door comes first so that the slightly later frame lies over it. Both images get the same
    // name.
    for (const char* frame : {"queue-door", "queue-frame"}) {
        if (auto img = game.frame(parent, frame, size, size)) {
            img->x = x;
            img->y = y;
            img->alpha = alpha;
            img->name = name;
        }
    }
}

// `size` is the width; the height is 70/64 of it, so a 48 wide clock is 52.5 high. The result is
// null when the sheet yields no image, so a caller that uses it has to check.
std::shared_ptr<platform::Image> clockIcon(platform::Group* parent, double x, double y, double size, double alpha) {
    auto img = modules::imageSheets::game().frame(parent, "timer", size, size * 70.0 / 64.0);
    if (img) {
        img->x = x;
        img->y = y;
        img->alpha = alpha;
    }
    return img;
}

} // namespace

std::string cardTime(double t) {
    // Written as a negated comparison so that NaN takes this way out too, along with 0 and
    // negative times.
    if (!(t > 0)) return "0:00";
    const double m = std::floor(t / 60);
    // Both parts are floored before printing, because the format would otherwise round: 119.7
    // gives m = 1 and s = 59, hence " 1:59" and not " 1:60".
    const double s = std::floor(t - 60 * m);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%2.0f:%02.0f", m, s);
    return buf;
}

MarkKind markKind(const Limits& limits) { return limits.byShapes() ? MarkKind::shapes : MarkKind::time; }

BestForm bestForm(const Limits& limits, const json* record) {
    if (!record || !record->is_object()) return BestForm::none;
    // A shape challenge does not fall back to a stored time. A shape count of 0 counts as a result
    // only together with three stars, and the line then reads "x 0".
    if (limits.byShapes())
        return number(record, "bestShapes") != 0 || number(record, "bestStars") == 3 ? BestForm::shapes
                                                                                     : BestForm::none;
    if (limits.byTime() && number(record, "rawTime") != 0) return BestForm::time;
    return BestForm::none;
}

std::string bestValue(BestForm form, const json* record) {
    switch (form) {
    case BestForm::time: return cardTime(number(record, "rawTime"));
    // The count is read as a double; without the cast std::to_string would print it with six
    // decimals.
    case BestForm::shapes: return "x " + std::to_string(static_cast<long long>(number(record, "bestShapes")));
    case BestForm::none: break;
    }
    return {};
}

StarRow starRow(platform::Group* parent, double x, double y, double scale, const Limits& limits) {
    StarRow row;
    row.group = platform::newGroup(parent);
    row.group->name = "starRow";
    row.group->x = x;
    row.group->y = y;
    const auto menu = modules::imageSheets::menu();
    // At scale 0.8 the gap is 120, so the stars stand at -120, 0 and 120 around the group's
    // origin.
    const double gap = 150 * scale;
    const MarkKind kind = markKind(limits);
    const double markSize = 60 * scale;
    const double markY = 105 * scale;
    for (int i = 0; i < 3; ++i) {
        const double sx = (i - 1) * gap;
        // The empty star is created before the full one at the same place, so showing the full
        // star covers it.
        row.empty[i] = menu.frame(row.group.get(), "star_empty");
        row.full[i] = menu.frame(row.group.get(), "star");
        for (auto& img : {row.empty[i], row.full[i]}) {
            if (!img) continue;
            img->x = sx;
            img->xScale = img->yScale = scale;
        }
        if (row.full[i]) {
            row.full[i]->isVisible = false;
            row.full[i]->name = "star" + std::to_string(i + 1);
        }
        if (row.empty[i]) row.empty[i]->name = "starEmpty" + std::to_string(i + 1);
        const std::string icon = "markIcon" + std::to_string(i + 1);
        // Star 1 has no limit, so marks[0] stays null and users of the array must allow for that.
        if (i == 0) continue;
        const double limit = kind == MarkKind::shapes ? (i == 1 ? limits.shape2() : limits.shape3())
                                                      : (i == 1 ? limits.time2() : limits.time3());
        // The division by 0.8 makes 0.8 the reference scale: there the text is exactly 0.75 of the
        // current font size, and other scales change it in proportion.
        const double size = 0.75 * appState().currentFontSize * scale / 0.8;
        if (kind == MarkKind::shapes) {
            queueBox(row.group.get(), sx, markY, markSize, 0.3, icon);
            row.marks[i] = text(row.group.get(), std::to_string(static_cast<long long>(limit)), sx, markY, size,
                                {1, 1, 1, 1});
        } else {
            // A small clock just under the star and the limit under the clock, kept short so that the
            // line under the row has room.
            const double clockW = markSize * 0.6, clockH = clockW * 70.0 / 64.0, clockTop = 69 * scale;
            if (auto clock = clockIcon(row.group.get(), sx, clockTop + clockH / 2, clockW, 0.25)) clock->name = icon;
            row.marks[i] = text(row.group.get(), cardTime(limit), sx, 0, size, grey);
            // The text's height is known only once it exists, so it is created at y 0 and moved
            // here. At scale 0.8 the clock spans 55.2 to 86.7 and the text's top is put at 83.5, a
            // slight overlap that closes the gap between them.
            row.marks[i]->y = clockTop + clockH - 4 * scale + row.marks[i]->height() / 2;
        }
        row.marks[i]->name = "mark" + std::to_string(i + 1);
    }
    return row;
}

platform::Bounds boundsInParent(const platform::DisplayObject& obj) {
    const auto b = obj.contentBounds();
    const auto* parent = obj.parent();
    if (!parent) return b;
    const auto a = parent->contentToLocal({b.xMin, b.yMin}), c = parent->contentToLocal({b.xMax, b.yMax});
    // A parent with a negative scale swaps the converted corners, so min and max restore their
    // order.
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

double rowBottom(const StarRow& row) { return row.group ? boundsInParent(*row.group).yMax : 0; }

// Shifts by the difference between the wanted and the measured edge, so the object's anchor does
// not matter: with y 30, a top at 12 and a wanted top of 20, y becomes 38.
void setTop(platform::DisplayObject& obj, double top) { obj.y += top - boundsInParent(obj).yMin; }

void setLeft(platform::DisplayObject& obj, double left) { obj.x += left - boundsInParent(obj).xMin; }

void clearOfLabel(platform::DisplayObject& line, const platform::DisplayObject& label, double gap, double right) {
    // Both boxes are measured before anything moves; the line's first top, b.yMin, is kept as the
    // height to return to after each shrink.
    const auto b = boundsInParent(line), l = boundsInParent(label);
    const bool meets = b.yMin < l.yMax + gap && l.yMin < b.yMax + gap && b.xMin < l.xMax + gap && l.xMin < b.xMax + gap;
    if (!meets) return;
    // Each pass places the line again before testing it, because a new scale shifts its edges.
    // From scale 1 the last possible step is 0.48, which is kept even if the line still passes
    // `right`.
    for (double factor = line.xScale;;) {
        setLeft(line, l.xMax + gap);
        setTop(line, b.yMin);
        if (boundsInParent(line).xMax <= right || factor <= 0.5) break;
        factor -= 0.04;
        line.xScale = line.yScale = factor;
    }
}

// A count of 0 or less hides all three full stars, and one above 3 shows all three.
void showStars(const StarRow& row, int count) {
    for (int i = 0; i < 3; ++i)
        if (row.full[i]) row.full[i]->isVisible = i < count;
}

std::shared_ptr<platform::Group> bestLine(platform::Group* parent, double x, double y, double labelSize,
                                          const Limits& limits, const json* record) {
    const BestForm form = bestForm(limits, record);
    // Nothing has been created yet at this point, so a missing result leaves no empty group on the
    // parent.
    if (form == BestForm::none) return nullptr;
    auto g = platform::newGroup(parent);
    g->name = "bestLine";
    g->x = x;
    g->y = y;
    auto label = text(g.get(), modules::languages::getText("highScore"), 0, 0, labelSize, grey, "left");
    auto value = text(g.get(), bestValue(form, record), 0, 0, labelSize, grey, "left");
    value->name = "bestValue";
    const double icon = labelSize * 1.1;
    const double pad = labelSize * 0.3;
    // The parts are laid out from the left end of their total width. With label size 20, a label
    // 100 wide and a value 50 wide, the total is 184: the label is centred at -42, the icon at 25
    // and the value at 67, ending at 92.
    const double total = label->width() + pad + icon + pad + value->width();
    double left = -total / 2;
    label->x = left + label->width() / 2;
    left += label->width() + pad;
    if (form == BestForm::shapes) queueBox(g.get(), left + icon / 2, 0, icon, 1);
    else clockIcon(g.get(), left + icon / 2, 0, icon, 1);
    left += icon + pad;
    value->x = left + value->width() / 2;
    return g;
}

std::shared_ptr<platform::Group> resultLine(platform::Group* parent, double x, double y, double size,
                                            const Limits& limits, int shapes, double seconds) {
    auto g = platform::newGroup(parent);
    g->name = "resultLine";
    g->x = x;
    g->y = y;
    const bool byShapes = markKind(limits) == MarkKind::shapes;
    auto value = text(g.get(), byShapes ? "x " + std::to_string(shapes) : cardTime(seconds), 0, 0, size,
                      {0, 0, 0, 1}, "left");
    value->name = "resultValue";
    const double icon = size * 1.2, pad = size * 0.3;
    // With size 20 and a value 50 wide the line is 80 wide: it starts at -40, the icon is centred
    // at -28 and the value at 15, ending at 40.
    const double left = -(icon + pad + value->width()) / 2;
    if (byShapes) queueBox(g.get(), left + icon / 2, 0, icon, 1);
    else clockIcon(g.get(), left + icon / 2, 0, icon, 1);
    value->x = left + icon + pad + value->width() / 2;
    return g;
}

std::shared_ptr<platform::Text> fitText(platform::Group* parent, platform::TextOptions options, double maxWidth) {
    const double base = options.fontSize;
    auto t = platform::newText(parent, options);
    double factor = 1.0;
    // The small tolerance keeps rounding in the repeated subtraction from costing a step. The
    // smallest factor reached is 0.32, after 17 steps, since one more would fall below 0.3.
    while (t->width() > maxWidth && factor - 0.04 >= 0.3 - 1e-9) {
        factor -= 0.04;
        t->setFont(options.font, base * factor);
    }
    // Past the smallest size the text wraps rather than run off the card.
    if (t->width() > maxWidth) t->setWrapWidth(maxWidth);
    return t;
}

// Pruning removes ended timers only, so the list may stay above 64 while that many are still
// running.
void Loops::after(double ms, std::function<void()> fn) {
    // Handles of ended timers are dropped now and then so that an endless loop keeps a short list.
    if (timers_.size() > 64) std::erase_if(timers_, [](auto h) { return !platform::timer::isActive(h); });
    timers_.push_back(platform::timer::performWithDelay(ms, std::move(fn)));
}

void Loops::every(double ms, int times, std::function<void(int)> fn) {
    if (times < 1) return;  // 0 would repeat for ever
    if (timers_.size() > 64) std::erase_if(timers_, [](auto h) { return !platform::timer::isActive(h); });
    timers_.push_back(platform::timer::performWithDelay(ms, std::move(fn), times));
}

// The target is taken weakly and only the tween's handle is stored, so these lists do not own
// display objects.
void Loops::tween(std::weak_ptr<platform::DisplayObject> target, platform::transition::Properties props,
                  platform::transition::TransitionOptions options) {
    if (tweens_.size() > 64) std::erase_if(tweens_, [](auto h) { return !platform::transition::isActive(h); });
    tweens_.push_back(platform::transition::to(std::move(target), std::move(props), std::move(options)));
}

// Both lists end up empty, so a second call, such as the destructor's after a card's exit, has
// nothing left to cancel, and new timers can be added afterwards.
void Loops::cancelAll() {
    for (auto h : timers_) platform::timer::cancel(h);
    for (auto h : tweens_) platform::transition::cancel(h);
    timers_.clear();
    tweens_.clear();
}

std::string challengeKey(int level, int challenge) { return std::to_string(level) + "-" + std::to_string(challenge); }

std::string levelLabelText(int level, int challenge, bool training) {
    // No space is added here; one between the word and the key has to come from the language text.
    return modules::languages::getText(training ? "training" : "level") + challengeKey(level, challenge);
}

std::shared_ptr<platform::Text> levelLabel(platform::Group* parent, double x, double y, int level, int challenge,
                                           bool training) {
    auto t = text(parent, levelLabelText(level, challenge, training), x, y, 0.7 * appState().currentFontSize,
                  grey, "left");
    // With the anchor at 0, x names the left edge, so the label grows to the right whatever the
    // length of its text.
    t->anchorX = 0;
    t->x = x;
    t->name = "levelLabel";
    return t;
}

std::shared_ptr<platform::Group> newCardFrame(platform::Group& view, double width, double height) {
    const auto screen = config::screen();
    const double cx = config::contentWidth / 2, cy = config::contentHeight / 2;
    // The extra 20 units let the layer reach 10 past each edge of the visible screen.
    auto layer = platform::newRect(&view, cx, cy, screen.visibleWidth + 20, screen.visibleHeight + 20);
    layer->setFillColor({0, 0, 0, 0.5f});
    layer->name = "blocker";
    // Returning true marks the touch as handled, which keeps it from the objects below the card.
    layer->addTouchListener([](const platform::TouchEvent&) { return true; });

    auto card = platform::newGroup(&view);
    card->name = "card";
    card->x = cx;
    card->y = cy;
    platform::newImage(card.get(), "images/menuBG.png", platform::Dir::resource, width, height);
    return card;
}

} // namespace scenes::overlays::cardPieces
