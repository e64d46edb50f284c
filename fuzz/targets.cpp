/*
 * Feeds arbitrary bytes to two parts of the game, each as if they came from a file. One path
 * splits them into challenge rows, builds the level, runs three physics frames and draws once; the
 * other stores them as the saved game, loads it and saves it again. Both share one headless engine
 * that is started on first use and kept for the life of the process. Since inputs follow each
 * other in that process, each path resets the global state it uses, so that a result depends on
 * its own input.
 */
#include "targets.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "appState.h"
#include "config.h"
#include "modules/dataSave.h"
#include "modules/gameTblClass.h"
#include "modules/importData.h"
#include "modules/levelBuilder.h"
#include "modules/physicsClass.h"
#include "modules/specialItemsData.h"
#include "modules/stackQueue.h"
#include "platform/app.h"
#include "platform/display/displayObject.h"
#include "platform/display/renderer.h"
#include "platform/files/files.h"
#include "platform/physics/physics.h"

namespace fuzzing {
namespace {

// 65536 bytes; longer challenge inputs are ignored before the engine is touched.
constexpr std::size_t maxInput = 1 << 16;

void startEngine() {
    auto& app = platform::App::instance();
    if (!app.isInitialised()) {
        platform::AppConfig c;
        c.headless = true;
        app.init(c);
    }
    platform::files::setDirectory(platform::Dir::resource, CAIRNFALL_RESOURCE_DIR);
}

// Made on the first call and kept for the process. mkdtemp writes the final name over the X
// characters, so it needs a writable string, and the path copies the name before that string goes.
const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "cairnfall-fuzz-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        return std::filesystem::path(made ? made : "/tmp");
    }();
    return dir;
}

} // namespace

void challenge(const std::uint8_t* data, std::size_t size) {
    if (size > maxInput) return;
    startEngine();
    appState() = AppState{};
    config::setDevicePixelSize(640, 960);
    platform::physics::stop();
    platform::display::resetStage();
    modules::gameTblClass::discard();

    modules::importData::ChallengeRecord rows;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool header = true;
    // Runs once more at the very end, so a trailing newline adds an empty row: "h\na\n" skips "h"
    // as the header and gives the rows "a" and "". A missing last newline is handled by min, which
    // turns "not found" into the end of the text.
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!header) rows.push_back(modules::importData::splitLine(line));
        header = false;
        at = end + 1;
    }
    // Input with only a header line has no first row for the queue settings below to read.
    if (rows.empty()) return;

    auto t = modules::gameTblClass::current();
    platform::display::scenesLayer().insert(t->dg);
    t->dg->insert(t->stage);
    t->stage->insert(t->master);
    modules::physicsClass::init();
    platform::physics::setReferenceGroup(t->master);
    t->stackQueue = modules::stackQueue::init();
    t->specials = &modules::specialItemsData::data();
    t->levelData = std::move(rows);
    const auto& first = t->levelData[0];
    // A row may be shorter than the columns wanted, and those then read as empty strings.
    auto column = [&](std::size_t c) { return c < first.size() ? first[c] : std::string(); };
    t->stackQueueVars.stackQueuePos = column(3);
    t->stackQueueVars.stackQueueDirection = column(4);
    // Anything but "1" or "3" becomes 5, so no other queue size reaches the builder.
    t->stackQueueVars.stackQueueSize = column(5) == "1" ? 1 : column(5) == "3" ? 3 : 5;
    modules::levelBuilder::initParams({1, 1});
    for (int i = 1; i <= static_cast<int>(t->levelData.size()); ++i)
        if (auto o = modules::levelBuilder::buildLevel(i)) t->object[i] = o;
    platform::physics::start();
    platform::App::instance().stepFrames(3);
    // Headless frames don't draw by themselves, so the drawing code is reached by this explicit
    // call.
    if (auto* r = platform::display::renderer()) r->render();

    modules::levelBuilder::cleanup();
    modules::gameTblClass::discard();
    platform::physics::stop();
    platform::display::resetStage();
}

void record(const std::uint8_t* data, std::size_t size) {
    if (size > (1 << 20)) return;
    startEngine();
    platform::files::setDirectory(platform::Dir::documents, scratch());
    // Files saved while handling the previous input would otherwise be found by this load.
    for (const auto& e : std::filesystem::directory_iterator(scratch())) std::filesystem::remove(e.path());
    // A global setting, switched off before the write and load and switched on again at the end.
    modules::dataSave::isEncrypted = false;
    platform::files::write(modules::dataSave::gameDataFile,
                           std::string_view(reinterpret_cast<const char*>(data), size), platform::Dir::documents);
    modules::dataSave::loadAtStartup("en");
    modules::dataSave::countOpening();
    // Writes back whatever the load made of the input, so the writer is exercised with unusual
    // data too.
    modules::dataSave::saveTable(modules::dataSave::gameData(), modules::dataSave::gameDataFile);
    // The table outlives this call, so it is emptied for the next input.
    modules::dataSave::gameData() = nlohmann::json::object();
    modules::dataSave::isEncrypted = true;
}

} // namespace fuzzing
