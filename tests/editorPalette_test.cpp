// The editor's sprite catalogue and its shape palette with the queue editor, driven through the real
// editor with touches.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config.h"
#include "images/objects.h"
#include "images/objects2.h"
#include "modules/dataSave.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"
#include "platform/display/displayObject.h"
#include "platform/native/alert.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/time/timer.h"
#include "scenes/newChallengeScene.h"
#include "scenes/overlays/newStackObjectOverlay.h"
#include "scenes/overlays/userShapesOverlay.h"
#include "menusTesting.h"
#include "support/harness.h"

using platform::Point;
using platform::TouchPhase;
using scenes::NewChallengeParams;
using scenes::NewChallengeScene;
using scenes::QueueEntry;
using scenes::overlays::NewStackObjectOverlay;
using scenes::overlays::UserShapesOverlay;

namespace {

// One case: the frame names a sheet holds and the names the walk must return, in that order. The
// label becomes the suffix of the test's name.
struct WalkCase {
    const char* label;
    std::set<std::string> sheet;
    std::vector<std::string> walk;
};

class WalkGroups : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkGroups, EndsAGroupAtItsFirstMissingFrameAndTheSheetAtTwoMissesInARow) {
    const auto& c = GetParam();
    // Frame lookup is passed in as a callable, so a plain set of names stands in for a real sheet.
    const auto has = [&c](std::string_view n) { return c.sheet.count(std::string(n)) > 0; };
    EXPECT_EQ(modules::imageSheets::walkGroups(has, [](int k) { return k + 1; }), c.walk);
}

// Traced cases: in gapAfterAGroup 1-2 is missing, which ends group 1, then 2-1 is the second miss
// in a row, so 3-1 is not reached. In emptyFirstGroup the lone miss of 1-1 is followed by a hit on
// 2-1, so the walk goes on. In frameGapEndsTheGroup the miss of 1-2 drops 1-3, but 2-1 is still
// found.
INSTANTIATE_TEST_SUITE_P(Sheets, WalkGroups, ::testing::Values(
    WalkCase{"groupsInOrder", {"1-1", "1-2", "2-1", "3-1", "3-2"}, {"1-1", "1-2", "2-1", "3-1", "3-2"}},
    WalkCase{"emptyFirstGroup", {"2-1", "2-2", "3-1"}, {"2-1", "2-2", "3-1"}},
    WalkCase{"gapAfterAGroup", {"1-1", "3-1"}, {"1-1"}},
    WalkCase{"twoEmptyGroups", {"3-1", "3-2"}, {}},
    WalkCase{"frameGapEndsTheGroup", {"1-1", "1-3", "2-1"}, {"1-1", "2-1"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The game in developer mode with the editor entered directly, as the grid's tiles do.
class EditorPalette : public ::testing::Test {
protected:
    // Google Test builds a new fixture for each test, so no test inherits another's harness.
    testsupport::Harness h{{{"--dev"}}};

    void SetUp() override {
        h.startGame();
        h.stepMs(400);
    }
    // Language and device size are set through namespace functions and so are not part of the
    // fixture. They are put back here because some tests change them; this runs even when a test
    // stops at a failed ASSERT.
    void TearDown() override {
        modules::languages::setLanguage("en");
        config::setDevicePixelSize(640, 960);
    }

    // Returns a reference to a scene that the scene manager holds. The next call to this function,
    // or a reset of the editor, replaces that scene, so a reference kept from before must not be
    // used afterwards.
    NewChallengeScene& open(int level, int challenge, bool doesExist) {
        auto p = std::make_shared<NewChallengeParams>();
        p->level = level;
        p->challenge = challenge;
        p->doesExist = doesExist;
        // Any editor from an earlier call goes first, so that the new parameters get a new scene.
        platform::scenes().removeScene(scenes::newChallengeSceneName);
        platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, p});
        h.step(2);
        auto* s = dynamic_cast<NewChallengeScene*>(platform::scenes().find(scenes::newChallengeSceneName));
        // ASSERT macros need a function that returns void, so the helpers that return a reference
        // check with EXPECT.
        EXPECT_NE(s, nullptr);
        return *s;
    }
    // The index after the last existing challenge is free, so the editor starts with nothing to
    // load.
    NewChallengeScene& openNew(int level = 1) { return open(level, modules::dataSave::challengeCount(level) + 1, false); }

    // Taps the button wherever the layout put it, by mapping its own origin to content
    // coordinates. The ASSERT leaves only this helper; the calling test carries on.
    void control(NewChallengeScene& s, const std::string& label) {
        auto b = s.control(label);
        ASSERT_TRUE(b) << label;
        const auto at = b->localToContent({0, 0});
        h.tap(at.x, at.y);
    }
    // Opens the queue editor over the scene. Tests that need a filled queue call fill() before
    // this, so the grid is built from those entries.
    UserShapesOverlay& palette(NewChallengeScene& s) {
        control(s, "Edit Queue");
        auto* o = dynamic_cast<UserShapesOverlay*>(platform::scenes().overlay());
        EXPECT_NE(o, nullptr);
        return *o;
    }
    NewStackObjectOverlay& catalogue(NewChallengeScene& s) {
        control(s, "Add Object");
        h.stepMs(200);
        // Menu entries lie 70 units apart from y = 330, so index 2 is tapped at y = 470. The 200
        // ms before it let the menu open.
        h.tap(320, 330 + 70.0 * 2);  // "New Stack Object"
        auto* o = dynamic_cast<NewStackObjectOverlay*>(platform::scenes().overlay());
        EXPECT_NE(o, nullptr);
        return *o;
    }

    // Uses the object's current transform, so a point taken after scrolling includes the scroll.
    // Take it again after anything that moves the object.
    static Point at(const platform::DisplayObject& o) { return o.localToContent({0, 0}); }
    void tapAt(const platform::DisplayObject& o) {
        const Point p = at(o);
        h.tap(p.x, p.y);
    }
    // The screen point of a grid cell's centre.
    static Point cell(const UserShapesOverlay& o, int row, int column) {
        // Rows and columns count from 0, in cells 120 wide and 100 high. Row 1, column 2 has its
        // centre at (300, 150) inside the grid's content, and the mapping then adds the scroll.
        return o.gridView()->content().localToContent({60 + 120.0 * column, 50 + 100.0 * row});
    }
    // Holds the queue tile of entry `index` (from 1) for the hold time and drags it to `to`.
    void holdAndDrag(const UserShapesOverlay& o, int index, Point to, bool release = true) {
        // The index counts from 1 as queue positions do, while the grid vector counts from 0.
        const Point from = at(*o.grid()[static_cast<size_t>(index - 1)]->view);
        h.touch(TouchPhase::began, 7, from.x, from.y);
        // Longer than the hold time. The test of a hold let go early waits 400 ms, which must stay
        // too short, so a changed hold time has to lie between the two or both waits must change.
        h.stepMs(520);
        // The halfway point makes the drag arrive in two moves rather than one jump.
        h.touch(TouchPhase::moved, 7, (from.x + to.x) / 2, (from.y + to.y) / 2);
        h.touch(TouchPhase::moved, 7, to.x, to.y);
        // With release false the finger stays down, so the caller can look at the marker in
        // mid-drag. It must then send the ended event itself, with the same touch id 7.
        if (release) h.touch(TouchPhase::ended, 7, to.x, to.y);
    }

    // Flattens entries to text such as "1:1-3", which compares easily and reads well in a failure
    // message. The sheet is part of it, the entry's first field is not.
    static std::vector<std::string> items(const std::vector<QueueEntry>& q) {
        std::vector<std::string> out;
        for (const auto& e : q) out.push_back(std::to_string(e.sheet) + ":" + e.item);
        return out;
    }
    static void fill(NewChallengeScene& s, int n) {
        // Names repeat after 14 entries: entry 14 is "1-14" and entry 15 is "1-1" again. Up to 14
        // entries are therefore all different, which the tests of moving rely on to tell them
        // apart.
        for (int i = 1; i <= n; ++i) s.shapeQueue().push_back({"user", 1, "1-" + std::to_string((i - 1) % 14 + 1)});
    }
    // Checks only that the picture could be produced; its content is not compared with anything.
    void shot(const std::string& name) {
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots/editor";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(h.screenshot(dir / name));
    }
};

// The groups of a walk in the order met, each once, after checking every group runs 1, 2, ... from its start.
std::vector<int> groupsOf(const std::vector<std::string>& names) {
    std::vector<int> groups;
    int expectFrame = 1;
    for (const auto& n : names) {
        // A name is split at its first dash, so "99-1" gives group 99 and frame 1.
        const int g = std::stoi(n.substr(0, n.find('-')));
        const int f = std::stoi(n.substr(n.find('-') + 1));
        // Only the previous group is compared, so a group that came back later would be listed
        // twice and fail the caller's comparison. The names 3-1, 3-2, 1-1 give {3, 1}.
        if (groups.empty() || groups.back() != g) {
            groups.push_back(g);
            expectFrame = 1;
        }
        EXPECT_EQ(f, expectFrame++) << n;
    }
    return groups;
}

TEST_F(EditorPalette, ThePaletteListsEverySpriteWithThePacksOwnGroupFirst) {
    std::set<std::string> every;
    // The sheet number goes in front so that equal frame names in the two sheets would stay two
    // entries.
    for (const auto& n : images::objects::frameNames()) every.insert("1:" + n);
    for (const auto& n : images::objects2::frameNames()) every.insert("2:" + n);

    struct Case {
        int pack;
        std::vector<int> groups;
    };
    // Pack 1 leads with its own group in plain ascending order too, so pack 3 is the case that
    // shows the move to the front, with the remaining groups still ascending.
    for (const Case& c : {Case{1, {1, 2, 3, 4, 5, 6, 7, 8, 99, 100}}, Case{3, {3, 1, 2, 4, 5, 6, 7, 8, 99, 100}}}) {
        auto& s = openNew(c.pack);
        auto& o = palette(s);
        std::vector<std::string> names;
        std::set<std::string> listed;
        bool sheetTwo = false;
        for (const auto& t : o.palette()) {
            names.push_back(t.name);
            listed.insert(std::to_string(t.sheet) + ":" + t.name);
            // The flag is set at the first sprite of sheet 2; a sprite of sheet 1 after that
            // fails.
            EXPECT_TRUE(t.sheet == 2 || !sheetTwo) << "sheet 1 comes first";
            sheetTwo = sheetTwo || t.sheet == 2;
        }
        EXPECT_EQ(groupsOf(names), c.groups) << "pack " << c.pack;
        EXPECT_EQ(listed, every);
        // The set comparison above can't see a sprite listed twice, because a set drops repeats.
        // Equal counts rule that out.
        EXPECT_EQ(names.size(), every.size()) << "each sprite once";
        if (c.pack == 3) shot("palette_pack3.png");
        // The overlay is closed and given time to leave before the next round replaces the editor
        // below it.
        menustest::press(h, "close");
        h.stepMs(300);
    }
}

TEST_F(EditorPalette, PaletteTapsAppendAndASidewaysDragScrollsWithoutAppending) {
    config::setDevicePixelSize(720, 1560);  // a tall screen
    auto& s = openNew();
    auto& o = palette(s);
    ASSERT_TRUE(o.grid().empty());
    tapAt(*o.palette()[0].view);
    ASSERT_EQ(s.shapeQueue().size(), 1u);
    EXPECT_EQ(items(s.shapeQueue()), (std::vector<std::string>{"1:1-1"}));
    ASSERT_EQ(o.grid().size(), 1u);
    const Point first = at(*o.grid()[0]->view);
    EXPECT_NEAR(first.x, cell(o, 0, 0).x, 1e-6);
    EXPECT_NEAR(first.y, cell(o, 0, 0).y, 1e-6);

    // Four further shapes and then the first one again make six entries, one more than a row of
    // five holds.
    for (int k : {1, 2, 3, 4, 0}) tapAt(*o.palette()[static_cast<size_t>(k)].view);
    ASSERT_EQ(o.grid().size(), 6u);
    EXPECT_EQ(o.lastRow(), 1);
    EXPECT_NEAR(at(*o.grid()[4]->view).x, cell(o, 0, 4).x, 1e-6) << "five in row 0";
    EXPECT_NEAR(at(*o.grid()[5]->view).y, cell(o, 1, 0).y, 1e-6) << "the sixth starts row 1";
    EXPECT_EQ(s.shapeQueue()[5].item, "1-1");

    // A drag across the palette that starts on a shape scrolls it and adds nothing.
    const Point p = at(*o.palette()[3].view);
    // The bound asked for is below the 300 units dragged, since part of the travel goes into
    // recognising the drag before the view scrolls.
    h.drag(p.x, p.y, p.x - 300, p.y, 6);
    EXPECT_GT(o.paletteView()->scrollPosition(), 200);
    EXPECT_EQ(s.shapeQueue().size(), 6u);
}

TEST_F(EditorPalette, HeldQueueShapesMoveAndDropAboveTheGridDeletes) {
    auto& s = openNew();
    fill(s, 10);
    auto& o = palette(s);
    // Ten entries fill rows 0 and 1 exactly, yet the last row is 2: it is the row where the next
    // entry would go. Six entries give 1 and nine give 1.
    ASSERT_EQ(o.lastRow(), 2);
    const auto start = items(s.shapeQueue());

    // A quick tap changes nothing; neither does a short hold let go early.
    tapAt(*o.grid()[0]->view);
    const Point one = at(*o.grid()[0]->view);
    h.touch(TouchPhase::began, 7, one.x, one.y);
    h.stepMs(400);
    // A move of 240 is two columns. Had the shape been lifted, letting go here would have
    // reordered the queue.
    h.touch(TouchPhase::moved, 7, one.x + 240, one.y);
    h.touch(TouchPhase::ended, 7, one.x + 240, one.y);
    EXPECT_EQ(items(s.shapeQueue()), start);
    EXPECT_FALSE(o.dropMarker()->isVisible);

    // Held and dropped on column 2 of row 0: entry 1 becomes entry 3, the others keep their order.
    holdAndDrag(o, 1, cell(o, 0, 2), false);
    ASSERT_TRUE(o.dropMarker()->isVisible);
    EXPECT_NEAR(at(*o.dropMarker()).x, cell(o, 0, 2).x, 1e-6);
    EXPECT_EQ(o.dropMarker()->fill().color.g, 1.0f) << "green";
    shot("queue_moving.png");
    h.touch(TouchPhase::ended, 7, cell(o, 0, 2).x, cell(o, 0, 2).y);
    // With entries a, b, c, d the drop on column 2 gives b, c, a, d: the lifted entry is taken out
    // first and then lands third.
    std::vector<std::string> moved = {start[1], start[2], start[0]};
    moved.insert(moved.end(), start.begin() + 3, start.end());
    EXPECT_EQ(items(s.shapeQueue()), moved);
    EXPECT_FALSE(o.dropMarker()->isVisible);

    // Below the last row (row 2, past the end): the end of the queue.
    holdAndDrag(o, 2, cell(o, 2, 3));
    auto expect = moved;
    // The rotation takes the second entry out and puts it last, while those behind it move up by
    // one.
    std::rotate(expect.begin() + 1, expect.begin() + 2, expect.end());
    EXPECT_EQ(items(s.shapeQueue()), expect);

    // Dragged above the grid the marker turns red; back down it is green and nothing is deleted.
    const Point above{cell(o, 0, 1).x, cell(o, 0, 1).y - 120};
    holdAndDrag(o, 2, above, false);
    EXPECT_EQ(o.dropMarker()->fill().color.r, 1.0f) << "red";
    EXPECT_EQ(o.dropMarker()->fill().color.g, 0.0f);
    shot("queue_deleting.png");
    // Column 1 is the place the entry was lifted from, so a drop here has to leave the order as it
    // was.
    h.touch(TouchPhase::moved, 7, cell(o, 0, 1).x, cell(o, 0, 1).y);
    EXPECT_EQ(o.dropMarker()->fill().color.g, 1.0f) << "green again";
    h.touch(TouchPhase::ended, 7, cell(o, 0, 1).x, cell(o, 0, 1).y);
    EXPECT_EQ(items(s.shapeQueue()), expect);

    holdAndDrag(o, 2, above);
    expect.erase(expect.begin() + 1);
    EXPECT_EQ(items(s.shapeQueue()), expect);
    // Nine entries no longer fill two rows, so the last row goes back from 2 to 1.
    EXPECT_EQ(o.grid().size(), 9u);
    EXPECT_EQ(o.lastRow(), 1);
}

TEST_F(EditorPalette, TheGridScrollsFromAShapeAndTakesNoTouchesOutsideItsView) {
    auto& s = openNew();
    fill(s, 40);  // eight rows, more than the view shows
    auto& o = palette(s);
    const auto start = items(s.shapeQueue());

    // An upward drag that starts on a shape scrolls the grid once past 20 units; the shape is not made
    // movable.
    const Point p = at(*o.grid()[12]->view);
    h.touch(TouchPhase::began, 3, p.x, p.y);
    for (int k = 1; k <= 3; ++k) h.touch(TouchPhase::moved, 3, p.x, p.y - 40.0 * k);
    // The finger rests longer than the hold time, which shows that scrolling has called off the
    // pending hold.
    h.stepMs(600);
    EXPECT_FALSE(o.dropMarker()->isVisible);
    h.touch(TouchPhase::ended, 3, p.x, p.y - 120);
    // The finger travels 120 units, but the first step of 40 goes into turning the touch into a
    // scroll. The two steps left move the grid by 80.
    EXPECT_NEAR(o.gridView()->scrollPosition(), 80, 1e-6);
    EXPECT_EQ(items(s.shapeQueue()), start);

    // Row 0 now lies above the grid's window, under the palette band: a hold there reaches no queue shape.
    const Point hidden = at(*o.grid()[0]->view);
    // Checks the setup: the centre of row 0 was 50 below the top edge, and a scroll of 80 puts it
    // 30 above. Otherwise the hold below would prove nothing.
    ASSERT_LT(hidden.y, o.gridView()->localToContent({0, 0}).y);
    h.touch(TouchPhase::began, 3, hidden.x, hidden.y);
    h.stepMs(600);
    EXPECT_FALSE(o.dropMarker()->isVisible);
    h.touch(TouchPhase::ended, 3, hidden.x, hidden.y);
    EXPECT_EQ(items(s.shapeQueue()), start);
}

TEST_F(EditorPalette, CloseRedrawsThePreviewAndAnEditedQueueIsSavedAndLoadedBack) {
    auto& s = openNew(2);
    s.addWorld("rect");
    auto& o = palette(s);
    // Pack 2 puts its own group first, which the expected names below depend on.
    ASSERT_EQ(o.palette()[0].name, "2-1");
    for (int k : {0, 1, 2}) tapAt(*o.palette()[static_cast<size_t>(k)].view);
    // The third entry goes to the front: 2-1, 2-2, 2-3 becomes 2-3, 2-1, 2-2.
    holdAndDrag(o, 3, cell(o, 0, 0));
    const std::vector<std::string> edited = {"1:2-3", "1:2-1", "1:2-2"};
    ASSERT_EQ(items(s.shapeQueue()), edited);

    menustest::press(h, "close");
    h.stepMs(300);
    EXPECT_EQ(platform::scenes().overlay(), nullptr);
    ASSERT_EQ(s.previews().size(), 3u);
    EXPECT_EQ(s.previews()[0]->item, "2-3") << "the preview shows the new order";

    ASSERT_TRUE(s.saveLevel());
    ASSERT_TRUE(h.answerAlert(1));
    // Read before the editor is opened again, because that removes the scene s refers to.
    const int challenge = s.entryParams().challenge;
    auto& again = open(2, challenge, true);
    EXPECT_EQ(items(again.shapeQueue()), edited);
}

TEST_F(EditorPalette, TheAddObjectMenuLeadsToTheCatalogueAndThePaletteAndServesAResetEditor) {
    auto& s = openNew();
    // The helper itself checks that the catalogue came up, so the returned reference isn't needed.
    catalogue(s);
    menustest::press(h, "close");
    h.stepMs(300);
    control(s, "Add Object");
    h.stepMs(200);
    h.tap(320, 330 + 70.0 * 3);  // the unlabelled entry
    EXPECT_NE(dynamic_cast<UserShapesOverlay*>(platform::scenes().overlay()), nullptr);
    menustest::press(h, "close");
    h.stepMs(300);
    control(s, "Add Object");
    h.stepMs(200);
    h.tap(320, 330 + 70.0 * 4);  // "Cancel"
    h.stepMs(600);

    // After Reset Level the menus act on the new editor.
    control(s, "Reset Level");
    ASSERT_TRUE(h.answerAlert(1));
    h.stepMs(600);
    auto* again = dynamic_cast<NewChallengeScene*>(platform::scenes().current());
    ASSERT_TRUE(again);
    // From here on s is used only for its address, since the reset put another scene in its place.
    ASSERT_NE(again, &s);
    control(*again, "Add Object");
    h.stepMs(200);
    // The first entry of the second menu lies where the first entry of the first menu was, so the
    // same point is tapped twice.
    h.tap(320, 330);  // "New World object"
    h.tap(320, 330);  // "Add Rectangle"
    h.stepMs(300);
    EXPECT_EQ(again->objects().size(), 1u);
    auto& c = catalogue(*again);
    ASSERT_NE(&c, nullptr) << "catalogue of the new editor";
    // The first tap enlarges the tile and only a tap on an enlarged tile asks. The object count
    // below then shows that the answer reached the new editor and not the one before the reset.
    tapAt(*c.tiles()[0]->view);
    h.stepMs(170);
    tapAt(*c.tiles()[0]->view);
    ASSERT_TRUE(h.answerAlert(1));
    EXPECT_EQ(again->objects().size(), 2u);
}

TEST_F(EditorPalette, CatalogueTilesGrowShrinkAndAddTheirSpriteToTheWorld) {
    auto& s = openNew();
    auto& o = catalogue(s);
    const size_t every = images::objects::frameNames().size() + images::objects2::frameNames().size();
    ASSERT_EQ(o.tiles().size(), every);
    shot("catalogue.png");

    // Tapped once: grows to full size, shrinks back by itself two seconds later.
    auto tile = o.tiles()[0];
    const double small = tile->view->xScale;
    ASSERT_LT(small, 1);
    tapAt(*tile->view);
    // Long enough for the growth to finish, so the scale can be compared exactly.
    h.stepMs(170);
    EXPECT_DOUBLE_EQ(tile->view->xScale, 1);
    EXPECT_EQ(tile->state, NewStackObjectOverlay::TileState::enlarged);
    // This ends 2170 ms after the tap, which covers the two seconds of waiting and the shrink
    // itself.
    h.stepMs(2000);
    EXPECT_DOUBLE_EQ(tile->view->xScale, small);
    EXPECT_EQ(tile->state, NewStackObjectOverlay::TileState::small);
    // Small again, the tile no longer hides its frame name.
    const auto& siblings = tile->view->parent()->children();
    // Gives a child's position in its parent. Later children are drawn over earlier ones, so the
    // name must come after the picture to be seen.
    auto place = [&](const platform::DisplayObject* d) {
        return std::find_if(siblings.begin(), siblings.end(), [d](const auto& c) { return c.get() == d; }) -
               siblings.begin();
    };
    // The tile holds its label weakly, so it has to be locked and checked before use.
    const auto name = tile->label.lock();
    ASSERT_TRUE(name);
    EXPECT_GT(place(name.get()), place(tile->view.get()));

    // Tapped while grown it asks; "No" adds nothing and shrinks it.
    const size_t objects = s.objects().size();
    tapAt(*tile->view);
    h.stepMs(170);
    tapAt(*tile->view);
    const auto alerts = h.alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Add Object");
    EXPECT_EQ(alerts[0].message, "Add this object to the level?");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    // Buttons count from 1 in the order listed, so 2 is "No".
    ASSERT_TRUE(h.answerAlert(2));
    h.stepMs(170);
    EXPECT_EQ(s.objects().size(), objects);
    EXPECT_DOUBLE_EQ(tile->view->xScale, small);

    // "Yes" adds it at the visible centre with a body, and the catalogue stays open.
    tapAt(*tile->view);
    h.stepMs(170);
    tapAt(*tile->view);
    ASSERT_TRUE(h.answerAlert(1));
    ASSERT_EQ(s.objects().size(), objects + 1);
    const auto& added = *s.objects().back();
    EXPECT_EQ(added.myShape, tile->name);
    EXPECT_EQ(added.sheet, tile->sheet);
    EXPECT_EQ(added.view->parent(), s.master().get());
    EXPECT_TRUE(platform::physics::bodyOf(*added.view));
    // Compared by address: the same overlay is still open, not a new one.
    EXPECT_EQ(platform::scenes().overlay(), &o);

    // A drag that starts on a tile scrolls; the first row goes above the window, where a tap reaches
    // no tile.
    h.drag(320, 600, 320, 470, 5);
    EXPECT_GT(o.scrollView()->scrollPosition(), 80);
    const Point hidden = at(*tile->view);
    ASSERT_LT(hidden.y, o.scrollView()->localToContent({0, 0}).y);
    // The point is above the window but still on the screen, so it is the window's edge that keeps
    // the tap from the tile.
    ASSERT_GT(hidden.y, config::screen().screenTop);
    h.tap(hidden.x, hidden.y);
    h.stepMs(170);
    EXPECT_EQ(tile->state, NewStackObjectOverlay::TileState::small);
    EXPECT_TRUE(h.alerts().empty());

    // A special item of sheet 2, further down.
    std::shared_ptr<NewStackObjectOverlay::Tile> special;
    for (const auto& t : o.tiles())
        if (t->sheet == 2 && t->name == "99-1") special = t;
    ASSERT_TRUE(special);
    // Each drag moves the list up by at most 700 units. Ten rounds at most keep the test from
    // hanging if the tile never comes into reach.
    for (int k = 0; k < 10 && at(*special->view).y > 800; ++k) h.drag(320, 850, 320, 150, 5);
    ASSERT_LT(at(*special->view).y, 800);
    EXPECT_EQ(s.objects().size(), objects + 1) << "drags add nothing";
    tapAt(*special->view);
    h.stepMs(170);
    tapAt(*special->view);
    ASSERT_TRUE(h.answerAlert(1));
    EXPECT_EQ(s.objects().back()->myShape, "99-1");
    EXPECT_EQ(s.objects().back()->sheet, 2);
    h.stepMs(170);
    shot("catalogue_scrolled.png");

    // Leaving cancels the pending shrink.
    tapAt(*special->view);
    // The tap has just started the two-second countdown. Without this check the last line would
    // also pass if no timer had ever run.
    ASSERT_TRUE(platform::timer::isActive(special->shrinkTimer));
    menustest::press(h, "close");
    h.stepMs(300);
    EXPECT_EQ(platform::scenes().overlay(), nullptr);
    // Only 300 ms have passed, so the timer was cancelled and did not simply run out. The shared
    // pointer keeps the tile, and with it the timer handle, readable after the overlay is gone.
    EXPECT_FALSE(platform::timer::isActive(special->shrinkTimer));
}

TEST_F(EditorPalette, TheCataloguesCloseLabelFitsInEveryLanguage) {
    auto& s = openNew();
    for (const char* code : {"en", "de", "fr", "it", "es", "ja", "zh_cn", "ko", "pt"}) {
        // Set before the catalogue is opened, so that its label is made in this language.
        modules::languages::setLanguage(code);
        catalogue(s);
        auto* close = menustest::findButton(platform::scenes().overlay()->view(), "close");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->getLabel(), modules::languages::getText("close"));
        // The label must stay under a fixed width, and the button's lower edge must stay on the
        // screen, whatever the length of the translation.
        EXPECT_LT(close->labelObject()->width(), 230) << code;
        const auto b = close->contentBounds();
        EXPECT_LE(b.yMax, config::screen().screenBottom) << code;
        if (std::string(code) == "de") shot("catalogue_de.png");
        menustest::press(h, "close");
        h.stepMs(300);
    }
}

} // namespace
