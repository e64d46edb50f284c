/*
 * Builds a column of editor buttons and applies them to one shape. create() records the shape's
 * starting geometry and wires each button to press(), release() and cleanUp() by its number,
 * counted from 1. Entries 1 to 6 act on press and repeat on a timer until cleanUp(); the others
 * act on release, largely through hooks that may be unset. The menu refers to the shape weakly and
 * the callbacks refer to the menu weakly, so both are checked before use.
 */
#include "modules/shapeOptionsMenu.h"

#include <algorithm>
#include <cmath>

#include "appState.h"
#include "config.h"
#include "platform/display/text.h"
#include "platform/native/alert.h"
#include "platform/time/clock.h"
#include "scenes/newChallengeScene.h"

namespace modules::shapeOptionsMenu {

namespace {

using modules::worldObjects::FillKind;
using scenes::EditorObject;
using scenes::EditorShape;

constexpr double doubleTapMs = 350;
constexpr double repeatMs = 10;

std::string fillLabel(FillKind k) {
    switch (k) {
    case FillKind::friendly: return "Fill is Friendly";
    case FillKind::indestructable: return "Fill is Indestructable";
    case FillKind::untouchable: return "Fill is untouchable";
    default: return "Fill is Unfriendly";
    }
}

std::string bodyLabel(const EditorObject& o) { return o.myBodyType == "kinematic" ? "Body - static" : "Body - dynamic"; }

// The place in this list is the entry number that step(), release() and isDisabled() switch on, so
// inserting or moving a label means renumbering there too. The blank entries 7 and 9 have no
// action.
std::vector<std::string> labels(const EditorObject& o) {
    const bool circle = o.shape == EditorShape::circle;
    return {circle ? "Radius +" : "+ Width", circle ? "Radius -" : "- Width", "+ Height", "- Height",
            "+ Rotation", "- Rotation", "", "Duplicate", "", "Add Joint", "Remove Joint", "Button 1",
            "Button 2", fillLabel(o.friendly), bodyLabel(o), "Reset Shape", "Edit Physics", "Delete Shape",
            "Close Menu"};
}

bool isDisabled(const EditorObject& o, int n) {
    bool off = false;
    if (o.shape == EditorShape::polygon) off = n <= 4;
    if (o.shape == EditorShape::circle) off = n == 3 || n == 4;
    if (o.shape == EditorShape::sprite) off = n <= 4 || n == 17;
    // Adds to the rule of the shape's kind instead of replacing it: a target that is a sprite
    // loses 1 to 4 as well as the entries named here.
    if (o.isTarget) off = off || n == 7 || n == 9 || n == 10 || n == 11 || n == 14 || n == 15 || n == 17;
    return off;
}

void applyTextureScale(EditorObject& o) {
    if (o.shape == EditorShape::sprite || o.view->fill().kind != platform::Fill::Kind::image) return;
    auto opts = o.view->fill().options;
    const double tile = appState().textureFillScale;
    // The scale is the tile's share of the shape's size: a tile of 50 on a width of 200 gives
    // 0.25. It has to be recomputed after each size change, or the pattern would stretch with the
    // shape.
    opts.scaleX = tile / o.view->width();
    opts.scaleY = tile / o.view->height();
    o.view->setFillOptions(opts);
}

// The part of a turn up to (or down to) the next multiple of 90, from 0 up to but not including 90.
double mod90(double v) {
    // fmod keeps the sign of its first argument, so -30 gives -30, which is lifted to 60.
    const double m = std::fmod(v, 90);
    return m < 0 ? m + 90 : m;
}

} // namespace

std::shared_ptr<platform::widgets::Button> Menu::entry(int n) const {
    // Numbers count from 1, and one outside the list gives null.
    return n >= 1 && n <= static_cast<int>(entries_.size()) ? entries_[static_cast<size_t>(n - 1)] : nullptr;
}

void Menu::cleanUp() {
    platform::timer::cancel(repeat_);
    // The timer callback tests this flag, so the chain ends even if a callback still runs after
    // the cancel.
    repeating_ = false;
}

void Menu::step(int n, bool snap) {
    auto o = object_.lock();
    if (!o) return;
    auto& v = *o->view;
    switch (n) {
    case 1:
    case 2: {
        const double d = n == 1 ? 1 : -1;
        // A circle changes by radius, hence by 2 across for each step, and other shapes by 1 in
        // width; both stop at their minimum.
        if (auto* c = dynamic_cast<platform::Circle*>(&v)) c->setRadius(std::max(minRadius, c->radius() + d));
        else v.setWidth(std::max(minSize, v.width() + d));
        applyTextureScale(*o);
        break;
    }
    case 3:
    case 4:
        v.setHeight(std::max(minSize, v.height() + (n == 3 ? 1 : -1)));
        applyTextureScale(*o);
        break;
    case 5:
        // From 91 a snap adds mod90(-1) = 89 and lands on 180. The first tap of the pair has
        // already turned the shape by at least 1 degree, so one that stood at 90 goes on to the
        // next quarter.
        v.rotation += snap ? mod90(90 - v.rotation) : 1;
        break;
    case 6:
        // From 89 a snap takes off mod90(179) = 89 and lands on 0.
        v.rotation -= snap ? mod90(v.rotation + 90) : 1;
        break;
    default: break;
    }
}

void Menu::repeat(int n) {
    std::weak_ptr<Menu> weak = weak_from_this();
    // Each run schedules the next, so the chain ends by itself once the menu is gone or the flag
    // is cleared.
    repeat_ = platform::timer::performWithDelay(repeatMs, [weak, n] {
        auto self = weak.lock();
        if (!self || !self->repeating_) return;
        self->step(n, false);
        self->repeat(n);
    });
}

void Menu::press(int n) {
    const double now = platform::clock::now();
    const bool doubleTap = lastPress_ != 0 && now - lastPress_ <= doubleTapMs;
    // 0 means that no press is remembered. Resetting it after a double tap makes a third quick tap
    // count as a new first one.
    lastPress_ = doubleTap ? 0 : now;
    if (n > 6) return;
    const bool snap = doubleTap && (n == 5 || n == 6);
    platform::timer::cancel(repeat_);
    step(n, snap);
    // A snap is a single jump; repeating would turn the shape away from the right angle again.
    repeating_ = !snap;
    if (!snap) repeat(n);
}

void Menu::release(int n) {
    // Runs before the shape is checked, so the repeat stops even when the shape is gone.
    cleanUp();
    auto o = object_.lock();
    if (!o) return;
    std::weak_ptr<Menu> weak = weak_from_this();
    std::weak_ptr<EditorObject> wo = o;
    switch (n) {
    case 8:
        if (hooks_.duplicate) hooks_.duplicate(*o);
        break;
    case 10: {
        // The number the new pin would have. The first goes at the shape's position, the second to
        // fourth are shifted by 6, 9 and 12 so that they do not coincide, and a fifth is refused.
        const int k = static_cast<int>(o->myJoint.size()) + 1;
        if (k >= 5) break;
        const double off = k > 1 ? 3.0 * k : 0;
        if (hooks_.addPin) hooks_.addPin(*o, o->view->x + off, o->view->y + off);
        // Only dims the entry at the limit; the check on k is what refuses further pins.
        if (k == 4) entry(10)->alpha = 0.5;
        break;
    }
    case 11:
        if (!o->myJoint.empty() && hooks_.removePin) hooks_.removePin(*o);
        // Read after the hook, so that a pin it removed is taken into account.
        if (o->myJoint.size() < 4) entry(10)->alpha = 1;
        break;
    case 12:
        if (o->hasButton1 == 0) {
            o->hasButton1 = 1;
        } else {
            o->hasButton1 = 0;
            o->hasButton2 = 0;  // a second button needs the first
        }
        if (hooks_.syncButtons) hooks_.syncButtons(*o);
        break;
    case 13:
        if (o->hasButton1 == 0) {
            platform::native::showAlert("Warning", "Shape needs button 1 First!", {"OK"});
            break;
        }
        o->hasButton2 = o->hasButton2 == 0 ? 1 : 0;
        if (hooks_.syncButtons) hooks_.syncButtons(*o);
        break;
    case 14: {
        const bool sprite = o->shape == EditorShape::sprite;
        // Sprites go from friendly to unfriendly to untouchable and back; other shapes have
        // indestructable as the third step. A kind outside the shape's own cycle stays unchanged
        // and leaves at the check below.
        FillKind next = o->friendly;
        if (o->friendly == FillKind::friendly) next = FillKind::unfriendly;
        else if (o->friendly == FillKind::unfriendly) next = sprite ? FillKind::untouchable : FillKind::indestructable;
        else if (o->friendly == FillKind::indestructable && !sprite) next = FillKind::friendly;
        else if (o->friendly == FillKind::untouchable && sprite) next = FillKind::friendly;
        if (next == o->friendly) break;
        o->friendly = next;
        if (hooks_.repaint) hooks_.repaint(*o);
        // The same green outline that create() sets, applied after the repaint so that it ends up
        // on top of whatever look the hook gives.
        o->view->setStroke({0, 1, 0, 1}, 3);
        entry(14)->setLabel(next == FillKind::untouchable ? "Fill is Untouchable" : fillLabel(next));
        break;
    }
    case 15:
        o->myBodyType = o->myBodyType == "dynamic" ? "kinematic" : "dynamic";
        entry(15)->setLabel(bodyLabel(*o));
        break;
    case 16:
        // The answer arrives later, when the menu or the shape may be gone, hence the weak
        // pointers. Index 1 is the first button, so Cancel changes nothing.
        platform::native::showAlert("Reset", "Reset Shape Properties - Are you Sure", {"Yes", "Cancel"}, [weak, wo](int i) {
            auto self = weak.lock();
            auto obj = wo.lock();
            if (!self || !obj || i != 1) return;
            obj->view->x = self->startX_;
            obj->view->y = self->startY_;
            obj->view->setWidth(self->startW_);
            obj->view->setHeight(self->startH_);
            obj->view->rotation = 0;
            while (!obj->myJoint.empty() && self->hooks_.removePin) self->hooks_.removePin(*obj);
            if (self->hooks_.repaint) self->hooks_.repaint(*obj);  // the look of the fill kind it keeps
            obj->view->setStroke({0, 1, 0, 1}, 3);
            self->entry(10)->alpha = 1;
        });
        break;
    case 17:
        if (hooks_.physicsOptions) hooks_.physicsOptions(*o);
        break;
    case 18:
        platform::native::showAlert("Delete", "Delete Shape - Are you Sure", {"Delete", "Cancel"}, [weak, wo](int i) {
            auto self = weak.lock();
            auto obj = wo.lock();
            if (!self || !obj || i != 1) return;
            // A copy, so that both calls use the same hooks whatever remove does to the menu.
            auto hooks = self->hooks_;
            if (hooks.remove) hooks.remove(*obj);
            // Null, unlike entry 19, because the shape has just been removed.
            if (hooks.close) hooks.close(nullptr);
        });
        break;
    case 19:
        if (hooks_.close) hooks_.close(o.get());
        break;
    default: break;
    }
}

std::shared_ptr<Menu> create(platform::Group* parent, const std::shared_ptr<EditorObject>& object, Hooks hooks) {
    auto menu = std::make_shared<Menu>();
    menu->object_ = object;
    menu->hooks_ = std::move(hooks);
    // Taken before any edit so that entry 16 can restore them. The rotation is not kept, as a
    // reset sets it to 0.
    menu->startX_ = object->view->x;
    menu->startY_ = object->view->y;
    menu->startW_ = object->view->width();
    menu->startH_ = object->view->height();
    object->view->setStroke({0, 1, 0, 1}, 3);

    const auto screen = config::screen();
    menu->group = platform::newGroup(parent);
    menu->group->name = "editor.shapeMenu";
    const double left = screen.screenLeft, bottom = screen.screenBottom;
    const double top = bottom - entryHeight * entryCount;
    // The panel backs every entry, so that the control bar's labels do not show through the column.
    auto panel = platform::newRect(menu->group.get(), left + entryWidth / 2, bottom - entryHeight * entryCount / 2,
                                   entryWidth, entryHeight * entryCount);
    panel->setFillColor({1, 1, 1, 1});
    panel->alpha = 0.9;
    std::weak_ptr<Menu> weak = menu;
    const auto texts = labels(*object);
    for (int n = 1; n <= entryCount; ++n) {
        platform::widgets::ButtonOptions o;
        o.id = "entry" + std::to_string(n);
        o.label = texts[static_cast<size_t>(n - 1)];
        o.x = left + entryWidth / 2;
        // The centre of row n: entry 1 lies half a row below the top, and the last one ends on the
        // screen's bottom edge.
        o.y = top + entryHeight * (n - 0.5);
        o.width = entryWidth;
        o.height = entryHeight;
        o.font = platform::display::systemFontBold;
        o.fontSize = 20;
        o.labelColor = {0, 0, 0, 1};
        o.labelOverColor = platform::Color{0, 0, 1, 1};
        o.onPress = [weak, n](platform::widgets::Button&) {
            if (auto m = weak.lock()) m->press(n);
        };
        o.onRelease = [weak, n](platform::widgets::Button&) {
            if (auto m = weak.lock()) m->release(n);
        };
        o.onEnd = [weak](platform::widgets::Button&) {
            if (auto m = weak.lock()) m->cleanUp();
        };
        auto b = platform::widgets::newButton(menu->group.get(), o);
        // Decided once, while the menu is built; later changes to the shape do not run this test
        // again.
        if (isDisabled(*object, n)) {
            b->setEnabled(false);
            b->alpha = 0.25;
        }
        menu->entries_.push_back(b);
    }
    return menu;
}

} // namespace modules::shapeOptionsMenu
