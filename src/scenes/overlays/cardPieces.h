#pragma once
// What the opening, pause and level-complete cards show alike: times in the card format, the star row
// with the limit marks under stars 2 and 3, the best line, a title shrunk to fit, and the "level p-c"
// label. Each card places them at its own sizes.
#include <array>
#include <functional>
#include <vector>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "modules/gameOver.h"
#include "platform/display/displayObject.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"

namespace scenes::overlays::cardPieces {

using modules::gameOver::Limits;

/// Seconds as the cards show them: "0:00" for 0, else the minutes right-aligned in two characters,
/// ":" and two digits of seconds, both cut down (" 0:05", " 1:15", "10:00").
std::string cardTime(double seconds);

/// Which limits the star row marks: shapes whenever the challenge has a shape target.
enum class MarkKind { shapes, time };
MarkKind markKind(const Limits& limits);

/// Which best result the best line shows for a play record (nullptr: none recorded).
enum class BestForm { none, time, shapes };
BestForm bestForm(const Limits& limits, const nlohmann::json* playRecord);

struct StarRow {
    std::shared_ptr<platform::Group> group;
    std::array<std::shared_ptr<platform::Image>, 3> empty{};
    std::array<std::shared_ptr<platform::Image>, 3> full{};  // hidden until earned
    std::array<std::shared_ptr<platform::Text>, 3> marks{};  // limit texts (none for star 1)
};
/// The row centred at (x, y) at `scale` (0.8 makes stars about 100 units wide), every full star hidden.
StarRow starRow(platform::Group* parent, double x, double y, double scale, const Limits& limits);
/// `obj`'s box in its parent's frame.
platform::Bounds boundsInParent(const platform::DisplayObject& obj);
/// The lowest edge of the row's stars and limit marks, in its parent's frame.
double rowBottom(const StarRow& row);
/// Moves `obj` so that its top (left) edge stands at `top` (`left`) in its parent's frame.
void setTop(platform::DisplayObject& obj, double top);
void setLeft(platform::DisplayObject& obj, double left);
/// Where `line` would run into `label` (a card's lower-left label), it moves right to start past the
/// label, shrinking in steps of 0.04 while it would still pass `right`.
void clearOfLabel(platform::DisplayObject& line, const platform::DisplayObject& label, double gap, double right);
/// Shows full stars 1 to `count`.
void showStars(const StarRow& row, int count);

/// The grey best line centred at (x, y), its label at `labelSize`; nullptr when the record holds no
/// best result in the challenge's scoring form.
std::shared_ptr<platform::Group> bestLine(platform::Group* parent, double x, double y, double labelSize,
                                          const Limits& limits, const nlohmann::json* playRecord);
/// The line's text after the label and icon: " 0:45" or "x 7" (empty for BestForm::none).
std::string bestValue(BestForm form, const nlohmann::json* playRecord);

/// This play's result centred at (x, y) at text size `size`: a queue box, "x" and `shapes` when the
/// challenge has a shape target, else a clock and `seconds` in the card time format.
std::shared_ptr<platform::Group> resultLine(platform::Group* parent, double x, double y, double size,
                                            const Limits& limits, int shapes, double seconds);

/// A text at `options.fontSize` times a factor that starts at 1 and falls by 0.04 until it is at
/// most `maxWidth` wide; a text still too wide at 0.3 wraps at `maxWidth`.
std::shared_ptr<platform::Text> fitText(platform::Group* parent, platform::TextOptions options, double maxWidth);

/// The label's text: the `level` (or `training`) text directly followed by "p-c".
std::string levelLabelText(int level, int challenge, bool training);
/// The label with its left edge at (x, y).
std::shared_ptr<platform::Text> levelLabel(platform::Group* parent, double x, double y, int level, int challenge,
                                           bool training);

/// The challenge key "p-c" of the dialog table.
std::string challengeKey(int level, int challenge);

/// The timers and tweens of a card's animation loops, all cancelled together when the card exits.
class Loops {
public:
    Loops() = default;
    Loops(const Loops&) = delete;
    Loops& operator=(const Loops&) = delete;
    ~Loops() { cancelAll(); }
    void after(double ms, std::function<void()> fn);
    /// `fn(count)` every `ms`, `times` times, the first after `ms`; steps stay `ms` apart on the clock.
    void every(double ms, int times, std::function<void(int count)> fn);
    void tween(std::weak_ptr<platform::DisplayObject> target, platform::transition::Properties props,
               platform::transition::TransitionOptions options);
    void cancelAll();

private:
    std::vector<platform::timer::TimerHandle> timers_;
    std::vector<platform::transition::TransitionHandle> tweens_;
};

/// The tutorial blue of panels and caption boxes.
inline constexpr platform::Color tutorialBlue{70 / 255.0f, 165 / 255.0f, 227 / 255.0f, 1};
inline constexpr platform::Color titleBlue{0.12f, 0.42f, 0.85f, 1};
inline constexpr platform::Color grey{0.45f, 0.45f, 0.45f, 1};

/// The dark layer that takes every touch over the whole screen, and the card picture of the given size on
/// a group centred on the design centre; returns that group.
std::shared_ptr<platform::Group> newCardFrame(platform::Group& view, double width, double height);

} // namespace scenes::overlays::cardPieces
