#pragma once
// Buttons: a normal and a pressed frame of an image sheet, or a label on a hit area (or both, the
// label over the frames, plain or embossed). A touch that begins on the button keeps to it; the button shows its
// pressed look while that touch is inside, and acts when the touch ends inside its bounds.
// A disabled button ignores touches (they pass to what lies below).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/displayObject.h"

namespace platform::widgets {

class Button;

struct ButtonOptions {
    std::string id;               // for the game's own use
    double x = 0, y = 0;
    /// Size; 0 takes the default frame's own size (a labelled button without frames needs a size).
    double width = 0, height = 0;

    // Frames of an image sheet (1-based); no sheet for a labelled button.
    std::shared_ptr<ImageSheet> sheet;
    int defaultFrame = 0;
    int overFrame = 0;            // 0: the default frame stays while pressed

    // The label, centred on the button unless aligned otherwise.
    std::string label;
    std::string font;             // registered name; empty = the system font
    double fontSize = 16;
    Color labelColor{0, 0, 0, 1};
    std::optional<Color> labelOverColor;   // while pressed; the normal colour when absent
    std::string labelAlign = "center";    // "left", "center", "right" inside the button's width
    double labelXOffset = 0, labelYOffset = 0;
    /// Embossed label: a light copy below right and a dark copy above left of the label.
    bool embossed = false;

    std::function<void(Button&)> onPress;
    std::function<void(Button&)> onRelease;   // released inside the bounds
    /// The touch that began on the button ended or was cancelled, wherever it was (after onRelease).
    std::function<void(Button&)> onEnd;
    bool isEnabled = true;
};

class Button : public Group {
public:
    const std::string& buttonId() const { return id_; }
    /// Changes the label in place (a button made without one gets one).
    void setLabel(const std::string& text);
    std::string getLabel() const;
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    /// True while a touch that began on the button is inside it.
    bool isPressed() const { return pressed_; }
    /// The label's text object (nullptr without a label).
    std::shared_ptr<Text> labelObject() const { return label_.lock(); }

private:
    friend std::shared_ptr<Button> newButton(Group* parent, ButtonOptions options);
    explicit Button(ButtonOptions options);
    void build();
    bool onTouch(const TouchEvent& e);
    bool inside(double x, double y) const;
    void showPressed(bool pressed);

    ButtonOptions options_;
    std::string id_;
    bool enabled_ = true;
    bool pressed_ = false;
    std::int64_t touchId_ = -1;
    std::weak_ptr<DisplayObject> hitArea_;
    std::weak_ptr<DisplayObject> normal_;
    std::weak_ptr<DisplayObject> over_;
    std::weak_ptr<Text> label_;
    std::weak_ptr<Text> highlight_, shadow_;   // embossed labels
};

/// Makes a button at (x, y) of the options, inside `parent` (nullptr: the app layer).
std::shared_ptr<Button> newButton(Group* parent, ButtonOptions options);

} // namespace platform::widgets
