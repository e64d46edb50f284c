// Shapes, texts, images, sprites, sheets and their factories.
#include <algorithm>
#include <cmath>

#include "platform/display/displayObject.h"
#include "platform/display/images.h"
#include "platform/display/text.h"
#include "platform/log.h"

namespace platform {
namespace {

// Position is set before the insert, so the object joins its parent already in place. A null
// parent means the app layer. The pointer comes back with its concrete type, so the factories can
// return it directly.
template <class T> std::shared_ptr<T> place(Group* parent, std::shared_ptr<T> obj, double x, double y) {
    obj->x = x;
    obj->y = y;
    (parent ? *parent : display::appLayer()).insert(obj);
    return obj;
}

// Twice the signed area of triangle o, a, b; the sign tells which way the path turns at a. For
// (0,0), (1,0), (0,1) it is +1, and with the last two swapped -1.
double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Compares p with the three edges in turn: it is outside only when the signs are mixed. Zeros
// count for neither side, so a point on an edge or corner is inside, and the triangle may wind
// either way.
bool inTriangle(Point p, Point a, Point b, Point c) {
    double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping; works for convex and simple concave outlines, degenerate leftovers become a fan.
std::vector<int> triangulate(const std::vector<Point>& pts) {
    // Indices into pts, three per triangle. Each ear adds one triangle and k leftover corners add
    // k - 2, so n points give n - 2 triangles: a square yields six indices.
    std::vector<int> out;
    int n = static_cast<int>(pts.size());
    if (n < 3) return out;
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const Point &p = pts[static_cast<size_t>(i)], &q = pts[static_cast<size_t>((i + 1) % n)];
        area += p.x * q.y - q.x * p.y;
    }
    std::vector<int> idx(static_cast<size_t>(n));
    // The ear test below takes a positive cross product as a convex corner, so an outline of
    // negative area is walked backwards: four points become 3, 2, 1, 0.
    for (int i = 0; i < n; ++i) idx[static_cast<size_t>(i)] = area >= 0 ? i : n - 1 - i;
    auto P = [&](int i) { return pts[static_cast<size_t>(i)]; };
    int guard = 0;
    // Each pass either removes one corner or leaves the loop, so it ends after at most n - 3
    // passes.
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        size_t m = idx.size();
        for (size_t i = 0; i < m; ++i) {
            int a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
            if (cross(P(a), P(b), P(c)) <= 0) continue; // reflex or flat
            bool empty = true;
            for (size_t j = 0; j < m && empty; ++j) {
                int k = idx[j];
                // The ear's own corners are skipped by index. Any other vertex blocks the ear even
                // when it only touches an edge, because inTriangle counts the border as inside.
                if (k == a || k == b || k == c) continue;
                if (inTriangle(P(k), P(a), P(b), P(c))) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            // Only the tip b goes; a and c become neighbours. The break below is needed because m
            // and i no longer match the shortened list.
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;
    }
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

// Projects p onto the line through a and b and clamps t to the segment, so beyond an end the
// distance is to that end point. For p (5,3), a (0,0), b (2,0), t is 2.5, clamped to 1, giving
// hypot(3,3). A segment of no length uses a.
double segmentDistance(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Converts pixels to content units: 200 pixels at a pixel scale of 2 become 100 units.
ImageFrame wholeImage(const display::images::Info& info) {
    ImageFrame f;
    f.width = info.width / info.pixelScale;
    f.height = info.height / info.pixelScale;
    return f;
}

// A trimmed frame reports the size it had before trimming, so default sizes and the sprite's
// resize ratio ignore how much was cut away.
double naturalWidth(const ImageFrame& f) { return f.trimmed ? f.sourceWidth : f.width; }
double naturalHeight(const ImageFrame& f) { return f.trimmed ? f.sourceHeight : f.height; }

} // namespace

// ---- rounded rectangle, circle ----

bool RoundedRect::setNumber(std::string_view prop, double v) {
    if (prop == "radius") {
        // Stored as given; containsLocal limits it to half the shorter side each time, so it
        // adapts to later size changes.
        radius_ = v;
        return true;
    }
    return Rect::setNumber(prop, v);
}

std::optional<double> RoundedRect::getNumber(std::string_view prop) const {
    if (prop == "radius") return radius_;
    return Rect::getNumber(prop);
}

bool RoundedRect::containsLocal(Point p) const {
    if (!DisplayObject::containsLocal(p)) return false;
    Bounds b = localBounds();
    double r = std::clamp(radius_, 0.0, std::min(b.width(), b.height()) / 2);
    // The nearest point of the rectangle inset by r; p is inside when it lies within r of it. With
    // bounds 0..100 by 0..40 and r 10, the point (1,1) clamps to (10,10), about 12.7 away, so the
    // corner is missed.
    double cx = std::clamp(p.x, b.xMin + r, b.xMax - r), cy = std::clamp(p.y, b.yMin + r, b.yMax - r);
    return std::hypot(p.x - cx, p.y - cy) <= r;
}

bool Circle::setNumber(std::string_view prop, double v) {
    if (prop == "radius") {
        radius_ = v;
        return true;
    }
    return DisplayObject::setNumber(prop, v);
}

std::optional<double> Circle::getNumber(std::string_view prop) const {
    if (prop == "radius") return radius_;
    return DisplayObject::getNumber(prop);
}

bool Circle::containsLocal(Point p) const {
    Bounds b = localBounds();
    return std::hypot(p.x - (b.xMin + b.xMax) / 2, p.y - (b.yMin + b.yMax) / 2) <= radius_;
}

// ---- polygon ----

Polygon::Polygon(std::vector<Point> vertices) : vertices_(std::move(vertices)) { rebuild(); }

// Moves the vertices so their smallest x and y are 0, and takes the size from their extent:
// (10,20), (30,20), (30,50) become (0,0), (20,0), (20,30) with size 20 by 30. The setters and
// containsLocal rely on this zero-based form.
void Polygon::rebuild() {
    if (vertices_.empty()) {
        w_ = h_ = 0;
        triangles_.clear();
        return;
    }
    double x0 = vertices_[0].x, y0 = vertices_[0].y, x1 = x0, y1 = y0;
    for (const Point& v : vertices_) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    for (Point& v : vertices_) v = {v.x - x0, v.y - y0};
    w_ = x1 - x0;
    h_ = y1 - y0;
    triangles_ = triangulate(vertices_);
}

// Scales the vertices by the ratio of new to old width. The triangles are indices, so they need no
// rebuild. With a width of 0 there is no ratio, and only the number is stored.
void Polygon::setWidth(double w) {
    if (w_ > 0)
        for (Point& v : vertices_) v.x *= w / w_;
    w_ = w;
}

void Polygon::setHeight(double h) {
    if (h_ > 0)
        for (Point& v : vertices_) v.y *= h / h_;
    h_ = h;
}

bool Polygon::containsLocal(Point p) const {
    Bounds b = localBounds();
    // Local bounds may start anywhere, while vertices start at 0, so the point is shifted into
    // vertex space first.
    Point q{p.x - b.xMin, p.y - b.yMin};
    bool inside = false;
    size_t n = vertices_.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point &a = vertices_[i], &c = vertices_[j];
        // Even-odd rule: each edge crossed to the right of q flips the result. The first test
        // skips horizontal edges, which also keeps the division from hitting zero, and counts a
        // vertex shared by two edges consistently.
        if ((a.y > q.y) != (c.y > q.y) && q.x < (c.x - a.x) * (q.y - a.y) / (c.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// ---- line ----

void Line::append(double px, double py) { points_.push_back({px - origin_.x, py - origin_.y}); }

// Covers the points alone, without the stroke's thickness. Minimums can be negative, since points
// are relative to the line's start and may run left or up from it.
Bounds Line::localBounds() const {
    if (points_.empty()) return {};
    Bounds b{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const Point& p : points_) {
        b.xMin = std::min(b.xMin, p.x);
        b.yMin = std::min(b.yMin, p.y);
        b.xMax = std::max(b.xMax, p.x);
        b.yMax = std::max(b.yMax, p.y);
    }
    return b;
}

double Line::width() const { return localBounds().width(); }
double Line::height() const { return localBounds().height(); }

bool Line::containsLocal(Point p) const {
    // Half the stroke, but at least 1 unit so thin lines can still be hit: a stroke of 1 reaches
    // 1, a stroke of 6 reaches 3.
    double reach = std::max(strokeWidth() / 2, 1.0);
    for (size_t i = 1; i < points_.size(); ++i)
        if (segmentDistance(p, points_[i - 1], points_[i]) <= reach) return true;
    return false;
}

// ---- text ----

Text::Text(TextOptions opts) : opts_(std::move(opts)) {}

void Text::setText(std::string text) {
    // Setting the same text keeps the revision, and with it the measured size.
    if (text == opts_.text) return;
    opts_.text = std::move(text);
    ++revision_;
}

void Text::setFont(std::string font, double fontSize) {
    opts_.font = std::move(font);
    opts_.fontSize = fontSize;
    ++revision_;
}

void Text::setAlign(std::string align) {
    opts_.align = std::move(align);
    ++revision_;
}

void Text::setWrapWidth(double width) {
    opts_.width = width;
    ++revision_;
}

// Lays the text out only when the revision has moved since the last measurement, so several
// setters in a row cost one layout. Any new setter that affects layout must raise revision_ too.
void Text::measure() const {
    if (measured_ == revision_) return;
    display::TextLayout layout = display::layoutText(opts_);
    w_ = layout.width;
    h_ = layout.height;
    measured_ = revision_;
}

double Text::width() const {
    measure();
    return w_;
}

double Text::height() const {
    measure();
    return h_;
}

// ---- image, sprite, sheet ----

bool Image::containsLocal(Point p) const { return DisplayObject::containsLocal(p); }

std::shared_ptr<ImageSheet> ImageSheet::load(const std::string& path, Dir dir, SheetDescriptor descriptor) {
    auto info = display::images::load(path, dir);
    if (!info) return nullptr;
    auto sheet = std::shared_ptr<ImageSheet>(new ImageSheet());
    sheet->key_ = info->key;
    // A given content width decides the scale: a picture 2048 pixels wide with a content width of
    // 1024 gets 2. This must be read before the descriptor is moved below.
    sheet->pixelScale_ = descriptor.sheetContentWidth > 0 ? info->width / descriptor.sheetContentWidth
                                                          : info->pixelScale;
    sheet->desc_ = std::move(descriptor);
    return sheet;
}

// Indices start at 1; anything outside 1..numFrames() gives nullptr. The pointer refers into the
// sheet's own descriptor, so it must not outlive the sheet.
const ImageFrame* ImageSheet::frame(int index) const {
    if (index < 1 || index > numFrames()) return nullptr;
    return &desc_.frames[static_cast<size_t>(index - 1)];
}

// The base is initialised first, so it reads the sheet before the pointer is moved into sheet_;
// sheet must not be null. The sprite starts with an empty frame and size 0 until setSequence
// supplies both.
Sprite::Sprite(std::shared_ptr<ImageSheet> sheet, std::vector<Sequence> seqs)
    : Image(sheet->imageKey(), sheet->pixelScale(), ImageFrame{}, 0, 0), sheet_(std::move(sheet)),
      sequences_(std::move(seqs)) {}

bool Sprite::setSequence(const std::string& seqName) {
    auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](const Sequence& s) { return s.name == seqName; });
    if (it == sequences_.end()) return false;
    const ImageFrame* f = sheet_->frame(it->frame);
    if (!f) return false;
    // Taken before setFrame replaces the old frame. A 50-unit frame shown 100 wide keeps its
    // factor of 2, so an 80-unit frame becomes 160. An old size of 0 falls back to the new natural
    // size. Both failure returns above leave the sprite unchanged.
    double oldW = naturalWidth(frame()), oldH = naturalHeight(frame());
    double newW = naturalWidth(*f), newH = naturalHeight(*f);
    // Keep any resize the game made, relative to the frame's own size.
    setWidth(oldW > 0 ? width() / oldW * newW : newW);
    setHeight(oldH > 0 ? height() / oldH * newH : newH);
    setFrame(*f);
    sequence_ = seqName;
    frameIndex_ = it->frame;
    return true;
}

// ---- factories ----

std::shared_ptr<Group> newGroup(Group* parent) { return place(parent, Group::create(), 0, 0); }

std::shared_ptr<Rect> newRect(Group* parent, double x, double y, double w, double h) {
    return place(parent, std::shared_ptr<Rect>(new Rect(w, h)), x, y);
}

std::shared_ptr<RoundedRect> newRoundedRect(Group* parent, double x, double y, double w, double h, double radius) {
    return place(parent, std::shared_ptr<RoundedRect>(new RoundedRect(w, h, radius)), x, y);
}

std::shared_ptr<Circle> newCircle(Group* parent, double x, double y, double r) {
    return place(parent, std::shared_ptr<Circle>(new Circle(r)), x, y);
}

std::shared_ptr<Polygon> newPolygon(Group* parent, double x, double y, std::vector<Point> vertices) {
    return place(parent, std::shared_ptr<Polygon>(new Polygon(std::move(vertices))), x, y);
}

std::shared_ptr<Line> newLine(Group* parent, double x1, double y1, double x2, double y2) {
    auto line = std::shared_ptr<Line>(new Line());
    // The start is kept so append can take coordinates in the same space as x1, y1. A line from
    // (10,10) to (30,10) holds (0,0) and (20,0); append(30,50) then stores (20,40).
    line->origin_ = {x1, y1};
    line->points_ = {{0, 0}, {x2 - x1, y2 - y1}};
    line->setStroke(Color{}, 1);
    return place(parent, line, x1, y1);
}

std::shared_ptr<Text> newText(Group* parent, TextOptions options) {
    double x = options.x, y = options.y;
    return place(parent, std::shared_ptr<Text>(new Text(std::move(options))), x, y);
}

std::shared_ptr<Image> newImage(Group* parent, const std::string& path, Dir dir, double w, double h) {
    auto info = display::images::load(path, dir);
    if (!info) return nullptr;
    ImageFrame f = wholeImage(*info);
    // Width and height default separately when 0 or less, without keeping proportions: a 200 by
    // 100 picture with w 50 and h 0 becomes 50 by 100.
    auto img = std::shared_ptr<Image>(
        new Image(info->key, info->pixelScale, f, w > 0 ? w : f.width, h > 0 ? h : f.height));
    return place(parent, img, 0, 0);
}

std::shared_ptr<Image> newFrameImage(Group* parent, const std::shared_ptr<ImageSheet>& sheet, int frameIndex,
                                     double w, double h) {
    // A null sheet and an index out of range take the same exit, before anything is inserted.
    const ImageFrame* f = sheet ? sheet->frame(frameIndex) : nullptr;
    if (!f) {
        log::debug("display: no frame " + std::to_string(frameIndex) + " in the sheet");
        return nullptr;
    }
    auto img = std::shared_ptr<Image>(new Image(sheet->imageKey(), sheet->pixelScale(), *f,
                                                w > 0 ? w : naturalWidth(*f), h > 0 ? h : naturalHeight(*f)));
    return place(parent, img, 0, 0);
}

std::shared_ptr<Sprite> newSprite(Group* parent, const std::shared_ptr<ImageSheet>& sheet,
                                  std::vector<Sequence> sequences) {
    if (!sheet || sequences.empty()) return nullptr;
    // Copied because the list is moved into the sprite on the next line.
    std::string first = sequences.front().name;
    auto sprite = std::shared_ptr<Sprite>(new Sprite(sheet, std::move(sequences)));
    // Gives the sprite its first frame and size. It runs before place, so a failure leaves the
    // parent untouched.
    if (!sprite->setSequence(first)) {
        log::debug("display: sprite sequence \"" + first + "\" has no frame in the sheet");
        return nullptr;
    }
    return place(parent, sprite, 0, 0);
}

// Same sizing as newImage, but finds the picture by its key instead of a path and directory.
std::shared_ptr<Image> newImageFromKey(Group* parent, const std::string& key, double w, double h) {
    auto info = display::images::info(key);
    if (!info) return nullptr;
    ImageFrame f = wholeImage(*info);
    auto img = std::shared_ptr<Image>(
        new Image(info->key, info->pixelScale, f, w > 0 ? w : f.width, h > 0 ? h : f.height));
    return place(parent, img, 0, 0);
}

} // namespace platform
