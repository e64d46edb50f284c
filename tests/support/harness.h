#pragma once
// Drives the real engine headless, in-process: its own temporary directories, the virtual clock, injected
// touches, keys and system events, answered alerts, and the drawn frame read back.
//
//   Harness h;
//   h.start();                 // or h.startGame() for the game's real start-up
//   h.step(30);
//   h.tap(320, 480);
//
// start() and the destructor reset every engine-wide state (scenes, timers, transitions, touches and
// focus, stage children, listeners, settings, device overrides), so tests do not leak into each other.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/types.h"
#include "platform/events.h"
#include "platform/files/files.h"
#include "platform/input/touch.h"
#include "platform/native/alert.h"
#include "platform/scene/scene.h"

namespace testsupport {

class Harness {
public:
    struct Options {
        std::vector<std::string> args;   // command-line flags, e.g. {"--dev", "--device-language", "fr"}
    };

    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    /// Starts the engine headless on fresh temporary directories, with every engine-wide state reset.
    void start();
    /// start() when needed, then the game's own start-up; "applicationStart" goes out in the next frame.
    void startGame();

    /// Runs frames on the virtual clock (1000/60 ms each).
    void step(int frames = 1);
    /// Runs the frames that cover `ms` of engine time.
    void stepMs(double ms);
    double now() const;

    /// Queues one touch and runs one frame to deliver it.
    void touch(platform::TouchPhase phase, std::int64_t id, double x, double y);
    /// Queues one touch for the next frame without running it (several touches in one frame).
    void queueTouch(platform::TouchPhase phase, std::int64_t id, double x, double y);
    /// Began then ended at one point, a frame each.
    void tap(double x, double y, std::int64_t id = 1);
    /// Began at the start, `moves` moved steps, ended at the end; a frame each.
    void drag(double x0, double y0, double x1, double y1, int moves = 4, std::int64_t id = 1);

    /// A key event ("back", "s", ...) delivered in the next frame, which is run.
    void key(const std::string& keyName, platform::events::KeyPhase phase);
    /// A system event (applicationSuspend, ...) delivered in the next frame, which is run.
    void system(platform::events::SystemEventType type);

    /// Presses button `index` (1-based) of the alert on screen; false when none shows.
    bool answerAlert(int index);
    std::vector<platform::native::AlertInfo> alerts() const;

    /// The harness's own directory for `dir` (resource stays the built one).
    std::filesystem::path dir(platform::Dir dir) const;

    /// Draws the current frame and reads one pixel at a content point.
    platform::Color pixel(double x, double y);
    /// Draws the current frame and writes it as a PNG.
    bool screenshot(const std::filesystem::path& path);

    /// Registers a test scene class under a dotted name.
    template <class S>
    static void registerScene(const std::string& name) {
        platform::registerScene(name, [] { return std::static_pointer_cast<platform::Scene>(std::make_shared<S>()); });
    }

    /// Extra resets other modules need between tests (physics world, audio, game modules); run by start()
    /// and the destructor after the engine's own.
    static void addResetHook(std::function<void()> hook);

private:
    void resetAll();
    Options options_;
    std::filesystem::path root_;
    bool started_ = false;
};

} // namespace testsupport
