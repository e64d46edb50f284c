/*
 * Drives the scroll view and the list view with synthetic touches and checks scroll positions,
 * listener counts and rendered pixels. In the scroll tests a full-screen catcher goes in first and
 * make() puts the view over it, so a touch the view lets through shows up in below_. Position and
 * content offset have opposite signs: a finger moving up raises the position and lifts the
 * content. The list tests press rows, where a touch turns into either a release or a scroll. Both
 * fixtures start the harness before they create display objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/widgets/scrollView.h"
#include "support/harness.h"

namespace widgets = platform::widgets;
using platform::Color;
using platform::TouchPhase;

namespace {

std::filesystem::path shotDir() {
    auto d = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "widgets";
    std::filesystem::create_directories(d);
    return d;
}

// Alpha is ignored. The tolerance of 0.03 is about 7 steps of an 8-bit channel, enough to absorb
// rounding in the rendered frame.
bool near(Color a, Color b, float tol = 0.03f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kBlack{0, 0, 0, 1};

// A 400 x 300 window at (120, 200) over a black catcher that counts the touches passed down; the content
// holds a red bar 100 x 900 from content y -100 and a blue item at content (200, 150).
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_.start();
        auto back = platform::newRect(nullptr, 320, 480, 640, 960);
        back->setFillColor(kBlack);
        // Counts, then returns true to consume the touch. A tap is a began and an ended, so it
        // adds 2.
        back->addTouchListener([this](const platform::TouchEvent&) { return ++below_, true; });
    }

    std::shared_ptr<widgets::ScrollView> make(widgets::ScrollViewOptions o = {}) {
        o.left = 120;
        o.top = 200;
        o.width = 400;
        o.height = 300;
        // Fills in a scroll height only when the test gave no extent at all; a horizontal test
        // sets scrollWidth and keeps its height of 0.
        if (o.scrollHeight == 0 && o.scrollWidth == 0) o.scrollHeight = 1000;
        auto view = widgets::newScrollView(nullptr, o);
        auto bar = platform::newRect(&view->content(), 50, -100, 100, 900);
        // Anchored at its top left, the bar spans screen y 100 to 1000, past both window edges at
        // 200 and 500, so either edge can be tested for clipping. The item keeps its centre anchor
        // and sits at screen (320, 350).
        bar->anchorX = bar->anchorY = 0;
        bar->setFillColor(kRed);
        item_ = platform::newRect(&view->content(), 200, 150, 60, 60);
        item_->setFillColor(kBlue);
        return view;
    }

    testsupport::Harness h_;
    std::shared_ptr<platform::Rect> item_;
    int below_ = 0;
};

TEST_F(ScrollViewTest, ContentOutsideTheWindowIsNeitherDrawnNorHit) {
    auto view = make();
    int barTouches = 0;
    view->content().child(0)->addTouchListener([&](const platform::TouchEvent&) { return ++barTouches, true; });
    EXPECT_TRUE(near(h_.pixel(220, 250), kRed));
    EXPECT_TRUE(near(h_.pixel(220, 195), kBlack)) << "above the window";
    EXPECT_TRUE(near(h_.pixel(220, 505), kBlack)) << "below the window";
    EXPECT_TRUE(near(h_.pixel(320, 350), kBlue));
    h_.tap(220, 250);
    EXPECT_EQ(barTouches, 2);
    h_.tap(220, 600);   // the bar lies here, clipped away
    EXPECT_EQ(barTouches, 2);
    EXPECT_EQ(below_, 2);
    ASSERT_TRUE(h_.screenshot(shotDir() / "scroll_view.png"));

    // Scrolled by 200, what was clipped below comes into view and is hit there.
    view->scrollTo(200);
    // The item's centre moves from screen y 350 to 150, which is above the window's top at 200.
    EXPECT_TRUE(near(h_.pixel(320, 350), kBlack)) << "the item went up";
    EXPECT_TRUE(near(h_.pixel(320, 150), kBlack)) << "and out of the window, not over the screen";
    EXPECT_TRUE(near(h_.pixel(220, 480), kRed));
    h_.tap(220, 480);
    EXPECT_EQ(barTouches, 4);
}

struct LimitCase {
    double dragBy;     // finger movement, down positive
    double position;   // where the view stops
};

// Takes the window and catcher from ScrollViewTest and adds the parameter that TEST_P needs.
class ScrollLimits : public ScrollViewTest, public ::testing::WithParamInterface<LimitCase> {};

// The map's window: scroll height 1250, 100 above and 50 below, 300 high: -100 .. 1000.
TEST_P(ScrollLimits, ADragStopsAtThePaddedEnds) {
    widgets::ScrollViewOptions o;
    o.scrollHeight = 1250;
    o.topPadding = 100;
    o.bottomPadding = 50;
    int scrolls = 0;
    o.onScroll = [&](widgets::ScrollView&) { ++scrolls; };
    auto view = make(o);
    // The lower end is the top padding negated; the upper end is height plus bottom padding less
    // the window, 1250 + 50 - 300 = 1000.
    EXPECT_DOUBLE_EQ(view->minPosition(), -100);
    EXPECT_DOUBLE_EQ(view->maxPosition(), 1000);
    // Several drags of at most 250 each (a drag stays in the window's height).
    double left = GetParam().dragBy;
    // A drag of -1500 becomes six of -250. The values are whole numbers, so the subtraction ends
    // at exactly 0 and the loop stops.
    while (left != 0) {
        const double step = std::clamp(left, -250.0, 250.0);
        // Upward drags run from 470 to 220 and downward ones from 220 to 470, inside the window's
        // 200 to 500. At x 400 they miss both the bar and the item.
        h_.drag(400, step > 0 ? 220 : 470, 400, (step > 0 ? 220 : 470) + step);
        left -= step;
    }
    EXPECT_DOUBLE_EQ(view->scrollPosition(), GetParam().position);
    EXPECT_DOUBLE_EQ(view->content().y, -GetParam().position);
    EXPECT_EQ(below_, 0);
    EXPECT_GT(scrolls, 0);
}

INSTANTIATE_TEST_SUITE_P(Drags, ScrollLimits,
                         ::testing::Values(LimitCase{-200, 200}, LimitCase{-1000, 1000}, LimitCase{-1500, 1000},
                                           LimitCase{80, -80}, LimitCase{500, -100}));

TEST_F(ScrollViewTest, AnItemHandsItsTouchOverPastTenUnitsAndTheViewScrollsFromThere) {
    auto view = make();
    std::vector<TouchPhase> itemPhases;
    bool handed = false;
    item_->addTouchListener([&](const platform::TouchEvent& e) {
        itemPhases.push_back(e.phase);
        // Focus on the item makes it keep receiving this touch until the view takes it over.
        if (e.phase == TouchPhase::began) platform::input::setFocus(item_, e.id);
        if (e.phase == TouchPhase::moved && std::abs(e.y - e.yStart) > 10) handed = view->takeFocus(e);
        return true;
    });
    h_.touch(TouchPhase::began, 1, 320, 350);
    h_.touch(TouchPhase::moved, 1, 322, 340);   // 10 up: the item keeps it
    EXPECT_FALSE(handed);
    EXPECT_DOUBLE_EQ(view->scrollPosition(), 0);
    h_.touch(TouchPhase::moved, 1, 322, 339);   // 11 up: handed over, no jump
    EXPECT_TRUE(handed);
    EXPECT_DOUBLE_EQ(view->scrollPosition(), 0);
    h_.touch(TouchPhase::moved, 1, 322, 289);
    EXPECT_DOUBLE_EQ(view->scrollPosition(), 50);
    h_.touch(TouchPhase::ended, 1, 322, 279);
    // The lift counts as movement too: 289 to 279 adds the last 10.
    EXPECT_DOUBLE_EQ(view->scrollPosition(), 60);
    // The three are the began and the moves to 340 and 339; the hand-over itself sends the item no
    // closing phase.
    EXPECT_EQ(itemPhases.size(), 3u) << "the item hears nothing after the hand-over";
    EXPECT_TRUE(platform::input::activeTouches().empty());
    EXPECT_EQ(platform::input::focusOf(1), nullptr);
}

TEST_F(ScrollViewTest, ALockedViewNeitherScrollsNorTakesATouchOver) {
    widgets::ScrollViewOptions o;
    o.locked = true;
    auto view = make(o);
    h_.drag(400, 450, 400, 250);
    EXPECT_DOUBLE_EQ(view->scrollPosition(), 0);
    // Six is the whole drag, from began to ended, passing through the locked view.
    EXPECT_EQ(below_, 6) << "the drag goes to what lies below";
    platform::TouchEvent e;
    e.id = 3;
    EXPECT_FALSE(view->takeFocus(e));
    view->setLocked(false);
    h_.drag(400, 450, 400, 250);
    EXPECT_DOUBLE_EQ(view->scrollPosition(), 200);
    // Locking mid-drag stops it where it is.
    h_.touch(TouchPhase::began, 1, 400, 450);
    // Moves 20 on from 200. Once locked, the move to 300 and the lift add nothing, which leaves
    // 220.
    h_.touch(TouchPhase::moved, 1, 400, 430);
    view->setLocked(true);
    h_.touch(TouchPhase::moved, 1, 400, 300);
    h_.touch(TouchPhase::ended, 1, 400, 300);
    EXPECT_DOUBLE_EQ(view->scrollPosition(), 220);
}

TEST_F(ScrollViewTest, AHorizontalViewFollowsSidewaysMovesOnly) {
    widgets::ScrollViewOptions o;
    o.axis = widgets::ScrollAxis::horizontal;
    o.scrollWidth = 1000;
    o.rightPadding = 20;
    auto view = make(o);
    // The finger also goes down by 120, which must leave the content's y at 0.
    h_.drag(450, 300, 250, 420);
    EXPECT_DOUBLE_EQ(view->scrollPosition(), 200);
    EXPECT_DOUBLE_EQ(view->content().x, -200);
    EXPECT_DOUBLE_EQ(view->content().y, 0);
    // Four drags of 350 ask for 1400 more on top of 200, well past the end, so the clamp decides
    // the result.
    for (int i = 0; i < 4; ++i) h_.drag(500, 300, 150, 300);
    EXPECT_DOUBLE_EQ(view->scrollPosition(), 620) << "1000 + 20 - 400";
    EXPECT_TRUE(near(h_.pixel(320, 350), kBlack)) << "the item left the window on the left";
}

} // namespace

#include "platform/widgets/listView.h"

namespace {

// The file list: from y 300 to the bottom, full width, rows 100 high with a name in grey.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        h_.start();
        widgets::ListViewOptions o;
        o.top = 300;
        o.height = 660;
        // Rows are numbered from 0 while the names start at 1, so row 2 reads challenge_3.csv.
        o.onRowRender = [](platform::Group& row, int index) {
            platform::TextOptions t;
            t.text = "challenge_" + std::to_string(index + 1) + ".csv";
            t.fontSize = 32;
            auto text = platform::newText(&row, t);
            text->anchorX = 0;
            text->anchorY = 0.5;
            text->x = 5;
            text->y = 35;
            text->setFillColor({0.5f, 0.5f, 0.5f, 1});
        };
        o.onRowRelease = [this](int index) { released_.push_back(index); };
        list_ = widgets::newListView(nullptr, o);
        for (int i = 0; i < 10; ++i) list_->insertRow();
    }

    testsupport::Harness h_;
    std::shared_ptr<widgets::ListView> list_;
    std::vector<int> released_;
};

TEST_F(ListViewTest, ARowIsReleasedByATapOnItAndADragScrollsInstead) {
    ASSERT_EQ(list_->numRows(), 10);
    // The list's top at 300, two rows of 100 and half a row.
    EXPECT_DOUBLE_EQ(list_->rowCentre(2).y, 550);
    h_.tap(300, 560);
    EXPECT_EQ(released_, (std::vector<int>{2}));

    // Screen y 450 is in row 1, which spans 400 to 500.
    h_.touch(TouchPhase::began, 1, 600, 450);
    EXPECT_TRUE(near(h_.pixel(600, 450), {0.8f, 0.8f, 0.8f, 1})) << "pressed";
    EXPECT_TRUE(near(h_.pixel(600, 550), {1, 1, 1, 1}));
    EXPECT_TRUE(near(h_.pixel(600, 499.5), {0, 0, 0, 1})) << "the separator";
    h_.touch(TouchPhase::moved, 1, 600, 430);
    h_.touch(TouchPhase::moved, 1, 600, 250);   // handed over at 430: scrolled by 180
    EXPECT_DOUBLE_EQ(list_->scrollView().scrollPosition(), 180);
    // From 430 to 60 is 370, more than the 340 available, so the position stops at the end.
    h_.touch(TouchPhase::moved, 1, 600, 60);    // past the list's top: still scrolls it
    h_.touch(TouchPhase::ended, 1, 600, 60);
    EXPECT_EQ(released_.size(), 1u) << "a drag releases no row";
    EXPECT_DOUBLE_EQ(list_->scrollView().scrollPosition(), 340) << "1000 of rows in a 660 window";
    EXPECT_TRUE(near(h_.pixel(600, 450), {1, 1, 1, 1}));
    ASSERT_TRUE(h_.screenshot(shotDir() / "list_view.png"));

    // Lifted on another row: nothing.
    h_.touch(TouchPhase::began, 1, 300, 460);
    // At scroll 340, y 460 is content y 500, the top of row 5, and y 565 is content y 605 in row
    // 6.
    h_.touch(TouchPhase::ended, 1, 300, 465 + 100);
    EXPECT_EQ(released_.size(), 1u);
    // 310 - 300 + 340 = 350, the middle of row 3.
    h_.tap(300, 310);                            // row 3 shows at the top now
    EXPECT_EQ(released_.back(), 3);

    list_->deleteAllRows();
    EXPECT_EQ(list_->numRows(), 0);
    // Deleting the rows also takes the position back from 340 to 0.
    EXPECT_DOUBLE_EQ(list_->scrollView().scrollPosition(), 0);
    h_.tap(300, 560);
    EXPECT_EQ(released_.size(), 2u);
    EXPECT_TRUE(near(h_.pixel(300, 560), {1, 1, 1, 1})) << "an empty white list";
}

} // namespace
