#pragma once
// The editor's options menu of one object: a column of entries at the bottom left of the screen to
// size, turn, pin, fill, set the body type of, reset, duplicate and delete it.
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/displayObject.h"
#include "platform/time/timer.h"
#include "platform/widgets/button.h"

namespace scenes {
struct EditorObject;
}

namespace modules::shapeOptionsMenu {

inline constexpr double entryWidth = 200, entryHeight = 50;
inline constexpr int entryCount = 19;
/// The smallest width, height and radius the size entries step down to.
inline constexpr double minSize = 5, minRadius = 3;

/// What the menu hands back to the editor.
struct Hooks {
    std::function<void(scenes::EditorObject* object)> close;  // nullptr: only the menu goes
    std::function<void(scenes::EditorObject& object)> remove;
    std::function<void(scenes::EditorObject& object)> duplicate;
    std::function<void(scenes::EditorObject& object)> physicsOptions;
    std::function<void(scenes::EditorObject& object, double x, double y)> addPin;
    std::function<void(scenes::EditorObject& object)> removePin;
    std::function<void(scenes::EditorObject& object)> repaint;  // the look of its fill kind
    /// Matches the object's button sprites to its `hasButton1` / `hasButton2`.
    std::function<void(scenes::EditorObject& object)> syncButtons;
};

class Menu : public std::enable_shared_from_this<Menu> {
public:
    std::shared_ptr<platform::Group> group;
    /// Entry `n` (1 to 19).
    std::shared_ptr<platform::widgets::Button> entry(int n) const;
    void cleanUp();

private:
    friend std::shared_ptr<Menu> create(platform::Group* parent, const std::shared_ptr<scenes::EditorObject>& object,
                                        Hooks hooks);
    void press(int n);
    void release(int n);
    void step(int n, bool snap);
    void repeat(int n);

    std::weak_ptr<scenes::EditorObject> object_;
    Hooks hooks_;
    std::vector<std::shared_ptr<platform::widgets::Button>> entries_;
    double startX_ = 0, startY_ = 0, startW_ = 0, startH_ = 0;
    double lastPress_ = 0;
    bool repeating_ = false;  // until the touch that started it ends, wherever
    platform::timer::TimerHandle repeat_;
};

/// Opens the menu of `object` in `parent`, its bottom left corner at the screen's.
std::shared_ptr<Menu> create(platform::Group* parent, const std::shared_ptr<scenes::EditorObject>& object, Hooks hooks);

} // namespace modules::shapeOptionsMenu
