/*
 * Shows a full-screen page with a picture, a caption and, on some pages, a looping hand animation,
 * then hands control back through a callback. showTrainingPage() packs its arguments into
 * TrainingParams; create() builds the page and may leave a timeline in start_, which enter()
 * starts and exit() cancels. The touch layer and the back key both close through the closed_ flag.
 * didExit() reads that flag to tell a player's close from a scene change, and runs the callback
 * only after the former.
 */
#include "scenes/overlays/trainingLevelOverlay.h"

#include <memory>
#include <string>

#include "appState.h"
#include "config.h"
#include "modules/androidBackKeyClass.h"
#include "modules/imageSheets.h"
#include "modules/languages.h"
#include "modules/soundClass.h"
#include "platform/display/displayObject.h"
#include "platform/input/touch.h"
#include "platform/log.h"
#include "scenes/overlays/cardPieces.h"

namespace scenes::overlays {

namespace {

using platform::Group;
using platform::Image;
using platform::transition::TransitionOptions;
namespace ease = platform::easing;
namespace cp = cardPieces;

constexpr double pictureX = 320, pictureY = 560;
constexpr double handW = 144.9, handH = 179.2;

// Null when the image is missing; the page then goes on without it, so users of the result test it
// first.
std::shared_ptr<Image> picture(Group* parent, const std::string& path, double x, double y, double w, double h) {
    auto img = platform::newImage(parent, path, platform::Dir::resource, w, h);
    if (!img) {
        platform::log::debug("training page: " + path + " is missing");
        return nullptr;
    }
    img->x = x;
    img->y = y;
    return img;
}

TransitionOptions over(double ms, std::function<void()> done = {}) {
    TransitionOptions o;
    o.time = ms;
    o.onComplete = std::move(done);
    return o;
}

/// A hand with its touch marker on the fingertip; mirrored for a left hand. The group moves both.
struct Hand {
    std::shared_ptr<Group> group;
    std::shared_ptr<Image> hand, marker;
};
// Mirroring flips the hand image alone, so the marker's x offset is switched separately: 23 to the
// left of the group's centre, or 23 to the right when mirrored.
Hand makeHand(Group* parent, double x, double y, bool mirrored) {
    Hand h;
    h.group = platform::newGroup(parent);
    h.group->x = x;
    h.group->y = y;
    h.hand = picture(h.group.get(), "images/training/hand.png", 0, 0, handW, handH);
    if (h.hand && mirrored) h.hand->xScale = -1;
    h.marker = picture(h.group.get(), "images/touch.png", mirrored ? 23 : -23, -68, 59.5, 59.5);
    if (h.marker) h.marker->isVisible = false;
    return h;
}

void showMarker(const Hand& h, bool on) {
    if (h.marker) h.marker->isVisible = on;
}

class TrainingLevelOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override {
        params_ = platform::sharedParamsAs<TrainingParams>(params);
        closed_ = std::make_shared<bool>(false);
        const auto screen = config::screen();
        auto layer = platform::newRect(&view(), config::contentWidth / 2, config::contentHeight / 2,
                                       screen.visibleWidth + 20, screen.visibleHeight + 20);
        layer->setFillColor({0, 0, 0, 0.85f});
        layer->name = "touchArea";
        std::weak_ptr<bool> closed = closed_;
        // Every phase is answered with true so that no touch falls through, but only a touch's
        // start closes. Testing the flag first keeps a second touch during the fade from closing
        // again.
        layer->addTouchListener([closed](const platform::TouchEvent& e) {
            auto c = closed.lock();
            if (c && !*c && e.phase == platform::TouchPhase::began) close(*c, 350);
            return true;
        });

        int page = 0;
        const bool hint = params_ && params_->hint;
        if (params_ && params_->config) {
            const auto& id = hint ? params_->config->hintID : params_->config->trainingID;
            // Page 0 matches no entry in build(), so a missing config or id leaves the dark layer
            // alone.
            page = id.value_or(0);
        }
        build(hint, page);
    }

    void enter(const platform::ParamsPtr&) override {
        std::weak_ptr<bool> closed = closed_;
        modules::androidBackKeyClass::setCallback([closed] {
            auto c = closed.lock();
            if (c && !*c) close(*c, 250);
        });
        if (start_) start_();
    }

    // The timeline steps hold a raw this, so they must be cancelled before the scene goes.
    void exit() override { loops_.cancelAll(); }

    void didExit() override {
        // Only a page that closed itself hands on; one taken away by a scene change has nothing to go back to.
        const bool byPage = closed_ && *closed_;
        // Copied out before removeScene() and called last, because it may show another overlay, as
        // the hint page's callback does after a win.
        auto callback = byPage && params_ ? params_->callback : nullptr;
        if (closed_) *closed_ = true;
        closed_.reset();  // the back-key action installed at entry now does nothing
        platform::scenes().removeScene(trainingLevelOverlayName);
        if (callback) callback();
    }

private:
    static void close(bool& closed, double fadeMs) {
        closed = true;
        platform::scenes().hideOverlay({platform::SceneEffect::fade, fadeMs});
    }

    void caption(const std::string& key, double sizeFactor, double wrap, double pictureTop, double extraWidth) {
        const auto screen = config::screen();
        platform::TextOptions o;
        o.text = modules::languages::getText(key);
        o.font = appState().font;
        o.fontSize = sizeFactor * appState().currentFontSize;
        o.align = "center";
        o.x = config::contentWidth / 2;
        // Midway between screen top and picture top, plus 20: a picture top of 225.4 under a
        // screen top of 0 gives 132.7.
        o.y = (screen.screenTop + pictureTop) / 2 + 20;
        // Made without a parent because the box needs the text's final size, yet has to be added
        // first to lie behind it.
        auto text = platform::newText(nullptr, o);
        // Pages without a given wrap still wrap before the text would leave the screen.
        const double limit = wrap > 0 ? wrap : 560;
        if (wrap > 0 || text->width() > limit) text->setWrapWidth(limit);
        auto box = platform::newRoundedRect(&view(), o.x, o.y, text->width() + 30 + extraWidth, text->height() + 30, 10);
        box->setFillColor(cp::tutorialBlue);
        box->setStroke({1, 1, 1, 1}, 5);
        box->name = "captionBox";
        view().insert(text);
        text->name = "caption";
    }

    // A sign without a listener of its own; the touch layer does the closing.
    void closeSign() {
        const auto screen = config::screen();
        platform::TextOptions o;
        o.text = "X";
        o.font = appState().font;
        o.fontSize = 1.6 * appState().baseFontSize;
        auto x = platform::newText(&view(), o);
        x->x = screen.screenRight - 40;
        x->y = screen.screenTop + 40;
        x->name = "closeSign";
    }

    // Picks the page by kind and number, then draws picture, caption and close sign before any
    // animation, so that the hands lie over them. Hint pages 3 and 4 have an entry but no
    // animation.
    void build(bool hint, int page) {
        struct Page {
            const char* key;
            double size, wrap;
            const char* path;
            double w, h;
        };
        std::optional<Page> p;
        if (!hint && page == 1) p = Page{"training1", 0.85, 425, "images/training/1-1training.jpg", 398.3, 669.2};
        if (!hint && page == 3) p = Page{"training3", 0.85, 0, "images/training/1-3.jpg", 438.6, 438.6};
        if (hint && page == 1) p = Page{"hint1", 0.85, 0, "images/training/1-1hint.jpg", 418.6, 609};
        if (hint && page == 2) p = Page{"hint", 1, 0, "images/training/1-2hint.jpg", 431.9, 580.3};
        if (hint && page == 3) p = Page{"hint", 1, 0, "images/training/1-3hint.jpg", 386.4, 326.9};
        if (hint && page == 4) p = Page{"hint", 1, 0, "images/training/1-4hint.jpg", 248.5, 508.2};
        if (!p) return;  // the black layer alone
        auto pic = picture(&view(), p->path, pictureX, pictureY, p->w, p->h);
        if (pic) pic->name = "picture";
        // The picture's top comes from the table's height and not from the image, so the caption
        // keeps its place even if the image is missing.
        caption(p->key, p->size, p->wrap, pictureY - p->h / 2, hint && page >= 2 ? 30 : 0);
        closeSign();
        if (!hint && page == 1) tutorialDrag(p->h);
        if (!hint && page == 3) tutorialButton();
        if (hint && page == 1) hintTurn();
        if (hint && page == 2) hintPins();
    }

    // Each loop is a timeline from its start; the last step sets everything back and starts it again.

    void tutorialDrag(double pictureH) {
        (void)pictureH;
        const double glowY = pictureY - 91, shapeY = glowY - 190, handX = 434, handY = 450;
        auto glow = picture(&view(), "images/training/1-1TargetOver.png", pictureX, glowY, 77.7, 77.7);
        auto shape = modules::imageSheets::objects(1).frame(&view(), "1-6");
        if (shape) {
            shape->x = pictureX;
            shape->y = shapeY;
        }
        Hand hand = makeHand(&view(), handX, handY, false);
        auto g = hand.group;
        // Holds the start state. It runs once at build time, so the page looks right before
        // enter() starts the loop, and again at each turn of the loop.
        auto reset = [=] {
            if (glow) glow->isVisible = false;
            if (shape) {
                shape->x = pictureX;
                shape->y = shapeY;
                shape->xScale = shape->yScale = 0.55;
            }
            g->x = handX;
            g->y = handY;
            g->alpha = 1;
            showMarker(hand, false);
        };
        // The function refers to itself weakly, as a shared pointer to itself would never be
        // freed; start_ holds the strong one, so the loop lasts as long as the scene needs it.
        auto loop = std::make_shared<std::function<void()>>();
        *loop = [this, reset, hand, g, glow, shape, weak = std::weak_ptr(loop)] {
            reset();
            // The hand goes from (434, 450) to (344, 350), which puts the marker at (321, 282), on
            // the shape at (320, 279). Targets are read from g when a step runs, so each move must
            // have ended before the next begins.
            loops_.after(500, [this, g] { loops_.tween(g, {{"x", g->x - 90}, {"y", g->y - 100}}, over(1000)); });
            loops_.after(1550, [this, hand, shape] {
                showMarker(hand, true);
                if (shape) loops_.tween(shape, {{"xScale", 0.75}, {"yScale", 0.75}}, over(75));
            });
            // Both moves run from 1825 to 3325, when the marker goes off; the shape travels from
            // 279 to 513 while the hand goes down 243.
            loops_.after(1825, [this, g, shape] {
                loops_.tween(g, {{"y", g->y + 243}}, over(1500));
                if (shape) loops_.tween(shape, {{"y", 513}}, over(1500));
            });
            loops_.after(2665, [glow] {
                if (glow) glow->isVisible = true;
                SOUND_CLASS.playSfx("target1");
            });
            loops_.after(3325, [this, hand, g] {
                showMarker(hand, false);
                TransitionOptions o = over(600);
                o.delay = 200;
                loops_.tween(g, {{"alpha", 0}}, o);
            });
            loops_.after(4725, [weak] {
                if (auto l = weak.lock()) (*l)();
            });
        };
        reset();
        start_ = [loop] { (*loop)(); };
    }

    // Two hand pictures lie on the same spot and sink together by 11.5, so that the swap at 800,
    // in the middle of the move from 400 to 1000, shows no jump.
    void tutorialButton() {
        auto hand1 = picture(&view(), "images/training/1-3hand1.png", 390, 515, 217.6, 142.8);
        auto hand2 = picture(&view(), "images/training/1-3hand2.png", 390, 515, 217.6, 142.8);
        picture(&view(), "images/training/1-3base.png", 320, 600, 91.8, 78.2);
        auto loop = std::make_shared<std::function<void()>>();
        *loop = [this, hand1, hand2, weak = std::weak_ptr(loop)] {
            for (auto& h : {hand1, hand2})
                if (h) h->y = 515;
            if (hand1) hand1->isVisible = true;
            if (hand2) hand2->isVisible = false;
            TransitionOptions o = over(600);
            o.delay = 400;
            for (auto& h : {hand1, hand2})
                if (h) loops_.tween(h, {{"y", 515 + 11.5}}, o);
            loops_.after(800, [hand1, hand2] {
                if (hand1) hand1->isVisible = false;
                if (hand2) hand2->isVisible = true;
                SOUND_CLASS.playSfx("button-activate");
            });
            loops_.after(1500, [weak] {
                if (auto l = weak.lock()) (*l)();
            });
        };
        if (hand2) hand2->isVisible = false;
        start_ = [loop] { (*loop)(); };
    }

    // Shape and hands are children of one group, so a single tween lifts or turns all of them. The
    // group rises from 754 to 664, then turns to -95 while moving to (365, 624).
    void hintTurn() {
        constexpr double gx = 330, gy = 754;
        auto group = platform::newGroup(&view());
        auto shape = modules::imageSheets::objects(1).frame(group.get(), "1-1");
        if (shape) shape->xScale = shape->yScale = 0.75;
        Hand right = makeHand(group.get(), 100, 75, false);
        Hand left = makeHand(group.get(), -100, 75, true);
        group->x = gx;
        group->y = gy;
        auto reset = [=] {
            group->x = gx;
            group->y = gy;
            group->rotation = 0;
            if (shape) shape->x = 0;
            for (const Hand& h : {right, left}) {
                h.group->alpha = 0;
                showMarker(h, false);
            }
        };
        auto loop = std::make_shared<std::function<void()>>();
        *loop = [this, reset, group, shape, right, left, weak = std::weak_ptr(loop)] {
            reset();
            TransitionOptions in = over(250);
            in.delay = 400;
            loops_.tween(left.group, {{"alpha", 1}}, in);
            // Set after the left hand's tween has been started, so only the right one carries it;
            // the fades run alike, and one completion shows both markers.
            in.onComplete = [right, left] {
                showMarker(right, true);
                showMarker(left, true);
            };
            loops_.tween(right.group, {{"alpha", 1}}, in);
            loops_.after(1400, [this, group] { loops_.tween(group, {{"y", group->y - 90}}, over(800)); });
            loops_.after(3200, [this, group] {
                loops_.tween(group, {{"rotation", -95}, {"y", group->y - 40}, {"x", group->x + 35}}, over(1000));
            });
            loops_.after(5400, [this, right, left, shape] {
                for (const Hand& h : {right, left}) {
                    showMarker(h, false);
                    loops_.tween(h.group, {{"alpha", 0}}, over(200));
                }
                // The slide is along the group's own x axis, which after the turn to -95 is nearly
                // vertical on the screen.
                if (shape) loops_.tween(shape, {{"x", -14}}, over(300));
            });
            loops_.after(6600, [weak] {
                if (auto l = weak.lock()) (*l)();
            });
        };
        reset();
        start_ = [loop] { (*loop)(); };
    }

    // Two like objects, each turning about a joint near its lower end, with a hand on the outer
    // side of each. The pass with i == 0 makes the left one, whose hand is mirrored.
    void hintPins() {
        const auto sheet = modules::imageSheets::objects(2);
        struct Side {
            std::shared_ptr<Image> object;
            Hand hand;
            double x, turn, handX, handY, inward;
        };
        std::vector<Side> sides;
        for (int i = 0; i < 2; ++i) {
            const double x = i == 0 ? 195 : 445, y = 775, turn = i == 0 ? -10 : 10;
            auto obj = sheet.frame(&view(), "100-10");
            double top = y;
            if (obj) {
                obj->xScale = obj->yScale = 0.75;
                // The anchor moves the pivot to 78% of the height, onto the joint at (x, y), so
                // that rotation swings the object about it.
                obj->anchorY = 0.78;
                obj->x = x;
                obj->y = y;
                obj->rotation = turn;
                // height() is unscaled, hence the 0.75: a height of 200 gives 775 - 117 = 658. The
                // hand's upper edge then goes 14 below that.
                top = y - 0.78 * obj->height() * 0.75;
            }
            picture(&view(), "lvl1/joint.png", x, y, 24, 24);
            const double hx = i == 0 ? 150 : 490, hy = top + 14 + handH / 2;
            Hand h = makeHand(&view(), hx, hy, i == 0);
            sides.push_back({obj, h, x, turn, hx, hy, i == 0 ? 100.0 : -100.0});
        }
        auto reset = [sides] {
            for (const Side& s : sides) {
                if (s.object) s.object->rotation = s.turn;
                s.hand.group->x = s.handX;
                s.hand.group->y = s.handY;
                s.hand.group->alpha = 0;
            }
        };
        auto loop = std::make_shared<std::function<void()>>();
        *loop = [this, reset, sides, weak = std::weak_ptr(loop)] {
            reset();
            TransitionOptions in = over(250);
            in.delay = 500;
            for (const Side& s : sides) loops_.tween(s.hand.group, {{"alpha", 1}}, in);
            loops_.after(1700, [this, sides] {
                for (const Side& s : sides) {
                    // The sign of turn tells the sides apart: the left object goes from -10 to 33
                    // and the right one from 10 to -33, while the hands move 100 inward, to 250
                    // and 390.
                    if (s.object) loops_.tween(s.object, {{"rotation", s.turn < 0 ? 33 : -33}}, over(1000));
                    loops_.tween(s.hand.group, {{"x", s.handX + s.inward}, {"y", s.handY + 20}}, over(1000));
                }
            });
            loops_.after(3900, [this, sides] {
                for (const Side& s : sides) loops_.tween(s.hand.group, {{"alpha", 0}}, over(250));
            });
            loops_.after(4900, [weak] {
                if (auto l = weak.lock()) (*l)();
            });
        };
        reset();
        start_ = [loop] { (*loop)(); };
    }

    std::shared_ptr<TrainingParams> params_;
    // Shared with the touch layer and the back key, which hold it weakly: false while open, true
    // once closing, gone after didExit().
    std::shared_ptr<bool> closed_;
    cp::Loops loops_;
    // Starts the page's timeline and holds the lasting strong reference to it; empty on pages
    // without animation.
    std::function<void()> start_;
};

} // namespace

// An empty config shows the dark layer alone, and the callback still runs once the player closes
// it. An empty callback is allowed.
void showTrainingPage(std::optional<configs::dialogConfig::DialogEntry> config, bool hint,
                      std::function<void()> callback) {
    auto p = std::make_shared<TrainingParams>();
    p->config = std::move(config);
    p->hint = hint;
    p->callback = std::move(callback);
    platform::scenes().showOverlay(trainingLevelOverlayName, {platform::SceneEffect::fade, 250, p, true});
}

} // namespace scenes::overlays

CAIRNFALL_SCENE(scenes::overlays::trainingLevelOverlayName, scenes::overlays::TrainingLevelOverlay);
