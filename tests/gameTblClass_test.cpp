/*
 * Checks the shared table that holds the state of one play. current() hands out the same table
 * until discard() drops it, and the next call then builds a new one with starting values and new
 * display groups. Since the table outlives a test, the tests discard it before they look at it.
 */
#include <gtest/gtest.h>

#include "modules/gameTblClass.h"
#include "platform/display/displayObject.h"

namespace tbl = modules::gameTblClass;

TEST(GameTblClass, FreshTableHoldsTheStartingValues) {
    tbl::discard();
    auto t = tbl::current();
    EXPECT_EQ(t, tbl::current()) << "one table per play";
    // The visible area is centred on the 640 by 960 content: a screen 720 units wide would give a
    // minX of -40.
    EXPECT_DOUBLE_EQ(t->minX, (640 - t->screenWidth) / 2);
    EXPECT_DOUBLE_EQ(t->maxY, (960 + t->screenHeight) / 2);
    EXPECT_EQ(t->bgRatio, (std::array<double, 4>{0.4125, 0.6, 0.8, 1}));
    EXPECT_DOUBLE_EQ(t->groupScale, 1.875);
    EXPECT_DOUBLE_EQ(t->targetTime, 5000);
    EXPECT_EQ(t->objectsAtTop, 5);
    EXPECT_EQ(t->objectCounter, 0);
    EXPECT_EQ(t->targetCount, 0);
    EXPECT_FALSE(t->touches);
    EXPECT_FALSE(t->canExit);
    EXPECT_EQ(t->stackQueueVars.stackQueuePos, "top");
    EXPECT_EQ(t->stackQueueVars.stackQueueSize, 5);
    EXPECT_EQ(t->stackQueueVars.stackQueueDirection, "horizontal");
    EXPECT_DOUBLE_EQ(t->stackQueueVars.stackQueueY, t->minY + 60);
    EXPECT_FALSE(t->stackQueueVars.objectsInMaster);
    ASSERT_TRUE(t->stage && t->dg && t->master);
    EXPECT_NE(t->stage, t->master);
    EXPECT_TRUE(t->object.empty());
}

TEST(GameTblClass, DiscardMakesTheNextPlayStartAfresh) {
    tbl::discard();
    auto first = tbl::current();
    first->object[1] = platform::Group::create();
    first->objectCounter = 7;
    first->objectsAtTop = 9;
    first->canExit = true;
    first->killShape = [](int) {};
    // A weak pointer watches the old group without keeping it alive.
    std::weak_ptr<platform::Group> oldMaster = first->master;
    tbl::discard();
    // The test's own pointer must go as well, or the old table would keep its master group and the
    // expiry check below would fail.
    first.reset();

    auto next = tbl::current();
    EXPECT_TRUE(next->object.empty());
    EXPECT_EQ(next->objectCounter, 0);
    EXPECT_EQ(next->objectsAtTop, 5);
    EXPECT_FALSE(next->canExit);
    EXPECT_FALSE(next->killShape);
    EXPECT_TRUE(oldMaster.expired()) << "new groups for the new play";
}

TEST(GameTblClass, FreshKeyNeverReplacesALiveObjectNorReusesAFreedOne) {
    tbl::discard();
    auto t = tbl::current();
    t->levelData.resize(7); // rows 6 and 7 built nothing: their keys still belong to the record
    for (int k : {1, 2, 3, 5}) t->object[k] = platform::Group::create();
    EXPECT_EQ(t->freshKey(), 8);
    t->object[8] = platform::Group::create();
    EXPECT_EQ(t->freshKey(), 9);
    t->object.erase(2); // destroyed: it may still report its key while it goes
    t->object.erase(9);
    // Key 9 is free again but was already handed out, so the count goes on to 10; the gap at 2 is
    // not filled either.
    EXPECT_EQ(t->freshKey(), 10);
    tbl::discard();
}
