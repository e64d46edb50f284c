#pragma once
// The display list: a tree of groups, shapes, texts, images and sprites in content coordinates
// (640 x 960, y down, rotation in degrees clockwise).
//
// Ownership: every object is a std::shared_ptr owned by its parent group. Everyone else keeps a
// std::weak_ptr (or a shared_ptr only while using it). removeSelf() detaches an object with its children,
// marks them removed and runs their removal hooks, children first; a second call does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/types.h"
#include "platform/files/files.h"

namespace platform {

struct TouchEvent; // platform/input/touch.h

class Group;
class ImageSheet;
class DrawBatch; // platform/display/drawBatch.h

enum class DisplayKind { group, rect, roundedRect, circle, polygon, line, text, image, sprite, custom };

/// 2-D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine operator*(const Affine& o) const; // this after o
    Affine inverse() const;                  // identity-like zero map when singular
    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine transform(double x, double y, double rotationDeg, double sx, double sy);
};

/// Paint of a shape's inside.
struct Fill {
    enum class Kind { none, color, image };
    Kind kind = Kind::color;
    Color color{};
    std::string imageKey;  // resolved image file (texture cache key) for Kind::image
    FillOptions options{};
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    double x = 0, y = 0;
    double rotation = 0; // degrees, clockwise on the y-down screen, never wrapped
    double xScale = 1, yScale = 1;
    double alpha = 1;
    double anchorX = 0.5, anchorY = 0.5; // from setDefaultAnchor at creation
    bool isVisible = true;
    bool isHitTestable = false; // takes hits even while hidden or at alpha 0
    std::string name;           // for debugging and tests
    std::unique_ptr<ObjectTag> tag;  // the game's data; nullptr until the game gives it one

    virtual DisplayKind kind() const = 0;
    /// Unique for the process's lifetime (never reused); a key for records kept about the object.
    std::uint64_t id() const { return id_; }

    /// Local, unscaled size.
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }
    virtual void setWidth(double) {}
    virtual void setHeight(double) {}

    Group* parent() const { return parent_; }
    /// Detaches this object and its children, marks them removed, runs their hooks (children first).
    void removeSelf();
    bool isRemoved() const { return removed_; }
    void toFront();
    void toBack();

    /// This object's placement in its parent's coordinates (for groups: of the children's frame).
    Affine localTransform() const;
    /// Local -> content (the stage's coordinates).
    Affine contentTransform() const;
    Point localToContent(Point local) const;
    Point contentToLocal(Point content) const;
    /// Bounds of the object's own geometry in its local frame (groups: of their children).
    virtual Bounds localBounds() const;
    /// Axis-aligned bounds in content coordinates (groups: union of their children, hidden ones too).
    Bounds contentBounds() const;

    // Paint. Shapes use fill and stroke; images and sprites take tint, effect, mask and stroke; text
    // draws in its fill colour.
    void setFillColor(Color c);
    /// Picture fill; false (fill unchanged) when the file is missing.
    bool setFillImage(const std::string& path, Dir dir, FillOptions options = {});
    void setFillOptions(FillOptions options) { fill_.options = options; }
    void removeFill() { fill_.kind = Fill::Kind::none; }
    const Fill& fill() const { return fill_; }
    void setStroke(Color c, double width) { strokeColor_ = c; strokeWidth_ = width; }
    void setStrokeColor(Color c) { strokeColor_ = c; }
    void setStrokeWidth(double w) { strokeWidth_ = w; }
    Color strokeColor() const { return strokeColor_; }
    double strokeWidth() const { return strokeWidth_; }
    void setTint(Color c) { tint_ = c; } // colour multiply; white = none
    Color tint() const { return tint_; }
    void setEffect(Effect e) { effect_ = e; }
    Effect effect() const { return effect_; }
    double exposure = 0; // stops, with Effect::exposure

    /// Alpha mask from an image (white/opaque = shown), centred on the object, in its local units at
    /// maskScaleX/Y per image pixel. Masks also restrict hit tests. False when the file is missing.
    bool setMask(const std::string& path, Dir dir);
    void removeMask() { maskKey_.clear(); }
    bool hasMask() const { return !maskKey_.empty(); }
    const std::string& maskKey() const { return maskKey_; }
    double maskScaleX = 1, maskScaleY = 1;
    double maskX = 0, maskY = 0; // mask centre offset from the object's centre, local units

    // Touch listeners; the dispatcher (platform/input) calls dispatchTouch.
    ListenerId addTouchListener(std::function<bool(const TouchEvent&)> listener);
    void removeTouchListener(ListenerId id);
    bool hasTouchListeners() const { return !touchListeners_.empty(); }
    /// Calls the listeners in the order they were added until one returns true; true when consumed.
    /// A listener removed during the call is skipped at once; one added during it gets the next event.
    bool dispatchTouch(const TouchEvent& event);

    /// Runs once when the object is removed (physics bodies, focus release); at once if it already is.
    void addRemoveHook(std::function<void()> hook);

    /// Numeric properties by name for transitions: "x", "y", "rotation", "xScale", "yScale", "alpha",
    /// "anchorX", "anchorY", "width", "height", "exposure", "maskScaleX", "maskScaleY", "strokeWidth",
    /// "radius" (circles, rounded rectangles). False / nullopt for a name the object does not have.
    virtual bool setNumber(std::string_view prop, double v);
    virtual std::optional<double> getNumber(std::string_view prop) const;

    /// True when `content` lies on the object's geometry (and its mask's silhouette), ignoring visibility.
    bool containsContentPoint(Point content) const;
    /// Mask coverage 0..1 at a local point (1 without a mask).
    double maskCoverage(Point local) const;
    /// containsContentPoint on a point in local coordinates.
    bool hitsLocal(Point local) const;
    /// The geometry test alone, in local coordinates.
    virtual bool containsLocal(Point local) const;

protected:
    DisplayObject();

private:
    friend class Group;
    void markRemoved(std::vector<DisplayObject*>& order);

    std::uint64_t id_;
    Group* parent_ = nullptr;
    bool removed_ = false;
    Fill fill_{};
    Color strokeColor_{};
    double strokeWidth_ = 0;
    Color tint_{};
    Effect effect_ = Effect::none;
    std::string maskKey_;
    struct TouchListener {
        ListenerId id;
        std::shared_ptr<std::function<bool(const TouchEvent&)>> fn;
    };
    std::vector<TouchListener> touchListeners_;
    std::vector<std::function<void()>> removeHooks_;
};

class Group : public DisplayObject {
public:
    static std::shared_ptr<Group> create();
    ~Group() override;
    DisplayKind kind() const override { return DisplayKind::group; }

    /// Appends (front-most); re-parents a child that is in another group. Returns the child.
    void insert(const std::shared_ptr<DisplayObject>& child);
    /// Inserts at a 0-based index (clamped to 0..numChildren()).
    void insert(int index, const std::shared_ptr<DisplayObject>& child);
    /// Same as child->removeSelf() for a child of this group.
    void remove(const std::shared_ptr<DisplayObject>& child);
    int numChildren() const { return static_cast<int>(children_.size()); }
    /// 0-based, back to front; nullptr out of range.
    std::shared_ptr<DisplayObject> child(int i) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }
    int indexOf(const DisplayObject* child) const; // -1 when not a child

    /// When set, the group places its children's bounds (hidden children included) at its anchor.
    bool anchorChildren = false;
    /// When set, the children are drawn and hit only inside this box of the children's frame (nested
    /// clips intersect; a turned group clips to the box's upright bounds on the screen).
    std::optional<Bounds> clip;

    double width() const override;
    double height() const override;
    /// Union of the children's bounds in the group's own (children's) frame.
    Bounds localBounds() const override;
    bool containsLocal(Point) const override { return false; }

    /// Offset of the children's frame inside the group (non-zero with anchorChildren).
    Point childOffset() const;

protected:
    Group() = default;

private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

class Rect : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::rect; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { w_ = w; }
    void setHeight(double h) override { h_ = h; }

protected:
    friend std::shared_ptr<Rect> newRect(Group*, double, double, double, double);
    Rect(double w, double h) : w_(w), h_(h) {}
    double w_, h_;
};

class RoundedRect : public Rect {
public:
    DisplayKind kind() const override { return DisplayKind::roundedRect; }
    double radius() const { return radius_; }
    void setRadius(double r) { radius_ = r; }
    bool setNumber(std::string_view prop, double v) override;
    std::optional<double> getNumber(std::string_view prop) const override;
    bool containsLocal(Point local) const override;

private:
    friend std::shared_ptr<RoundedRect> newRoundedRect(Group*, double, double, double, double, double);
    RoundedRect(double w, double h, double r) : Rect(w, h), radius_(r) {}
    double radius_;
};

class Circle : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::circle; }
    double radius() const { return radius_; }
    void setRadius(double r) { radius_ = r; }
    double width() const override { return 2 * radius_; }
    double height() const override { return 2 * radius_; }
    void setWidth(double w) override { radius_ = w / 2; }
    void setHeight(double h) override { radius_ = h / 2; }
    bool setNumber(std::string_view prop, double v) override;
    std::optional<double> getNumber(std::string_view prop) const override;
    bool containsLocal(Point local) const override;

private:
    friend std::shared_ptr<Circle> newCircle(Group*, double, double, double);
    explicit Circle(double r) : radius_(r) {}
    double radius_;
};

class Polygon : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::polygon; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override;  // stretches the vertices
    void setHeight(double h) override;
    /// Vertices with their bounding box's top-left at (0, 0).
    const std::vector<Point>& vertices() const { return vertices_; }
    /// Triangles (indices into vertices()) covering the polygon, concave ones included.
    const std::vector<int>& triangles() const { return triangles_; }
    bool containsLocal(Point local) const override;

private:
    friend std::shared_ptr<Polygon> newPolygon(Group*, double, double, std::vector<Point>);
    explicit Polygon(std::vector<Point> vertices);
    void rebuild();
    std::vector<Point> vertices_;
    std::vector<int> triangles_;
    double w_ = 0, h_ = 0;
};

/// A polyline; its local origin is its first point (it turns about it), anchors do not apply.
/// Drawn with the stroke (default white, width 1).
class Line : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::line; }
    void append(double x, double y); // content/parent coordinates, like the first point
    /// Points relative to the first point.
    const std::vector<Point>& points() const { return points_; }
    double width() const override;
    double height() const override;
    Bounds localBounds() const override;
    bool containsLocal(Point local) const override;

private:
    friend std::shared_ptr<Line> newLine(Group*, double, double, double, double);
    Line() = default;
    Point origin_;              // the first point in the parent's frame at creation
    std::vector<Point> points_;
};

struct TextOptions {
    std::string text;
    double x = 0, y = 0;
    double width = 0; // wrap width; 0 = no wrap (lines break only at '\n')
    std::string font; // registered font name; empty = the system font
    double fontSize = 16;
    std::string align = "left"; // "left" | "center" | "right"
};

/// Text in its fill colour (default white). width()/height() are measured: the longest line (or the
/// wrap width when one is given) by the number of lines times the line height.
class Text : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::text; }
    const std::string& text() const { return opts_.text; }
    void setText(std::string text);
    const TextOptions& options() const { return opts_; }
    void setFont(std::string font, double fontSize);
    void setAlign(std::string align);
    void setWrapWidth(double width);
    double width() const override;
    double height() const override;
    /// Changes to the text or its font; the renderer rebuilds its picture when this moves.
    std::uint64_t revision() const { return revision_; }

private:
    friend std::shared_ptr<Text> newText(Group*, TextOptions);
    explicit Text(TextOptions opts);
    void measure() const;
    TextOptions opts_;
    std::uint64_t revision_ = 1;
    mutable std::uint64_t measured_ = 0;
    mutable double w_ = 0, h_ = 0;
};

/// A rectangle of an image file in plain pixels; trimmed frames also give the untrimmed frame.
struct ImageFrame {
    double x = 0, y = 0, width = 0, height = 0;
    bool trimmed = false;
    double sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
};

/// An image, or one frame of an image sheet, stretched to width() x height().
class Image : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::image; }
    double width() const override { return w_; }
    double height() const override { return h_; }
    void setWidth(double w) override { w_ = w; }
    void setHeight(double h) override { h_ = h; }
    const std::string& imageKey() const { return imageKey_; }
    /// Image pixels per plain pixel (2 when the "@2x" file is in use).
    double pixelScale() const { return pixelScale_; }
    /// The frame in plain pixels (the whole image for a plain image).
    const ImageFrame& frame() const { return frame_; }
    bool containsLocal(Point local) const override;

protected:
    friend std::shared_ptr<Image> newImage(Group*, const std::string&, Dir, double, double);
    friend std::shared_ptr<Image> newFrameImage(Group*, const std::shared_ptr<ImageSheet>&, int, double, double);
    friend std::shared_ptr<Image> newImageFromKey(Group*, const std::string&, double, double);
    Image(std::string key, double pixelScale, ImageFrame frame, double w, double h)
        : imageKey_(std::move(key)), pixelScale_(pixelScale), frame_(frame), w_(w), h_(h) {}
    void setFrame(const ImageFrame& f) { frame_ = f; }

private:
    std::string imageKey_;
    double pixelScale_;
    ImageFrame frame_;
    double w_, h_;
};

/// One named sequence of a sprite: its frame number in the sheet (1-based).
struct Sequence {
    std::string name;
    int frame = 1;
};

/// A sheet frame picked by named one-frame sequences.
class Sprite : public Image {
public:
    DisplayKind kind() const override { return DisplayKind::sprite; }
    /// Shows the sequence's frame; false (unchanged) for an unknown name.
    bool setSequence(const std::string& name);
    const std::string& sequence() const { return sequence_; }
    int frameIndex() const { return frameIndex_; }
    const std::shared_ptr<ImageSheet>& sheet() const { return sheet_; }

private:
    friend std::shared_ptr<Sprite> newSprite(Group*, const std::shared_ptr<ImageSheet>&, std::vector<Sequence>);
    Sprite(std::shared_ptr<ImageSheet> sheet, std::vector<Sequence> seqs);
    std::shared_ptr<ImageSheet> sheet_;
    std::vector<Sequence> sequences_;
    std::string sequence_;
    int frameIndex_ = 1;
};

/// Frames of one sheet image, in the plain image's pixels.
struct SheetDescriptor {
    std::vector<ImageFrame> frames; // frame 1 first
    double sheetContentWidth = 0, sheetContentHeight = 0;
};

/// An image sheet: one image file (its "@2x" twin at high content scales) and its frames.
class ImageSheet {
public:
    /// nullptr (and a debug log) when the image cannot be read.
    static std::shared_ptr<ImageSheet> load(const std::string& path, Dir dir, SheetDescriptor descriptor);
    int numFrames() const { return static_cast<int>(desc_.frames.size()); }
    /// 1-based; nullptr out of range.
    const ImageFrame* frame(int index) const;
    const std::string& imageKey() const { return key_; }
    /// Image pixels per descriptor pixel.
    double pixelScale() const { return pixelScale_; }
    const SheetDescriptor& descriptor() const { return desc_; }

private:
    ImageSheet() = default;
    std::string key_;
    double pixelScale_ = 1;
    SheetDescriptor desc_;
};

/// An object that draws itself (particle emitters): the renderer calls draw() in the object's place in
/// the drawing order, unless it or a group above it is hidden or fully transparent.
class CustomObject : public DisplayObject {
public:
    DisplayKind kind() const override { return DisplayKind::custom; }
    /// `toPixels` maps the object's local coordinates to output pixels; `alpha` is its opacity times
    /// that of its groups.
    virtual void draw(DrawBatch& batch, const Affine& toPixels, double alpha) const = 0;

protected:
    CustomObject() = default;
};

// Factories. A null parent means the default parent (the app layer, above the scenes).
// They insert the new object into the parent and return it.
std::shared_ptr<Group> newGroup(Group* parent);
std::shared_ptr<Rect> newRect(Group* parent, double x, double y, double w, double h);
std::shared_ptr<RoundedRect> newRoundedRect(Group* parent, double x, double y, double w, double h, double radius);
std::shared_ptr<Circle> newCircle(Group* parent, double x, double y, double r);
/// The vertices' bounding box is placed at (x, y) by the anchor (centred by default).
std::shared_ptr<Polygon> newPolygon(Group* parent, double x, double y, std::vector<Point> vertices);
std::shared_ptr<Line> newLine(Group* parent, double x1, double y1, double x2, double y2);
std::shared_ptr<Text> newText(Group* parent, TextOptions options);
/// w x h content units (w or h <= 0: the image's own size). The "@2x" file is used from content scale
/// 1.5 when it exists. nullptr (and a debug log) when the file cannot be read.
std::shared_ptr<Image> newImage(Group* parent, const std::string& path, Dir dir, double w = 0, double h = 0);
/// A sheet frame (1-based); size as newImage (the untrimmed frame size by default). nullptr for a bad index.
std::shared_ptr<Image> newFrameImage(Group* parent, const std::shared_ptr<ImageSheet>& sheet, int frameIndex,
                                     double w = 0, double h = 0);
/// A sprite showing the first sequence; nullptr without a sheet or sequences.
std::shared_ptr<Sprite> newSprite(Group* parent, const std::shared_ptr<ImageSheet>& sheet,
                                  std::vector<Sequence> sequences);
/// An image already in the image cache (captures); nullptr for an unknown key.
std::shared_ptr<Image> newImageFromKey(Group* parent, const std::string& key, double w, double h);

namespace display {

/// The root group: scenes layer, app layer, native layer, back to front.
Group& stage();
Group& scenesLayer(); // scene views
Group& appLayer();    // app-wide objects above the scenes; the default parent
Group& nativeLayer(); // alerts and other native overlays, on top

/// Anchor of objects created from now on (the game sets 0.5, 0.5).
void setDefaultAnchor(double x, double y);
Point defaultAnchor();

/// Removes everything from the three layers (running removal hooks) and restores the default anchor.
void resetStage();

/// Objects under a content point, front to back in draw order, leaves only (a group's listeners get
/// the touches its children leave). Hidden or fully transparent objects (or groups) are skipped unless
/// they are hit-testable; masks restrict hits to their silhouette, and clipping groups to their clip.
std::vector<std::shared_ptr<DisplayObject>> hitTest(Point content);
std::vector<std::shared_ptr<DisplayObject>> hitTest(Group& root, Point content);

} // namespace display
} // namespace platform
