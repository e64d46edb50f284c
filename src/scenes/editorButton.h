#pragma once
// An object button as the challenge editor holds it: a base sprite in `master` (its top edge on the
// button's point) and its cap (its bottom edge on the same point, turned with the base). The settings
// are the ones the play's button reads from columns 23 to 34 (button 1) or 35 to 45 (button 2).
#include <memory>
#include <string>

#include "platform/display/displayObject.h"
#include "scenes/newChallengeScene.h"

namespace scenes {

struct EditorButton {
    static constexpr int styleCount = 11;

    int ID = 1;                                    // 1: moves its object; 2: moves button 1
    // Sprites with the sequences "Base1".."Base11" and "On1".."Off11" (grey stand-ins without the sheet).
    std::shared_ptr<platform::DisplayObject> base;
    std::shared_ptr<platform::DisplayObject> button;  // the cap
    int frameIndex = 1;                            // the style, 1 to 11
    std::string bodyType = "kinematic";            // of the base in the play: "kinematic" or "dynamic"
    EditorNumber buttonXOffset{0}, buttonYOffset{0};
    EditorNumber buttonXYTime{1000};
    EditorNumber buttonRotation{0};
    EditorNumber buttonRotationTime{1000};
    std::string changeFill = "false";              // button 1 only: "true" or "false"
    EditorNumber playSound{0};                     // 0 plays its sounds, 1 is silent
    double myStartX = 0, myStartY = 0;             // drag memory
    bool hasListener = false;                      // its touch handling is registered
    // Texts read from a record, written back while the value they give is still the one shown.
    std::string styleText, xText, yText, rotationText;

    /// Shows the style's base and "Off" cap and puts the cap on the base.
    void showStyle();
    /// The cap takes the base's point and rotation.
    void follow();
    void remove();
};

} // namespace scenes
