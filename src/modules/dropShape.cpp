#include "modules/dropShape.h"

#include <array>
#include <memory>

#include "modules/gameTblClass.h"
#include "modules/imageSheets.h"
#include "modules/numberFormat.h"
#include "modules/objectControl.h"
#include "modules/stackQueue.h"

namespace modules::dropShape {

namespace {
struct State {
    std::shared_ptr<gameTblClass::GameTbl> table;
    std::array<imageSheets::SheetRef, 2> sheets;
};
State& state() {
    static State s;
    return s;
}
} // namespace

void initParams() {
    auto& s = state();
    s.table = gameTblClass::current();
    s.sheets = {imageSheets::objects(1), imageSheets::objects(2)};
}

void drop(double x, double y, int box, bool inMaster, int row, int key) {
    auto t = state().table;
    if (!t || row < 1 || row > static_cast<int>(t->levelData.size())) return;
    const auto& fields = t->levelData[static_cast<size_t>(row - 1)];
    if (fields.empty() || fields[0] != "user") return;

    objectControl::ShapeSetup setup;
    setup.sheet = static_cast<int>(numberFormat::parse(fields.size() > 1 ? fields[1] : "").value_or(0));
    setup.sprite = fields.size() > 2 ? fields[2] : "";
    setup.key = key;
    setup.box = box;
    setup.x = x;
    setup.y = y;
    setup.inMaster = inMaster;
    static const imageSheets::SheetRef none;
    const auto& sheet = setup.sheet == 1 || setup.sheet == 2 ? state().sheets[static_cast<size_t>(setup.sheet - 1)] : none;
    auto shape = objectControl::makeUserShape(setup, sheet);
    t->object[key] = shape;

    if (auto holder = inMaster ? t->master : t->dg) holder->insert(shape);
    // The frame and the closed door cover the new shape.
    if (auto& q = t->stackQueue) {
        if (inMaster)
            q->moveToFront();
        else if (q->dg)
            q->dg->toFront();
        std::weak_ptr<objectControl::UserShape> weak = shape;
        std::weak_ptr<gameTblClass::GameTbl> wt = t;
        q->openDoor(box, [weak, wt] {
            auto sh = weak.lock();
            auto tt = wt.lock();
            if (sh && tt && !sh->isRemoved()) objectControl::create(sh, tt->otParams);
        });
    }
}

void cleanup() { state().table.reset(); }

} // namespace modules::dropShape
