/*
 * Brings up SDL, the renderer and the device data, then runs frames until something sets the quit
 * flag. App forwards to Impl, which holds the loop's state: each frame collects SDL, injected and
 * scripted input, hands it to the events and input modules, then runs the queue, timers,
 * transitions, physics and listeners before drawing. run needs a successful init, and launch
 * belongs between the two so that the start event leads the first frame's input. Termination
 * signals take a separate path: a watcher thread shares a pipe, two atomics and a mutex-guarded
 * callback with the loop, and ends the process if the loop does not.
 */
#include "platform/app.h"

#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/device/device.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/log.h"
#include "platform/mainQueue.h"
#include "platform/native/alert.h"
#include "platform/native/textField.h"
#include "platform/scene/scene.h"
#include "platform/screen.h"
#include "platform/time/clock.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"

namespace platform {
namespace {

constexpr int kMaxCatchUpSteps = 3;      // a stall costs at most this many frames at once
// Finger ids are handed out from 2 upwards, so the mouse never shares an id with a finger.
constexpr std::int64_t kMouseTouchId = 1;

} // namespace

namespace {

// --- SIGTERM ---

int terminationPipe[2] = {-1, -1};
std::atomic<bool> terminationAsked{false};
std::atomic<bool> terminationSeen{false};  // the frame loop sent the exit event
// Guards terminationSave, which the game sets on its own thread and the watcher reads on another.
std::mutex terminationSaveMutex;
std::function<void()> terminationSave;

// A signal handler may only do async-signal-safe work, so this sets a flag for the frame loop and
// writes one byte to wake the watcher. Logging, locking or dispatching events here could deadlock.
void onTerminationSignal(int) {
    terminationAsked = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(terminationPipe[1], &byte, 1);
}

// Waits for the signal, then gives the frame loop half a second to quit on its own; a loop stuck in a
// frame gets its record saved from here. The process is gone within a second of the signal.
void terminationWatch() {
    char byte;
    while (::read(terminationPipe[0], &byte, 1) != 1) {
    }
    // Both deadlines count from this moment: 500 ms for the loop to send the exit event, 950 ms
    // for the process to end.
    const auto start = std::chrono::steady_clock::now();
    while (!terminationSeen && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The exit status here is 128 + 15 = 143. _exit skips static destructors and atexit handlers,
    // which could hang or touch state the stuck frame is still using.
    if (!terminationSeen) {
        log::warn("terminated while a frame was stuck; saving and quitting");
        std::function<void()> save;
        {
            // The callback is copied under the lock and called outside it, so a long save does not
            // hold the mutex.
            std::lock_guard<std::mutex> lock(terminationSaveMutex);
            save = terminationSave;
        }
        if (save) save();
        ::_exit(128 + SIGTERM);
    }
    // If main returns earlier, the process ends and takes this detached thread with it; the _exit
    // below is reached only when the teardown takes too long.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(950));
    ::_exit(0);  // the loop quit but the process did not end in time
}

// The pipe has to exist before the handlers that write to it. installed is set only once the pipe
// is made, so after a failure a later init tries again. A signal that arrives before the watcher
// starts is not lost: its byte waits in the pipe.
void installTerminationHandler() {
    static bool installed = false;
    if (installed || ::pipe2(terminationPipe, O_CLOEXEC) != 0) return;
    installed = true;
    struct sigaction sa {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    // Interrupted system calls resume where they can, so ordinary I/O elsewhere does not fail with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    std::thread(terminationWatch).detach();
}

} // namespace

struct App::Impl {
    AppConfig config;
    bool initialised = false;
    // True only when init itself started SDL; shutdown leaves an SDL that was already running
    // alone.
    bool ownsSdl = false;
    std::unique_ptr<display::Renderer> renderer;
    // Borrowed from the renderer, which owns it; null when headless.
    SDL_Window* window = nullptr;

    std::vector<std::pair<EnterFrameId, std::function<void()>>> enterFrame;
    EnterFrameId nextEnterFrameId = 1;
    std::function<void()> physicsStep;
    std::vector<ScriptedTouch> script;
    // Index of the first scripted touch not yet replayed; script is sorted by time.
    std::size_t scriptNext = 0;
    std::vector<events::KeyEvent> keys;
    std::vector<events::SystemEvent> systemEvents;
    bool pendingStart = false;
    bool quit = false;
    bool exitSent = false;   // applicationExit went out
    std::uint64_t frameLimit = 0;

    std::uint64_t startCounter = 0;
    double virtualNow = 0;

    bool mouseDown = false;
    // Maps SDL's finger id to the touch id given out at finger down. An entry lives until the
    // finger lifts or the window loses focus.
    std::map<SDL_FingerID, std::int64_t> fingers;
    std::int64_t nextFingerId = 2;
    bool minimized = false;

    // Milliseconds since the end of init, where startCounter is taken.
    double realNow() const {
        return double(SDL_GetPerformanceCounter() - startCounter) * 1000.0 / double(SDL_GetPerformanceFrequency());
    }

    // Window coordinates to content units, through the letterbox.
    Point toContent(double px, double py) const {
        // Without a renderer there is no letterbox to undo, so the point passes through unchanged.
        return renderer ? renderer->windowToContent({px, py}) : Point{px, py};
    }

    void touch(TouchPhase phase, std::int64_t id, Point p) {
        TouchEvent e;
        e.phase = phase;
        e.id = id;
        e.x = p.x;
        e.y = p.y;
        input::dispatch(std::move(e));
    }

    void sendExit() {
        if (exitSent) return;
        // Set before the dispatch, so a listener that asks to quit again does not send the event a
        // second time.
        exitSent = true;
        events::dispatchSystem({events::SystemEventType::applicationExit, {}});
    }

    void handle(const SDL_Event& ev) {
        switch (ev.type) {
        case SDL_QUIT:
            sendExit();
            quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND: events::dispatchSystem({events::SystemEventType::applicationSuspend, {}}); break;
        case SDL_APP_DIDENTERFOREGROUND: events::dispatchSystem({events::SystemEventType::applicationResume, {}}); break;
        case SDL_DROPFILE:
            if (ev.drop.file) {
                events::dispatchSystem({events::SystemEventType::applicationOpen, ev.drop.file});
                // SDL hands over ownership of the dropped file's path, so it is freed here after
                // the listeners have run.
                SDL_free(ev.drop.file);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // The release may never arrive once focus is gone. With the mouse flag and finger
                // map cleared, late motion and release events for the old touches are ignored
                // instead of following the cancel.
                mouseDown = false;
                fingers.clear();
                input::cancelAll();
                break;
            case SDL_WINDOWEVENT_LEAVE:
                // A press dragged out of the window ends as cancelled at the last known mouse
                // position; the later button release finds mouseDown false and is skipped.
                if (mouseDown) {
                    mouseDown = false;
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    touch(TouchPhase::cancelled, kMouseTouchId, toContent(x, y));
                }
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                // The flag pairs the two events: repeated minimise events suspend once, and a
                // restore without a minimise before it, as after maximising, sends no resume.
                if (!minimized) events::dispatchSystem({events::SystemEventType::applicationSuspend, {}});
                minimized = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (minimized) events::dispatchSystem({events::SystemEventType::applicationResume, {}});
                minimized = false;
                if (renderer) renderer->invalidate();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (renderer) renderer->invalidate();
                break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Held keys produce one down and one up; the system's auto-repeat is dropped.
            if (ev.key.repeat) break;
            events::KeyEvent k;
            SDL_Scancode sc = ev.key.keysym.scancode;
            // Escape stands in for the Android back button, so both reach the game as "back".
            // Other keys use SDL's name in lower case: "Space" becomes "space". Keys without a
            // name are dropped below.
            if (sc == SDL_SCANCODE_AC_BACK || sc == SDL_SCANCODE_ESCAPE) {
                k.keyName = "back";
            } else {
                k.keyName = SDL_GetKeyName(ev.key.keysym.sym);
                std::transform(k.keyName.begin(), k.keyName.end(), k.keyName.begin(),
                               [](unsigned char c) { return std::tolower(c); });
            }
            if (k.keyName.empty()) break;
            k.phase = ev.type == SDL_KEYDOWN ? events::KeyPhase::down : events::KeyPhase::up;
            deliverKey(k, (ev.key.keysym.mod & KMOD_CTRL) != 0);
            break;
        }
        case SDL_TEXTINPUT: native::textInput::text(ev.text.text); break;
        case SDL_TEXTEDITING: native::textInput::editing(ev.edit.text); break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also synthesises mouse events from touches. They are skipped, since the finger
            // events already report the same contact.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            mouseDown = true;
            touch(TouchPhase::began, kMouseTouchId, toContent(ev.button.x, ev.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            touch(TouchPhase::moved, kMouseTouchId, toContent(ev.motion.x, ev.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
            mouseDown = false;
            touch(TouchPhase::ended, kMouseTouchId, toContent(ev.button.x, ev.button.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int w = 0, h = 0;
            if (window) SDL_GetWindowSize(window, &w, &h);
            // SDL gives finger positions as fractions of the window: 0.5 across a window 800 wide
            // is 400, which toContent then maps to content units.
            Point p = toContent(ev.tfinger.x * w, ev.tfinger.y * h);
            if (ev.type == SDL_FINGERDOWN) {
                // Each contact gets a fresh id, even when SDL reuses its finger id, so a new touch
                // is never mistaken for an earlier one.
                std::int64_t id = nextFingerId++;
                fingers[ev.tfinger.fingerId] = id;
                touch(TouchPhase::began, id, p);
                break;
            }
            auto it = fingers.find(ev.tfinger.fingerId);
            // Unknown here means the touch was dropped on focus loss; its remaining events are
            // ignored.
            if (it == fingers.end()) break;
            std::int64_t id = it->second;
            // Erased before the dispatch; the id was copied out above because the iterator is
            // invalid from here on.
            if (ev.type == SDL_FINGERUP) fingers.erase(it);
            touch(ev.type == SDL_FINGERUP ? TouchPhase::ended : TouchPhase::moved, id, p);
            break;
        }
        default: break;
        }
    }

    // An alert on screen is modal: keys do not reach the game behind it. A focused text field takes
    // every key before the game.
    static void deliverKey(const events::KeyEvent& k, bool ctrl = false) {
        if (native::isAlertShowing()) return;
        if (native::textInput::key(k, ctrl)) return;
        events::dispatchKey(k);
    }

    void inputPhase(double now) {
        // Sent ahead of other input, so the game sees applicationStart before its first key or
        // touch.
        if (pendingStart) {
            pendingStart = false;
            events::dispatchSystem({events::SystemEventType::applicationStart, {}});
        }
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handle(ev);
        // The list is moved out before dispatching, as a listener may inject further events. Those
        // land in the emptied member and wait for the next frame, which also keeps this loop's
        // iterators valid. The keys below work the same way.
        auto sys = std::move(systemEvents);
        systemEvents.clear();
        for (auto& e : sys) events::dispatchSystem(e);
        auto ks = std::move(keys);
        keys.clear();
        for (auto& k : ks) deliverKey(k);
        // A touch is replayed in the first frame whose time has reached it. Headless, frames fall
        // at 16.67 and 33.33 ms, so a touch at 20 ms goes out in the second; several due at once
        // keep their order.
        while (scriptNext < script.size() && script[scriptNext].timeMs <= now)
            input::inject(script[scriptNext++].event);
        input::dispatchQueued();
    }

    void draw() {
        // Headless nobody sees the frame: it is drawn only when asked for (screenshots, pixel reads,
        // captures draw the stage themselves).
        if (!renderer || config.headless) return;
        // A frame that changes nothing on screen is neither drawn nor shown.
        events::guarded("drawing", [&] {
            if (renderer->renderIfChanged()) renderer->present();
        });
    }

    void frame(double now, bool drawIt) {
        // A termination frame sends the exit event and does nothing else. terminationSeen is set
        // only after the listeners return, so if one of them hangs, the watcher still saves and
        // ends the process.
        if (terminationAsked && !terminationSeen) {
            events::dispatchSystem({events::SystemEventType::applicationExit, {}});
            terminationSeen = true;
            quit = true;
            return;
        }
        // The frame's time is fixed first, so everything that reads the clock during the frame
        // sees the same value.
        clock::beginFrame(now);
        inputPhase(now);
        events::guarded("main-thread queue", [] { mainQueue::drain(); });
        timer::update(now);
        transition::update(now);
        if (physicsStep) events::guarded("physics step", [&] { physicsStep(); });
        // Listeners may add or remove others, which would invalidate iterators into the member.
        // The loop walks a copy, and looks each id up in the live list to skip those removed
        // meanwhile.
        auto listeners = enterFrame;
        for (auto& [id, fn] : listeners) {
            bool still = std::any_of(enterFrame.begin(), enterFrame.end(), [&](auto& p) { return p.first == id; });
            if (still && fn) events::guarded("enterFrame listener", fn);
        }
        if (drawIt) draw();
        if (frameLimit && clock::frameCount() >= frameLimit) quit = true;
    }

    void headlessFrame() {
        // Time is computed from the frame number, not summed up, so rounding errors do not build
        // up: frame 60 falls at 1000 ms.
        virtualNow = double(clock::frameCount() + 1) * clock::kFrameMs;
        frame(virtualNow, true);
    }
};

App::App() : impl_(std::make_unique<Impl>()) {}
App::~App() { shutdown(); }

App& App::instance() {
    static App app;
    return app;
}

bool App::init(const AppConfig& cfg) {
    Impl& m = *impl_;
    // A second init keeps the running setup and ignores the new config.
    if (m.initialised) return true;
    m.config = cfg;
    if (cfg.headless) {
        // The hints must precede SDL_Init, which picks the drivers.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_TIMER | (cfg.headless ? 0 : SDL_INIT_VIDEO);
        if (SDL_Init(flags) != 0) {
            log::warn(std::string("cannot start SDL: ") + SDL_GetError());
            return false;
        }
        m.ownsSdl = true;
    }
    installTerminationHandler();  // after SDL's own, which it replaces
    const device::Overrides& o = device::overrides();
    // The config wins over the device override, and 0 means neither gave a size.
    int w = cfg.pixelWidth > 0 ? cfg.pixelWidth : o.pixelWidth.value_or(0);
    int h = cfg.pixelHeight > 0 ? cfg.pixelHeight : o.pixelHeight.value_or(0);
    double vdpi = 0;
    if (cfg.headless) {
        // Both sides fall back together: a width of 800 without a height gives 640 x 960, not 800
        // x 960.
        if (w <= 0 || h <= 0) w = 640, h = 960;
        m.renderer = display::Renderer::createHeadless(w, h);
    } else {
        m.renderer = display::Renderer::createWindow(cfg.title, std::max(0, w), std::max(0, h));
    }
    if (!m.renderer) {
        log::warn(cfg.headless ? "cannot make the off-screen frame" : "cannot open the game window");
        return false;
    }
    m.window = m.renderer->window();
    // SDL starts with text input on; a text field turns it on while it has the keyboard.
    if (m.window) SDL_StopTextInput();
    // Read back because the window may not get the size that was asked for.
    w = m.renderer->pixelWidth();
    h = m.renderer->pixelHeight();
    if (m.window) {
        float ddpi = 0, hdpi = 0, vd = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m.window), &ddpi, &hdpi, &vd) == 0) vdpi = vd;
    }
    device::setDisplay(w, h, vdpi);
    // Looks the renderer up at each call; a captured pointer would dangle once resizeHeadlessFrame
    // replaces it.
    device::setTextureMemorySource([]() -> std::size_t {
        auto* r = display::renderer();
        return r ? r->textureMemoryUsed() : 0;
    });
    // Read after setDisplay, so the screen is laid out from the new pixel size.
    device::Info info = device::info();
    screen::setDeviceScreen({info.pixelWidth, info.pixelHeight, info.contentScaleX, info.contentScaleY});
    m.startCounter = SDL_GetPerformanceCounter();
    m.initialised = true;
    return true;
}

// The destructor calls this too; after an explicit shutdown the initialised flag makes that second
// call do nothing.
void App::shutdown() {
    Impl& m = *impl_;
    if (!m.initialised) return;
    // Scenes go first, while the input, timer and audio state they tear down still exists; left to the
    // scene manager's own destruction at exit they would outlive it.
    scenes().reset();
    // Sounds still playing must end while the mixer is up: freed later (at exit) they would call back
    // into a queue that is already gone.
    audio::shutdown();
    // Released before SDL_Quit, while the SDL window and renderer behind it still exist.
    m.renderer.reset();
    m.window = nullptr;
    if (m.ownsSdl) SDL_Quit();
    m.ownsSdl = false;
    m.initialised = false;
}

// An unchanged size keeps the current frame and its contents. Otherwise the old renderer goes
// first, so after a failure there is none, and drawing and screenshots have to cope with null.
bool App::resizeHeadlessFrame(int pixelWidth, int pixelHeight) {
    Impl& m = *impl_;
    if (!m.initialised || !m.config.headless) return false;
    if (m.renderer && m.renderer->pixelWidth() == pixelWidth && m.renderer->pixelHeight() == pixelHeight) return true;
    m.renderer.reset();
    m.renderer = display::Renderer::createHeadless(pixelWidth, pixelHeight);
    if (!m.renderer) return false;
    device::setDisplay(pixelWidth, pixelHeight, 0);
    device::Info info = device::info();
    screen::setDeviceScreen({info.pixelWidth, info.pixelHeight, info.contentScaleX, info.contentScaleY});
    return true;
}

bool App::isInitialised() const { return impl_->initialised; }
bool App::isHeadless() const { return impl_->config.headless; }

// Start-up runs to its end before the flag is set, so listeners it registers are in place when
// applicationStart goes out.
void App::launch(const std::function<void()>& startUp) {
    if (startUp) events::guarded("start-up", startUp);
    impl_->pendingStart = true;
}

int App::run() {
    Impl& m = *impl_;
    if (!m.initialised) return 1;
    if (m.config.headless) {
        while (!m.quit) m.headlessFrame();
        return 0;
    }
    const double step = clock::kFrameMs;
    double acc = step;  // the first frame right away
    double last = m.realNow();
    while (!m.quit) {
        double t = m.realNow();
        // After a stall of 200 ms the accumulator is capped at 50 ms, or three frames; the rest is
        // dropped, not caught up.
        acc = std::min(acc + (t - last), step * kMaxCatchUpSteps);
        last = t;
        if (acc < step) {
            // Sleep to just past the next frame's time (never spin on the last fraction of a ms);
            // the accumulator absorbs the overshoot.
            SDL_Delay(Uint32(std::ceil(step - acc)));
            continue;
        }
        // Only the last frame of a batch is drawn. With 40 ms saved up, the first leaves 23.3 and
        // is not drawn, the second leaves 6.7 and is; that rest carries over. Each frame takes the
        // real time, so frames run back to back have nearly equal times, not times one step apart.
        while (acc >= step && !m.quit) {
            acc -= step;
            m.frame(m.realNow(), acc < step);
        }
    }
    return 0;
}

// Quit requests do not cut this short, and in a window the frames run without pacing.
void App::stepFrames(int n) {
    for (int i = 0; i < n; ++i) {
        if (impl_->config.headless) impl_->headlessFrame();
        else impl_->frame(impl_->realNow(), true);
    }
}

void App::setFrameLimit(std::uint64_t frames) { impl_->frameLimit = frames; }
double App::now() const { return clock::now(); }
std::uint64_t App::frameCount() const { return clock::frameCount(); }

// Ids keep rising, even across reset, so removing a stale id cannot hit a newer listener.
App::EnterFrameId App::addEnterFrame(std::function<void()> fn) {
    EnterFrameId id = impl_->nextEnterFrameId++;
    impl_->enterFrame.emplace_back(id, std::move(fn));
    return id;
}

void App::removeEnterFrame(EnterFrameId id) {
    auto& l = impl_->enterFrame;
    l.erase(std::remove_if(l.begin(), l.end(), [&](auto& p) { return p.first == id; }), l.end());
}

void App::setPhysicsStep(std::function<void()> step) { impl_->physicsStep = std::move(step); }

// The callback runs on the watcher thread while the main thread may still be inside a frame, so it
// must not wait for that thread or for a lock it may hold. An empty function means nothing is
// saved.
void App::setTerminationSave(std::function<void()> save) {
    std::lock_guard<std::mutex> lock(terminationSaveMutex);
    terminationSave = std::move(save);
}

void App::setTouchScript(std::vector<ScriptedTouch> touches) {
    // The sort is stable: a "began" and an "ended" at the same time keep the order they were given
    // in.
    std::stable_sort(touches.begin(), touches.end(),
                     [](const ScriptedTouch& a, const ScriptedTouch& b) { return a.timeMs < b.timeMs; });
    impl_->script = std::move(touches);
    impl_->scriptNext = 0;
}

void App::injectKey(events::KeyEvent e) { impl_->keys.push_back(std::move(e)); }
void App::injectSystem(events::SystemEvent e) { impl_->systemEvents.push_back(std::move(e)); }

bool App::saveScreenshot(const std::string& path) {
    return impl_->renderer && impl_->renderer->saveScreen(path);
}

// Only sets the flag: the current frame still runs to its end, and run returns before starting
// another.
void App::quit() { impl_->quit = true; }

void App::requestQuit() {
    impl_->sendExit();
    impl_->quit = true;
}
bool App::quitRequested() const { return impl_->quit; }

// The renderer, the config and the termination callback stay, so the app can go on running frames
// without a new init.
void App::reset() {
    Impl& m = *impl_;
    m.enterFrame.clear();
    m.physicsStep = nullptr;
    m.script.clear();
    m.scriptNext = 0;
    m.keys.clear();
    m.systemEvents.clear();
    m.pendingStart = false;
    m.quit = false;
    m.exitSent = false;
    m.frameLimit = 0;
    m.mouseDown = false;
    m.fingers.clear();
    clock::reset();
}

// Stops at the first bad line; out then still holds the touches parsed before it. Line numbers
// count blank and comment lines too, so they match the text as an editor shows it.
bool parseTouchScript(const std::string& text, std::vector<ScriptedTouch>& out, std::string& error) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Counting \r as blank lets empty lines with Windows line endings be skipped.
        auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream fields(line);
        ScriptedTouch t;
        std::string phase, extra;
        const bool parsed = bool(fields >> t.timeMs >> phase >> t.event.id >> t.event.x >> t.event.y);
        const auto touchPhase = touchPhaseFromName(phase);
        // A line such as "100 tap 1 20 30" has all its fields, so the phase itself is named as the
        // error; a line with missing or malformed fields gets the general message below.
        if (parsed && !touchPhase) {
            error = "line " + std::to_string(number) + ": unknown touch phase '" + phase +
                    "' (began, moved, ended or cancelled)";
            return false;
        }
        if (touchPhase) t.event.phase = *touchPhase;
        // Reading one more field catches trailing text: "100 began 1 20 30 40" is refused.
        if (!parsed || (fields >> extra) || !std::isfinite(t.timeMs) || !std::isfinite(t.event.x) || !std::isfinite(t.event.y) || t.timeMs < 0) {
            error = "line " + std::to_string(number) + ": expected 'time-ms phase id x y', got '" + line + "'";
            return false;
        }
        out.push_back(std::move(t));
    }
    return true;
}

} // namespace platform
