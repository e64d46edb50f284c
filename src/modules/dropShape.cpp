/*
 * Puts the next queued shape into a box and lets the door reveal it. drop reads the running play's
 * record, builds the shape from the sheets that initParams loaded, and finishes its setup only
 * when the door has opened. initParams therefore has to run before drop.
 */
#include "modules/dropShape.h"

#include <array>
#include <memory>

#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "modules/objectControl.h"
#include "modules/stackQueue.h"

namespace modules::dropShape {

namespace {
struct State {
    std::array<imageSheets::SheetRef, 2> sheets;
};
State& state() {
    static State s;
    return s;
}
} // namespace

void initParams() {
    state().sheets = {imageSheets::objects(1), imageSheets::objects(2)};
}

void drop(double x, double y, int box, bool inMaster, int row, int key) {
    auto t = gameTblClass::running();
    // Rows count from 1, so row 1 reads levelData[0], and row 0 or one past the end is refused.
    if (!t || row < 1 || row > static_cast<int>(t->levelData.size())) return;
    const auto& fields = t->levelData[static_cast<size_t>(row - 1)];
    if (fields.empty() || fields[0] != "user") return;

    objectControl::ShapeSetup setup = objectControl::readQueueRow(fields);
    setup.key = key;
    setup.box = box;
    setup.x = x;
    setup.y = y;
    setup.inMaster = inMaster;
    auto shape = objectControl::makeUserShape(setup, state().sheets);
    t->object[key] = shape;

    if (auto holder = inMaster ? t->master : t->dg) holder->insert(shape);
    // The frame and the closed door cover the new shape.
    if (auto& q = t->stackQueue) {
        if (inMaster)
            q->moveToFront();
        else if (q->dg)
            q->dg->toFront();
        // The play or the shape can go away while the door moves, so the callback holds both
        // weakly and does nothing if either is gone.
        std::weak_ptr<objectControl::UserShape> weak = shape;
        std::weak_ptr<gameTblClass::GameTbl> wt = t;
        q->openDoor(box, [weak, wt] {
            auto sh = weak.lock();
            auto tt = wt.lock();
            if (sh && tt && !sh->isRemoved()) objectControl::create(sh, tt->otParams);
        });
    }
}

void cleanup() { state().sheets = {}; }

} // namespace modules::dropShape
