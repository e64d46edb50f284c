/*
 * Implements the display tree: placing objects, changing parents, removal, touch listeners and hit
 * testing. Each object stores only its placement in its parent; transforms and group bounds are
 * worked out on demand by walking the tree, so nothing needs invalidating after a change. Parents
 * own children through shared pointers, while a child's parent pointer is raw and must be cleared
 * whenever it leaves a list. Removal is final: a removed object cannot be inserted again. The
 * stage and its three layers are built on first use and persist, and hit tests start from them
 * unless given another root.
 */
#include "platform/display/displayObject.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "platform/display/images.h"
#include "platform/log.h"

namespace platform {
namespace {

Point& anchorDefault() {
    static Point p{0.5, 0.5};
    return p;
}

ListenerId nextListenerId() {
    // Numbering is shared by all objects and starts at 1, so 0 is never a listener's id.
    static ListenerId next = 0;
    return ++next;
}

// An affine map turns a box into a parallelogram whose extremes are at its corners, so four points
// suffice. The upright result can be larger than the shape: a 2 x 2 box turned by 45 degrees gives
// about 2.83 x 2.83.
Bounds boundsOfCorners(const Affine& m, const Bounds& b) {
    Point corners[4] = {m.apply({b.xMin, b.yMin}), m.apply({b.xMax, b.yMin}), m.apply({b.xMin, b.yMax}),
                        m.apply({b.xMax, b.yMax})};
    Bounds out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& p : corners) {
        out.xMin = std::min(out.xMin, p.x);
        out.yMin = std::min(out.yMin, p.y);
        out.xMax = std::max(out.xMax, p.x);
        out.yMax = std::max(out.yMax, p.y);
    }
    return out;
}

void unite(Bounds& acc, bool& any, const Bounds& b) {
    // The first box is copied rather than merged, so the starting value of acc cannot stretch the
    // result.
    if (!any) {
        acc = b;
        any = true;
        return;
    }
    acc.xMin = std::min(acc.xMin, b.xMin);
    acc.yMin = std::min(acc.yMin, b.yMin);
    acc.xMax = std::max(acc.xMax, b.xMax);
    acc.yMax = std::max(acc.yMax, b.yMax);
}

} // namespace

// ---- Affine ----

Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine Affine::inverse() const {
    double det = a * d - b * c;
    // A zero scale on either axis makes the determinant zero. The zero map then sends every point
    // to (0, 0) instead of dividing by zero.
    if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, 0, 0};
    Affine r{d / det, -b / det, -c / det, a / det, 0, 0};
    // The inverse undoes the move with the already inverted linear part: scale 2 with tx 10 gives
    // a = 0.5 and tx = -5, so 10 maps back to 0.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine Affine::transform(double x, double y, double rotationDeg, double sx, double sy) {
    double rad = rotationDeg * std::numbers::pi / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    // Scales first, then turns, then moves. At 90 degrees the point (1, 0) goes to (0, 1), which
    // is clockwise with y pointing down.
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
}

// ---- DisplayObject ----

DisplayObject::DisplayObject() : anchorX(anchorDefault().x), anchorY(anchorDefault().y) {
    static std::uint64_t nextId = 0;
    id_ = ++nextId;
}
DisplayObject::~DisplayObject() = default;

void DisplayObject::removeSelf() {
    if (removed_) return;
    Group* root = &display::stage();
    if (this == root || this == &display::scenesLayer() || this == &display::appLayer() ||
        this == &display::nativeLayer()) {
        log::debug("display: the stage and its layers cannot be removed");
        return;
    }
    // The parent's list may hold the last owner, so without this reference detaching could destroy
    // the object in the middle of the call.
    std::shared_ptr<DisplayObject> keep = shared_from_this();
    if (parent_) parent_->detach(this);
    std::vector<DisplayObject*> order;
    // The whole subtree is marked before any hook runs. A hook that calls removeSelf on a member
    // then returns early, and insert refuses removed objects, so the child lists stay intact and
    // the raw pointers in order stay valid.
    markRemoved(order);
    std::exception_ptr failure;
    for (DisplayObject* o : order) {
        // Taken out first so that the list being walked cannot change under a hook; a hook added
        // from here on runs at once, because the object is already marked.
        auto hooks = std::move(o->removeHooks_);
        o->removeHooks_.clear();
        for (auto& hook : hooks) {
            try {
                if (hook) hook();
            } catch (...) {
                // One failing hook must not stop the others or the clean-up below; the first
                // exception is kept and thrown again at the end.
                if (!failure) failure = std::current_exception();
            }
        }
    }
    // Children first: a group's list goes last, so nothing is destroyed while it is still listed.
    for (DisplayObject* o : order) {
        o->touchListeners_.clear();
        if (o->kind() == DisplayKind::group) {
            auto* g = static_cast<Group*>(o);
            for (auto& c : g->children_) c->parent_ = nullptr;
            g->children_.clear();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

// Appends in post-order: a group A holding b and c yields b, c, A. Both loops in removeSelf rely
// on this.
void DisplayObject::markRemoved(std::vector<DisplayObject*>& order) {
    removed_ = true;
    if (kind() == DisplayKind::group) {
        for (auto& c : static_cast<Group*>(this)->children_) c->markRemoved(order);
    }
    order.push_back(this);
}

void DisplayObject::toFront() {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [this](auto& c) { return c.get() == this; });
    // Moves one element to the end and keeps the order of the rest: b in [a, b, c, d] gives [a, c,
    // d, b].
    if (it != v.end()) std::rotate(it, it + 1, v.end());
}

void DisplayObject::toBack() {
    if (!parent_) return;
    auto& v = parent_->children_;
    auto it = std::find_if(v.begin(), v.end(), [this](auto& c) { return c.get() == this; });
    // The mirror case: c in [a, b, c, d] gives [c, a, b, d].
    if (it != v.end()) std::rotate(v.begin(), it, it + 1);
}

Affine DisplayObject::localTransform() const {
    Affine m = Affine::transform(x, y, rotation, xScale, yScale);
    if (kind() == DisplayKind::group) {
        Point off = static_cast<const Group*>(this)->childOffset();
        // Multiplied on the right, so children are shifted before the group's scale and rotation,
        // and the group turns about its anchor.
        if (off.x != 0 || off.y != 0) m = m * Affine::translate(off.x, off.y);
    }
    return m;
}

Affine DisplayObject::contentTransform() const {
    Affine m = localTransform();
    // Each ancestor's map goes on the left because it applies after the inner ones. For a tree not
    // attached to the stage the walk ends at its topmost group, and the result is relative to
    // that.
    for (const Group* p = parent_; p; p = p->parent_) m = p->localTransform() * m;
    return m;
}

Point DisplayObject::localToContent(Point local) const { return contentTransform().apply(local); }
Point DisplayObject::contentToLocal(Point content) const { return contentTransform().inverse().apply(content); }

Bounds DisplayObject::localBounds() const {
    double w = width(), h = height();
    // The anchor is the local origin: width 100 spans -50 to 50 with anchor 0.5, and 0 to 100 with
    // anchor 0.
    return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

Bounds DisplayObject::contentBounds() const {
    if (kind() == DisplayKind::group) {
        const auto* g = static_cast<const Group*>(this);
        // An empty group has no extent, so it is reported as a single point at its own origin.
        if (g->children_.empty()) {
            Point p = localToContent({0, 0});
            return {p.x, p.y, p.x, p.y};
        }
        Affine m = contentTransform();
        return boundsOfCorners(m, g->localBounds());
    }
    return boundsOfCorners(contentTransform(), localBounds());
}

void DisplayObject::setFillColor(Color c) {
    fill_.kind = Fill::Kind::color;
    fill_.color = c;
}

bool DisplayObject::setFillImage(const std::string& path, Dir dir, FillOptions options) {
    // Loading comes before any change, which is what leaves the old fill whole on failure.
    auto info = display::images::load(path, dir);
    if (!info) return false;
    fill_.kind = Fill::Kind::image;
    fill_.imageKey = info->key;
    fill_.options = options;
    return true;
}

bool DisplayObject::setMask(const std::string& path, Dir dir) {
    auto info = display::images::load(path, dir);
    if (!info) return false;
    maskKey_ = info->key;
    return true;
}

ListenerId DisplayObject::addTouchListener(std::function<bool(const TouchEvent&)> listener) {
    ListenerId id = nextListenerId();
    touchListeners_.push_back({id, std::make_shared<std::function<bool(const TouchEvent&)>>(std::move(listener))});
    return id;
}

void DisplayObject::removeTouchListener(ListenerId id) {
    std::erase_if(touchListeners_, [id](const TouchListener& l) { return l.id == id; });
}

bool DisplayObject::dispatchTouch(const TouchEvent& event) {
    if (touchListeners_.empty()) return false;
    // A listener may remove this object and drop its last owner; this reference keeps it valid
    // until the loop ends.
    std::shared_ptr<DisplayObject> keep = shared_from_this();
    std::vector<ListenerId> ids;
    ids.reserve(touchListeners_.size());
    // Ids are copied because listeners may add or remove entries while running, which would
    // invalidate iterators. Each id is looked up again just before its call.
    for (auto& l : touchListeners_) ids.push_back(l.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(touchListeners_.begin(), touchListeners_.end(),
                               [id](const TouchListener& l) { return l.id == id; });
        if (it == touchListeners_.end()) continue; // removed meanwhile
        // Sharing the function keeps it alive while it runs, even if it removes its own listener.
        auto fn = it->fn;
        if (*fn && (*fn)(event)) return true;
    }
    return false;
}

void DisplayObject::addRemoveHook(std::function<void()> hook) {
    if (!hook) return;
    if (removed_) {
        hook(); // already gone: clean up at once
        return;
    }
    removeHooks_.push_back(std::move(hook));
}

// Size goes through the virtual setters, so a circle's width changes its radius. A known name
// returns true even where the setter does nothing, as for a group's width. Keep the names in step
// with getNumber.
bool DisplayObject::setNumber(std::string_view prop, double v) {
    if (prop == "x") x = v;
    else if (prop == "y") y = v;
    else if (prop == "rotation") rotation = v;
    else if (prop == "xScale") xScale = v;
    else if (prop == "yScale") yScale = v;
    else if (prop == "alpha") alpha = v;
    else if (prop == "anchorX") anchorX = v;
    else if (prop == "anchorY") anchorY = v;
    else if (prop == "width") setWidth(v);
    else if (prop == "height") setHeight(v);
    else if (prop == "exposure") exposure = v;
    else if (prop == "maskScaleX") maskScaleX = v;
    else if (prop == "maskScaleY") maskScaleY = v;
    else if (prop == "maskX") maskX = v;
    else if (prop == "maskY") maskY = v;
    else if (prop == "strokeWidth") strokeWidth_ = v;
    else return false;
    return true;
}

std::optional<double> DisplayObject::getNumber(std::string_view prop) const {
    if (prop == "x") return x;
    if (prop == "y") return y;
    if (prop == "rotation") return rotation;
    if (prop == "xScale") return xScale;
    if (prop == "yScale") return yScale;
    if (prop == "alpha") return alpha;
    if (prop == "anchorX") return anchorX;
    if (prop == "anchorY") return anchorY;
    if (prop == "width") return width();
    if (prop == "height") return height();
    if (prop == "exposure") return exposure;
    if (prop == "maskScaleX") return maskScaleX;
    if (prop == "maskScaleY") return maskScaleY;
    if (prop == "maskX") return maskX;
    if (prop == "maskY") return maskY;
    if (prop == "strokeWidth") return strokeWidth_;
    return std::nullopt;
}

bool DisplayObject::containsLocal(Point p) const {
    Bounds b = localBounds();
    // Edges count as inside, so neighbouring objects that share an edge both contain a point on
    // it.
    return p.x >= b.xMin && p.x <= b.xMax && p.y >= b.yMin && p.y <= b.yMax;
}

bool DisplayObject::containsContentPoint(Point content) const {
    return hitsLocal(contentToLocal(content));
}

bool DisplayObject::hitsLocal(Point local) const {
    // The geometry test runs first, so the mask is sampled only for points inside the object; half
    // coverage or more counts as a hit.
    return containsLocal(local) && (maskKey_.empty() || maskCoverage(local) >= 0.5);
}

double DisplayObject::maskCoverage(Point local) const {
    if (maskKey_.empty()) return 1;
    auto info = display::images::info(maskKey_);
    // Without image information the mask is treated as absent and the object stays fully hittable.
    if (!info) return 1;
    Bounds b = localBounds();
    double cx = (b.xMin + b.xMax) / 2 + maskX, cy = (b.yMin + b.yMax) / 2 + maskY;
    double mw = info->width / info->pixelScale * maskScaleX;
    double mh = info->height / info->pixelScale * maskScaleY;
    if (mw == 0 || mh == 0) return 0;
    // Turns the offset from the mask's centre into 0..1 across the image. A 200-pixel-wide mask at
    // pixel scale 2 and maskScaleX 1 is 100 units wide, so a point 25 right of centre gives u =
    // 0.75.
    double u = (local.x - cx) / mw + 0.5, v = (local.y - cy) / mh + 0.5;
    return display::images::maskValue(maskKey_, u, v);
}

// ---- Group ----

std::shared_ptr<Group> Group::create() { return std::shared_ptr<Group>(new Group()); }

void Group::insert(const std::shared_ptr<DisplayObject>& child) { insert(numChildren(), child); }

void Group::insert(int index, const std::shared_ptr<DisplayObject>& child) {
    if (!child) return;
    if (child->removed_ || removed_) {
        log::debug("display: insert of a removed object ignored");
        return;
    }
    // The walk starts at this group, so it also catches self-insertion. A cycle would make the
    // parent walks and recursive bounds endless.
    for (const DisplayObject* p = this; p; p = p->parent_) {
        if (p == child.get()) {
            log::debug("display: a group cannot hold itself or an ancestor");
            return;
        }
    }
    // The argument may refer to the very slot in the old parent's list that detach erases, so a
    // separate owner is needed before that.
    std::shared_ptr<DisplayObject> keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped after detaching, since a move within the same group shortens the list first:
    // inserting a at 3 in [a, b, c] becomes index 2 and gives [b, c, a].
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    keep->parent_ = this;
}

void Group::remove(const std::shared_ptr<DisplayObject>& child) {
    if (child && child->parent_ == this) child->removeSelf();
}

std::shared_ptr<DisplayObject> Group::child(int i) const {
    if (i < 0 || i >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(i)];
}

int Group::indexOf(const DisplayObject* c) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == c) return static_cast<int>(i);
    return -1;
}

void Group::detach(DisplayObject* c) {
    auto it = std::find_if(children_.begin(), children_.end(), [c](auto& p) { return p.get() == c; });
    if (it == children_.end()) return;
    // Cleared before the erase, which may destroy the object.
    c->parent_ = nullptr;
    children_.erase(it);
}

Bounds Group::localBounds() const {
    Bounds acc;
    bool any = false;
    for (auto& c : children_) {
        // Each child's box is mapped into this frame before merging, and nested groups recurse.
        // Nothing is cached, so repeated calls on deep trees cost a full walk each; clip is not
        // taken into account.
        unite(acc, any, boundsOfCorners(c->localTransform(), c->localBounds()));
    }
    return acc;
}

// Children kept alive elsewhere (an emitter held by the particle kit) must not point at a dead group.
Group::~Group() {
    for (auto& c : children_) c->parent_ = nullptr;
}

double Group::width() const { return localBounds().width(); }
double Group::height() const { return localBounds().height(); }

Point Group::childOffset() const {
    if (!anchorChildren || children_.empty()) return {0, 0};
    Bounds b = localBounds();
    // Brings the anchor point of the children's box to the origin: children spanning 10 to 110
    // with anchorX 0.5 give -(10 + 50) = -60, so they then span -50 to 50.
    return {-(b.xMin + anchorX * b.width()), -(b.yMin + anchorY * b.height())};
}

namespace display {

Group& stage() {
    static std::shared_ptr<Group> root = [] {
        auto r = Group::create();
        r->name = "stage";
        // The accessors below find the layers by position and cast them to Group, so this order
        // must match their indices and must not change later.
        for (const char* n : {"scenes", "app", "native"}) {
            auto layer = Group::create();
            layer->name = n;
            r->insert(layer);
        }
        return r;
    }();
    return *root;
}

Group& scenesLayer() { return static_cast<Group&>(*stage().children()[0]); }
Group& appLayer() { return static_cast<Group&>(*stage().children()[1]); }
Group& nativeLayer() { return static_cast<Group&>(*stage().children()[2]); }

void setDefaultAnchor(double ax, double ay) { anchorDefault() = {ax, ay}; }
Point defaultAnchor() { return anchorDefault(); }

void resetStage() {
    // The count is read again on each pass because removal hooks may themselves remove or add
    // objects. The front-most child goes first.
    for (Group* layer : {&scenesLayer(), &appLayer(), &nativeLayer()}) {
        while (layer->numChildren() > 0) layer->child(layer->numChildren() - 1)->removeSelf();
    }
    anchorDefault() = {0.5, 0.5};
}

namespace {
void collectHits(const Group& g, const Affine& parentM, Point p, std::vector<std::shared_ptr<DisplayObject>>& out) {
    const auto& kids = g.children();
    // Children are stored back to front, so walking backwards yields the front-most hit first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        const auto& c = *it;
        bool shown = c->isVisible && c->alpha > 0;
        // For a group this skips the whole subtree. A hidden but hit-testable group is entered,
        // yet its children must still pass this test themselves.
        if (!shown && !c->isHitTestable) continue;
        Affine m = parentM * c->localTransform();
        if (c->kind() == DisplayKind::group) {
            const auto& g = static_cast<const Group&>(*c);
            if (g.clip) {
                // The clip is in the children's frame, and m already includes the group's child
                // offset, so its inverse gives the matching point. Failing here skips all
                // descendants, which is how nested clips intersect.
                const Point local = m.inverse().apply(p);
                const Bounds& k = *g.clip;
                if (local.x < k.xMin || local.x > k.xMax || local.y < k.yMin || local.y > k.yMax) continue;
            }
            collectHits(g, m, p, out);
        } else if (c->hitsLocal(m.inverse().apply(p))) {
            out.push_back(c);
        }
    }
}
} // namespace

std::vector<std::shared_ptr<DisplayObject>> hitTest(Group& root, Point content) {
    std::vector<std::shared_ptr<DisplayObject>> out;
    // The root's full transform lets a search of any subtree take a point in content coordinates.
    // Only its descendants are tested, so the root's own visibility and clip play no part.
    collectHits(root, root.contentTransform(), content, out);
    return out;
}

std::vector<std::shared_ptr<DisplayObject>> hitTest(Point content) { return hitTest(stage(), content); }

} // namespace display
} // namespace platform
