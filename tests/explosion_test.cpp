/*
 * Drives the explosion pool without a window or audio and checks its sparks, smoke, sounds and
 * flash. Each test gets a new world group, particle kit and pool over an empty resource directory,
 * then asks the pool for explosions at given points. Particles come into being when the kit is
 * updated, so the tests call `kit->update()` or `advanceMs` before they count. Sounds land in a
 * vector through the pool's `playSfx` hook. The resource directory and image cache are shared by
 * the process, so the fixture puts them back afterwards.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <unistd.h>

#include "modules/explosionClass.h"
#include "platform/display/images.h"
#include "platform/files/files.h"
#include "platform/time/clock.h"
#include "platform/time/transition.h"

namespace fs = std::filesystem;
namespace pp = platform::particles;
using modules::explosionClass::ExplosionPool;

namespace {

// A play's world group with a kit and a pool, over a resource directory that has (or lacks) the flare.
class Explosions : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's directory;
        // a leftover with the same id is deleted before use.
        resources_ = fs::temp_directory_path() / ("cairnfall-explosion-" + std::to_string(::getpid()));
        fs::remove_all(resources_);
        fs::create_directories(resources_ / "images");
        oldResources_ = platform::files::directory(platform::Dir::resource);
        platform::files::setDirectory(platform::Dir::resource, resources_);
        // Images loaded from the previous directory must go, or a flare cached earlier could still
        // be found here.
        platform::display::images::clear();
        platform::clock::reset();
        master = platform::newGroup(nullptr);
        kit = std::make_shared<pp::Kit>();
        pool = modules::explosionClass::init();
        // Replaces the sound player with a recorder, so a test can check which ids were asked for.
        pool->playSfx = [this](std::string_view id) { sounds.emplace_back(id); };
        pool->create(master, kit);
    }
    void TearDown() override {
        // Running fades refer to objects under `master`, so they are stopped before the group is
        // removed.
        platform::transition::cancelAll();
        kit->cleanUp();
        master->removeSelf();
        platform::display::images::clear();
        platform::files::setDirectory(platform::Dir::resource, oldResources_);
        fs::remove_all(resources_);
    }

    // Puts an opaque 8x8 image where the pool looks for its flare. Tests that expect a flash call
    // it before the first explosion.
    void writeFlare() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 200, 255));
        ASSERT_EQ(IMG_SavePNG(s, (resources_ / "images" / "flare.png").c_str()), 0);
        SDL_FreeSurface(s);
    }

    // The object sits at 0,0, while explosions are asked for elsewhere; it supplies size and
    // rotation, and the point comes from the arguments of `newExplosion`.
    std::shared_ptr<platform::Rect> shape(double w, double h, double rotation = 0) {
        auto r = platform::newRect(master.get(), 0, 0, w, h);
        r->rotation = rotation;
        return r;
    }

    // `k` counts from 1 as in the emitter names, whereas the pool's vectors count from 0.
    std::size_t sparks(int k) { return kit->particles("explosionEm" + std::to_string(k)).size(); }

    void advanceMs(double ms) {
        // The tiny addition keeps the last frame when repeated adding of `frameMs` overshoots the
        // end by a rounding error. Time left over that is shorter than a frame is not played.
        const double end = platform::clock::now() + ms + 1e-9;
        for (double t = platform::clock::now() + pp::Kit::frameMs; t <= end; t += pp::Kit::frameMs) {
            platform::clock::beginFrame(t);
            platform::transition::update(t);
            kit->update();
        }
    }

    fs::path resources_, oldResources_;
    std::shared_ptr<platform::Group> master;
    std::shared_ptr<pp::Kit> kit;
    std::unique_ptr<ExplosionPool> pool;
    std::vector<std::string> sounds;
};

// An object's size and the range its spark count must fall in; equal bounds ask for an exact
// number.
struct SizeCase {
    const char* name;
    double width, height;
    std::size_t fewest, most;
};
// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class ExplosionSize : public Explosions, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ExplosionSize, SparksFollowTheObjectsSizeUpToAboutFifty) {
    const auto& c = GetParam();
    auto obj = shape(c.width, c.height);
    pool->newExplosion(320, 480, obj.get());
    kit->update();
    EXPECT_GE(sparks(1), c.fewest);
    EXPECT_LE(sparks(1), c.most);
    EXPECT_EQ(kit->particles("smokeEmitter1").size(), 1u) << "five puffs spread over a second";
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_TRUE(sounds[0] == "zap1" || sounds[0] == "zap2" || sounds[0] == "zap3") << sounds[0];
}

// The exact cases fit one spark per 1000 units of area: 50x40 gives 2, 100x100 gives 10 and
// 250x200 gives 50. Beyond that the number may vary from 35 to 50, however large the object is.
INSTANTIATE_TEST_SUITE_P(Cases, ExplosionSize,
                         ::testing::Values(SizeCase{"small", 50, 40, 2, 2}, SizeCase{"square100", 100, 100, 10, 10},
                                           SizeCase{"exactlyFifty", 250, 200, 50, 50},
                                           SizeCase{"large", 300, 200, 35, 50},
                                           SizeCase{"huge", 2000, 2000, 35, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Explosions, AnObjectWithoutWidthShowsAndPlaysNothing) {
    // With the flare present, the absence of a flash can be put down to the object's width alone.
    writeFlare();
    auto empty = platform::newGroup(master.get());
    // Counted after the empty group was added, so that group is in both numbers.
    int childrenBefore = master->numChildren();
    pool->newExplosion(320, 480, empty.get());
    pool->newExplosion(320, 480, nullptr);
    kit->update();
    EXPECT_EQ(kit->particleCount(), 0u);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(pool->explosionCount, 0);
    EXPECT_EQ(master->numChildren(), childrenBefore);
}

TEST_F(Explosions, SevenExplosionsUseThePairsInTurn) {
    std::vector<int> used;
    for (int i = 0; i < 7; ++i) {
        auto obj = shape(100, 100, 10.0 * i);
        pool->newExplosion(100 + 10 * i, 200, obj.get());
        used.push_back(pool->explosionCount);
        // The pool keeps weak references, so `lock()` also proves that the emitter is still alive
        // in the scene.
        auto spark = pool->explosion.at(pool->explosionCount - 1).lock();
        auto smoke = pool->smokeEmitter.at(pool->explosionCount - 1).lock();
        ASSERT_TRUE(spark && smoke);
        EXPECT_EQ(spark->x, 100 + 10 * i);
        EXPECT_EQ(spark->rotation, 10.0 * i);
        EXPECT_EQ(smoke->x, 100 + 10 * i);
        EXPECT_EQ(spark->parent(), master.get());
        EXPECT_EQ(smoke->parent(), master.get());
    }
    // There are five pairs, and the number after 5 is 1 again.
    EXPECT_EQ(used, (std::vector<int>{1, 2, 3, 4, 5, 1, 2}));
    EXPECT_EQ(sounds.size(), 7u);
    kit->update();
    EXPECT_EQ(sparks(1), 10u) << "the sixth explosion restarts pair 1 at its own point";
    // The sixth round has `i` = 5, hence x = 100 + 50 = 150; a spark left at 100 would belong to
    // the first explosion.
    for (const auto& p : kit->particles("explosionEm1")) EXPECT_EQ(p.x, 150);
    pool->cleanup();
    EXPECT_TRUE(pool->explosion.empty());
    EXPECT_TRUE(kit->hasEmitter("explosionEm1")) << "the emitters stay until the kit's clean-up";
}

TEST_F(Explosions, TheFlashFadesOutAndGoes) {
    writeFlare();
    auto obj = shape(100, 100);
    pool->newExplosion(320, 480, obj.get());
    // The flash is the newest child and so the last one. Holding a shared pointer lets the test
    // look at it after its removal.
    std::shared_ptr<platform::DisplayObject> flash = master->child(master->numChildren() - 1);
    ASSERT_EQ(flash->kind(), platform::DisplayKind::image);
    EXPECT_EQ(flash->x, 320);
    EXPECT_EQ(flash->y, 480);
    EXPECT_EQ(flash->alpha, 1);
    advanceMs(250);
    // Half the opacity after 250 ms means a fade of about 500 ms; the tolerance allows for whole
    // frames. At 550 ms in total it must be gone.
    EXPECT_NEAR(flash->alpha, 0.5, 0.05);
    EXPECT_FALSE(flash->isRemoved());
    advanceMs(300);
    EXPECT_TRUE(flash->isRemoved());
}

TEST_F(Explosions, AMissingFlareOrAKitThatWasCleanedUpIsHarmless) {
    auto obj = shape(100, 100);
    pool->newExplosion(320, 480, obj.get());  // no flare image in the resources
    kit->update();
    EXPECT_EQ(sparks(1), 10u);
    for (const auto& child : master->children()) EXPECT_NE(child->kind(), platform::DisplayKind::image);
    // The fixture cleans the same kit up again at the end, so a repeated `cleanUp` has to work as
    // well.
    kit->cleanUp();
    pool->cleanup();
    pool->newExplosion(320, 480, obj.get());
    kit->update();
    EXPECT_EQ(kit->particleCount(), 0u);
}

} // namespace
