// cairnfall_artgen: draws every picture of the game, packs the sprite sheets and writes their
// descriptors, masks and physics-shape data. Everything comes from the outlines in this folder.
//
// usage: cairnfall_artgen --resources DIR --generated DIR --contact DIR --font NAME=FILE ...
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "art.h"
#include "fonts.h"
#include "output.h"
#include "parallel.h"
#include "sheet.h"

using namespace assetgen;

namespace {

void usage() {
    std::fprintf(stderr, "usage: cairnfall_artgen --resources DIR --generated DIR --contact DIR --font NAME=FILE ...\n");
}

// Draws one job on its own canvas, so several can run at once. The 2x picture is drawn anew from
// the same commands at double scale, not enlarged from the 1x one.
void drawImage(const ImageJob& job, double scale) {
    // A width of 33.4 becomes 33, giving 33 and 66 pixels; unrounded, the larger would be 67 and
    // no longer twice the smaller.
    Canvas cv(std::round(job.width), std::round(job.height), scale, job.alpha);  // whole pixels at 1x and 2x alike
    // A new surface without alpha starts out black, so it is painted white before the job draws on
    // it.
    if (!job.alpha) {
        cairo_set_source_rgb(cv.cr, 1, 1, 1);
        cairo_paint(cv.cr);
    }
    job.draw(cv.cr);
    cairo_surface_flush(cv.surface);
    // Previews go to the contact folder, apart from the pictures in the resources folder.
    std::string path = (job.preview ? roots().contact : roots().resources) + "/" + job.path;
    writeImage(scale == 1 ? path : at2x(path), cv.surface);
}

}  // namespace

int main(int argc, char** argv) {
    Roots r;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the value after an option and moves the loop's own index past it, so the value is
        // not read as an option itself. It exits directly with 2 because a lambda cannot return
        // from main.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--resources")
            r.resources = next();
        else if (a == "--generated")
            r.generated = next();
        else if (a == "--contact")
            r.contact = next();
        else if (a == "--font") {
            std::string v = next();
            // Splits at the first equals sign, so the path may contain more of them:
            // "round=a=b.ttf" registers "round" with "a=b.ttf".
            size_t eq = v.find('=');
            if (eq == std::string::npos) {
                usage();
                return 2;
            }
            setFontFile(v.substr(0, eq), v.substr(eq + 1));
        } else {
            usage();
            return 2;
        }
    }
    // The three folders are required. Fonts are not checked here; a face without a file throws
    // when text first asks for it.
    if (r.resources.empty() || r.generated.empty() || r.contact.empty()) {
        usage();
        return 2;
    }
    // Must come before the drawing jobs, which read the roots without a lock.
    setRoots(r);
    auto started = std::chrono::steady_clock::now();
    try {
        // Picks names ending in "-base" or "-off" that are longer than five characters, so "-base"
        // on its own is refused. It is handed to the game sheet alone.
        auto physicsButtons = [](const std::string& n) {
            return n.size() > 5 && (n.ends_with("-base") || n.ends_with("-off"));
        };
        std::vector<SheetSpec> sheets;
        // The values are matched to SheetSpec by position, so even a sheet that needs few of them
        // must fill each place up to the description at the end.
        sheets.push_back({"buttonSheet", "images/buttons/buttonSheet.png", "images::buttons::buttonSheet",
                          "images/buttons/buttonSheet.h", "images/buttons/buttonSheet.cpp", buttonSheetSprites(), "", {}, false, {},
                          "The round buttons of the HUD, the cards and the menus, and the back arrow and zoom buttons"});
        sheets.push_back({"challengeSelect", "images/challenge_select/challengeSelect.png", "images::challenge_select::challengeSelect",
                          "images/challenge_select/challengeSelect.h", "images/challenge_select/challengeSelect.cpp",
                          challengeSelectSprites(), "", {}, false, {},
                          "The challenge grid's tiles (locked, 0 to 3 stars) and digits"});
        sheets.push_back({"game", "images/game.png", "images::game", "images/game.h", "images/game.cpp", gameSprites(), "gamePhysics",
                          physicsButtons, false, {},
                          "The play's own sprites: object-button parts, crosshair, nails, queue door and frame, timer"});
        sheets.push_back({"backgroundSheet", "images/level_select/backgroundSheet.png", "images::level_select::backgroundSheet",
                          "images/level_select/backgroundSheet.h", "images/level_select/backgroundSheet.cpp",
                          backgroundSheetSprites(), "", {}, false, {},
                          "The level-pack map's buildings, houses and clouds"});
        sheets.push_back({"objectSheet1", "images/level_select/objectSheet1.png", "images::level_select::objectSheet1",
                          "images/level_select/objectSheet1.h", "images/level_select/objectSheet1.cpp", objectSheet1Sprites(), "",
                          {}, false, {{"ToyHorse-ON", "images/level_select/horse-mask.png"}},
                          "The level-pack map's eight pack objects, open and locked"});
        sheets.push_back({"menu", "images/menu.png", "images::menu", "images/menu.h", "images/menu.cpp", menuSprites(), "", {}, false, {},
                          "Menu icons, the main-menu buttons, stars and the lock"});
        sheets.push_back({"objects", "images/objects.png", "images::objects", "images/objects.h", "images/objects.cpp", objectsSprites(),
                          "objectsPhysics", {}, true, {},
                          "Object sheet 1, one group of shapes per pack (\"1-1\" ...)"});
        sheets.push_back({"objects2", "images/objects2.png", "images::objects2", "images/objects2.h", "images/objects2.cpp",
                          objects2Sprites(), "objects2Physics", {}, true, {},
                          "Object sheet 2: the special items \"99-1\" to \"99-6\" and the world objects of groups 100 on"});
        // Sheets are built in the listed order before any single picture. An exception here skips
        // the remaining sheets and the pictures too.
        for (SheetSpec& s : sheets) buildSheet(s);

        std::vector<ImageJob> images = packImages();
        // The returned list lives until its loop ends, so its jobs can be moved out, which spares
        // copying their drawing callbacks.
        for (auto& j : generalImages()) images.push_back(std::move(j));
        for (auto& j : trainingImages()) images.push_back(std::move(j));
        for (auto& j : packPreviews()) images.push_back(std::move(j));
        std::vector<std::function<void()>> jobs;
        for (const ImageJob& j : images) {
            // The lambda refers to the element inside images instead of copying it. The list must
            // therefore be complete before this loop and stay untouched until the jobs have run;
            // adding to it could move the elements.
            jobs.push_back([&j] { drawImage(j, 1); });
            // A job with a twin becomes two independent tasks, each with its own canvas and output
            // file, so their order does not matter.
            if (j.twin) jobs.push_back([&j] { drawImage(j, 2); });
        }
        runParallel(jobs);
    } catch (const std::exception& e) {
        // Failures while drawing or writing that reach this point end with status 1, and wrong
        // arguments with 2, so a build script can tell them apart.
        std::fprintf(stderr, "cairnfall_artgen: %s\n", e.what());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("cairnfall_artgen: art written in %.1f s\n", secs);
    return 0;
}
