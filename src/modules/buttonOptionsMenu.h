#pragma once
// The editor's options menu of one object button: a column of ten entries at the bottom right of the
// screen to set its body type, style, rotation and sound, reset it, edit its motion settings and close.
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/displayObject.h"
#include "platform/time/timer.h"
#include "platform/widgets/button.h"

namespace scenes {
struct EditorButton;
}

namespace modules::buttonOptionsMenu {

inline constexpr double entryWidth = 200, entryHeight = 50, entryStep = 35;
inline constexpr double panelWidth = 200, panelHeight = 350;
inline constexpr int entryCount = 10;

/// What the menu hands back to the editor.
struct Hooks {
    std::function<void(const std::shared_ptr<scenes::EditorButton>& button)> editProperties;
    std::function<void()> close;
};

class Menu : public std::enable_shared_from_this<Menu> {
public:
    std::shared_ptr<platform::Group> group;
    /// Entry `n` (1 to 10, from the top).
    std::shared_ptr<platform::widgets::Button> entry(int n) const;
    /// Stops a running repeat and takes the highlight off the button's base.
    void cleanUp();

private:
    friend std::shared_ptr<Menu> create(platform::Group* parent, const std::shared_ptr<scenes::EditorButton>& button,
                                        Hooks hooks);
    void press(int n);
    void release(int n);
    void touchEnded();
    void turn(int n, bool snap);
    void repeat(int n);

    std::weak_ptr<scenes::EditorButton> button_;
    Hooks hooks_;
    std::vector<std::shared_ptr<platform::widgets::Button>> entries_;
    double lastPress_ = 0;
    bool repeating_ = false;
    platform::timer::TimerHandle repeat_;
};

/// Opens the menu of `button` in `parent`, its bottom right corner at the screen's.
std::shared_ptr<Menu> create(platform::Group* parent, const std::shared_ptr<scenes::EditorButton>& button, Hooks hooks);

} // namespace modules::buttonOptionsMenu
