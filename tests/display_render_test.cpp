// Drawn frames: what was put in the display list shows up in the pixels of the headless renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

#include "display_testing.h"
#include "platform/display/renderer.h"
#include "platform/display/text.h"

using namespace platform;
using platform::display::Renderer;

namespace {

// Fills the display list, renders a frame in memory and compares single pixels with colours worked
// out from the geometry. Content is 640 x 960 units, so with the fixture's renderer one unit is
// one pixel; tests that need another scale create a second renderer, which is the current one
// while it lives. A pixel read shows the last rendered frame, so a change to an object has to be
// followed by a render before it can be checked. Later tests compare two ways of drawing the same
// quads and check that unchanged frames are skipped.
class DisplayRender : public displaytest::DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        renderer = Renderer::createHeadless(640, 960);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        renderer.reset();
        DisplayFixture::TearDown();
    }
    Color at(double x, double y) const { return renderer->readContentPixel({x, y}); }
    std::unique_ptr<Renderer> renderer;
};

// Alpha is not compared. The default tolerance is two steps of 255 for rounding; the checks of
// effects and half transparency pass three.
void expectColorNear(Color got, Color want, double tol = 2.0 / 255) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

// Reports the caller's line on failure.
#define EXPECT_COLOR(...)                                                                                              \
    do {                                                                                                               \
        SCOPED_TRACE("colour check");                                                                                  \
        expectColorNear(__VA_ARGS__);                                                                                  \
    } while (0)

constexpr Color black{0, 0, 0, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};

TEST_F(DisplayRender, HeadlessRendererIsSoftwareIntoItsOwnSurface) {
    EXPECT_TRUE(renderer->headless());
    EXPECT_EQ(renderer->pixelWidth(), 640);
    EXPECT_EQ(renderer->pixelHeight(), 960);
    EXPECT_EQ(display::renderer(), renderer.get());
}

// The probes sit close to the edges: the rect spans 75..125 by 80..120, so x 124 is red and 126 is
// not. For the bar, (320, 400) is covered only after the turn and (400, 480) only before it.
TEST_F(DisplayRender, RectanglesPlainAndRotated) {
    auto r = newRect(nullptr, 100, 100, 50, 40);
    r->setFillColor(red);
    auto bar = newRect(nullptr, 320, 480, 200, 20);
    bar->setFillColor(green);
    bar->rotation = 90; // now 20 wide, 200 high
    renderer->render();
    EXPECT_COLOR(at(80, 85), red);
    EXPECT_COLOR(at(124, 119), red);
    EXPECT_COLOR(at(126, 100), black);
    EXPECT_COLOR(at(320, 400), green);
    EXPECT_COLOR(at(400, 480), black);
    EXPECT_LE(renderer->lastFrameStats().drawCalls, 1) << "untextured shapes share one batch";
}

// The group's 0.5 multiplies the child's full alpha, so white over the black background comes out
// as 0.5. isHitTestable lets a hidden object take touches without making it drawn.
TEST_F(DisplayRender, AlphaMultipliesThroughGroupsAndHiddenDrawNothing) {
    auto g = newGroup(nullptr);
    g->alpha = 0.5;
    newRect(g.get(), 100, 100, 40, 40)->setFillColor(white);
    auto hidden = newRect(nullptr, 300, 100, 40, 40);
    hidden->isVisible = false;
    hidden->isHitTestable = true;
    renderer->render();
    EXPECT_COLOR(at(100, 100), {0.5, 0.5, 0.5, 1}, 3.0 / 255);
    EXPECT_COLOR(at(300, 100), black);
}

TEST_F(DisplayRender, ImagesSheetFramesAndTrimmedFrames) {
    // 4 x 2 image: left half green, right half blue.
    displaytest::writePng(dir / "pic.png", 4, 2, [](int x, int) {
        return x < 2 ? SDL_Color{0, 255, 0, 255} : SDL_Color{0, 0, 255, 255};
    });
    auto img = newImage(nullptr, "pic.png", Dir::temporary, 100, 50);
    ASSERT_NE(img, nullptr);
    img->x = 200;
    img->y = 200;

    SheetDescriptor desc;
    desc.sheetContentWidth = 4;
    desc.sheetContentHeight = 2;
    // Frames are given in pixels of the sheet and numbered from one when used, so with three of
    // them frame 4 yields null.
    desc.frames.push_back({0, 0, 2, 2});
    desc.frames.push_back({2, 0, 2, 2});
    // The last four numbers place the kept part at (2, 0) in a 4 x 2 source frame. Drawn 80 wide
    // at x 400 the frame spans 360..440 and the kept part fills 400..440, so x 370 stays black
    // while x 430 is blue.
    ImageFrame trimmed{2, 0, 2, 2, true, 2, 0, 4, 2}; // the kept part is the right half of a 4 x 2 frame
    desc.frames.push_back(trimmed);
    auto sheet = ImageSheet::load("pic.png", Dir::temporary, desc);
    ASSERT_NE(sheet, nullptr);
    auto frame2 = newFrameImage(nullptr, sheet, 2, 40, 40);
    frame2->x = 400;
    frame2->y = 200;
    auto frame3 = newFrameImage(nullptr, sheet, 3, 80, 40);
    frame3->x = 400;
    frame3->y = 400;
    EXPECT_EQ(newFrameImage(nullptr, sheet, 4), nullptr);

    renderer->render();
    EXPECT_COLOR(at(170, 200), green);
    EXPECT_COLOR(at(230, 200), blue);
    EXPECT_COLOR(at(400, 200), blue);
    EXPECT_COLOR(at(370, 400), black); // trimmed border stays empty
    EXPECT_COLOR(at(430, 400), blue);
}

TEST_F(DisplayRender, HighResSheetMapsPlainCoordinates) {
    // The "@2x" sheet is twice the size; frames stay in plain pixels.
    displaytest::writePng(dir / "sheet@2x.png", 8, 4, [](int x, int) {
        return x < 4 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 0, 255, 255};
    });
    // The plain file is solid green, so a red or blue pixel proves that the sprite is drawn from
    // the "@2x" file.
    displaytest::writeSolidPng(dir / "sheet.png", 4, 2, {0, 255, 0, 255});
    // 1280 pixels across 640 units make two per unit, the density the doubled sheet fits. Keep it
    // ahead of the load below: creating it makes it the current renderer.
    auto hires = Renderer::createHeadless(1280, 1920);
    ASSERT_NE(hires, nullptr);
    SheetDescriptor desc{{{0, 0, 2, 2}, {2, 0, 2, 2}}, 4, 2};
    auto sheet = ImageSheet::load("sheet.png", Dir::temporary, desc);
    ASSERT_NE(sheet, nullptr);
    EXPECT_DOUBLE_EQ(sheet->pixelScale(), 2);
    auto sprite = newSprite(nullptr, sheet, {{"Off", 1}, {"On", 2}});
    ASSERT_NE(sprite, nullptr);
    sprite->x = 100;
    sprite->y = 100;
    EXPECT_DOUBLE_EQ(sprite->width(), 2);
    sprite->xScale = sprite->yScale = 20;
    hires->render();
    EXPECT_COLOR(hires->readContentPixel({100, 100}), red);
    EXPECT_TRUE(sprite->setSequence("On"));
    EXPECT_FALSE(sprite->setSequence("Missing"));
    EXPECT_EQ(sprite->sequence(), "On");
    hires->render();
    EXPECT_COLOR(hires->readContentPixel({100, 100}), blue);
}

// Creation reports a missing file by null and setFillImage by false. The rect keeps its colour
// fill, so it can still be drawn after the failure.
TEST_F(DisplayRender, MissingImageFailsSoftly) {
    EXPECT_EQ(newImage(nullptr, "nothing.png", Dir::temporary, 10, 10), nullptr);
    EXPECT_EQ(ImageSheet::load("nothing.png", Dir::temporary, {}), nullptr);
    auto r = newRect(nullptr, 0, 0, 10, 10);
    EXPECT_FALSE(r->setFillImage("nothing.png", Dir::temporary));
    EXPECT_EQ(r->fill().kind, Fill::Kind::color);
}

// paint runs on an image that already has its picture, size and position, just before the render,
// so a row states only the recolouring.
struct PaintCase {
    const char* label;
    std::function<void(Image&)> paint;
    Color expected; // image pixel (200, 100, 50)
};

void PrintTo(const PaintCase& c, std::ostream* os) { *os << c.label; }

class DisplayPaint : public DisplayRender, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(DisplayPaint, TintAndEffectsRecolourTheImage) {
    displaytest::writeSolidPng(dir / "solid.png", 4, 4, {200, 100, 50, 255});
    auto img = newImage(nullptr, "solid.png", Dir::temporary, 40, 40);
    ASSERT_NE(img, nullptr);
    img->x = img->y = 100;
    GetParam().paint(*img);
    renderer->render();
    EXPECT_COLOR(at(100, 100), GetParam().expected, 3.0 / 255);
}

// Worked from the pixel (200, 100, 50): the tint multiplies it to (200, 50, 0). Grayscale is the
// weighted sum 0.299 x 200 + 0.587 x 100 + 0.114 x 50 = 124.2 in all three channels. One stop of
// exposure doubles it to (400, 200, 100), and 400 is cut to 255. The last row leaves exposure at 1
// to show that the number does nothing once the effect is off.
INSTANTIATE_TEST_SUITE_P(
    Paints, DisplayPaint,
    ::testing::Values(
        PaintCase{"plain", [](Image&) {}, {200 / 255.f, 100 / 255.f, 50 / 255.f, 1}},
        PaintCase{"tint", [](Image& i) { i.setTint({1, 0.5, 0, 1}); }, {200 / 255.f, 50 / 255.f, 0, 1}},
        PaintCase{"grayscale", [](Image& i) { i.setEffect(Effect::grayscale); },
                  {124 / 255.f, 124 / 255.f, 124 / 255.f, 1}},
        PaintCase{"exposure_one_stop_doubles",
                  [](Image& i) {
                      i.setEffect(Effect::exposure);
                      i.exposure = 1;
                  },
                  {1, 200 / 255.f, 100 / 255.f, 1}},
        PaintCase{"exposure_removed",
                  [](Image& i) {
                      i.setEffect(Effect::exposure);
                      i.exposure = 1;
                      i.setEffect(Effect::none);
                  },
                  {200 / 255.f, 100 / 255.f, 50 / 255.f, 1}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DisplayRender, StrokesFillsAndRepeatingImageFills) {
    auto c = newCircle(nullptr, 100, 100, 40);
    c->setFillColor(blue);
    // A stroke is centred on the outline: 6 wide at radius 40 covers 37..43 from the centre, so
    // the pixel at x 140 is red.
    c->setStroke(red, 6);
    auto empty = newRect(nullptr, 300, 100, 80, 80);
    empty->removeFill();
    empty->setStroke(green, 4);
    // Image fill: a 2 x 1 picture, red then blue; each tile covers half the rectangle's width.
    displaytest::writePng(dir / "tile.png", 2, 1, [](int x, int) {
        return x == 0 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 0, 255, 255};
    });
    auto tiled = newRect(nullptr, 320, 500, 200, 100);
    // The scale is a fraction of the shape: half of 200 makes tiles 100 wide. The centred tile is
    // red over 270..320 and blue over 320..370, the left neighbour's blue half fills 220..270 and
    // the right neighbour's red half 370..420.
    ASSERT_TRUE(tiled->setFillImage("tile.png", Dir::temporary, {true, 0.5, 1}));
    auto clamped = newRect(nullptr, 320, 850, 200, 100); // the same picture, plain: edges stretch outwards
    // Without repeating, the picture is a 100 x 50 patch at 270..370 by 825..875 and its border
    // colours continue to the shape's edges, so the corner probes at (230, 810) and (410, 890) are
    // red and blue instead of empty.
    ASSERT_TRUE(clamped->setFillImage("tile.png", Dir::temporary, {false, 0.5, 0.5}));
    auto line = newLine(nullptr, 100, 700, 500, 700);
    line->setStroke(white, 4);
    renderer->render();
    EXPECT_COLOR(at(100, 100), blue);
    EXPECT_COLOR(at(140, 100), red); // stroke on the edge
    EXPECT_COLOR(at(300, 100), black); // no fill
    EXPECT_COLOR(at(260, 100), green);
    // One tile is centred on the rectangle (270..370); its neighbours repeat on both sides.
    EXPECT_COLOR(at(250, 500), blue);
    EXPECT_COLOR(at(300, 500), red);
    EXPECT_COLOR(at(340, 500), blue);
    EXPECT_COLOR(at(390, 500), red);
    EXPECT_COLOR(at(230, 810), red);
    EXPECT_COLOR(at(300, 850), red);
    EXPECT_COLOR(at(340, 850), blue);
    EXPECT_COLOR(at(410, 890), blue);
    EXPECT_COLOR(at(300, 701), white);
    EXPECT_COLOR(at(300, 705), black);
}

// Fills of many small tiles, on screen and reaching far past it: every tile on screen is drawn, each
// red on its left half and blue on its right, one centred on the shape.
TEST_F(DisplayRender, RepeatingFillsOfManyTilesDrawEveryTileOnScreen) {
    displaytest::writePng(dir / "tile.png", 2, 1, [](int x, int) {
        return x == 0 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 0, 255, 255};
    });
    struct Case {
        const char* label;
        double cx, cy, w, h, tile; // tile: its side in content units
        double rotation = 0;
    };
    for (const Case& c : std::vector<Case>{
             {"a hundred tiles across", 320, 480, 600, 40, 6},
             {"past every edge", 300, 500, 9000, 7000, 10},
             {"past the edges, turned over", 330, 470, 5000, 5000, 8, 180},
         }) {
        SCOPED_TRACE(c.label);
        // Clears the previous case's rect, which would otherwise lie beneath this one and could
        // hide gaps in it.
        display::resetStage();
        auto r = newRect(nullptr, c.cx, c.cy, c.w, c.h);
        r->rotation = c.rotation;
        ASSERT_TRUE(r->setFillImage("tile.png", Dir::temporary, {true, c.tile / c.w, c.tile / c.h}));
        renderer->render();
        // Limits the probes to tiles that lie on both the shape and the 640-wide screen by keeping
        // one tile back from the edges. For the first case that gives 26..614, since the shape
        // starts at 20.
        const double from = std::max(c.cx - c.w / 2, 0.0) + c.tile, to = std::min(c.cx + c.w / 2, 640.0) - c.tile;
        int checked = 0;
        // Starts at the leftmost tile centre in the range by stepping back whole tiles from the
        // shape's centre: 320 - floor(294 / 6) x 6 = 26. Starting at `from` itself would miss the
        // grid in the last case, where `from` is 8 and the first centre is 10.
        for (double x = c.cx - std::floor((c.cx - from) / c.tile) * c.tile; x <= to; x += c.tile) {
            // A half turn puts the blue half of a tile on the left. The grid of centres is
            // unchanged, because it is symmetric about the shape's centre.
            const Color left = c.rotation == 0 ? red : blue, right = c.rotation == 0 ? blue : red;
            EXPECT_COLOR(at(x - c.tile / 4, c.cy), left);
            EXPECT_COLOR(at(x + c.tile / 4, c.cy), right);
            ++checked;
        }
        // Guards against a range that is empty by mistake; the three cases check 99, 63 and 78
        // tiles.
        EXPECT_GT(checked, 50);
        // The corner may fall in either half of a tile, so red and blue are added: a pixel of
        // either one, or a blend of both, sums to about 1.
        if (c.w > 1000) {
            EXPECT_GT(at(1, 1).r + at(1, 1).b, 0.9) << "the corner is filled";
        }
    }
}

// Large pictures repeated over shapes far bigger than the screen (the software renderer once crashed on them).
TEST_F(DisplayRender, LargePicturesRepeatedOverHugeShapesDraw) {
    displaytest::writePng(dir / "big.png", 64, 64, [](int x, int) {
        return x < 32 ? SDL_Color{255, 0, 0, 255} : SDL_Color{0, 0, 255, 255};
    });
    for (double size : {4000.0, 20000.0})
        for (double tile : {40.0, 150.0})
            for (double rotation : {0.0, 30.0}) {
                SCOPED_TRACE(testing::Message() << size << " " << tile << " " << rotation);
                display::resetStage();
                auto r = newRect(nullptr, 320, 480, size, size);
                r->rotation = rotation;
                ASSERT_TRUE(r->setFillImage("big.png", Dir::temporary, {true, tile / size, tile / size}));
                renderer->render();
                // A turned fill would need other probe positions, so with rotation the test asks
                // only that the frame finishes drawing.
                if (rotation == 0) {
                    EXPECT_COLOR(at(320 - tile / 4, 480), red);
                    EXPECT_COLOR(at(320 + tile / 4, 480), blue);
                }
            }
}

TEST_F(DisplayRender, MaskClipsTheDrawing) {
    displaytest::writeSolidPng(dir / "solid.png", 4, 4, {255, 255, 255, 255});
    displaytest::writePng(dir / "mask.png", 4, 4, [](int x, int) {
        return x < 2 ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 255};
    });
    auto img = newImage(nullptr, "solid.png", Dir::temporary, 80, 80);
    ASSERT_TRUE(img->setMask("mask.png", Dir::temporary));
    img->maskScaleX = img->maskScaleY = 20; // 4 pixels -> 80 units
    img->x = img->y = 200;
    renderer->render();
    EXPECT_COLOR(at(180, 200), white);
    EXPECT_COLOR(at(220, 200), black);
}

TEST_F(DisplayRender, TextIsMeasuredWrappedAndDrawn) {
    // A wrap width of 0 leaves the text on one line and makes width() the measured width. After
    // setWrapWidth(150) the width is exactly that value, and the height grows to two lines or
    // more.
    auto t = newText(nullptr, {"Hello world", 320, 480, 0, "", 30, "left"});
    t->setFillColor(white);
    double oneLine = t->height();
    EXPECT_GT(t->width(), 100);
    EXPECT_GT(oneLine, 20);
    double before = t->width();
    t->setText("Hello world, and more");
    EXPECT_GT(t->width(), before) << "a longer text measures wider";
    t->setWrapWidth(150);
    EXPECT_DOUBLE_EQ(t->width(), 150);
    EXPECT_GE(t->height(), 2 * oneLine);
    // Glyphs the first face lacks come from the fallback face.
    auto cjk = newText(nullptr, {"日本語", 320, 200, 0, display::systemFontBold, 40, "center"});
    EXPECT_GT(cjk->width(), 60);
    renderer->render();
    auto lit = [&](const DisplayObject& o) {
        Bounds b = o.contentBounds();
        int count = 0;
        for (double y = b.yMin; y < b.yMax; y += 1)
            for (double x = b.xMin; x < b.xMax; x += 1)
                if (at(x, y).r > 0.5) ++count;
        return count;
    };
    EXPECT_GT(lit(*t), 100);
    EXPECT_GT(lit(*cjk), 100);
}

// The drawn glyphs of one text: width, height and the alpha of every pixel.
struct Glyphs {
    int w = 0, h = 0;
    std::vector<int> alpha;
    bool operator==(const Glyphs&) const = default;
};
// renderText hands over a surface that is freed here. Rows are stepped by pitch, since they may be
// padded, and offset 3 is the alpha byte of a 4-byte pixel. A failed render gives an empty result,
// and two empty results compare equal, so a test that relies on equality should first check for
// that.
Glyphs drawnGlyphs(const std::string& font) {
    SDL_Surface* s = display::renderText({"Stack the stones", 0, 0, 0, font, 40, "left"});
    Glyphs g;
    if (!s) return g;
    g.w = s->w, g.h = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) g.alpha.push_back(static_cast<Uint8*>(s->pixels)[y * s->pitch + x * 4 + 3]);
    SDL_FreeSurface(s);
    return g;
}

TEST_F(DisplayRender, FontNamesDrawWithTheFacesOfTheResourceFontTable) {
    auto fontsDir = files::directory(Dir::resource) / "fonts";
    EXPECT_EQ(display::fontFace("GoodDog"), fontsDir / "Comfortaa-Bold.ttf");
    EXPECT_EQ(display::fontFace(display::systemFont), fontsDir / "DejaVuSans.ttf");
    EXPECT_EQ(display::fontFace(display::systemFontBold), fontsDir / "DejaVuSans-Bold.ttf");
    Glyphs game = drawnGlyphs("GoodDog"), system = drawnGlyphs(display::systemFont);
    ASSERT_FALSE(game.alpha.empty());
    EXPECT_NE(game, system) << "the game font draws with its own face, not the system one";
    EXPECT_EQ(drawnGlyphs("no such font"), system);
}

TEST_F(DisplayRender, ABadFontTableLeavesTheSystemFacesAndAMovedOneIsRead) {
    auto builtFonts = files::directory(Dir::resource) / "fonts";
    Glyphs system = drawnGlyphs(display::systemFont);
    struct Case {
        const char* label;
        std::string table;
        std::string gameFace; // file name GoodDog draws with
    };
    // The first four tables are broken at different depths: the text, the top-level type, an
    // entry, the file it points to. In these GoodDog falls back to the system face. The last row
    // shows that a bad fallback entry, the number 7, does not discard a good face.
    for (const Case& c : std::vector<Case>{
             {"not JSON", "{\"GoodDog\": ", "DejaVuSans.ttf"},
             {"not an object", "[1, 2]", "DejaVuSans.ttf"},
             {"entry without a face", R"({"GoodDog": {"fallbacks": []}})", "DejaVuSans.ttf"},
             {"face file missing", R"({"GoodDog": {"face": "fonts/gone.ttf"}})", "DejaVuSans.ttf"},
             {"another face", R"({"GoodDog": {"face": "fonts/DejaVuSans-Bold.ttf", "fallbacks": [7]}})",
              "DejaVuSans-Bold.ttf"},
         }) {
        SCOPED_TRACE(c.label);
        auto res = dir / c.label;
        std::filesystem::create_directories(res / "fonts");
        // This is the only font in the case's directory, so the system face expected in the first
        // four rows has to come from elsewhere. That is why only file names are compared.
        std::filesystem::copy_file(builtFonts / "DejaVuSans-Bold.ttf", res / "fonts" / "DejaVuSans-Bold.ttf");
        std::ofstream(res / "fonts" / "fonts.json") << c.table;
        files::setDirectory(Dir::resource, res);
        EXPECT_EQ(display::fontFace("GoodDog").filename(), c.gameFace);
        EXPECT_EQ(drawnGlyphs(display::systemFont), system) << "the system font still draws";
    }
    // An empty path puts the default resource directory back, and the next lookup must follow it.
    files::setDirectory(Dir::resource, {});
    EXPECT_EQ(display::fontFace("GoodDog"), builtFonts / "Comfortaa-Bold.ttf");
}

TEST_F(DisplayRender, LetterboxPlacesContentInTheMiddle) {
    // The scale is the smaller of 768 / 640 = 1.2 and 1024 / 960, about 1.067, so the height fits
    // and 768 pixels show 720 units. Half of the extra 80 lies on each side, which puts content x
    // 0 at about pixel 42.67.
    auto wide = Renderer::createHeadless(768, 1024); // 3:4: 40 extra content units each side
    ASSERT_NE(wide, nullptr);
    EXPECT_DOUBLE_EQ(wide->pixelsPerUnit(), 1024.0 / 960);
    auto left = newRect(nullptr, -40, 480, 40, 40); // in the left bar, still shown
    left->anchorX = 0;
    left->setFillColor(red);
    wide->render();
    EXPECT_COLOR(wide->readPixel(2, 512), red);
    EXPECT_COLOR(wide->readContentPixel({-30, 480}), red);
    Point p = wide->contentToPixel({0, 0});
    EXPECT_NEAR(p.x, 40 * 1024.0 / 960, 1e-9);
    EXPECT_NEAR(wide->pixelToContent(p).x, 0, 1e-9);
}

TEST_F(DisplayRender, CapturesAndSavesPngAndJpeg) {
    auto g = newGroup(nullptr);
    auto bg = newRect(g.get(), 100, 100, 60, 40);
    bg->setFillColor(white);
    newRect(g.get(), 100, 100, 20, 20)->setFillColor(red);
    auto png = dir / "group.png", jpg = dir / "win.jpeg";
    ASSERT_TRUE(renderer->saveObject(*g, png, {0, 0, 0, 0}));
    ASSERT_TRUE(renderer->saveObject(*g, jpg, {0, 0, 0, 0}));
    for (auto& file : {png, jpg}) {
        SDL_Surface* s = IMG_Load(file.string().c_str());
        ASSERT_NE(s, nullptr) << file;
        EXPECT_EQ(s->w, 60);
        EXPECT_EQ(s->h, 40);
        // Fixes the byte order to red, green, blue, alpha, because the PNG and the JPEG may load
        // in different formats.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        auto px = [&](int x, int y) { return static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4; };
        // The group spans 70..130 by 80..120, so picture pixel (30, 20) is its red centre and (2,
        // 2) its white border. The tolerances leave room for lossy JPEG.
        EXPECT_NEAR(px(30, 20)[0], 255, 8);
        EXPECT_NEAR(px(30, 20)[1], 0, 12);
        EXPECT_NEAR(px(2, 2)[1], 255, 8);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
    EXPECT_FALSE(renderer->saveObject(*g, dir / "no" / "such" / "dir.png"));

    // The screen as an object: a picture of the whole visible screen, drawn as it is now.
    auto shot = renderer->captureScreen(nullptr);
    ASSERT_NE(shot, nullptr);
    EXPECT_DOUBLE_EQ(shot->width(), 640);
    EXPECT_DOUBLE_EQ(shot->height(), 960);
    // Gone from the stage, so red in the next frame can come only from the capture.
    g->removeSelf();
    shot->xScale = shot->yScale = 0.5; // the red square now shows at half size towards the centre
    renderer->render();
    // At half size about (320, 480) the picture starts at (160, 240), and the square's centre at
    // (100, 100) in it becomes (50, 50).
    EXPECT_COLOR(at(160 + 100 / 2.0, 240 + 100 / 2.0), red);
    std::string key = shot->imageKey();
    shot->removeSelf();
    EXPECT_FALSE(display::images::info(key)) << "the capture's pixels go with it";
}

TEST_F(DisplayRender, DebugOutlinesLieBetweenTheAppAndNativeLayers) {
    newRect(&display::appLayer(), 100, 100, 100, 100)->setFillColor(blue);
    newRect(&display::nativeLayer(), 300, 100, 100, 100)->setFillColor(blue);
    // The overlay is a callback that fills the list. The first outline is an open line across both
    // rects. The second has two points 40 apart and draws as a ring round the first one: 40 below
    // the centre is green, 20 below is still black.
    renderer->setDebugOverlay([](std::vector<display::DebugOutline>& out) {
        out.push_back({{{50, 100}, {350, 100}}, false, false, red});
        out.push_back({{{320, 600}, {360, 600}}, true, true, green});
    });
    renderer->render();
    EXPECT_COLOR(at(100, 100), red);  // over the app layer
    EXPECT_COLOR(at(300, 100), blue); // under the native layer
    EXPECT_COLOR(at(320, 640), green);
    EXPECT_COLOR(at(320, 620), black);
    renderer->setDebugOverlay(nullptr);
    renderer->render();
    EXPECT_COLOR(at(100, 100), blue);
}

TEST_F(DisplayRender, WindowRendererDrawsToo) {
    // Under the dummy video driver no accelerated renderer exists; the window falls back to software.
    auto window = Renderer::createWindow("Cairnfall test", 320, 480);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->headless());
    EXPECT_DOUBLE_EQ(window->pixelsPerUnit(), 0.5);
    EXPECT_EQ(config::screen().visibleWidth, 640);
    newRect(nullptr, 320, 480, 100, 100)->setFillColor(green);
    window->render();
    // Read before present(), because SDL leaves the back buffer's contents undefined after
    // presenting.
    EXPECT_COLOR(window->readContentPixel({320, 480}), green);
    window->present();
    Point c = window->windowToContent({160, 240});
    EXPECT_NEAR(c.x, 320, 1e-9);
    EXPECT_NEAR(c.y, 480, 1e-9);
    EXPECT_EQ(display::renderer(), window.get());
    // Both renderers are alive here, so destroying the newer one has to hand the current role back
    // instead of leaving display::renderer() pointing at a dead object.
    window.reset();
    EXPECT_EQ(display::renderer(), renderer.get()) << "the older renderer is current again";
}

// A scene with every kind of object, saved for a look under the build directory.
TEST_F(DisplayRender, SceneOfEveryKindDraws) {
    // Squares of 32 pixels, which fit the two 32 x 32 sheet frames used further down: frame 1 is
    // one colour and frame 2 the other.
    displaytest::writePng(dir / "checker.png", 64, 64, [](int x, int y) {
        return (x / 32 + y / 32) % 2 ? SDL_Color{250, 200, 40, 255} : SDL_Color{40, 120, 220, 255};
    });
    displaytest::writePng(dir / "disc.png", 64, 64, [](int x, int y) {
        double d = std::hypot(x - 31.5, y - 31.5);
        Uint8 v = d < 30 ? 255 : 0;
        return SDL_Color{v, v, v, 255};
    });
    auto bgr = newRect(nullptr, 320, 480, 640, 960);
    bgr->setFillColor({0.15f, 0.18f, 0.22f, 1});
    auto r = newRect(nullptr, 110, 100, 160, 100);
    r->setFillColor({0.9f, 0.2f, 0.2f, 1});
    r->setStroke(white, 3);
    auto rr = newRoundedRect(nullptr, 320, 100, 160, 100, 20);
    rr->setFillColor({0.2f, 0.7f, 0.3f, 1});
    rr->setStroke(Color::rgb255(255, 255, 255), 5);
    auto circ = newCircle(nullptr, 530, 100, 55);
    circ->setFillImage("checker.png", Dir::temporary, {true, 0.5, 0.5});
    circ->setStroke(black, 3);
    auto poly = newPolygon(nullptr, 110, 260, {{0, 0}, {60, 40}, {120, 0}, {100, 100}, {20, 100}});
    poly->setFillColor({0.6f, 0.3f, 0.9f, 1});
    poly->setStroke(white, 2);
    auto rot = newRect(nullptr, 320, 260, 120, 60);
    rot->rotation = 30;
    rot->setFillImage("checker.png", Dir::temporary);
    auto line = newLine(nullptr, 440, 220, 620, 220);
    line->append(620, 300);
    line->append(440, 300);
    line->setStroke({1, 0.8f, 0.2f, 1}, 4);
    auto title = newText(nullptr, {"Cairnfall — every kind", 320, 400, 0, display::systemFontBold, 36, "center"});
    title->setFillColor(white);
    auto wrapped = newText(nullptr, {"Wrapped text, centred lines, 日本語 and 한국어 from the fallback face.", 320,
                                     500, 460, display::systemFont, 24, "center"});
    wrapped->setFillColor({0.8f, 0.9f, 1, 1});
    auto img = newImage(nullptr, "checker.png", Dir::temporary, 100, 100);
    img->x = 100;
    img->y = 680;
    auto gray = newImage(nullptr, "checker.png", Dir::temporary, 100, 100);
    gray->x = 230;
    gray->y = 680;
    gray->setEffect(Effect::grayscale);
    auto bright = newImage(nullptr, "checker.png", Dir::temporary, 100, 100);
    bright->x = 360;
    bright->y = 680;
    bright->setEffect(Effect::exposure);
    bright->exposure = 0.5;
    bright->setStroke({0, 1, 0, 1}, 3);
    auto masked = newImage(nullptr, "checker.png", Dir::temporary, 100, 100);
    masked->x = 490;
    masked->y = 680;
    masked->setMask("disc.png", Dir::temporary);
    masked->maskScaleX = masked->maskScaleY = 100.0 / 64;
    SheetDescriptor desc{{{0, 0, 32, 32}, {32, 0, 32, 32}}, 64, 64};
    auto sheet = ImageSheet::load("checker.png", Dir::temporary, desc);
    auto sprite = newSprite(nullptr, sheet, {{"a", 1}, {"b", 2}});
    sprite->x = 160;
    sprite->y = 850;
    sprite->xScale = sprite->yScale = 2.5;
    sprite->setTint({1, 0.5f, 0.5f, 1});
    auto half = newGroup(nullptr);
    half->alpha = 0.5;
    half->x = 420;
    half->y = 850;
    half->rotation = -15;
    newRect(half.get(), 0, 0, 200, 80)->setFillColor(white);
    renderer->render();
    std::filesystem::create_directories(CAIRNFALL_BUILD_DIR);
    EXPECT_TRUE(renderer->saveScreen(std::filesystem::path(CAIRNFALL_BUILD_DIR) / "display_scene.png"));
    // Only two colours are checked, enough to tell that the scene was drawn; the saved picture is
    // for the rest.
    EXPECT_COLOR(at(110, 100), {0.9f, 0.2f, 0.2f, 1});
    EXPECT_COLOR(at(320, 100), {0.2f, 0.7f, 0.3f, 1});
}

} // namespace

namespace {

// A textured picture with detail everywhere: a gradient with a checker, opaque.
void writeDetailPng(const std::filesystem::path& file) {
    displaytest::writePng(file, 64, 48, [](int x, int y) {
        // The other two channels stay in range at this size: 63 x 4 = 252 and 47 x 5 = 235. A
        // larger picture would wrap round.
        auto v = static_cast<Uint8>((x / 8 + y / 8) % 2 ? 230 : 30);
        return SDL_Color{static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 5), v, 255};
    });
}

// A piece of the frame copied out, so that it outlasts the next render. Pixels are stored row by
// row, and at() takes coordinates from the box's corner, not the frame's, with no range check.
struct Box {
    int x0, y0, w, h;
    std::vector<Color> px;
    const Color& at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

Box readBox(const Renderer& r, int x0, int y0, int x1, int y1) {
    Box b{x0, y0, x1 - x0, y1 - y0, {}};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) b.px.push_back(r.readPixel(x, y));
    return b;
}

// Compares by the colour channel that differs most; up to 40 of 255 counts as the same.
bool near(const Color& a, const Color& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) * 255 <= 40;
}

// Share of the pixels of `a` that `b` has nowhere within `reach` pixels: the two may differ by where SDL
// rounds an edge or picks a texel, not by what is drawn where.
double unmatched(const Box& a, const Box& b, int reach) {
    // The search is one way: something `b` draws and `a` lacks goes unnoticed, so the caller
    // compares in both directions. `a` must hold at least one pixel, because its area divides the
    // count.
    int misses = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    // The range checks come first, so at() is not called outside `b`; a neighbour
                    // beyond the border counts as no match.
                    found = u >= 0 && v >= 0 && u < b.w && v < b.h && near(a.at(x, y), b.at(u, v));
                }
            if (!found) ++misses;
        }
    return double(misses) / double(a.w * a.h);
}

struct CopyCase {
    const char* name;
    double x, y, rotation, xScale, yScale;
    bool text = false;
    Color tint{1, 1, 1, 1};
    double alpha = 1;
};

class CopyPath : public DisplayRender, public ::testing::WithParamInterface<CopyCase> {};

} // namespace

// Renders one unchanged scene twice, first with textured quads drawn as triangles and then as
// copies, and compares the pixels around the object. The switch is the only difference between the
// two frames, so the scene must not be touched in between.
TEST_P(CopyPath, DrawsTexturedQuadsAsTheTrianglesDo) {
    const CopyCase& c = GetParam();
    writeDetailPng(dir / "detail.png");
    auto back = newRect(nullptr, 320, 480, 640, 960);
    back->setFillColor({0.2f, 0.3f, 0.4f, 1});
    std::shared_ptr<DisplayObject> o;
    if (c.text) {
        auto t = newText(nullptr, {"Copies and triangles", c.x, c.y, 0, display::systemFontBold, 28, "center"});
        t->setFillColor({1, 0.9f, 0.2f, 1});
        o = t;
    } else {
        auto img = newImage(nullptr, "detail.png", Dir::temporary, 128, 96);
        ASSERT_NE(img, nullptr);
        img->x = c.x;
        img->y = c.y;
        img->setFillColor(c.tint);
        o = img;
    }
    o->rotation = c.rotation;
    o->xScale = c.xScale;
    o->yScale = c.yScale;
    o->alpha = c.alpha;
    const Bounds b = o->contentBounds();
    // One unit is one pixel here, so content bounds serve as pixel positions. The margin of 2
    // takes in stray edge pixels and equals the reach of the comparison.
    const int x0 = static_cast<int>(std::floor(b.xMin)) - 2, y0 = static_cast<int>(std::floor(b.yMin)) - 2;
    const int x1 = static_cast<int>(std::ceil(b.xMax)) + 2, y1 = static_cast<int>(std::ceil(b.yMax)) + 2;

    renderer->setQuadCopies(false);
    renderer->render();
    const Box triangles = readBox(*renderer, x0, y0, x1, y1);
    renderer->setQuadCopies(true);
    renderer->render();
    const Box copies = readBox(*renderer, x0, y0, x1, y1);
    // Each way's pixels are the other's, at most a texel (two pixels here) apart.
    EXPECT_LT(unmatched(copies, triangles, 2), 0.005) << c.name;
    // For the plain row the box is 132 x 100, so fewer than 66 of 13200 pixels may lack a match.
    // This direction finds what the triangles draw and the copies leave out.
    EXPECT_LT(unmatched(triangles, copies, 2), 0.005) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Quads, CopyPath,
    ::testing::Values(CopyCase{"plain", 200, 200, 0, 1, 1}, CopyCase{"between pixels", 200.3, 200.7, 0, 1, 1},
                      CopyCase{"scaled", 300.5, 400.25, 0, 1.7, 0.6}, CopyCase{"turned 30", 320, 480, 30, 1, 1},
                      CopyCase{"turned 90", 320, 480, 90, 1, 1}, CopyCase{"turned 180", 320, 480, 180, 0.8, 0.8},
                      CopyCase{"mirrored", 320, 480, 0, -1, 1}, CopyCase{"upside down", 320, 480, 0, 1, -1},
                      CopyCase{"mirrored and turned", 320, 480, 45, -1, 1.3},
                      CopyCase{"tinted and faded", 200, 300, 0, 1, 1, false, {1, 0.5f, 0.2f, 1}, 0.6},
                      CopyCase{"text", 320, 480, 0, 1, 1, true}, CopyCase{"text turned", 320, 480, 20, 1, 1, true},
                      CopyCase{"text scaled", 320.4, 480.6, 0, 1.5, 1.5, true}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// Change tracking: a frame that would draw what the last one drew is skipped.
TEST_F(DisplayRender, AStillFrameIsNotDrawnAgainAndEveryKindOfChangeIs) {
    writeDetailPng(dir / "detail.png");
    auto group = newGroup(nullptr);
    auto img = newImage(group.get(), "detail.png", Dir::temporary, 128, 96);
    ASSERT_NE(img, nullptr);
    img->x = 200;
    img->y = 200;
    auto text = newText(group.get(), {"Still", 320, 600, 0, display::systemFont, 30, "center"});
    auto box = newRect(group.get(), 400, 800, 80, 80);
    box->setFillColor(red);
    // The first frame has nothing to compare with and is drawn; the two calls after it find no
    // change.
    EXPECT_TRUE(renderer->renderIfChanged());
    EXPECT_FALSE(renderer->renderIfChanged());
    EXPECT_FALSE(renderer->renderIfChanged());

    // The changes build on each other, so their order matters: "shown again" needs "hidden" before
    // it, and the box has to be recoloured before it is removed. The last entry changes nothing in
    // the scene: invalidate() alone has to force a frame.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"moved", [&] { img->x += 3; }},
        {"turned", [&] { img->rotation = 10; }},
        {"recoloured", [&] { box->setFillColor(green); }},
        {"faded", [&] { group->alpha = 0.5; }},
        {"hidden", [&] { text->isVisible = false; }},
        {"shown again", [&] { text->isVisible = true; }},
        {"new text", [&] { text->setText("Moving"); }},
        {"object added", [&] { newCircle(nullptr, 100, 900, 20)->setFillColor(blue); }},
        {"object removed", [&] { box->removeSelf(); }},
        {"clipped", [&] { group->clip = Bounds{0, 0, 320, 960}; }},
        {"clear colour", [&] { renderer->setClearColor({0.1f, 0.1f, 0.1f, 1}); }},
        {"uncovered", [&] { renderer->invalidate(); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // Counting frames as well as checking the result shows that true means exactly one frame
        // was drawn. The second call must find the change already taken in.
        const auto drawn = renderer->framesRendered();
        EXPECT_TRUE(renderer->renderIfChanged()) << name;
        EXPECT_EQ(renderer->framesRendered(), drawn + 1) << name;
        EXPECT_FALSE(renderer->renderIfChanged()) << name << ", then still";
    }
    // What is shown is the last change.
    EXPECT_COLOR(at(100, 900), blue);
    // The box that stood here was removed, so the new clear colour shows. The circle checked above
    // is outside the group, so the group's clip does not cut it.
    EXPECT_COLOR(at(400, 800), {0.1f, 0.1f, 0.1f, 1});
}
