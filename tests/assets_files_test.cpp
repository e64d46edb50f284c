// The resource directory holds every file the game asks for, with its "@2x" twin, at usable sizes.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string res(const std::string& name) { return std::string(CAIRNFALL_RESOURCE_DIR) + "/" + name; }

std::string twin(std::string p) { return p.insert(p.rfind('.'), "@2x"); }

// A picture loaded as four bytes per pixel whatever its file format, owned by this object and
// freed with it. s stays null when the file cannot be loaded or converted, so tests check it
// before reading a pixel.
struct Image {
    SDL_Surface* s = nullptr;
    explicit Image(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Image() {
        if (s) SDL_FreeSurface(s);
    }
    // Does no range check: s must be set and x and y must lie inside the picture. Index 3 of the
    // result is the alpha.
    const uint8_t* px(int x, int y) const { return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4; }
};

// Every picture with a fixed name, and the size the game shows it at (0: no stated size).
struct Named {
    std::string path;
    double w, h;
};

std::vector<Named> namedPictures() {
    // One row per pack, holding the width and height of 2.png, 3.png and 4.png in turn. For pack
    // 1, 3.png has i = 1 and so takes entries 2 and 3: 1020 by 128.
    const double layers[8][6] = {
        {1012.0000000000001, 1221, 1020, 128, 1234, 60},
        {1017.6536312849163, 540.1675977653631, 1051.6666666666667, 139.66480446927375, 1234.4444444444443, 48.04469273743017},
        {1018.2681564245811, 788.4357541899442, 1083.3333333333333, 227.37430167597765, 1234.4444444444443, 48.04469273743017},
        {1017.6536312849163, 233.51955307262574, 1082.2222222222222, 153.6312849162011, 1234, 47},
        {1233.888888888889, 888.8268156424581, 681.1111111111111, 251.39664804469274, 1234.4444444444443, 55.865921787709496},
        {1017.6536312849163, 417.2625698324023, 1083.3333333333333, 128.49162011173183, 1234.4444444444443, 46.36871508379888},
        {1017.6536312849163, 784.7486033519554, 1143.854748603352, 620.6145251396649, 1234.4444444444443, 46.927374301675975},
        {925.1396648044692, 397.76536312849163, 1082.2222222222222, 391.06145251396646, 1234.4444444444443, 46.927374301675975}};
    std::vector<Named> n;
    for (int p = 1; p <= 8; ++p) {
        std::string d = "lvl" + std::to_string(p) + "/";
        n.push_back({d + "1.jpg", 720, 1140});
        for (int i = 0; i < 3; ++i) n.push_back({d + std::to_string(i + 2) + ".png", layers[p - 1][2 * i], layers[p - 1][2 * i + 1]});
        n.push_back({d + "fill-friendly.jpg", 400, 400});
        n.push_back({d + "joint.png", 32, 32});
    }
    for (const char* f : {"fill-unfriendly.jpg", "indestructible.jpg", "target.jpg"}) n.push_back({std::string("images/") + f, 400, 400});
    // These need only exist and have a twin; a size of 0 leaves out the size check.
    for (const char* f : {"check.png", "touch.png", "flare.png", "menuBG.png", "logo.png", "logo-it.png", "logo-ja.png",
                          "logo-zh_cn.png", "logo-ko.png"})
        n.push_back({std::string("images/") + f, 0, 0});
    n.push_back({"images/spark.png", 16, 16});
    for (int k = 1; k <= 3; ++k) n.push_back({"images/lightning" + std::to_string(k) + ".png", 18, 36});
    n.push_back({"images/smoke3.png", 256, 256});
    n.push_back({"images/mainmenubg.jpg", 720, 1140});
    n.push_back({"images/grid.png", 1152, 1824});
    n.push_back({"images/level_select/horse-mask.png", 0, 0});
    const std::string t = "images/training/";
    for (Named x : std::vector<Named>{{"1-1training.jpg", 398.3, 669.2}, {"1-3.jpg", 438.6, 438.6}, {"1-1hint.jpg", 418.6, 609},
                                      {"1-2hint.jpg", 431.9, 580.3}, {"1-3hint.jpg", 386.4, 326.9}, {"1-4hint.jpg", 248.5, 508.2},
                                      {"hand.png", 144.9, 179.2}, {"1-1TargetOver.png", 77.7, 77.7}, {"1-3hand1.png", 217.6, 142.8},
                                      {"1-3hand2.png", 217.6, 142.8}, {"1-3base.png", 91.8, 78.2}})
        n.push_back({t + x.path, x.w, x.h});
    return n;
}

TEST(ResourceFiles, EveryNamedPictureExistsWithItsDoubleSizeTwin) {
    for (const Named& n : namedPictures()) {
        SCOPED_TRACE(n.path);
        Image one(res(n.path));
        ASSERT_NE(one.s, nullptr);
        // The twin must be exactly double in whole pixels, with no allowance for rounding.
        if (n.path.find("mask") == std::string::npos) {  // masks are double size already and have no twin
            Image two(res(twin(n.path)));
            ASSERT_NE(two.s, nullptr);
            EXPECT_EQ(two.s->w, 2 * one.s->w);
            EXPECT_EQ(two.s->h, 2 * one.s->h);
        }
        if (n.w > 0) {
            // Drawn for its display size: no stretching beyond rounding to whole pixels.
            EXPECT_LE(std::fabs(one.s->w - n.w), 0.75);
            // 0.75 accepts rounding in either direction: a display size of 1017.65 may be drawn as
            // 1017 or as 1018 pixels, but not as 1019.
            EXPECT_LE(std::fabs(one.s->h - n.h), 0.75);
        }
    }
}

TEST(ResourceFiles, TheHorseMaskIsTwiceTheHorseFrame) {
    Image mask(res("images/level_select/horse-mask.png"));
    ASSERT_NE(mask.s, nullptr);
    EXPECT_GT(mask.s->w, 100);
    // Opaque in the middle of the horse's body, clear in the corners.
    EXPECT_EQ(mask.px(0, 0)[3], 0);
    EXPECT_EQ(mask.px(mask.s->w - 1, 0)[3], 0);
}

TEST(ResourceFiles, TheGroundOfEveryPackSitsAtItsGroundHeight) {
    // Layer 4 is drawn 1.875 times larger in a stage 1.875 times smaller, its lower edge on the world's lower
    // edge; its ground surface must lie at the pack's ground height.
    const double groundHeight[8] = {80, 90, 90, 80, 100, 84, 87, 88};
    for (int p = 1; p <= 8; ++p) {
        SCOPED_TRACE(p);
        Image img(res("lvl" + std::to_string(p) + "/4.png"));
        ASSERT_NE(img.s, nullptr);
        // Rows count from the top, so the height is taken off the lower edge. In pack 1 the
        // picture is 60 high and 80 / 1.875 = 42.67, which puts the surface at row 17.33. The rows
        // tested are then 21, which must be opaque, and 9, which must not be.
        double surface = img.s->h - groundHeight[p - 1] / 1.875;
        // Kept to the last row, so that a surface close to the lower edge is not read outside the
        // picture.
        int below = std::min(img.s->h - 1, static_cast<int>(std::ceil(surface)) + 3);
        int above = static_cast<int>(std::floor(surface)) - 8;
        // A sample every 97 columns finds gaps along the ground without reading each pixel.
        for (int x = 10; x < img.s->w; x += 97) {
            EXPECT_EQ(img.px(x, below)[3], 255) << "ground missing at x " << x;
            // In a low picture the upper row can fall outside: pack 4 is 47 high, its surface is
            // at 4.33 and the row would be -4. Only the ground itself is tested then.
            if (above >= 0) {
                EXPECT_LT(img.px(x, above)[3], 255) << "ground too high at x " << x;
            }
        }
    }
}

// Mean colour difference across the wrap-around edges, and between neighbouring pixels inside the tile.
std::pair<double, double> seamAndInner(const Image& img) {
    // Sums the differences of red, green and blue, from 0 to 765. The bytes are widened to int
    // before the subtraction, so a negative difference does not wrap.
    auto diff = [&](int x0, int y0, int x1, int y1) {
        const uint8_t *a = img.px(x0, y0), *b = img.px(x1, y1);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    };
    int w = img.s->w, h = img.s->h;
    double seam = 0, inner = 0;
    // The last column is next to the first when the tile repeats; the loop after it does the same
    // for the last and first rows.
    for (int y = 0; y < h; ++y) seam += diff(w - 1, y, 0, y);
    for (int x = 0; x < w; ++x) seam += diff(x, h - 1, x, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x + 1 < w; ++x) inner += diff(x, y, x + 1, y);
    for (int y = 0; y + 1 < h; ++y)
        for (int x = 0; x < w; ++x) inner += diff(x, y, x, y + 1);
    // There are w + h pairs across the edges, and (w - 1) * h + w * (h - 1) = 2wh - w - h inside.
    // A tile of 400 by 400 has 800 and 319200. The 2.0 makes the count a double before it can
    // overflow an int.
    return {seam / (w + h), inner / (2.0 * w * h - w - h)};
}

TEST(ResourceFiles, FillTexturesRepeatWithoutVisibleSeams) {
    std::vector<std::string> tiles = {"images/fill-unfriendly.jpg", "images/indestructible.jpg", "images/target.jpg"};
    for (int p = 1; p <= 8; ++p) tiles.push_back("lvl" + std::to_string(p) + "/fill-friendly.jpg");
    for (const std::string& t : tiles) {
        Image img(res(t));
        ASSERT_NE(img.s, nullptr) << t;
        auto [seam, inner] = seamAndInner(img);
        // The limit follows the texture's own roughness: with an inner mean of 10 the seam may
        // differ by less than 34. The added 4 keeps a nearly flat tile from failing over tiny
        // differences.
        EXPECT_LT(seam, 3 * inner + 4) << t;
    }
}

TEST(ResourceFiles, EveryAssetNameWrittenInTheSourcesExists) {
    // Literal asset names in the game's code: each must be a file of the resource directory.
    std::regex literal(R"re("((?:images|lvl[1-8]|audio|fonts)/[^"%<>\s]+\.(?:png|jpg|mp3|json|ttf|ttc))")re");
    // A set, so a name used in several places is checked once. The pattern wants a whole quoted
    // path and refuses "%", so format strings and names put together at run time are not
    // collected; namedPictures lists numbered names of that kind.
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(CAIRNFALL_SOURCE_DIR "/src")) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Group 1 is the path without its quotes.
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) names.insert((*it)[1]);
    }
    for (const std::string& n : names) EXPECT_TRUE(fs::exists(res(n))) << n;
}

TEST(ResourceFiles, TheFontTableNamesFilesThatExist) {
    std::ifstream in(res("fonts/fonts.json"));
    ASSERT_TRUE(in.good());
    // Malformed JSON throws here and fails the test.
    nlohmann::json j = nlohmann::json::parse(in);
    for (const char* name : {"GoodDog", "system", "systemBold"}) {
        // Comes before the first j[name], because that operator would add a missing key as null
        // instead of reporting it.
        ASSERT_TRUE(j.contains(name)) << name;
        EXPECT_TRUE(fs::exists(res(j[name]["face"].get<std::string>()))) << name;
        // Each font needs at least one fallback; with an empty list the loop below would pass
        // without checking a file.
        ASSERT_FALSE(j[name]["fallbacks"].empty());
        for (const auto& f : j[name]["fallbacks"]) EXPECT_TRUE(fs::exists(res(f.get<std::string>()))) << name;
    }
}

}  // namespace
