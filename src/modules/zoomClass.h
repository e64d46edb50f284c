#pragma once
// The play's zoom: two buttons step the stage through {0.6, dz, 2} in 200 ms (dz the default zoom), a
// pinch zooms it continuously between 0.6 and 2. Each zoom sets the far layer's distance ratio for the
// new zoom, every layer's pan limits, and keeps the stage's bottom edge on the screen's bottom edge.
//
// One zoom for the run, given the play's camera by create() (the buttons are not touchable yet),
// start() at the end of the intro, disableTouch() at the win or a replay, cleanup() at the win and at
// the exit; cleanup() cancels everything the zoom started.
#include <array>
#include <memory>

#include "modules/parallaxController.h"
#include "modules/playStage.h"
#include "platform/display/displayObject.h"

namespace modules::gameTblClass {
struct GameTbl;
}

namespace modules::zoomClass {

inline constexpr double minZoom = 0.6;
inline constexpr double maxZoom = 2;
inline constexpr double stepMs = 200;

/// The three button steps for default zoom `dz`.
std::array<double, 3> zoomSteps(double dz);
/// The far layer's ratio factor at each step.
std::array<double, 3> farLayerFactors(double dz);

struct Camera {
    std::shared_ptr<platform::Group> root;  // the play's root group: the buttons go in it
    std::shared_ptr<platform::Group> stage; // the zoomed group, its bottom edge kept on the screen's
    std::shared_ptr<PlayStage> layers;      // its layers (far layer first) and their values
    double baseRatio = parallaxController::farLayerRatio; // the far layer's ratio at the start
    bool testMode = false;                  // the editor's test play puts zoom-out above zoom-in
};

/// The camera of the play of `table`: its root group, its stage and `stageValues` (shared with the
/// table, so they live as long as it does), the far layer's ratio from its `bgRatio`.
Camera playCamera(const std::shared_ptr<gameTblClass::GameTbl>& table, bool testMode);

/// Takes the play's camera and builds the two buttons; the steps follow the default zoom of appState.
void create(const Camera& camera);
/// The zoom stands at dz and the buttons take touches.
void start();
/// Pinch: `factor` times the zoom at the start of the pinch, within 0.6..2. Nothing without a camera.
void zoomTo(double factor);
/// The end of a pinch: the next pinch starts from the zoom reached.
void setCurrentZoom();
/// The buttons take no more touches (a running step does not make them touchable again).
void disableTouch();
/// Stops a running step, removes the buttons and lets go of the camera.
void cleanup();

double currentZoom();
double lastZoom();
/// The button ("zoomIn" or "zoomOut"); nullptr without a camera.
std::shared_ptr<platform::Group> button(bool zoomIn);

} // namespace modules::zoomClass
