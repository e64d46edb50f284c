/*
 * Owns the single table of the running play and fills in what is known before the scene adds its
 * own data: screen edges, the three empty groups and the queue's position. current creates the
 * table on demand, while running and exists only look. discard drops just this file's reference,
 * so a table that someone else still holds lives on.
 */
#include "modules/gameTblClass.h"

#include <algorithm>

#include "config.h"
#include "modules/dataSave.h"
#include "platform/display/displayObject.h"

namespace modules::gameTblClass {

namespace {
std::shared_ptr<GameTbl>& slot() {
    static std::shared_ptr<GameTbl> table;
    return table;
}
} // namespace

GameTbl::GameTbl() {
    const auto screen = config::screen();
    const double w = screen.visibleWidth, h = screen.visibleHeight;
    // The visible area is centred on the content, so edges can be negative: content 640 wide on a
    // screen showing 760 gives -60 and 700.
    minX = (config::contentWidth - w) / 2;
    maxX = (config::contentWidth + w) / 2;
    minY = (config::contentHeight - h) / 2;
    maxY = (config::contentHeight + h) / 2;
    screenWidth = w;
    screenHeight = h;
    dataSave = &modules::dataSave::gameData();
    stage = platform::Group::create();
    dg = platform::Group::create();
    master = platform::Group::create();
    stage->name = "stage";
    dg->name = "dg";
    master->name = "master";
    stackQueueVars.stackQueueX = config::contentWidth / 2;
    stackQueueVars.stackQueueY = minY + 60;
}

int GameTbl::freshKey() {
    // The map is sorted, so its last key is the largest. With 10 rows and no higher key the
    // results are 11, then 12; lastKey_ keeps a number from returning after its object is gone.
    int key = std::max(lastKey_, static_cast<int>(levelData.size()));
    if (!object.empty()) key = std::max(key, object.rbegin()->first);
    lastKey_ = key + 1;
    return lastKey_;
}

std::shared_ptr<GameTbl> current() {
    auto& t = slot();
    if (!t) t = std::make_shared<GameTbl>();
    return t;
}

bool exists() { return slot() != nullptr; }

std::shared_ptr<GameTbl> running() { return slot(); }

void discard() { slot().reset(); }

} // namespace modules::gameTblClass
