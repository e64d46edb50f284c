// The scene manager: life-cycle order with effects and overlays, removal, reentrancy, params, bad names.
#include <gtest/gtest.h>

#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/input/touch.h"
#include "platform/scene/scene.h"
#include "platform/time/transition.h"
#include "support/harness.h"

using namespace platform;
using testsupport::Harness;

namespace {

// One log for all the scenes, in entries such as "A:create". It is global and outlives a test, so
// SetUp() clears it.
std::vector<std::string> events_;
// Counts Logged objects made, which tells a scene built afresh from one that was kept and entered
// again.
int constructed = 0;
std::function<void(const std::string&)> onDidExit;   // test-specific action in a didExit

// A test scene's own record.
struct Record : SceneParams {
    int stars = 0;
    bool seenByCreate = false;
};

// A scene that logs each life-cycle call under its own name. It serves as scene and overlay alike.
class Logged : public Scene {
public:
    Logged() { ++constructed; }
    void create(const ParamsPtr& p) override {
        log("create");
        // Many tests enter without a record, so the result may be null.
        if (auto* r = paramsAs<Record>(p)) r->seenByCreate = true;
        // A full-screen button, to see whether touches reach the scene.
        auto r = newRect(&view(), 320, 480, 640, 960);
        // The name is copied into the listener. Every phase is claimed but only began is logged,
        // so one tap makes one entry.
        r->addTouchListener([n = name()](const TouchEvent& e) {
            if (e.phase == TouchPhase::began) events_.push_back(n + ":touch");
            return true;
        });
    }
    void willEnter(const ParamsPtr&) override { log("willEnter"); }
    void enter(const ParamsPtr&) override { log("enter"); }
    void exit() override { log("exit"); }
    void didExit() override {
        // Logged before the hook runs, so events the hook causes come after this entry.
        log("didExit");
        if (onDidExit) onDidExit(name());
    }
    void destroy() override { log("destroy"); }
    void overlayEnded(const std::string& o) override { log("overlayEnded:" + o); }

private:
    void log(const std::string& what) { events_.push_back(name() + ":" + what); }
};

// Logs and builds its button as usual before it throws, so "T:create" is in the log even though
// the handler fails.
class Throwing : public Logged {
    void create(const ParamsPtr& p) override {
        Logged::create(p);
        throw std::runtime_error("create failed");
    }
};

struct SceneTest : ::testing::Test {
    Harness h;
    void SetUp() override {
        events_.clear();
        constructed = 0;
        onDidExit = nullptr;
        for (const char* n : {"A", "B", "C", "O", "P"}) Harness::registerScene<Logged>(n);
        Harness::registerScene<Throwing>("T");
        h.start();
    }
    void TearDown() override { onDidExit = nullptr; }
    // Hands over the log and leaves it empty, so a check sees only what happened since the
    // previous take().
    std::vector<std::string> take() { return std::exchange(events_, {}); }
    using V = std::vector<std::string>;
};

} // namespace

class SceneEffects : public SceneTest, public ::testing::WithParamInterface<SceneEffect> {};

// The same order must hold for each effect. The 200 ms are crossed in two parts, 150 and then 60,
// to show that nothing is logged until the effect is over.
TEST_P(SceneEffects, ChangeOrderIsCreateWillEnterExitThenDidExitAndEnterAfterTheEffect) {
    const SceneEffect effect = GetParam();
    scenes().gotoScene("A");
    EXPECT_EQ(take(), (V{"A:create", "A:willEnter", "A:enter"}));
    scenes().gotoScene("B", {effect, 200});
    EXPECT_EQ(take(), (V{"B:create", "B:willEnter", "A:exit"}));
    EXPECT_TRUE(scenes().isChanging());
    h.tap(320, 480);                         // held off during the effect
    h.stepMs(150);
    EXPECT_EQ(take(), V{});
    h.stepMs(60);
    EXPECT_EQ(take(), (V{"A:didExit", "B:enter"}));
    EXPECT_EQ(scenes().currentName(), "B");
    EXPECT_EQ(scenes().getPrevious(), "A");
    EXPECT_FALSE(scenes().find("A")->viewPtr()->isVisible);
    // Whether the effect fades or slides, the entered view must end fully opaque and at x = 0.
    EXPECT_DOUBLE_EQ(scenes().find("B")->viewPtr()->alpha, 1);
    EXPECT_DOUBLE_EQ(scenes().find("B")->viewPtr()->x, 0);
    h.tap(320, 480);
    EXPECT_EQ(take(), V{"B:touch"});
    // Going back: A keeps its view, so no second create.
    scenes().gotoScene("A", {effect, 200});
    h.stepMs(250);
    EXPECT_EQ(take(), (V{"A:willEnter", "B:exit", "B:didExit", "A:enter"}));
}

INSTANTIATE_TEST_SUITE_P(Effects, SceneEffects,
                         ::testing::Values(SceneEffect::crossFade, SceneEffect::fade, SceneEffect::slideLeft,
                                           SceneEffect::slideRight),
                         [](const auto& info) { return std::string(sceneEffectName(info.param)); });

TEST_F(SceneTest, WithoutAnEffectTheChangeIsImmediateAndTheSameSceneIsANoOp) {
    scenes().gotoScene("A");
    scenes().gotoScene("B");
    EXPECT_EQ(take(), (V{"A:create", "A:willEnter", "A:enter", "B:create", "B:willEnter", "A:exit", "A:didExit",
                         "B:enter"}));
    // B is already current, so even a request with an effect must log nothing.
    scenes().gotoScene("B", {SceneEffect::crossFade, 250});
    h.step(20);
    EXPECT_EQ(take(), V{});
}

TEST_F(SceneTest, OverlayExitsWhenHidingStartsAndDidExitsWhenItsFadeEnds) {
    scenes().gotoScene("A");
    take();
    // The last field makes the overlay modal; the null before it is the params record.
    scenes().showOverlay("O", {SceneEffect::fade, 250, nullptr, true});
    EXPECT_EQ(take(), (V{"O:create", "O:willEnter"}));
    h.stepMs(260);
    EXPECT_EQ(take(), V{"O:enter"});
    EXPECT_EQ(scenes().overlay()->parent(), scenes().find("A"));
    EXPECT_EQ(scenes().currentName(), "A");
    h.tap(320, 480);                       // the overlay's own rectangle takes it
    EXPECT_EQ(take(), V{"O:touch"});
    scenes().hideOverlay({SceneEffect::fade, 200});
    EXPECT_EQ(take(), V{"O:exit"});
    // 150 ms is short of the 200 ms fade, and the next 60 bring it to 210. The full list checked
    // then has no destroy: a hidden overlay stays loaded.
    h.stepMs(150);
    EXPECT_EQ(take(), V{});
    h.stepMs(60);
    EXPECT_EQ(take(), (V{"O:didExit", "A:overlayEnded:O"}));
    EXPECT_EQ(scenes().overlay(), nullptr);
    h.tap(320, 480);
    EXPECT_EQ(take(), V{"A:touch"});
}

TEST_F(SceneTest, AModalOverlayKeepsTouchesFromTheSceneBelow) {
    scenes().gotoScene("A");
    scenes().showOverlay("O", {SceneEffect::none, 0, nullptr, true});
    // With the overlay's own button hidden, only the modal setting can stop the tap.
    scenes().overlay()->view().child(0)->isVisible = false;  // the overlay has nothing under the finger
    take();
    h.tap(320, 480);
    EXPECT_EQ(take(), V{});
    scenes().hideOverlay();
    // Shown with default options, P is not modal, so the same tap falls through to A.
    scenes().showOverlay("P");
    scenes().overlay()->view().child(0)->isVisible = false;
    take();
    h.tap(320, 480);
    EXPECT_EQ(take(), V{"A:touch"});
}

TEST_F(SceneTest, ASceneChangeTakesTheOverlayAwayWithItsExitEvents) {
    scenes().gotoScene("A");
    scenes().showOverlay("O");
    take();
    scenes().gotoScene("B", {SceneEffect::crossFade, 100});
    // The overlay is gone before B is even created and does not wait for the 100 ms effect.
    EXPECT_EQ(take(), (V{"O:exit", "O:didExit", "A:overlayEnded:O", "B:create", "B:willEnter", "A:exit"}));
    h.stepMs(120);
    EXPECT_EQ(take(), (V{"A:didExit", "B:enter"}));
}

TEST_F(SceneTest, ShowingAnotherOverlayHidesAndRemovesTheFirst) {
    scenes().gotoScene("A");
    scenes().showOverlay("O");
    take();
    scenes().showOverlay("P");
    EXPECT_EQ(take(), (V{"O:exit", "O:didExit", "A:overlayEnded:O", "O:destroy", "P:create", "P:willEnter",
                         "P:enter"}));
    EXPECT_FALSE(scenes().isLoaded("O"));
}

TEST_F(SceneTest, ASceneRemovingItselfInDidExitIsMadeAfreshOnItsNextEntry) {
    onDidExit = [](const std::string& n) { scenes().removeScene(n); };
    scenes().gotoScene("A");
    scenes().gotoScene("B", {SceneEffect::fade, 100});
    h.stepMs(120);
    EXPECT_FALSE(scenes().isLoaded("A"));
    // One A and one B so far; the count of 3 below proves that a second A was built.
    EXPECT_EQ(constructed, 2);
    auto log = take();
    // Only the tail matters here. The removal asked for inside didExit is carried out before B
    // enters.
    EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()), (V{"A:didExit", "A:destroy", "B:enter"}));
    // Otherwise leaving B on the way back would remove B as well.
    onDidExit = nullptr;
    scenes().gotoScene("A");
    EXPECT_EQ(constructed, 3);
    EXPECT_EQ(take().front(), "A:create");
}

TEST_F(SceneTest, AnOverlayMayChangeSceneFromItsDidExit) {
    onDidExit = [](const std::string& n) {
        // The hook also runs for A's didExit during the change it starts, so the name check keeps
        // it from asking for C again.
        if (n == "O") scenes().gotoScene("C");
    };
    scenes().gotoScene("A");
    scenes().showOverlay("O");
    take();
    scenes().hideOverlay({SceneEffect::fade, 100});
    h.stepMs(120);
    // The request is made inside O's didExit, yet A still hears overlayEnded before C is created.
    EXPECT_EQ(take(), (V{"O:exit", "O:didExit", "A:overlayEnded:O", "C:create", "C:willEnter", "A:exit",
                         "A:didExit", "C:enter"}));
}

TEST_F(SceneTest, RemovalOfOneSceneOrOfAllIsHarmlessForScenesNotLoaded) {
    // C is registered but has never been entered, so there is nothing to remove.
    scenes().removeScene("C");
    scenes().gotoScene("A");
    scenes().gotoScene("B");
    scenes().showOverlay("O");
    take();
    scenes().removeScene("A");
    // A was left earlier and had its exit calls then, so removal adds destroy alone.
    EXPECT_EQ(take(), V{"A:destroy"});
    scenes().removeAll();
    auto log = take();
    // Sorted so that the check does not depend on which of the two is destroyed first.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (V{"B:destroy", "O:destroy"}));
    EXPECT_EQ(scenes().current(), nullptr);
    EXPECT_EQ(display::scenesLayer().numChildren(), 0);
    // With no scene left to fade out, a change with an effect must still complete.
    scenes().gotoScene("A", {SceneEffect::crossFade, 100});
    h.stepMs(120);
    EXPECT_EQ(scenes().currentName(), "A");
}

TEST_F(SceneTest, AnUnregisteredNameIsAClearFailureAndChangesNothing) {
    scenes().gotoScene("A");
    take();
    EXPECT_FALSE(scenes().gotoScene("scenes.noSuchScene"));
    EXPECT_FALSE(scenes().showOverlay("scenes.overlays.noSuchOverlay"));
    // Gives any postponed work a chance to run before the log is checked.
    h.step(2);
    EXPECT_EQ(scenes().currentName(), "A");
    EXPECT_EQ(take(), V{});
}

TEST_F(SceneTest, ParamsAreOneRecordSharedByReference) {
    auto params = std::make_shared<Record>();
    scenes().gotoScene("A", {SceneEffect::none, 0, params});
    EXPECT_TRUE(params->seenByCreate);
    EXPECT_EQ(scenes().find("A")->params(), params);
    // The overlay is handed the scene's own record, so stars written through it show up in params.
    scenes().showOverlay("O", {SceneEffect::none, 0, scenes().current()->params()});
    paramsAs<Record>(scenes().overlay()->params())->stars = 3;
    EXPECT_EQ(params->stars, 3);
    // The record does not carry over from A; a scene entered without one has none.
    scenes().gotoScene("B");
    EXPECT_EQ(scenes().find("B")->params(), nullptr) << "entered without a record";
}

TEST_F(SceneTest, AThrowingHandlerIsReportedAndTheSceneStillEnters) {
    std::string message;
    events::setUnhandledErrorHandler([&](const std::string& m, const std::string& where) {
        message = m + " / " + where;
        return true;
    });
    EXPECT_TRUE(scenes().gotoScene("T"));
    // The handler gets the exception's text and the place it came from, and the change itself
    // still counts as done.
    EXPECT_NE(message.find("create failed"), std::string::npos);
    EXPECT_NE(message.find("scene create (T)"), std::string::npos);
    EXPECT_EQ(take().back(), "T:enter");
}

TEST_F(SceneTest, SceneEffectsFinishEvenWhileTransitionsArePaused) {
    scenes().gotoScene("A");
    // Paused before the change begins, so the effect has to run to its end in spite of the pause.
    transition::pauseAll();
    scenes().gotoScene("B", {SceneEffect::crossFade, 100});
    h.stepMs(120);
    EXPECT_EQ(scenes().currentName(), "B");
    EXPECT_FALSE(scenes().isChanging());
    EXPECT_DOUBLE_EQ(scenes().find("B")->viewPtr()->alpha, 1);
}

TEST_F(SceneTest, RequestsMadeDuringAnEffectRunInOrderAfterIt) {
    scenes().gotoScene("A");
    scenes().gotoScene("B", {SceneEffect::crossFade, 100});
    scenes().hideOverlay({SceneEffect::fade, 100});        // nothing to hide: must not hold up the rest
    scenes().showOverlay("O");
    scenes().gotoScene("C", {SceneEffect::fade, 100});
    // Drops the start of the change to B, leaving only what follows the effect.
    take();
    h.stepMs(120);
    // When B's effect ends the waiting requests run in turn: O appears at once, then the change to
    // C takes it away and starts its own 100 ms fade. That is why B has exited here but gets
    // didExit only after the next wait.
    EXPECT_EQ(take(), (V{"A:didExit", "B:enter", "O:create", "O:willEnter", "O:enter", "O:exit", "O:didExit",
                         "B:overlayEnded:O", "C:create", "C:willEnter", "B:exit"}));
    h.stepMs(120);
    EXPECT_EQ(take(), (V{"B:didExit", "C:enter"}));
    EXPECT_EQ(scenes().getPrevious(), "B");
}
