// cairnfall [flags]: parse the flags, build the app, run the game.
#include <cstdio>
#include <string>
#include <vector>

#include "config.h"
#include "game.h"
#include "platform/app.h"
#include "platform/commandLine.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/settings/settings.h"

namespace cl = platform::commandLine;

// Returns 2 for bad flags or an unusable touch script, 1 when start-up or the screenshot fails, 0
// after help, and otherwise the result of run().
int main(int argc, char** argv) {
    config::configureEngine();
    registerGameSettings();
    std::vector<std::string> args(argv + 1, argv + argc);
    cl::Options options;
    std::string error;
    if (!cl::parse(args, options, error)) {
        std::fprintf(stderr, "cairnfall: %s\n\n%s", error.c_str(), cl::helpText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(cl::helpText().c_str(), stdout);
        return 0;
    }
    cl::apply(options);
    if (platform::settings::getBool("debugMode")) platform::log::setEnabled(true);

    // The script is read and parsed before app.init, so a bad one ends the program before the app
    // comes up.
    std::vector<platform::ScriptedTouch> script;
    if (!options.touchScript.empty()) {
        std::FILE* f = std::fopen(options.touchScript.c_str(), "rb");
        if (!f) {
            std::fprintf(stderr, "cairnfall: cannot read the touch script %s\n", options.touchScript.c_str());
            return 2;
        }
        std::string text;
        char buf[4096];
        // Only the n bytes just read are appended, so a short last block brings in no stale buffer
        // content: 5000 bytes arrive as 4096 and then 904.
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
        if (!platform::parseTouchScript(text, script, error)) {
            std::fprintf(stderr, "cairnfall: touch script %s, %s\n", options.touchScript.c_str(), error.c_str());
            return 2;
        }
    }

    platform::App& app = platform::App::instance();
    platform::AppConfig config;
    config.headless = options.headless;
    config.title = "Cairnfall";
    if (!app.init(config)) return 1;
    app.setTouchScript(std::move(script));
    // Without a frame count in the options, no limit is set.
    if (options.frames) app.setFrameLimit(static_cast<std::uint64_t>(*options.frames));
    platform::log::debug(platform::settings::describe());
    app.launch(startGame);
    int rc = app.run();
    // The screenshot is taken after the run has ended but before shutdown, while the app is still
    // up. A failure replaces the run's own result.
    if (!options.screenshot.empty() && !app.saveScreenshot(options.screenshot)) {
        std::fprintf(stderr, "cairnfall: cannot write the screenshot %s\n", options.screenshot.c_str());
        rc = 1;
    }
    app.shutdown();
    return rc;
}
