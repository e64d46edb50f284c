#pragma once
// The app and its frame loop: a fixed 60 frames per second on one thread. Each frame: input (system, key
// and touch events), the main-thread queue, timers, transitions, the physics step, the per-frame
// ("enterFrame") listeners, then drawing. In a window the frames follow the real clock through a fixed-step
// accumulator clamped to a few steps (a stall never causes a burst of catch-up frames) and the loop sleeps
// between frames; headless, each frame advances the virtual clock by exactly 1000/60 ms, the loop runs
// as fast as the machine allows and draws nothing: a frame is drawn only when one is captured
// (saveScreenshot, the renderer's captures and pixel reads).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/input/touch.h"

namespace platform {

struct AppConfig {
    bool headless = false;         // no window, no audio device; software renderer and virtual clock
    int pixelWidth = 0;            // window / frame size in pixels; 0 = chosen (640 x 960 headless)
    int pixelHeight = 0;
    std::string title;              // the window title
};

/// One timed touch of a touch script.
struct ScriptedTouch {
    double timeMs = 0;
    TouchEvent event;
};

class App {
public:
    static App& instance();

    /// Starts SDL and the renderer (window or off-screen frame). False with a logged reason on failure.
    bool init(const AppConfig& config);
    void shutdown();
    /// Headless: makes the off-screen frame anew at this pixel size (the device screen follows).
    bool resizeHeadlessFrame(int pixelWidth, int pixelHeight);
    bool isInitialised() const;
    bool isHeadless() const;

    /// Runs the game's start-up now; the "applicationStart" system event goes out in the next frame.
    void launch(const std::function<void()>& startUp);
    /// Window: frames until quit() or the window closes; headless: frames until quit() (give a limit
    /// with setFrameLimit). Returns the process exit code.
    int run();
    /// Runs exactly `n` frames now (headless tests and --frames).
    void stepFrames(int n);
    /// Quits after this many frames of run() (0 = no limit).
    void setFrameLimit(std::uint64_t frames);

    double now() const;                    // engine ms since launch (the frame's time)
    std::uint64_t frameCount() const;

    using EnterFrameId = std::uint64_t;
    /// Per-frame listeners run in registration order; one added during the phase starts next frame,
    /// one removed during it is skipped at once.
    EnterFrameId addEnterFrame(std::function<void()> fn);
    void removeEnterFrame(EnterFrameId id);
    /// The physics world's step (run between transitions and the per-frame listeners).
    void setPhysicsStep(std::function<void()> step);
    /// SIGTERM (and SIGINT) quit like closing the window: the next frame sends "applicationExit" and the
    /// loop ends. When the frame loop does not get there within half a second (a frame is stuck),
    /// `save` runs on another thread and the process ends; either way it is gone within a second.
    void setTerminationSave(std::function<void()> save);

    /// Touches replayed at their times (ms since launch), e.g. from --touch-script.
    void setTouchScript(std::vector<ScriptedTouch> touches);

    /// Key and system events for the input phase of the next frame (tests).
    void injectKey(events::KeyEvent e);
    void injectSystem(events::SystemEvent e);

    /// Writes the last drawn frame as a PNG; false when it cannot.
    bool saveScreenshot(const std::string& path);

    /// Ends the loop after this frame, without the exit event (tests, frame limits).
    void quit();
    /// Quitting as a player asks for it: the "applicationExit" system event goes out now (once, also
    /// when the window is closed afterwards), then the loop ends after this frame.
    void requestQuit();
    bool quitRequested() const;

    /// Drops listeners, the physics step, the script and the clock (tests).
    void reset();

    struct Impl;
    ~App();

private:
    App();
    std::unique_ptr<Impl> impl_;
};

/// Parses a touch script: one touch a line, "time phase id x y" (ms since launch, "began"/"moved"/
/// "ended"/"cancelled", touch id, content units); blank lines and lines starting with '#' are skipped.
/// False with `error` naming the line when a line does not parse.
bool parseTouchScript(const std::string& text, std::vector<ScriptedTouch>& out, std::string& error);

} // namespace platform
