// The editor's object buttons: making, loading and writing them, their touch and their menu.
#include <cmath>

#include "modules/imageSheets.h"
#include "modules/numberFormat.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "scenes/editorButton.h"
#include "scenes/newChallengeScene.h"
#include "scenes/overlays/buttonPropertiesOverlay.h"

namespace scenes {

namespace {

namespace multitouch = platform::input::multitouch;
using modules::numberFormat::format;
using platform::Point;
using platform::TouchPhase;

// Counted between two touch beginnings on the same base; a gap of exactly 350 ms is already too
// long.
constexpr double doubleTapMs = 350;

// Columns count from 1. One outside the row reads as empty text, so a short row needs no special
// case in the callers.
std::string col(const modules::importData::ChallengeRow& row, int c) {
    return c >= 1 && c <= static_cast<int>(row.size()) ? row[static_cast<size_t>(c - 1)] : std::string();
}

// The text wins over the number wherever there is one, so the number is formatted just for fields
// without text.
std::string text(const EditorNumber& n) { return n.text.empty() ? format(n.value) : n.text; }

// The text read from the record while it still gives the value shown, else the value.
std::string kept(const std::string& read, double value) {
    // The exact comparison works because the value came from parsing this same text. "50.0" is
    // written back as it was while the value is 50; once the button is dragged to 60, the new
    // value is formatted. Empty or unreadable text also falls back to the value.
    const auto v = modules::numberFormat::parse(read);
    return v && *v == value ? read : format(value);
}

// Both helpers return references, so callers can assign through them. Any id other than 1 means
// the second button.
std::shared_ptr<EditorButton>& slot(EditorObject& o, int id) { return id == 1 ? o.myButton1 : o.myButton2; }
int& has(EditorObject& o, int id) { return id == 1 ? o.hasButton1 : o.hasButton2; }

} // namespace

void EditorButton::showStyle() {
    const std::string n = std::to_string(frameIndex);
    if (auto* s = dynamic_cast<platform::Sprite*>(base.get())) s->setSequence("Base" + n);
    if (auto* s = dynamic_cast<platform::Sprite*>(button.get())) s->setSequence("Off" + n);
    follow();
}

// The base holds the position and rotation, and the cap copies them. Code that moves or turns the
// base must call this afterwards, or the two come apart.
void EditorButton::follow() {
    if (!base || !button) return;
    button->x = base->x;
    button->y = base->y;
    button->rotation = base->rotation;
}

// Takes off the pictures alone. The touch listener and an open menu belong to the scene, which has
// to clear them first, as syncButtons does.
void EditorButton::remove() {
    if (button) button->removeSelf();
    if (base) base->removeSelf();
}

// Makes the pair of pictures without storing it, setting the object's flag or adding a listener;
// the callers and syncButtons do that.
std::shared_ptr<EditorButton> NewChallengeScene::makeButton(int id, int style, double x, double y) {
    auto b = std::make_shared<EditorButton>();
    b->ID = id;
    b->frameIndex = style;
    const auto game = modules::imageSheets::game();
    std::vector<platform::Sequence> baseFrames, capFrames;
    for (int n = 1; n <= EditorButton::styleCount && game.sheet && game.frameIndex; ++n) {
        const std::string s = std::to_string(n);
        if (auto f = game.frameIndex("button" + s + "-base")) baseFrames.push_back({"Base" + s, *f});
        if (auto f = game.frameIndex("button" + s + "-on")) capFrames.push_back({"On" + s, *f});
        if (auto f = game.frameIndex("button" + s + "-off")) capFrames.push_back({"Off" + s, *f});
    }
    // The cap first: the base is drawn in front of it, as in the play.
    b->button = capFrames.empty() ? nullptr : platform::newSprite(master_.get(), game.sheet, capFrames);
    b->base = baseFrames.empty() ? nullptr : platform::newSprite(master_.get(), game.sheet, baseFrames);
    if (!b->button || !b->base) {
        platform::log::warn("editor: the game sheet lacks the object buttons' pictures; grey stand-ins show them");
        if (b->button) b->button->removeSelf();
        if (b->base) b->base->removeSelf();
        auto cap = platform::newRect(master_.get(), 0, 0, 40, 14);
        auto base = platform::newRect(master_.get(), 0, 0, 60, 20);
        cap->setFillColor({0.6f, 0.6f, 0.6f, 1});
        base->setFillColor({0.4f, 0.4f, 0.4f, 1});
        b->button = cap;
        b->base = base;
    }
    b->base->anchorX = b->button->anchorX = 0.5;
    b->base->anchorY = 0;     // top edge on the point
    b->button->anchorY = 1;   // bottom edge on the point
    b->base->x = x;
    b->base->y = y;
    b->base->name = "editor.buttonBase";
    // Must follow the position lines: showStyle ends in follow, which brings the cap to the base.
    b->showStyle();
    return b;
}

std::shared_ptr<EditorButton> NewChallengeScene::newButton(EditorObject& o, int id) {
    // Different offsets keep two new buttons apart: for an object at (200, 300) they start at
    // (250, 350) and (300, 400).
    const double d = id == 1 ? 50 : 100;
    auto b = makeButton(id, 1, o.view->x + d, o.view->y + d);
    slot(o, id) = b;
    return b;
}

void NewChallengeScene::loadButton(EditorObject& o, const modules::importData::ChallengeRow& row, int id) {
    // The first button takes columns 23 to 34 and the second 35 to 45, one fewer because it has no
    // changeFill.
    const int first = id == 1 ? 23 : 35;
    const auto num = [&](int c) { return modules::numberFormat::parse(col(row, c)); };
    const int style = static_cast<int>(num(first).value_or(0));
    if (style < 1 || style > EditorButton::styleCount) {
        platform::log::warn("editor: button " + std::to_string(id) + " of style '" + col(row, first) +
                            "' has no pictures (styles 1 to 11); it is left out");
        // The flag has to be cleared as well: with it still set and the slot empty, syncButtons
        // would make a new button of style 1.
        has(o, id) = 0;
        return;
    }
    // This makes the order of loading matter: button 1 must be loaded before button 2.
    if (id == 2 && !o.myButton1) {
        platform::log::warn("editor: a second button without a first one works on nothing; it is left out");
        has(o, id) = 0;
        return;
    }
    auto b = makeButton(id, style, num(first + 1).value_or(0), num(first + 2).value_or(0));
    // The raw texts are stored beside the parsed values so that buttonFields can write untouched
    // fields back exactly as they were read.
    b->styleText = col(row, first);
    b->xText = col(row, first + 1);
    b->yText = col(row, first + 2);
    b->bodyType = col(row, first + 3);
    b->playSound = EditorNumber::fromText(col(row, first + 4));
    b->rotationText = col(row, first + 5);
    b->base->rotation = num(first + 5).value_or(0);
    // The rotation was set after makeButton had aligned the cap, so the cap has to be aligned
    // again.
    b->follow();
    b->buttonXOffset = EditorNumber::fromText(col(row, first + 6));
    b->buttonYOffset = EditorNumber::fromText(col(row, first + 7));
    b->buttonXYTime = EditorNumber::fromText(col(row, first + 8));
    b->buttonRotation = EditorNumber::fromText(col(row, first + 9));
    b->buttonRotationTime = EditorNumber::fromText(col(row, first + 10));
    if (id == 1) b->changeFill = col(row, first + 11);
    slot(o, id) = b;
    has(o, id) = style;
}

// Brings the buttons in line with the object's flags: a positive flag makes the button if needed
// and gives it a listener, any other value removes it. Repeated calls change nothing more, since
// hasListener stops a second registration.
void NewChallengeScene::syncButtons(EditorObject& o) {
    auto drop = [this, &o](int id) {
        auto& b = slot(o, id);
        if (!b) return;
        // The menu and the listener go first, while the button and its base still exist.
        if (buttonMenuButton_.lock() == b) closeButtonMenu();
        multitouch::remove(b->base);
        b->remove();
        b.reset();
    };
    auto attach = [this, &o](int id) {
        auto& b = slot(o, id);
        // b refers to the slot itself, so it sees the button that newButton has just stored there.
        if (!b) newButton(o, id);
        if (b->hasListener) return;
        // Weak pointers keep the listener from holding its own button or the scene alive.
        std::weak_ptr<EditorButton> weak = b;
        std::weak_ptr<NewChallengeScene> me = self();
        multitouch::add(b->base, [me, weak](const platform::TouchEvent& e) {
            auto s = me.lock();
            return s ? s->onButtonTouch(weak, e) : false;
        });
        b->hasListener = true;
    };
    if (o.hasButton1 > 0) {
        attach(1);
    } else {
        drop(1);
        // Cleared before the test below, so the second button is dropped in this same call.
        o.hasButton2 = 0;  // a second button goes with the first
    }
    if (o.hasButton2 > 0) attach(2);
    else drop(2);
}

std::vector<std::string> NewChallengeScene::buttonFields(const EditorObject& o, int id) const {
    const auto& b = id == 1 ? o.myButton1 : o.myButton2;
    // The flag and the button must both be there, and a second button also needs the first.
    // Otherwise the fields of an absent button are written, even if the object still holds one.
    const bool present = (id == 1 ? o.hasButton1 : o.hasButton2) > 0 && b && (id == 1 || o.myButton1);
    std::vector<std::string> f;
    if (!present) {
        // The absent button as the record spells it: "0" and a " 0" for every later field.
        f.push_back("0");
        f.insert(f.end(), id == 1 ? 11 : 10, " 0");
        return f;
    }
    // The order must match the columns loadButton reads, from the style at the first column to the
    // rotation time ten columns later. The style comes from the button's frameIndex, not from the
    // object's flag.
    f = {kept(b->styleText, b->frameIndex),
         kept(b->xText, b->base->x),
         kept(b->yText, b->base->y),
         b->bodyType,
         text(b->playSound),
         kept(b->rotationText, b->base->rotation),
         text(b->buttonXOffset),
         text(b->buttonYOffset),
         text(b->buttonXYTime),
         text(b->buttonRotation),
         text(b->buttonRotationTime)};
    if (id == 1) f.push_back(b->changeFill);
    return f;
}

bool NewChallengeScene::onButtonTouch(const std::weak_ptr<EditorButton>& weak, const platform::TouchEvent& e) {
    auto b = weak.lock();
    if (!b || !b->base) return false;
    switch (e.phase) {
    case TouchPhase::began: {
        multitouch::setFocus(b->base, e.id);
        // A double tap leaves the stored time as it is, so the span runs from the first tap: after
        // taps at 0 and 200 ms, a third at 300 ms still counts as double and closes the menu
        // again.
        const bool doubleTap = e.time - lastTapTime_ < doubleTapMs && lastTapObject_.lock() == b->base;
        if (doubleTap) {
            if (buttonMenuButton_.lock() == b) {
                closeButtonMenu();
                multitouch::releaseFocus(e.id);
                return true;
            }
            openButtonMenu(b);
        } else {
            lastTapTime_ = e.time;
            lastTapObject_ = b->base;
        }
        // Also reached after the menu opens, so the same touch can go on to drag the button.
        b->myStartX = b->base->x;
        b->myStartY = b->base->y;
        return true;
    }
    case TouchPhase::moved: {
        if (!e.isFocused) return true;
        // Both points are converted to the group's own coordinates, so the button keeps up with
        // the finger when the group is moved or scaled. Measuring from the start avoids adding up
        // small errors: from x 100, a finger going from 40 to 55 gives 115.
        const Point at = master_->contentToLocal({e.x, e.y});
        const Point from = master_->contentToLocal({e.xStart, e.yStart});
        b->base->x = b->myStartX + at.x - from.x;
        b->base->y = b->myStartY + at.y - from.y;
        b->follow();
        return true;
    }
    case TouchPhase::ended:
    case TouchPhase::cancelled:
        // A cancelled touch ends like a lifted one: the button stays where it was dragged.
        multitouch::releaseFocus(e.id);
        return true;
    }
    return true;
}

void NewChallengeScene::openButtonMenu(const std::shared_ptr<EditorButton>& b) {
    // Closing first keeps at most one button menu open. The hooks hold the scene weakly because
    // the scene owns the menu, and strong pointers would form a cycle.
    closeButtonMenu();
    std::weak_ptr<NewChallengeScene> me = self();
    modules::buttonOptionsMenu::Hooks hooks;
    hooks.editProperties = [me](const std::shared_ptr<EditorButton>& button) {
        if (auto s = me.lock()) s->editButtonProperties(button);
    };
    hooks.close = [me] {
        if (auto s = me.lock()) s->closeButtonMenu();
    };
    buttonMenu_ = modules::buttonOptionsMenu::create(&view(), b, std::move(hooks));
    // Remembered so that a second double tap can close this menu and syncButtons can close it when
    // its button goes.
    buttonMenuButton_ = b;
}

// May be called with no menu open; it then just clears the two pointers. The menu's own clean-up
// runs before its group is taken off the screen.
void NewChallengeScene::closeButtonMenu() {
    if (buttonMenu_) {
        buttonMenu_->cleanUp();
        buttonMenu_->group->removeSelf();
    }
    buttonMenu_.reset();
    buttonMenuButton_.reset();
}

void NewChallengeScene::editButtonProperties(const std::shared_ptr<EditorButton>& b) {
    auto p = std::make_shared<overlays::ButtonPropertiesParams>();
    // The overlay is given the button itself rather than a copy of its values, so it can work on
    // the very fields that buttonFields writes out.
    p->target = b;
    platform::scenes().showOverlay(overlays::buttonPropertiesOverlayName, {platform::SceneEffect::fade, 150, p, true});
}

} // namespace scenes
