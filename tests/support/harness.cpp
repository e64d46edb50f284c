/*
 * Runs the engine in the test's own process, isolated from the machine before main() begins and
 * reset around each started harness. start() resets the process-wide state, applies the test's
 * flags, points the directories into a temporary root and sizes the off-screen frame. After that,
 * input helpers inject an event and run a frame to deliver it, while pixel() and screenshot() read
 * the result. The engine itself is initialised once per process and shared by later harnesses,
 * which is why resetAll() matters so much.
 */
#include "support/harness.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "config.h"
#include "game.h"
#include "platform/analytics/analytics.h"
#include "platform/app.h"
#include "platform/commandLine.h"
#include "platform/device/device.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/events.h"
#include "platform/input/touch.h"
#include "platform/mainQueue.h"
#include "platform/native/system.h"
#include "platform/native/textField.h"
#include "platform/native/activityIndicator.h"
#include "platform/net/http.h"
#include "platform/secureStore/secureStore.h"
#include "platform/physics/physics.h"
#include "modules/dropbox.h"
#include "modules/languages.h"
#include "platform/settings/settings.h"
#include "platform/time/clock.h"
#include "platform/time/timer.h"
#include "platform/time/transition.h"

namespace testsupport {
namespace {

// Every test runs on SDL's dummy video and audio drivers, whatever the environment selects.
const bool dummyDrivers = [] {
    // The override priority makes the hint win over an SDL_VIDEODRIVER set in the environment. As
    // a static initialiser this runs before main(), so before a test can start SDL.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return true;
}();

// No test run reaches past this machine or into the developer's own settings: requests may go to
// 127.0.0.1 only, the configuration directory is a scratch one removed at exit, and with no session
// bus address no keyring is ever asked. The game binaries the tests start inherit all three.
std::filesystem::path& scratchConfig() {
    // A function-local static is built on first use, so the initialiser below can assign to it
    // without depending on initialisation order.
    static std::filesystem::path p;
    return p;
}
const bool sealedOff = [] {
    ::setenv("CAIRNFALL_LOOPBACK_ONLY", "1", 1);
    platform::net::setLoopbackOnly(true);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::string pattern = (std::filesystem::temp_directory_path() / "cairnfall-config-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    if (::mkdtemp(pattern.data())) {
        scratchConfig() = pattern;
        ::setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
        // Registered after scratchConfig() was first called, so at exit this handler runs before
        // that path is destroyed. The error_code overload keeps a failed removal from throwing
        // during exit.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchConfig(), ec);
        });
    }
    return true;
}();

std::vector<std::function<void()>>& resetHooks() {
    // Function-local so that a hook added from another file's static initialiser finds the vector
    // already built.
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

std::filesystem::path makeTempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cairnfall-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
    return pattern;
}

} // namespace

Harness::Harness() = default;
Harness::Harness(Options options) : options_(std::move(options)) {}

Harness::~Harness() {
    // started_ is set at the very end of start(), so a harness that was never started leaves the
    // shared state alone.
    if (!started_) return;
    resetAll();
    // The store's directory lies under root_, so it is moved off before the tree is deleted.
    platform::secureStore::setDirectory({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

// Hooks stay for the life of the process: adding the same one in each test would run it once more
// per reset each time.
void Harness::addResetHook(std::function<void()> hook) { resetHooks().push_back(std::move(hook)); }

// The state cleared here belongs to the process, not to a Harness. start() calls this to shed what
// earlier tests left, the destructor to leave nothing behind.
void Harness::resetAll() {
    platform::scenes().reset();
    platform::native::resetAlerts();
    platform::native::resetSystem();
    platform::native::textInput::reset();
    platform::native::hideActivityIndicator();
    platform::timer::cancelAll();
    platform::transition::cancelAll();
    platform::input::reset();
    platform::display::resetStage();
    platform::events::reset();
    platform::App::instance().reset();
    platform::mainQueue::drain();
    platform::settings::reset();
    platform::device::reset();
    platform::analytics::reset();
    platform::physics::stop();
    modules::languages::resetForTest();
    modules::dropbox::unload();
    // In order of registration, after the engine's own resets, so a hook finds no scenes, timers
    // or listeners left from the test.
    for (auto& hook : resetHooks()) hook();
}

void Harness::start() {
    // A second call does nothing, which lets startGame() be used with or without an earlier
    // start().
    if (started_) return;
    root_ = makeTempRoot();
    for (const char* sub : {"documents", "temporary", "caches"}) std::filesystem::create_directories(root_ / sub);

    config::configureEngine();
    registerGameSettings();
    platform::commandLine::Options o;
    std::string error;
    // Parsed before the reset but applied after it: a bad flag throws before engine state is
    // reset, and good flags are not wiped by resetAll(), which clears settings and device
    // overrides.
    if (!platform::commandLine::parse(options_.args, o, error)) throw std::invalid_argument(error);
    resetAll();
    platform::files::clearFailuresForTest();
    // Tests that moved the resource directory elsewhere may not have put it back.
    platform::files::setDirectory(platform::Dir::resource, CAIRNFALL_RESOURCE_DIR);
    platform::commandLine::apply(o);
    // Set after the flags are applied, so the harness's own directories are the ones in force.
    platform::files::setDirectory(platform::Dir::documents, root_ / "documents");
    platform::files::setDirectory(platform::Dir::temporary, root_ / "temporary");
    platform::files::setDirectory(platform::Dir::caches, root_ / "caches");
    platform::secureStore::setDirectory(root_ / "config" / "cairnfall");

    platform::App& app = platform::App::instance();
    // True from the second harness of a process on; the running engine is then kept and just its
    // frame is resized below.
    if (!app.isInitialised()) {
        platform::AppConfig config;
        config.headless = true;
        if (!app.init(config)) throw std::runtime_error("the engine did not start headless");
    }
    // The frame follows this harness's --pixel-size (640 x 960 by default), the screen model its overrides.
    const auto& o2 = platform::device::overrides();
    if (!app.resizeHeadlessFrame(o2.pixelWidth.value_or(640), o2.pixelHeight.value_or(960)))
        throw std::runtime_error("the off-screen frame could not be made");
    // Read after the flags took effect, so the game's screen configuration reflects the overrides
    // of this harness.
    auto info = platform::device::info();
    config::setDeviceScreen({info.pixelWidth, info.pixelHeight, info.contentScaleX, info.contentScaleY});
    started_ = true;
}

void Harness::startGame() {
    start();
    // The leading :: picks the game's global function; a bare startGame would name this method.
    platform::App::instance().launch(::startGame);
}

void Harness::step(int frames) { platform::App::instance().stepFrames(frames); }

void Harness::stepMs(double ms) {
    // A frame is 1000/60 ms, so stepMs(200) runs 12 frames and the 1e-9 keeps rounding from adding
    // a thirteenth. stepMs(10) still runs one whole frame and ends past its target; zero or less
    // runs none.
    double target = now() + ms;
    while (now() + 1e-9 < target) step(1);
}

double Harness::now() const { return platform::clock::now(); }

void Harness::queueTouch(platform::TouchPhase phase, std::int64_t id, double x, double y) {
    platform::input::inject(phase, id, x, y);
}

void Harness::touch(platform::TouchPhase phase, std::int64_t id, double x, double y) {
    queueTouch(phase, id, x, y);
    step(1);
}

void Harness::tap(double x, double y, std::int64_t id) {
    touch(platform::TouchPhase::began, id, x, y);
    touch(platform::TouchPhase::ended, id, x, y);
}

void Harness::drag(double x0, double y0, double x1, double y1, int moves, std::int64_t id) {
    touch(platform::TouchPhase::began, id, x0, y0);
    // Dragging from 0 to 100 with four moves visits 25, 50, 75 and 100. The last move already lies
    // on the end point, so the release adds no motion. With moves at 0 the loop is skipped and
    // nothing is divided.
    for (int i = 1; i <= moves; ++i) {
        double f = double(i) / moves;
        touch(platform::TouchPhase::moved, id, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f);
    }
    touch(platform::TouchPhase::ended, id, x1, y1);
}

void Harness::key(const std::string& keyName, platform::events::KeyPhase phase) {
    platform::App::instance().injectKey({keyName, phase});
    step(1);
}

void Harness::system(platform::events::SystemEventType type) {
    platform::App::instance().injectSystem({type, {}});
    step(1);
}

bool Harness::answerAlert(int index) { return platform::native::answerAlert(index); }
std::vector<platform::native::AlertInfo> Harness::alerts() const { return platform::native::pendingAlerts(); }

std::filesystem::path Harness::dir(platform::Dir d) const { return platform::files::directory(d); }

platform::Color Harness::pixel(double x, double y) {
    auto* r = platform::display::renderer();
    // Without a renderer the answer is transparent black, which a test could mistake for a drawn
    // colour.
    if (!r) return {0, 0, 0, 0};
    // Draws again without step(), so changes made since the last frame show in the pixel.
    r->render();
    return r->readContentPixel({x, y});
}

bool Harness::screenshot(const std::filesystem::path& path) {
    return platform::App::instance().saveScreenshot(path.string());
}

} // namespace testsupport
