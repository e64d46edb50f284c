#pragma once
// A small play world for the world-object tests: the real engine headless with the play's physics
// set-up, a world group as the physics frame, a test-made game sheet and object sheet (coloured frames
// with their physics shapes), and recorders for the play's callbacks and sounds.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamePhysics.h"
#include "images/game.h"
#include "images/objects.h"
#include "modules/physicsClass.h"
#include "objectsPhysics.h"
#include "modules/worldObjects.h"
#include "physicsShapes.h"
#include "platform/display/displayObject.h"
#include "platform/particles/particles.h"
#include "platform/physics/physics.h"
#include "platform/time/timer.h"
#include "support/harness.h"

namespace worldtest {

namespace physics = platform::physics;
namespace wo = modules::worldObjects;

struct Explosion {
    double x = 0, y = 0;
    std::weak_ptr<platform::DisplayObject> object;
};

struct Sound {
    std::string id;
    std::optional<double> volume;
};

/// A frame of a test sheet: its name, size and colour, and its physics shape at twice the size like the
/// generated data (empty: a box of the frame's size).
struct TestFrame {
    std::string name;
    int w = 0, h = 0;
    SDL_Color color{255, 255, 255, 255};
    std::vector<physicsShapes::Fixture> fixtures;  // empty: one box of the frame's size
};

/// A sheet image written into the harness's temporary directory, with frame lookup and shape data.
struct TestSheet {
    std::shared_ptr<platform::ImageSheet> sheet;
    std::map<std::string, int> index;
    std::shared_ptr<physicsShapes::PhysicsData> shapes;
    wo::FrameLookup find;  // the sheet's own lookup; else `index`
    wo::FrameLookup lookup() const {
        if (find) return find;
        auto copy = index;
        return [copy](std::string_view name) -> std::optional<int> {
            auto it = copy.find(std::string(name));
            if (it == copy.end()) return std::nullopt;
            return it->second;
        };
    }
};

inline physicsShapes::Fixture boxFixture(double w, double h, double density = 1, double friction = 0.3,
                                         double bounce = 0) {
    physicsShapes::Fixture f;
    f.density = density;
    f.friction = friction;
    f.bounce = bounce;
    f.shape = {-w / 2, -h / 2, w / 2, -h / 2, w / 2, h / 2, -w / 2, h / 2};
    return f;
}

inline TestSheet makeSheet(const std::filesystem::path& dir, const std::string& file, const std::vector<TestFrame>& frames) {
    int width = 0, height = 0;
    for (const auto& f : frames) {
        width += f.w + 2;
        height = std::max(height, f.h);
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    TestSheet out;
    out.shapes = std::make_shared<physicsShapes::PhysicsData>();
    platform::SheetDescriptor desc;
    int x = 0, i = 1;
    for (const auto& f : frames) {
        SDL_Rect r{x, 0, f.w, f.h};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, f.color.r, f.color.g, f.color.b, f.color.a));
        platform::ImageFrame frame;
        frame.x = x;
        frame.width = f.w;
        frame.height = f.h;
        desc.frames.push_back(frame);
        out.index[f.name] = i++;
        out.shapes->data[f.name] = f.fixtures.empty() ? std::vector{boxFixture(2.0 * f.w, 2.0 * f.h)} : f.fixtures;
        x += f.w + 2;
    }
    desc.sheetContentWidth = width;
    desc.sheetContentHeight = height;
    IMG_SavePNG(s, (dir / file).string().c_str());
    SDL_FreeSurface(s);
    out.sheet = platform::ImageSheet::load(file, platform::Dir::temporary, desc);
    return out;
}

/// A sheet of the game's own art (its image, frame table and physics-shape data at the play's scale).
template <class FrameIndex>
TestSheet realSheet(const char* imagePath, const images::Sheet& table, FrameIndex frameIndex,
                    physicsShapes::PhysicsData shapes) {
    platform::SheetDescriptor desc = images::toDisplay(table);
    TestSheet out;
    out.sheet = platform::ImageSheet::load(imagePath, platform::Dir::resource, desc);
    out.shapes = std::make_shared<physicsShapes::PhysicsData>(std::move(shapes));
    out.find = frameIndex;
    return out;
}

inline TestSheet realGameSheet() {
    return realSheet(images::game::imagePath, images::game::getSheet(), &images::game::getFrameIndex,
                     gamePhysics::physicsData(0.5));
}
inline TestSheet realObjectSheet() {
    return realSheet(images::objects::imagePath, images::objects::getSheet(), &images::objects::getFrameIndex,
                     objectsPhysics::physicsData(0.5));
}

/// One object row as the challenge file holds it.
inline modules::importData::ChallengeRow objectRow(const std::string& type, const std::string& item,
                                                   const std::string& fill, double x, double y, double w, double h,
                                                   const std::string& bodytype = "dynamic") {
    auto num = [](double v) {
        std::string s = std::to_string(v);
        return s;
    };
    modules::importData::ChallengeRow row{type, "", item, "", fill, num(x), num(y), num(w), num(h), "0", bodytype,
                                          "1", "0.3", "0"};
    for (int i = 0; i < 8; ++i) row.push_back("");
    row.push_back("0");
    for (int i = 0; i < 11; ++i) row.push_back(" 0");
    row.push_back("0");
    for (int i = 0; i < 10; ++i) row.push_back(" 0");
    return row;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.start();
        // The built art, whatever another test of this process pointed the resource directory at.
        platform::files::setDirectory(platform::Dir::resource, CAIRNFALL_RESOURCE_DIR);
        physics::stop();
        modules::physicsClass::init();
        master = platform::newGroup(&platform::display::scenesLayer());
        physics::setReferenceGroup(master);
        const auto tmp = h.dir(platform::Dir::temporary);
        // Button style 1: base 120 x 30, cap 100 x 24 (heavy enough to stand on its spring).
        game = makeSheet(tmp, "game.png",
                         {{"button1-base", 120, 30, {90, 90, 90, 255}, {boxFixture(240, 60)}},
                          {"button1-off", 100, 24, {200, 40, 40, 255}, {boxFixture(200, 48, 2)}},
                          {"button1-on", 100, 24, {40, 200, 40, 255}, {boxFixture(200, 48, 2)}},
                          {"nail1", 16, 16, {200, 200, 200, 255}, {}},
                          {"nail2", 16, 16, {200, 200, 200, 255}, {}},
                          {"nail3", 16, 16, {200, 200, 200, 255}, {}}});
        for (auto& [name, fixtures] : game.shapes->data)
            for (auto& f : fixtures)
                for (auto& v : f.shape) v *= 0.5;
        objects = makeSheet(tmp, "objects.png",
                            {{"1-1", 80, 60, {60, 120, 220, 255}, {}}, {"99-1", 60, 80, {60, 180, 60, 255}, {}}});
        for (auto& [name, fixtures] : objects.shapes->data)
            for (auto& f : fixtures)
                for (auto& v : f.shape) v *= 0.5;
        options.playSfx = [this](std::string_view id, std::optional<double> volume) {
            sounds.push_back({std::string(id), volume});
        };
        options.forceCollisionListenerCount = &soundRules;
    }

    void TearDown() override {
        for (auto& [key, obj] : built) obj->onRemove();
        built.clear();
        physics::stop();
    }

    /// Params of a row with the play's callbacks and the test sheets.
    wo::WorldObjectParams params(const modules::importData::ChallengeRow& row, int index) {
        wo::WorldObjectParams p;
        wo::readRow(row, p);
        p.index = p.id = index;
        p.onExplode = [this](double x, double y, const std::shared_ptr<platform::DisplayObject>& o) {
            explosions.push_back({x, y, o});
        };
        p.killShape = [this](int key) {
            kills.push_back(key);
            if (!removeKilled) return;
            auto it = built.find(key);
            if (it == built.end()) return;
            std::weak_ptr<wo::WorldObject> weak = it->second;
            built.erase(it);
            platform::timer::performWithDelay(40, [weak] {
                if (auto o = weak.lock()) o->onRemove();
            });
        };
        p.updateTargets = [this](int change) { targetReports.push_back(change); };
        p.isTouched = [this](std::optional<bool> flag) { touched.push_back(flag); };
        p.objectSheet = objects.sheet;
        p.objectSheetData = objects.lookup();
        p.physicsData = objects.shapes;
        p.gameSheet = game.sheet;
        p.gameSheetData = game.lookup();
        p.gamePhysics = game.shapes;
        return p;
    }

    std::shared_ptr<wo::WorldObject> build(const wo::WorldObjectParams& p) {
        auto obj = wo::create(p, options);
        master->insert(obj);
        built[p.index] = obj;
        return obj;
    }
    std::shared_ptr<wo::WorldObject> build(const modules::importData::ChallengeRow& row, int index) {
        return build(params(row, index));
    }

    /// A friendly kinematic floor across the world at y (its top edge).
    std::shared_ptr<wo::WorldObject> floor(double top, int index = 90, const std::string& fill = "friendly") {
        return build(objectRow("world", "rectangle", fill, 320, top + 20, 1200, 40, "kinematic"), index);
    }

    static physics::Vec2 at(const std::shared_ptr<wo::WorldObject>& o) { return o->physicsBody->position(); }

    testsupport::Harness h;
    std::shared_ptr<platform::Group> master;
    TestSheet game, objects;
    wo::WorldObjectOptions options;
    int soundRules = 0;
    bool removeKilled = false;  // killShape removes the object 40 ms later, as the play does
    std::map<int, std::shared_ptr<wo::WorldObject>> built;
    std::vector<Explosion> explosions;
    std::vector<int> kills;
    std::vector<int> targetReports;
    std::vector<std::optional<bool>> touched;
    std::vector<Sound> sounds;
};

} // namespace worldtest
