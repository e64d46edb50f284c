#pragma once
// Scenes by dotted name ("scenes.menuScene") from a registry of factories, and the scene manager.
//
// Changing from A to B: B is made if it is not loaded and gets create (only while it has no view),
// then B willEnter, A exit, the effect runs, A didExit, B enter. An overlay shows over the current scene:
// create, willEnter, its effect, enter; hiding it: exit at once, its effect, didExit, then the parent's
// overlayEnded. A scene change takes a showing overlay away first (exit, didExit, overlayEnded).
// Removing a scene gives it destroy, removes its view and destroys the object; the next entry makes a new
// one. Requests made inside a scene handler (a scene removing itself in didExit, a change started from an
// overlay's didExit) run as soon as that handler has returned.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Group;
class SceneManager;

/// Entry parameters: each receiving scene declares its own record deriving from this. One record is
/// shared by reference and never copied, so fields written by a scene are seen by whoever holds the
/// same record (an overlay given the scene's params, the next entry of a replay).
struct SceneParams {
    virtual ~SceneParams() = default;
};
using ParamsPtr = std::shared_ptr<SceneParams>;

/// The record as the scene's own type; nullptr when there is none or it is of another type.
template <class T>
T* paramsAs(const ParamsPtr& p) {
    return dynamic_cast<T*>(p.get());
}
/// The same, sharing ownership of the record.
template <class T>
std::shared_ptr<T> sharedParamsAs(const ParamsPtr& p) {
    return std::dynamic_pointer_cast<T>(p);
}

class Scene : public std::enable_shared_from_this<Scene> {
public:
    virtual ~Scene();

    /// The scene's root group in the stage's scenes layer; its display objects go with it.
    Group& view();
    std::shared_ptr<Group> viewPtr() const;
    const std::string& name() const { return name_; }
    /// The record of the current (or last) entry (nullptr when it was entered without one).
    const ParamsPtr& params() const { return params_; }
    /// While shown as an overlay: the scene it is shown over; else nullptr.
    Scene* parent() const;
    bool isOverlay() const { return isOverlay_; }

    virtual void create(const ParamsPtr& params) { (void)params; }
    virtual void willEnter(const ParamsPtr& params) { (void)params; }
    virtual void enter(const ParamsPtr& params) { (void)params; }
    virtual void exit() {}
    virtual void didExit() {}
    virtual void destroy() {}
    /// An overlay shown over this scene has closed.
    virtual void overlayEnded(const std::string& overlayName) { (void)overlayName; }

private:
    friend class SceneManager;
    std::string name_;
    std::shared_ptr<Group> view_;
    ParamsPtr params_;
    std::weak_ptr<Scene> parent_;
    bool isOverlay_ = false;
};

using SceneFactory = std::function<std::shared_ptr<Scene>()>;

/// Registers (or replaces) the factory for a dotted name.
void registerScene(std::string name, SceneFactory factory);
bool isSceneRegistered(std::string_view name);
std::vector<std::string> registeredScenes();

enum class SceneEffect { none, crossFade, fade, slideLeft, slideRight };
/// "none", "crossFade", "fade", "slideLeft" or "slideRight".
std::string_view sceneEffectName(SceneEffect effect);

struct SceneOptions {
    SceneEffect effect = SceneEffect::none; // overlays: fade or none
    double time = 0;           // ms for the whole effect
    ParamsPtr params;          // the entry's record, handed on as is; nullptr = none
    bool isModal = false;      // overlays: touches do not reach the scene below

    SceneOptions() = default;
    SceneOptions(SceneEffect effect, double time = 0, ParamsPtr params = nullptr, bool isModal = false)
        : effect(effect), time(time), params(std::move(params)), isModal(isModal) {}
};

class SceneManager {
public:
    /// Changes to `name`. False (with a clear log message) when no scene of that name is registered;
    /// going to the current scene does nothing. A change asked for during another change runs after it.
    bool gotoScene(const std::string& name, SceneOptions options = {});
    /// Shows `name` as an overlay over the current scene; a showing overlay is hidden and removed first.
    bool showOverlay(const std::string& name, SceneOptions options = {});
    /// Hides the showing overlay (effect fade or none).
    void hideOverlay(SceneOptions options = {});
    /// Destroys the scene (and its view); harmless for a scene that is not loaded. The current scene and
    /// a showing overlay may be removed too.
    void removeScene(const std::string& name);
    /// Removes every loaded scene, the current one and any overlay included.
    void removeAll();

    /// The name of the scene before the current one ("" when none).
    std::string getPrevious() const;
    Scene* current() const;
    std::string currentName() const;
    Scene* overlay() const;
    /// A loaded scene by name, else nullptr.
    Scene* find(std::string_view name) const;
    bool isLoaded(std::string_view name) const;
    /// True while a scene change or an overlay effect runs (touches are held off the scenes meanwhile).
    bool isChanging() const;

    /// Forgets every scene without calling their handlers (tests).
    void reset();

    struct Impl;
    SceneManager();
    ~SceneManager();

private:
    std::unique_ptr<Impl> impl_;
};

/// The one scene manager.
SceneManager& scenes();

namespace detail {
struct SceneRegistrar {
    SceneRegistrar(const char* name, SceneFactory factory) { registerScene(name, std::move(factory)); }
};
} // namespace detail

} // namespace platform

#define CAIRNFALL_SCENE_CAT2(a, b) a##b
#define CAIRNFALL_SCENE_CAT(a, b) CAIRNFALL_SCENE_CAT2(a, b)
/// Registers scene class `Type` under the dotted `name` at start-up (one line at the end of its .cpp).
#define CAIRNFALL_SCENE(name, Type)                                                                       \
    static const ::platform::detail::SceneRegistrar CAIRNFALL_SCENE_CAT(cairnfallSceneRegistrar_, __LINE__)( \
        name, [] { return std::static_pointer_cast<::platform::Scene>(std::make_shared<Type>()); })
