/*
 * Turns one row of challenge data into a world object: a group holding a drawn shape or sheet
 * sprite, its physics body, and the pins, nails, buttons and contact rules that go with it.
 * readRow fills the row's part of the params, and create builds from them in a fixed order: pin
 * check, shape and body, flags, pins, touch, buttons, contact rules, target zone. Touches and
 * contacts come back through weak pointers, and objects learn about one another through the
 * ObjectFlags on their shapes. onRemove takes it down once, joints and listeners before the main
 * body and shape.
 */
#include "modules/worldObjects.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "appState.h"
#include "modules/masking.h"
#include "modules/numberFormat.h"
#include "modules/objectFlags.h"
#include "modules/soundClass.h"
#include "modules/specialItemsData.h"
#include "modules/touchGrip.h"
#include "modules/triangulate.h"
#include "physicsShapes.h"
#include "platform/input/touch.h"
#include "platform/log.h"

namespace modules::worldObjects {

namespace physics = platform::physics;
namespace multitouch = platform::input::multitouch;
using platform::DisplayObject;
using platform::Point;

namespace {

std::mt19937& rng() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

const platform::Color black{0, 0, 0, 1};

// Columns count from 1, so column 6 reads row[5]. A column past the row's end gives 0 without a
// log line; text that does not parse also gives 0, and is logged unless the cell is empty.
double number(const importData::ChallengeRow& row, std::size_t column, const char* what) {
    if (column > row.size()) return 0;
    if (auto v = numberFormat::parse(row[column - 1])) return *v;
    if (!row[column - 1].empty())
        platform::log::debug(std::string("worldObjects: ") + what + " '" + row[column - 1] + "' is not a number");
    return 0;
}

std::optional<double> optionalNumber(const importData::ChallengeRow& row, std::size_t column) {
    if (column > row.size()) return std::nullopt;
    return numberFormat::parse(row[column - 1]);
}

std::string text(const importData::ChallengeRow& row, std::size_t column) {
    return column <= row.size() ? row[column - 1] : std::string();
}

// A fill column; friendly (logged) for any text that is not a fill kind.
FillKind fillKind(const importData::ChallengeRow& row, std::size_t column) {
    const std::string name = text(row, column);
    if (auto fill = fillKindFromName(name)) return *fill;
    platform::log::debug("worldObjects: fill '" + name +
                         "' is not friendly, unfriendly, untouchable, indestructable or target; friendly is used");
    return FillKind::friendly;
}

// A body type column; `fallback` (logged) for any text but "static", "kinematic" or "dynamic".
physics::BodyType bodyType(const importData::ChallengeRow& row, std::size_t column, const char* what,
                           physics::BodyType fallback) {
    const std::string name = text(row, column);
    if (auto type = physics::bodyTypeFromName(name)) return *type;
    platform::log::debug(std::string("worldObjects: ") + what + " '" + name +
                         "' is not static, kinematic or dynamic; " + std::string(physics::bodyTypeName(fallback)) +
                         " is used");
    return fallback;
}

// Columns first .. first + 10 (button 1 also has the fill change after them).
objectButtons::ButtonSettings readButton(const importData::ChallengeRow& row, std::size_t first, bool withFill) {
    objectButtons::ButtonSettings b;
    b.style = static_cast<int>(optionalNumber(row, first).value_or(0));
    b.x = optionalNumber(row, first + 1).value_or(0);
    b.y = optionalNumber(row, first + 2).value_or(0);
    // Read only for a button that will be built, because bodyType logs any text it does not know
    // and rows without a button would fill the log.
    if (b.style > 0) b.bodyType = bodyType(row, first + 3, "button base body type", b.bodyType);
    b.playSound = optionalNumber(row, first + 4);
    b.rotation = optionalNumber(row, first + 5).value_or(0);
    b.xoffset = optionalNumber(row, first + 6).value_or(0);
    b.yoffset = optionalNumber(row, first + 7).value_or(0);
    b.xyoffsettime = optionalNumber(row, first + 8).value_or(0);
    b.rotationchange = optionalNumber(row, first + 9).value_or(0);
    b.rotationtime = optionalNumber(row, first + 10).value_or(0);
    if (withFill) b.changefill = text(row, first + 11);
    return b;
}

// Puts the row's density, friction and bounce on a fixture of a drawn shape. Sprites do not pass
// through here: their fixtures go to the body as the physics data gives them.
physics::FixtureDef material(physics::FixtureDef f, const WorldObjectParams& p) {
    f.density = p.density;
    f.friction = p.friction;
    f.bounce = p.bounce;
    return f;
}

// Any other name is taken as a sprite of the object sheet. makeDrawnShape relies on this list,
// since its last branch treats whatever is left as a polygon.
bool isDrawnKind(std::string_view object) {
    return object == "rectangle" || object == "circle" || object == "polygon" || object == "platform";
}

} // namespace

// Both ends are included, so randomInt(1, 3) gives 1, 2 or 3. lo must not exceed hi.
int randomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng()); }

std::optional<std::vector<physics::FixtureDef>> fixturesOf(const physicsShapes::PhysicsData* data,
                                                           std::string_view name) {
    if (!data) return std::nullopt;
    auto out = physicsShapes::fixtureDefs(*data, name);
    if (out.empty()) return std::nullopt;
    return out;
}

// Sets only the params that come from the row; the index, id, sheets, physics data and callbacks
// keep the values they had. Unusable cells get a default and do not stop the read.
void readRow(const importData::ChallengeRow& row, WorldObjectParams& p) {
    p.isTarget = text(row, 1);
    p.object = text(row, 3);
    p.fill = fillKind(row, 5);
    p.x = number(row, 6, "x");
    p.y = number(row, 7, "y");
    p.width = number(row, 8, "width");
    p.height = number(row, 9, "height");
    p.rotation = number(row, 10, "rotation");
    p.bodytype = bodyType(row, 11, "body type", physics::BodyType::dynamicBody);
    p.density = number(row, 12, "density");
    p.friction = number(row, 13, "friction");
    p.bounce = number(row, 14, "bounce");
    for (std::size_t i = 0; i < 8; ++i) p.joints[i] = text(row, 15 + i);
    // Button 1 takes columns 23 to 33 and its fill change in 34, button 2 takes 35 to 45, which
    // leaves 46 onwards for the polygon's vertices.
    p.button1 = readButton(row, 23, true);
    p.button2 = readButton(row, 35, false);
    // Cleared for every kind of object, so params used again do not keep an old outline. The list
    // ends at the first cell that is not a number, and an odd count loses its last value: 7
    // numbers give 3 vertices.
    p.polyData.clear();
    if (p.object == "polygon") {
        for (std::size_t c = 46; c <= row.size(); ++c) {
            auto v = numberFormat::parse(row[c - 1]);
            if (!v) break;
            p.polyData.push_back(*v);
        }
        if (p.polyData.size() % 2) p.polyData.pop_back();
    }
}

// Compares with the names from fillKindName. A new kind must go into this list and into that
// switch: left out here it is not found, left out there it is named target.
std::optional<FillKind> fillKindFromName(std::string_view name) {
    for (FillKind k : {FillKind::friendly, FillKind::unfriendly, FillKind::untouchable, FillKind::indestructable,
                       FillKind::target})
        if (name == fillKindName(k)) return k;
    return std::nullopt;
}

std::string_view fillKindName(FillKind fill) {
    switch (fill) {
    case FillKind::friendly: return "friendly";
    case FillKind::unfriendly: return "unfriendly";
    case FillKind::untouchable: return "untouchable";
    case FillKind::indestructable: return "indestructable";
    case FillKind::target: break;
    }
    return "target";
}

// The friendly picture belongs to a level, so level 3 gives lvl3/fill-friendly.jpg. Untouchable
// has none, and the empty path makes paintDrawnShape leave the fill alone and set just the stroke.
std::string fillPicture(FillKind fill, int level) {
    switch (fill) {
    case FillKind::friendly: return "lvl" + std::to_string(level) + "/fill-friendly.jpg";
    case FillKind::unfriendly: return "images/fill-unfriendly.jpg";
    case FillKind::indestructable: return "images/indestructible.jpg";
    case FillKind::target: return "images/target.jpg";
    case FillKind::untouchable: break;
    }
    return {};
}

void paintDrawnShape(DisplayObject& shape, const std::string& picture, bool repeat) {
    if (!picture.empty()) {
        const double tile = appState().textureFillScale;
        platform::FillOptions o;
        o.repeat = repeat;
        // The scale is the tile size as a share of the shape, so the picture keeps its grain on
        // large and small shapes: with a tile of 100, a width of 200 gives 0.5. A size of zero
        // falls back to 1 to avoid the division.
        o.scaleX = shape.width() > 0 ? tile / shape.width() : 1;
        o.scaleY = shape.height() > 0 ? tile / shape.height() : 1;
        if (!shape.setFillImage(picture, platform::Dir::resource, o))
            platform::log::debug("worldObjects: fill picture '" + picture + "' is missing");
    }
    shape.setStroke(black, appState().defaultStroke);
}

std::shared_ptr<DisplayObject> imageOrStandIn(platform::Group* parent, const std::string& path, double w, double h) {
    if (auto img = platform::newImage(parent, path, platform::Dir::resource, w, h)) return img;
    platform::log::debug("worldObjects: image '" + path + "' is missing; an invisible stand-in takes its place");
    auto standIn = platform::newRect(parent, 0, 0, w, h);
    standIn->isVisible = false;
    return standIn;
}

// --- WorldObject ---

std::shared_ptr<WorldObject> WorldObject::make() { return std::make_shared<WorldObject>(Tag{}); }

physics::Vec2 WorldObject::toWorld(double x, double y) { return physics::contentToWorld(x, y); }

void WorldObject::playSfx(std::string_view id, std::optional<double> volume) const {
    if (options.playSfx)
        options.playSfx(id, volume);
    else
        SOUND_CLASS.playSfx(id, volume);
}

void WorldObject::applyUnfriendlyLook() {
    auto shape = body();
    if (!shape) return;
    if (isDrawnShape) {
        paintDrawnShape(*shape, fillPicture(FillKind::unfriendly, options.level), params.object != "platform");
        return;
    }
    shape->setEffect(platform::Effect::exposure);
    shape->exposure = 0.25;
    shape->setTint({1, 1, 0.7f, 1});
    // Exposure swings between 0.25 and 1 in rounds of 1600 ms, and 9999 rounds last about 4.4
    // hours. A pulse already running is cancelled before the new one starts, or two would drive
    // the same value and the older handle would be lost.
    platform::transition::TransitionOptions pulse;
    pulse.time = 1600;
    pulse.easing = platform::easing::continuousLoop;
    pulse.iterations = 9999;
    platform::transition::cancel(unfriendlyTransition);
    unfriendlyTransition = platform::transition::to(shape, {{"exposure", 1}}, pulse);
}

void WorldObject::applyFriendlyLook() {
    auto shape = body();
    if (!shape) return;
    if (isDrawnShape) {
        paintDrawnShape(*shape, fillPicture(FillKind::friendly, options.level), params.object != "platform");
        return;
    }
    shape->setEffect(platform::Effect::none);
    shape->setTint({1, 1, 1, 1});
    platform::transition::cancel(unfriendlyTransition);
    unfriendlyTransition = {};
}

// Swaps between the two contact rules, dropping the earlier listener so that one at most is
// active. The lambdas hold a weak pointer because this object owns the body and the body holds the
// listener; a strong one would close a cycle and neither would be freed.
void WorldObject::setFillListener(bool unfriendly) {
    if (!physicsBody) return;
    if (fillListener) physicsBody->removeCollisionListener(fillListener);
    std::weak_ptr<WorldObject> weak = std::static_pointer_cast<WorldObject>(shared_from_this());
    if (unfriendly)
        fillListener = physicsBody->addCollisionListener([weak](const physics::CollisionEvent& e) {
            if (auto self = weak.lock()) self->onUnfriendlyContact(e);
        });
    else
        fillListener = physicsBody->addCollisionListener([weak](const physics::CollisionEvent& e) {
            if (auto self = weak.lock()) self->onTrackedContact(e);
        });
}

// One explosion per other body: a began contact counts only when the event before it (of any phase)
// was with another body, so a body touching with several fixtures explodes once.
void WorldObject::onUnfriendlyContact(const physics::CollisionEvent& e) {
    const auto& other = e.other;
    // Began contacts with A, A, B, A pass this test at the first, third and fourth. A friendly A
    // that can be destroyed is marked kill by then and does not explode again; an indestructable
    // one does.
    if (e.phase == physics::Phase::began && other != previousOther.lock()) {
        if (auto o = other ? other->object() : nullptr) {
            const ObjectFlags& f = flagsOf(*o);
            if (isFalse(f.isTarget) && isFalse(f.isIndestructable) && f.isFriendly && isFalse(f.kill)) {
                // A shape still inside an in-world queue box has no contact point of its own.
                const physics::Vec2 at = !f.leftBox && !f.isWorld ? other->position() : toWorld(e.x, e.y);
                if (params.onExplode) params.onExplode(at.x, at.y, o);
                if (auto key = flagsOf(*o).myIndex; key && params.killShape) params.killShape(*key);
                flagsFor(*o).kill = true;
            } else if (isTrue(f.isIndestructable) && isFalse(f.kill)) {
                const physics::Vec2 at = toWorld(e.x, e.y);
                if (params.onExplode) params.onExplode(at.x, at.y, o);
            }
        }
    }
    // Stored for every phase, so a body that leaves and comes back with no other contact between
    // counts as the same visit. The pointer is weak and does not keep a removed body alive.
    previousOther = other;
}

// Keeps one record per contact, not per body: with two fixtures touching there are two records,
// each ended event erases one, and the body counts as touching until both are gone.
void WorldObject::onTrackedContact(const physics::CollisionEvent& e) {
    auto o = e.other ? e.other->object() : nullptr;
    if (!o) return;
    const ObjectFlags& f = flagsOf(*o);
    if (!isFalse(f.isTarget) || !isFalse(f.isIndestructable)) return;
    if (e.phase == physics::Phase::began) {
        const physics::Vec2 at = toWorld(e.x, e.y);
        touchingObjects.push_back({f.myIndex, e.other, o, at.x, at.y});
    } else if (e.phase == physics::Phase::ended) {
        auto it = std::find_if(touchingObjects.begin(), touchingObjects.end(),
                               [&](const TouchingRecord& r) { return r.body.lock() == e.other; });
        if (it != touchingObjects.end()) touchingObjects.erase(it);
    }
}

void WorldObject::onTouch(const platform::TouchEvent& e) {
    auto shape = body();
    if (!shape || !physicsBody || physicsBody->isRemoved()) return;
    const Point p = contentToLocal({e.x, e.y});
    if (e.phase == platform::TouchPhase::began) {
        // A finger already holding the body is ignored, which keeps numTouches equal to the number
        // of entries in touchJoint.
        if (touchJoint.count(e.id)) return;
        multitouch::setFocus(shape, e.id);
        ++numTouches;
        Grip grip;
        grip.joint = touchGrip::grip(physicsBody, {p.x, p.y});
        if (params.showJoints) grip.marker = touchGrip::marker(*this, p);
        touchJoint[e.id] = grip;
        flagsFor(*this).isTouched = true;
        if (params.isTouched) params.isTouched(true);
    } else if (e.phase == platform::TouchPhase::moved) {
        auto it = touchJoint.find(e.id);
        if (!e.isFocused || it == touchJoint.end()) return;
        touchGrip::move(it->second.joint.get(), {p.x, p.y}, it->second.marker.lock().get(), p);
    } else if (e.phase == platform::TouchPhase::ended || e.phase == platform::TouchPhase::cancelled) {
        auto it = touchJoint.find(e.id);
        if (it == touchJoint.end()) return;
        numTouches = std::max(0, numTouches - 1);
        if (it->second.joint) it->second.joint->remove();
        if (auto marker = it->second.marker.lock()) marker->removeSelf();
        touchJoint.erase(it);
        if (e.isFocused) multitouch::releaseFocus(e.id);
        // With two fingers down, lifting one brings the count from 2 to 1 and the other is gripped
        // afresh below; lifting the last gives 0, clears the flag and reports an empty value, not
        // false, to params.isTouched.
        if (numTouches == 0) {
            flagsFor(*this).isTouched = false;
            if (params.isTouched) params.isTouched(std::nullopt);
            return;
        }
        // Each remaining finger grips the body afresh where its joint pulls.
        for (auto& [id, grip] : touchJoint)
            if (grip.joint) grip.joint = touchGrip::regrip(physicsBody, *grip.joint);
    }
}

// Holds the body at a point by a small kinematic body, which forces do not move, so the object can
// turn about it while the friction joint brakes the turn. Does nothing once the object is torn
// down, since onRemove has by then dealt with the nails.
void WorldObject::addNail(double x, double y) {
    if (tornDown || !physicsBody || physicsBody->isRemoved()) return;
    const std::string frame = "nail" + std::to_string(randomInt(1, 3));
    std::shared_ptr<DisplayObject> image;
    if (params.gameSheet && params.gameSheetData)
        if (auto idx = params.gameSheetData(frame)) image = platform::newFrameImage(this, params.gameSheet, *idx);
    if (!image) image = imageOrStandIn(this, "images/" + frame + ".png", 16, 16);
    image->x = x;
    image->y = y;
    ObjectNail nail;
    nail.image = image;
    physics::FixtureDef circle;
    circle.density = 1;
    circle.radius = 8;
    nail.body = physics::addBody(image, physics::BodyType::kinematicBody, {circle});
    nail.nailJoint = physics::newPivot(nail.body, physicsBody, x, y);
    nail.nailFrictionJoint = physics::newFriction(nail.body, physicsBody, x, y);
    if (nail.nailFrictionJoint) nail.nailFrictionJoint->setMaxTorque(appState().jointFriction);
    nails.push_back(std::move(nail));
    playSfx("special-nail");
}

void WorldObject::removeListener() {
    if (auto shape = body()) multitouch::remove(shape);
}

void WorldObject::alignEmitter() { lightning::align(*this); }

// Both joints go before the pin's body they hang on, and the image goes last, since the body was
// made from it.
void WorldObject::removePin(Pin& pin) {
    platform::transition::cancel(pin.t1);
    if (pin.frictionJoint) pin.frictionJoint->remove();
    if (pin.pivotJoint) pin.pivotJoint->remove();
    if (pin.body) pin.body->remove();
    if (auto img = pin.image.lock()) img->removeSelf();
}

void WorldObject::removeNail(ObjectNail& nail) {
    if (nail.nailFrictionJoint) nail.nailFrictionJoint->remove();
    if (nail.nailJoint) nail.nailJoint->remove();
    if (nail.body) nail.body->remove();
    if (auto img = nail.image.lock()) img->removeSelf();
}

// tornDown is set before anything else, so a second call, even one made while this one runs,
// returns at once. An object whose build failed has no shape and stops after its transitions and
// the zone watch.
void WorldObject::onRemove() {
    if (tornDown) return;
    tornDown = true;
    auto shape = body();
    for (auto h : {t1, t3, t3target, unfriendlyTransition}) platform::transition::cancel(h);
    targetZones::tearDown(*this);
    if (!shape) return;

    lightning::remove(*this);
    if (physicsBody) {
        if (fillListener) physicsBody->removeCollisionListener(fillListener);
        if (specialListener) physicsBody->removeCollisionListener(specialListener);
    }
    fillListener = specialListener = 0;
    impactSounds::remove(*this);

    if (button1) objectButtons::tearDown(*button1);
    if (button2) objectButtons::tearDown(*button2);

    // The type is read while the body still exists. create adds touch handling to dynamic bodies
    // alone, so fingers still down are let go and the touch listener is removed just in that case.
    const bool dynamic = physicsBody && physicsBody->type() == physics::BodyType::dynamicBody;
    if (dynamic) {
        for (auto& [id, grip] : touchJoint) {
            multitouch::releaseFocus(id);
            if (grip.joint) grip.joint->remove();
            if (auto marker = grip.marker.lock()) marker->removeSelf();
        }
        touchJoint.clear();
        numTouches = 0;
    }
    for (auto& pin : pins)
        if (pin) removePin(*pin);
    for (auto& nail : nails) removeNail(nail);
    nails.clear();
    if (dynamic) multitouch::remove(shape);
    if (physicsBody) physicsBody->remove();
    shape->removeSelf();
}

// --- building ---

namespace {

// The display object of a drawn shape with its body, or null (logged) when the row's shape is unusable.
std::shared_ptr<DisplayObject> makeDrawnShape(WorldObject& obj, const std::string& picture) {
    const auto& p = obj.params;
    const double stroke = appState().defaultStroke;
    std::shared_ptr<DisplayObject> shape;
    std::vector<physics::FixtureDef> fixtures;
    bool repeat = true;
    if (p.object == "platform") {
        shape = platform::newRect(&obj, p.x, p.y, p.width, p.height);
        fixtures.push_back(material(physics::FixtureDef::box(p.width, p.height), p));
        repeat = false;
    } else if (p.object == "circle") {
        // Here width is a radius. With width 40 and a stroke of 4 the circle is drawn at radius 38
        // while the fixture gets the full 40, which leaves 2 units, half the stroke, for the
        // outline.
        shape = platform::newCircle(&obj, p.x, p.y, p.width - stroke / 2);
        physics::FixtureDef f;
        f.radius = p.width;
        fixtures.push_back(material(f, p));
    } else if (p.object == "rectangle") {
        // Shape and fixture are both made with the stroke included: 100 wide with a stroke of 4
        // gives 104. The shape goes back to 100 after addBody, so only the body stays larger.
        shape = platform::newRect(&obj, p.x, p.y, p.width + stroke, p.height + stroke);
        fixtures.push_back(material(physics::FixtureDef::box(p.width + stroke, p.height + stroke), p));
    } else { // polygon
        if (p.polyData.size() < 6) {
            platform::log::debug("worldObjects: row " + std::to_string(p.index) + ": a polygon needs three vertices");
            return nullptr;
        }
        std::vector<Point> vertices;
        for (std::size_t i = 0; i + 1 < p.polyData.size(); i += 2) vertices.push_back({p.polyData[i], p.polyData[i + 1]});
        auto poly = platform::newPolygon(&obj, p.x, p.y, vertices);
        shape = poly;
        // The fixture needs points around the shape's centre. For corners (0,0), (100,0),
        // (100,50), (0,50) maxX is 100, minY is 0 and the size is 100 by 50, so (0,0) becomes
        // (-50,-25) and (100,50) becomes (50,25). The start values need a vertex with x of at
        // least 0 and one with y of at most 960.
        double maxX = 0, minY = 960;
        for (const auto& v : vertices) {
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
        }
        const double w = poly->width(), h = poly->height();
        std::vector<double> centred;
        for (const auto& v : vertices) {
            centred.push_back(v.x - maxX + w / 2);
            centred.push_back(v.y - minY - h / 2);
        }
        // triangulate::go cuts nothing from three vertices, so a triangle is used directly as the
        // one fixture.
        if (vertices.size() == 3) {
            physics::FixtureDef f;
            f.shape = centred;
            fixtures.push_back(material(f, p));
        } else {
            for (const auto& t : triangulate::go(centred).triangles) {
                physics::FixtureDef f;
                f.shape.assign(t.shape.begin(), t.shape.end());
                fixtures.push_back(material(f, p));
            }
            if (fixtures.empty()) {
                // Counter-clockwise vertices cut into nothing; the physics layer cuts the outline itself.
                platform::log::debug("worldObjects: row " + std::to_string(p.index) +
                                     ": polygon does not run clockwise; its outline is used as one piece");
                physics::FixtureDef f;
                f.shape = centred;
                fixtures.push_back(material(f, p));
            }
        }
    }
    shape->rotation = p.rotation;
    obj.bodyObject = shape;
    obj.physicsBody = physics::addBody(shape, obj.params.bodytype, fixtures);
    if (p.object == "rectangle") {
        shape->setWidth(p.width);  // the body keeps the size with the stroke
        shape->setHeight(p.height);
    }
    if (p.fill == FillKind::untouchable)
        shape->setFillColor({0.6f, 0.6f, 0.6f, 1});  // a sprite kind; a drawn one shows plain grey
    // Painted after the resize above, because the picture's scale comes from the shape's current
    // width and height.
    paintDrawnShape(*shape, picture, repeat);
    return shape;
}

// Frame and physics shape are looked up before the sprite is made, so a row that fails there has
// put nothing in the group. Each null return leaves bodyObject and physicsBody unset.
std::shared_ptr<DisplayObject> makeSprite(WorldObject& obj) {
    const auto& p = obj.params;
    const std::string row = "worldObjects: row " + std::to_string(p.index) + ": ";
    std::optional<int> frame;
    if (p.objectSheet && p.objectSheetData) frame = p.objectSheetData(p.object);
    if (!frame) {
        platform::log::debug(row + "the object sheet has no sprite '" + p.object + "'; the object is left out");
        return nullptr;
    }
    auto fixtures = fixturesOf(p.physicsData.get(), p.object);
    if (!fixtures) {
        platform::log::debug(row + "no physics shape for '" + p.object + "'; the object is left out");
        return nullptr;
    }
    auto sprite = platform::newFrameImage(&obj, p.objectSheet, *frame);
    if (!sprite) {
        platform::log::debug(row + "sprite '" + p.object + "' cannot be drawn; the object is left out");
        return nullptr;
    }
    sprite->x = p.x;
    sprite->y = p.y;
    sprite->rotation = p.rotation;
    obj.bodyObject = sprite;
    obj.physicsBody = physics::addBody(sprite, obj.params.bodytype, *fixtures);
    if (p.fill == FillKind::unfriendly)
        obj.applyUnfriendlyLook();
    else if (p.fill == FillKind::untouchable)
        sprite->setEffect(platform::Effect::grayscale);
    masking::applyMask(p.object, *sprite);
    return sprite;
}

// Each k in `present` runs from 1 to 4 and has passed create's parse test, so x and y are used
// unchecked. Pin 3 reads joints[4] and joints[5], which readRow takes from columns 19 and 20, and
// is stored as pins[2].
void makePins(WorldObject& obj, const std::vector<int>& present) {
    for (int k : present) {
        const auto x = numberFormat::parse(obj.params.joints[2 * (k - 1)]);
        const auto y = numberFormat::parse(obj.params.joints[2 * (k - 1) + 1]);
        Pin pin;
        pin.number = k;
        pin.origX = *x;
        pin.origY = *y;
        auto image = imageOrStandIn(&obj, "lvl" + std::to_string(obj.options.level) + "/joint.png", 32, 32);
        image->x = *x;
        image->y = *y;
        pin.image = image;
        physics::FixtureDef circle;
        circle.density = 1;
        circle.radius = 8;
        pin.body = physics::addBody(image, physics::BodyType::kinematicBody, {circle});
        pin.pivotJoint = physics::newPivot(pin.body, obj.physicsBody, *x, *y);
        pin.frictionJoint = physics::newFriction(pin.body, obj.physicsBody, *x, *y);
        if (pin.frictionJoint) pin.frictionJoint->setMaxTorque(appState().jointFriction);
        obj.pins[k - 1] = std::move(pin);
    }
}

} // namespace

std::shared_ptr<WorldObject> create(const WorldObjectParams& params, const WorldObjectOptions& options) {
    auto obj = WorldObject::make();
    obj->params = params;
    obj->options = options;
    flagsFor(*obj).isTouched = false;
    if (auto holder = options.parent.lock()) holder->insert(obj);
    obj->options.parent.reset();
    auto& p = obj->params;

    // Pins that exist, and the kinematic rule for two or more.
    std::vector<int> pins;
    for (int k = 1; k <= 4; ++k) {
        const std::string& xs = p.joints[2 * (k - 1)];
        if (xs.empty()) continue;
        if (!numberFormat::parse(xs) || !numberFormat::parse(p.joints[2 * (k - 1) + 1])) {
            platform::log::debug("worldObjects: row " + std::to_string(p.index) + ": pin " + std::to_string(k) +
                                 " has no usable position; it is left out");
            continue;
        }
        pins.push_back(k);
    }
    // Two pins hold the object in place. This must come before the shape is built, because both
    // builders take the body type from these params; it also rules out dragging and impact sounds,
    // which ask for a dynamic body.
    if (pins.size() >= 2) p.bodytype = physics::BodyType::kinematicBody;

    obj->isDrawnShape = isDrawnKind(p.object);
    auto shape = obj->isDrawnShape ? makeDrawnShape(*obj, fillPicture(p.fill, options.level)) : makeSprite(*obj);
    // A failed build gives back the group without a body instead of null, and the group stays in
    // its parent. Callers must test physicsBody before they use it.
    if (!shape || !obj->physicsBody) {
        if (shape) shape->removeSelf();
        obj->physicsBody.reset();
        obj->bodyObject.reset();
        return obj;
    }
    shape->name = "worldObject " + std::to_string(p.index);

    // Flags.
    obj->physicsBody->setSleepingAllowed(false);
    // These flags sit on the shape, not on the group, because contact handlers reach an object
    // through its body's object(). isTouched is the exception and is kept on the group.
    ObjectFlags& flags = flagsFor(*shape);
    flags.kill = false;
    flags.isFriendly = p.fill == FillKind::friendly || p.fill == FillKind::untouchable || p.fill == FillKind::indestructable;
    flags.isIndestructable = p.fill == FillKind::indestructable;
    flags.myIndex = p.index;
    flags.myID = MyID{p.id};
    flags.isTarget = p.fill == FillKind::target;
    if (p.fill == FillKind::target) targetZones::makeCheckMark(*obj);

    makePins(*obj, pins);

    // Draggable: dynamic, no pin but pin 1, not untouchable.
    const bool onlyPin1 = std::all_of(pins.begin(), pins.end(), [](int k) { return k == 1; });
    // onlyPin1 also holds for an empty list, so an object without pins can be dragged. One held by
    // pin 3 alone can still turn about it but takes no touches.
    if (p.bodytype == physics::BodyType::dynamicBody && onlyPin1 && p.fill != FillKind::untouchable) {
        obj->draggable = true;
        std::weak_ptr<WorldObject> weak = obj;
        multitouch::add(shape, [weak](const platform::TouchEvent& e) {
            if (auto self = weak.lock()) self->onTouch(e);
            return true;
        });
    }

    // Built before the contact rules below, which look at button1 to decide whether contacts are
    // tracked.
    if (p.button1.style > 0) objectButtons::build(*obj, 1);
    if (p.button2.style > 0) objectButtons::build(*obj, 2);

    if (p.bodytype == physics::BodyType::dynamicBody && p.fill != FillKind::unfriendly) impactSounds::install(*obj);

    // The first rule that fits wins, so an unfriendly object, or a friendly one with a
    // fill-changing button, gets no special flags even when its name is in specialItemsData.
    if (p.fill == FillKind::unfriendly) {
        obj->setFillListener(true);
        lightning::make(*obj);
    } else if (p.fill == FillKind::friendly && obj->button1 && p.button1.changefill == "true") {
        obj->setFillListener(false);
    } else if (const auto* special = specialItemsData::find(p.object)) {
        flags.isSpecial = true;
        flags.whichSpecial = special->whichSpecial;
        flags.isShape = special->isShape;
        // The unicorn has its own listener, cactus and gumwad share one, and any other special
        // gets an empty one and so no collision listener here.
        const auto& listener = special->whichSpecial == "unicorn" ? options.unicornListener
                               : (special->whichSpecial == "cactus" || special->whichSpecial == "gumwad")
                                   ? options.cactusListener
                                   : gameTblClass::SpecialListener{};
        if (listener) {
            std::weak_ptr<DisplayObject> self = shape;
            obj->specialListener = obj->physicsBody->addCollisionListener(
                [self, listener](const physics::CollisionEvent& e) {
                    if (auto s = self.lock()) listener(s, e);
                });
        }
    }

    // The row type from column 1 decides the counting, while the fill from column 5 decided the
    // check mark above. A row can have either without the other.
    if (p.isTarget == "target") targetZones::install(*obj);

    obj->type = "world";
    // Once this is set, onUnfriendlyContact places the explosion at the contact point rather than
    // at the body's position, whatever leftBox says.
    flags.isWorld = true;
    return obj;
}

void cleanUp() {}

} // namespace modules::worldObjects
