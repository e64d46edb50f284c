/*
 * Edits the editor's queue settings and applies each change to the live queue straight away. A
 * release runs one action through a member pointer and then afterRelease(), which sets the queue's
 * visibility from its position and opens its boxes. The actions keep two rules together: a
 * vertical direction goes with the "ingame" position, and a move to "top" makes the direction
 * horizontal. inMaster records which group holds q.dg, so it changes along with the insert.
 */
#include "scenes/overlays/stackQueueSettings.h"

#include "config.h"
#include "modules/languages.h"
#include "platform/display/text.h"
#include "platform/log.h"
#include "scenes/overlays/editorMenu.h"

namespace scenes::overlays {

namespace {

// Moves `g` into `to`, keeping where it stands on the screen.
void keepOnScreen(platform::Group& to, const std::shared_ptr<platform::Group>& g) {
    // The screen point is taken before the insert, as x and y are relative to the old parent. If
    // the new, unscaled parent stands at -100, a screen x of 320 becomes a local 420.
    const platform::Point screen = g->parent() ? g->parent()->localToContent({g->x, g->y}) : platform::Point{g->x, g->y};
    to.insert(g);
    const platform::Point local = to.contentToLocal(screen);
    g->x = local.x;
    g->y = local.y;
}

} // namespace

void StackQueueSettings::create(const platform::ParamsPtr& params) {
    params_ = platform::sharedParamsAs<StackQueueSettingsParams>(params);
    if (!params_ || !params_->stackQueueVars || !params_->stackQueue || !params_->stackQueue->dg || !params_->dg ||
        !params_->master) {
        platform::log::warn("stackQueueSettings: shown without the editor's queue; the toggles do nothing");
        // A null params_ is the one sign of a bad setup that the toggles and relabel() test; the
        // close button still works.
        params_.reset();
    }
    const double cx = config::contentWidth / 2;
    editorMenu::frame(view(), 600, 800, 0.8f);
    std::weak_ptr<StackQueueSettings> weak = std::static_pointer_cast<StackQueueSettings>(shared_from_this());
    auto button = [&](const char* id, double y, void (StackQueueSettings::*act)()) {
        platform::widgets::ButtonOptions b;
        b.id = id;
        b.label = " ";
        b.x = cx;
        b.y = y;
        b.width = 300;
        b.height = 50;
        b.font = platform::display::systemFontBold;
        b.fontSize = 28;
        b.labelColor = {0, 0, 0, 1};
        b.labelOverColor = platform::Color{0, 0, 1, 1};
        // Weak, since the scene holds the button that holds this lambda; the lock keeps the scene
        // alive across both calls.
        b.onRelease = [weak, act](platform::widgets::Button&) {
            auto self = weak.lock();
            if (!self) return;
            ((*self).*act)();
            self->afterRelease();
        };
        return platform::widgets::newButton(&view(), b);
    };
    position_ = button("position", 300, &StackQueueSettings::togglePosition);
    size_ = button("size", 400, &StackQueueSettings::cycleSize);
    direction_ = button("direction", 500, &StackQueueSettings::toggleDirection);
    close_ = button("close", 700, &StackQueueSettings::close);
    close_->setLabel(modules::languages::getText("close"));
    relabel();
}

void StackQueueSettings::relabel() {
    if (!params_) return;
    const auto& v = *params_->stackQueueVars;
    position_->setLabel(v.stackQueuePos == "ingame" ? "Stack Position = in game" : "Stack Position = top");
    size_->setLabel("Stack Size = " + std::to_string(v.stackQueueSize));
    direction_->setLabel("Stack Direction = " + v.stackQueueDirection);
}

void StackQueueSettings::togglePosition() {
    if (!params_) return;
    auto& v = *params_->stackQueueVars;
    auto& q = *params_->stackQueue;
    if (v.stackQueuePos != "ingame") {
        v.stackQueuePos = "ingame";
        // Going into the world moves the group without a rebuild; physics is added once it stands
        // in place.
        keepOnScreen(*params_->master, q.dg);
        q.inMaster = true;
        q.addPhysics();
    } else {
        v.stackQueuePos = "top";
        // A vertical queue stands only in the world, so the top position forces horizontal before
        // the rebuild reads the settings.
        v.stackQueueDirection = "horizontal";
        q.create(v);
        auto& screenGroup = *params_->dg;
        screenGroup.insert(q.dg);
        q.inMaster = false;
        // Half the design width and 60 below the screen's top edge, turned into the screen group's
        // coordinates.
        const platform::Point at =
            screenGroup.contentToLocal({config::contentWidth / 2, config::screen().screenTop + 60});
        q.dg->x = at.x;
        q.dg->y = at.y;
        q.removePhysics();
    }
    relabel();
}

void StackQueueSettings::cycleSize() {
    if (!params_) return;
    auto& v = *params_->stackQueueVars;
    // Runs 1 to 5 and round again: 4 gives 5, 5 gives 1, and a larger stored number also falls
    // back to 1.
    v.stackQueueSize = v.stackQueueSize >= 5 ? 1 : v.stackQueueSize + 1;
    params_->stackQueue->create(v);
    relabel();
}

void StackQueueSettings::toggleDirection() {
    if (!params_) return;
    auto& v = *params_->stackQueueVars;
    auto& q = *params_->stackQueue;
    if (v.stackQueueDirection == "vertical") {
        v.stackQueueDirection = "horizontal";
    } else {
        v.stackQueueDirection = "vertical";
        // The position follows the direction here, and relabel() then refreshes both captions.
        v.stackQueuePos = "ingame";
    }
    q.create(v);
    if (v.stackQueueDirection == "vertical") {
        // Taken over as they are: a queue coming from the top stands at its screen coordinates read
        // as world coordinates.
        const double x = q.dg->x, y = q.dg->y;
        params_->master->insert(q.dg);
        q.dg->x = x;
        q.dg->y = y;
        q.inMaster = true;
    } else if (!q.inMaster) {
        // The screen group stands at the content origin, so the queue keeps its place on the screen.
        platform::Group* holder = q.dg->parent();
        const platform::Point at = holder ? holder->contentToLocal({q.dg->x, q.dg->y}) : platform::Point{q.dg->x, q.dg->y};
        q.dg->x = at.x;
        q.dg->y = at.y;
    }
    relabel();
}

void StackQueueSettings::afterRelease() {
    if (params_) {
        auto& q = *params_->stackQueue;
        // At "top" the queue is hidden while editing. This runs after each of the four buttons,
        // close included.
        q.dg->isVisible = params_->stackQueueVars->stackQueuePos == "ingame";
        q.openAll();
    }
}

void StackQueueSettings::close() { platform::scenes().hideOverlay({platform::SceneEffect::fade, 250}); }

// Finds a button by the id given in create(); null for an unknown id, or before create() has run.
std::shared_ptr<platform::widgets::Button> StackQueueSettings::control(const std::string& id) const {
    for (const auto& b : {position_, size_, direction_, close_})
        if (b && b->buttonId() == id) return b;
    return nullptr;
}

void StackQueueSettings::didExit() { platform::scenes().removeScene(name()); }

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::stackQueueSettingsName, scenes::overlays::StackQueueSettings);
