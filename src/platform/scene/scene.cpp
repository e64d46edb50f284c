/*
 * Keeps a table of scene factories by name and runs the life of the scenes made from them:
 * loading, changing, showing one as an overlay, removing. Public calls on the manager become
 * closures handed to request, which runs them at once, holds them while a scene handler runs, or
 * queues them while a change is under way. A change loads and prepares its scene, calls the
 * handlers in a fixed order, and then finishes at once or when a timed effect ends. Its last step
 * is done, which lets the queue move on, so a change that has set busy must reach done.
 */
#include "platform/scene/scene.h"

#include <deque>
#include <map>

#include "platform/display/displayObject.h"
#include "platform/events.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/time/transition.h"

namespace platform {

std::string_view sceneEffectName(SceneEffect effect) {
    // The none case leaves the switch to share the final return, so a value outside the enum also
    // gives "none".
    switch (effect) {
    case SceneEffect::crossFade: return "crossFade";
    case SceneEffect::fade: return "fade";
    case SceneEffect::slideLeft: return "slideLeft";
    case SceneEffect::slideRight: return "slideRight";
    case SceneEffect::none: break;
    }
    return "none";
}

namespace {

// A function-local static is built on first use, so scenes may be registered during static
// initialisation of other files. std::less<> allows lookups by string_view without making a
// string.
std::map<std::string, SceneFactory, std::less<>>& registry() {
    static std::map<std::string, SceneFactory, std::less<>> r;
    return r;
}

// A transition target that exists only to time an effect's end.
transition::Target clockTarget() {
    // The three functions answer with constants and ignore what is written, so no display object
    // has to exist for the timing.
    return {[] { return true; }, [](std::string_view) -> std::optional<double> { return 0.0; },
            [](std::string_view, double) { return true; }};
}

// An invisible full-screen rectangle in the scenes layer that swallows touches.
std::shared_ptr<Rect> makeBlocker() {
    // Four times the content size around its centre, to reach past the content edges. With 320 x
    // 480 content it is 1280 x 1920 and spans x from -480 to 800.
    auto r = newRect(&display::scenesLayer(), screen::contentWidth() / 2, screen::contentHeight() / 2,
                     screen::contentWidth() * 4, screen::contentHeight() * 4);
    r->anchorX = r->anchorY = 0.5;
    r->isVisible = false;
    r->isHitTestable = true;
    r->name = "platform.sceneBlocker";
    r->addTouchListener([](const TouchEvent&) { return true; });
    return r;
}

// Accepts an empty pointer and leaves it empty, so several end paths can call it on the same
// blocker.
void dropBlocker(std::shared_ptr<Rect>& r) {
    if (r) r->removeSelf();
    r.reset();
}

// Undoes what the fade and slide effects can leave on a view, so a scene hidden at alpha 0 or off
// to one side shows properly next time.
void resetLook(const std::shared_ptr<Group>& view) {
    if (!view) return;
    view->alpha = 1;
    view->x = 0;
}

} // namespace

Scene::~Scene() = default;
Group& Scene::view() { return *view_; }
std::shared_ptr<Group> Scene::viewPtr() const { return view_; }
// The raw pointer does not keep the parent alive. It is already null in an overlay's didExit,
// because finishOverlay clears isOverlay_ before that handler.
Scene* Scene::parent() const { return isOverlay_ ? parent_.lock().get() : nullptr; }

// Registering a name again replaces its factory; a scene already loaded under that name stays in
// use until it is removed.
void registerScene(std::string name, SceneFactory factory) { registry()[std::move(name)] = std::move(factory); }
bool isSceneRegistered(std::string_view name) { return registry().find(name) != registry().end(); }
std::vector<std::string> registeredScenes() {
    std::vector<std::string> names;
    for (auto& [n, f] : registry()) names.push_back(n);
    return names;
}

struct SceneManager::Impl {
    std::map<std::string, std::shared_ptr<Scene>, std::less<>> loaded;
    // False from load until the first prepare, then true, so create runs once for each loaded
    // instance. Removing a scene erases its entry.
    std::map<std::string, bool, std::less<>> created;
    std::string current, previous, overlay;
    int depth = 0;                                  // inside a scene handler
    bool busy = false;                              // a change or an overlay effect runs
    // The bool is the waitsForEffects argument, kept so that flush can pass it to request again.
    std::vector<std::pair<std::function<void()>, bool>> deferred;  // asked for inside a handler
    std::deque<std::function<void()>> queued;       // asked for while busy
    std::shared_ptr<Rect> effectBlocker, modalBlocker;
    std::uint64_t generation = 0;                   // effects of an older generation end silently

    std::shared_ptr<Scene> get(std::string_view name) {
        auto it = loaded.find(name);
        return it == loaded.end() ? nullptr : it->second;
    }

    // Manager requests made inside the handler see depth above 0 and are deferred; they are
    // flushed as the handler ends, before the surrounding change goes on. Say create asks to
    // remove its own scene and go to another: the removal runs right after create, while the goto
    // is queued because busy is set. Callers must therefore check again that a scene is still
    // loaded after a call.
    template <class F>
    void call(const std::shared_ptr<Scene>& s, const char* what, F&& fn) {
        if (!s) return;
        ++depth;
        events::guarded(std::string("scene ") + what + " (" + s->name() + ")", [&] { fn(*s); });
        if (--depth == 0) flush();
    }

    void flush() {
        // The batch is moved out first, because an operation can run handlers that defer more
        // while this loop walks the list.
        while (!deferred.empty()) {
            auto ops = std::move(deferred);
            deferred.clear();
            for (auto& [op, waits] : ops) request(std::move(op), waits);
        }
    }

    // Runs `op` now, or after the running handler / effect.
    void request(std::function<void()> op, bool waitsForEffects) {
        // Depth is tested first, so even operations that ignore effects never run in the middle of
        // a handler.
        if (depth > 0) deferred.emplace_back(std::move(op), waitsForEffects);
        else if (waitsForEffects && busy) queued.push_back(std::move(op));
        else op();
    }

    // The running change or effect is over: run what waited, until one of them starts an effect.
    void done() {
        // Cleared before the loop so that queued operations can start. Each one is popped before
        // it runs, since one without an effect calls done again from inside and must not find
        // itself in the queue.
        busy = false;
        dropBlocker(effectBlocker);
        while (!busy && !queued.empty()) {
            auto op = std::move(queued.front());
            queued.pop_front();
            op();
        }
    }

    std::shared_ptr<Scene> load(const std::string& name) {
        // A loaded scene is reused, so it keeps its state between visits until it is removed. Null
        // means that no factory is registered or that it gave no scene.
        if (auto s = get(name)) return s;
        auto it = registry().find(name);
        if (it == registry().end()) return nullptr;
        std::shared_ptr<Scene> s;
        events::guarded("scene factory (" + name + ")", [&] { s = it->second(); });
        if (!s) return nullptr;
        s->name_ = name;
        s->view_ = newGroup(&display::scenesLayer());
        s->view_->name = name;
        loaded[name] = s;
        created[name] = false;
        return s;
    }

    // Shows `s` with `params`: create when it is new, then willEnter.
    void prepare(const std::shared_ptr<Scene>& s, const ParamsPtr& params) {
        // Calling willEnter is left to the callers, which first check that create did not remove
        // the scene.
        s->params_ = params;
        s->view_->isVisible = true;
        resetLook(s->view_);
        s->view_->toFront();
        if (!created[s->name()]) {
            // Marked before the call, because create may get the scene removed and a later write
            // would put the erased entry back.
            created[s->name()] = true;
            auto p = s->params_;
            call(s, "create", [&](Scene& sc) { sc.create(p); });
        }
    }

    void afterEffect(double ms, std::function<void()> finish) {
        // Both reset and removeAllNow raise the generation, so a finish that started before them
        // finds a different number and does nothing.
        std::uint64_t gen = generation;
        transition::TransitionOptions o;
        o.time = ms;
        o.onComplete = [this, gen, finish = std::move(finish)] {
            if (gen == generation) finish();
        };
        transition::internal::toExempt(clockTarget(), {{"t", 1}}, std::move(o));
    }

    void fadeView(const std::shared_ptr<Scene>& s, double from, double to, double ms, double delay) {
        if (!s) return;
        // Set at once, even when there is a delay, so a view fading in from 0 stays unseen until
        // its turn. A null scene is accepted because the first change has no old scene.
        s->view_->alpha = from;
        transition::TransitionOptions o;
        o.time = ms;
        o.delay = delay;
        transition::internal::toExempt(std::weak_ptr<DisplayObject>(s->view_), {{"alpha", to}}, std::move(o));
    }

    void slideView(const std::shared_ptr<Scene>& s, double from, double to, double ms) {
        if (!s) return;
        s->view_->x = from;
        transition::TransitionOptions o;
        o.time = ms;
        transition::internal::toExempt(std::weak_ptr<DisplayObject>(s->view_), {{"x", to}}, std::move(o));
    }

    // Takes the showing overlay away at once: exit, didExit, the parent's overlayEnded.
    void endOverlayNow(bool removeIt) {
        auto o = get(overlay);
        if (!o) {
            overlay.clear();
            return;
        }
        // Copied because finishOverlay clears overlay while the name is still needed for
        // overlayEnded and the removal.
        std::string name = overlay;
        call(o, "exit", [](Scene& sc) { sc.exit(); });
        finishOverlay(o, name);
        if (removeIt) removeNow(name);
    }

    void finishOverlay(const std::shared_ptr<Scene>& o, const std::string& name) {
        // Read before parent_ is reset below. The name argument must not refer to the overlay
        // member, which is cleared before name is used.
        auto parent = o->parent_.lock();
        o->view_->isVisible = false;
        resetLook(o->view_);
        dropBlocker(modalBlocker);
        overlay.clear();
        o->isOverlay_ = false;
        call(o, "didExit", [](Scene& sc) { sc.didExit(); });
        o->parent_.reset();
        // didExit may have removed the parent, so it is told only if the same instance is still
        // loaded under its name.
        if (parent && get(parent->name()) == parent)
            call(parent, "overlayEnded", [&](Scene& sc) { sc.overlayEnded(name); });
    }

    void gotoNow(const std::string& name, const SceneOptions& opt) {
        if (name == current && get(name)) {
            log::debug("gotoScene: " + name + " is already the current scene");
            return;
        }
        // Set before any handler runs, so gotos and overlay requests made by handlers wait for
        // this change to end.
        busy = true;
        // The overlay is hidden but stays loaded, so showing it later does not call create again.
        if (!overlay.empty()) endOverlayNow(false);
        auto b = load(name);
        if (!b) {
            log::warn("gotoScene: the scene " + name + " could not be made");
            done();
            return;
        }
        prepare(b, opt.params);
        if (get(name) != b) {  // removed by its own create
            done();
            return;
        }
        auto params = b->params_;
        call(b, "willEnter", [&](Scene& sc) { sc.willEnter(params); });
        // Looked up after create and willEnter, which may have removed the old scene. In that case
        // current is empty, previous keeps its value and no exit is called.
        auto a = get(current);
        if (!current.empty()) previous = current;
        current = name;
        if (a) call(a, "exit", [](Scene& sc) { sc.exit(); });

        // Weak, since either scene may be removed while the effect runs. finish also checks that
        // each is still the loaded instance, as a removed one could be kept alive elsewhere.
        std::weak_ptr<Scene> wa = a, wb = b;
        auto finish = [this, wa, wb, params] {
            auto a = wa.lock();
            auto b = wb.lock();
            if (a && get(a->name()) == a && a->name() != current) {
                a->view_->isVisible = false;
                resetLook(a->view_);
                call(a, "didExit", [](Scene& sc) { sc.didExit(); });
            }
            if (b && get(b->name()) == b) {
                resetLook(b->view_);
                call(b, "enter", [&](Scene& sc) { sc.enter(params); });
            }
            done();
        };

        const double t = opt.time;
        const SceneEffect e = opt.effect;
        const double w = screen::bounds().visibleWidth;
        if (t <= 0 || e == SceneEffect::none) {
            finish();
            return;
        }
        switch (e) {
        case SceneEffect::crossFade:
            fadeView(b, 0, 1, t, 0);
            fadeView(a, 1, 0, t, 0);
            break;
        case SceneEffect::fade:
            // One after the other: with a time of 500 the old scene fades out from 0 to 250 and
            // the new one fades in from 250 to 500.
            fadeView(a, 1, 0, t / 2, 0);
            fadeView(b, 0, 1, t / 2, t / 2);
            break;
        case SceneEffect::slideLeft:
        case SceneEffect::slideRight: {
            // With a visible width of 320, slideLeft moves the new scene from 320 to 0 and the old
            // one from 0 to -320; slideRight mirrors both.
            double dir = e == SceneEffect::slideLeft ? 1 : -1;
            slideView(b, dir * w, 0, t);
            slideView(a, 0, -dir * w, t);
            break;
        }
        case SceneEffect::none: break;
        }
        effectBlocker = makeBlocker();
        afterEffect(t, finish);
    }

    void showNow(const std::string& name, const SceneOptions& opt) {
        busy = true;
        // A replaced overlay is removed, not just hidden, so showing the same name again builds a
        // fresh scene and calls create.
        if (!overlay.empty()) endOverlayNow(true);
        if (name == current) {
            log::warn("showOverlay: " + name + " is the current scene");
            done();
            return;
        }
        auto o = load(name);
        if (!o) {
            log::warn("showOverlay: the scene " + name + " could not be made");
            done();
            return;
        }
        // Null when there is no current scene; the overlay then has no parent and nobody gets
        // overlayEnded. Set before prepare so that create can already use parent().
        auto parent = get(current);
        o->parent_ = parent;
        o->isOverlay_ = true;
        overlay = name;
        prepare(o, opt.params);
        if (get(name) != o) {
            done();
            return;
        }
        if (opt.isModal) {
            modalBlocker = makeBlocker();
            // Lifts the overlay above the blocker just made, which leaves the scene beneath
            // covered but the overlay open to touches.
            o->view_->toFront();
        }
        auto params = o->params_;
        call(o, "willEnter", [&](Scene& sc) { sc.willEnter(params); });
        std::weak_ptr<Scene> wo = o;
        auto finish = [this, wo, params] {
            auto o = wo.lock();
            if (o && get(o->name()) == o && overlay == o->name()) {
                resetLook(o->view_);
                call(o, "enter", [&](Scene& sc) { sc.enter(params); });
            }
            done();
        };
        if (opt.time > 0 && opt.effect == SceneEffect::fade) {
            fadeView(o, 0, 1, opt.time, 0);
            effectBlocker = makeBlocker();
            afterEffect(opt.time, finish);
        } else {
            if (opt.effect != SceneEffect::none && opt.effect != SceneEffect::fade)
                log::warn("showOverlay: an overlay fades or shows at once, not '" +
                          std::string(sceneEffectName(opt.effect)) + "'; showing without an effect");
            finish();
        }
    }

    void hideNow(const SceneOptions& opt) {
        auto o = get(overlay);
        if (!o) return;
        busy = true;
        std::string name = overlay;
        call(o, "exit", [](Scene& sc) { sc.exit(); });
        std::weak_ptr<Scene> wo = o;
        auto finish = [this, wo, name] {
            auto o = wo.lock();
            // If the overlay was removed during exit or the fade, its closing handlers are
            // skipped, but done still has to run.
            if (o && get(name) == o && overlay == name) finishOverlay(o, name);
            done();
        };
        if (opt.time > 0 && opt.effect == SceneEffect::fade) {
            // Starts from the present alpha to avoid a jump: a view at 0.6 fades from 0.6 to 0.
            fadeView(o, o->view_->alpha, 0, opt.time, 0);
            effectBlocker = makeBlocker();
            afterEffect(opt.time, finish);
        } else {
            finish();
        }
    }

    void removeNow(const std::string& name) {
        // This pointer keeps the scene alive through destroy after the maps let go of it. No exit,
        // didExit or overlayEnded is called here, and previous is left as it was.
        auto s = get(name);
        if (!s) return;
        if (name == overlay) {
            dropBlocker(modalBlocker);
            overlay.clear();
        }
        if (name == current) current.clear();
        loaded.erase(name);
        created.erase(name);
        call(s, "destroy", [](Scene& sc) { sc.destroy(); });
        if (s->view_) s->view_->removeSelf();
        s->isOverlay_ = false;
        s->parent_.reset();
    }

    void removeAllNow() {
        ++generation;  // running effects end without their handlers
        queued.clear();
        busy = false;
        dropBlocker(effectBlocker);
        dropBlocker(modalBlocker);
        // Names are copied because removeNow erases from loaded, which would break a loop over the
        // map itself. The overlay goes first.
        std::vector<std::string> names;
        if (!overlay.empty()) names.push_back(overlay);
        for (auto& [n, s] : loaded)
            if (n != overlay) names.push_back(n);
        for (auto& n : names) removeNow(n);
        overlay.clear();
        current.clear();
    }
};

SceneManager::SceneManager() : impl_(std::make_unique<Impl>()) {}
SceneManager::~SceneManager() = default;

bool SceneManager::gotoScene(const std::string& name, SceneOptions options) {
    if (!isSceneRegistered(name)) {
        log::warn("gotoScene: no scene is registered as '" + name + "'");
        return false;
    }
    // Name and options are captured by value, as the operation may run long after this call
    // returns. True means the request was accepted, not that the scene is showing.
    impl_->request([this, name, options] { impl_->gotoNow(name, options); }, true);
    return true;
}

bool SceneManager::showOverlay(const std::string& name, SceneOptions options) {
    if (!isSceneRegistered(name)) {
        log::warn("showOverlay: no scene is registered as '" + name + "'");
        return false;
    }
    impl_->request([this, name, options] { impl_->showNow(name, options); }, true);
    return true;
}

void SceneManager::hideOverlay(SceneOptions options) {
    impl_->request([this, options] { impl_->hideNow(options); }, true);
}

void SceneManager::removeScene(const std::string& name) {
    // Passing false means that a running effect does not delay the removal; the effect's finish
    // copes with the missing scene.
    impl_->request([this, name] { impl_->removeNow(name); }, false);
}

void SceneManager::removeAll() {
    impl_->request([this] { impl_->removeAllNow(); }, false);
}

std::string SceneManager::getPrevious() const { return impl_->previous; }
// The pointer is owned by the loaded map and must not be kept past the scene's removal.
Scene* SceneManager::current() const { return impl_->get(impl_->current).get(); }
std::string SceneManager::currentName() const { return impl_->current; }
Scene* SceneManager::overlay() const { return impl_->get(impl_->overlay).get(); }
Scene* SceneManager::find(std::string_view name) const { return impl_->get(name).get(); }
bool SceneManager::isLoaded(std::string_view name) const { return impl_->get(name) != nullptr; }
bool SceneManager::isChanging() const { return impl_->busy; }

// Unlike removeAll, this acts at once, calls no scene handlers and also forgets the previous
// scene. Registered factories stay.
void SceneManager::reset() {
    Impl& m = *impl_;
    ++m.generation;
    for (auto& [n, s] : m.loaded)
        if (s->view_) s->view_->removeSelf();
    m.loaded.clear();
    m.created.clear();
    m.current.clear();
    m.previous.clear();
    m.overlay.clear();
    m.depth = 0;
    m.busy = false;
    m.deferred.clear();
    m.queued.clear();
    dropBlocker(m.effectBlocker);
    dropBlocker(m.modalBlocker);
}

SceneManager& scenes() {
    static SceneManager manager;
    return manager;
}

} // namespace platform
