#pragma once
// Draws the display list with SDL2's renderer: the 640 x 960 content area scaled by letterbox into the
// output (a window with the accelerated renderer, or headless an off-screen surface with the software
// renderer). Textures are loaded once and shared; triangles are batched per texture.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/displayObject.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace platform::display {

/// An outline drawn over the app layer and under the native layer (the physics "hybrid" view).
struct DebugOutline {
    std::vector<Point> points; // content units
    bool closed = true;
    bool isCircle = false;     // points[0] the centre, points[1] on the rim (drawn with its radius)
    Color color{};
};

class Renderer {
public:
    /// Software renderer into an off-screen surface of that pixel size; sets the device screen of the
    /// screen model to it. nullptr (and a warning) when SDL cannot create it.
    static std::unique_ptr<Renderer> createHeadless(int pixelWidth = 640, int pixelHeight = 960);
    /// A resizable window (0 x 0: a 2:3 size that fits the desktop) with SDL's accelerated renderer,
    /// falling back to the software one with a warning; sets the device screen to the window's size.
    /// nullptr (and a warning) when no window or renderer can be made.
    static std::unique_ptr<Renderer> createWindow(const std::string& title, int pixelWidth = 0, int pixelHeight = 0);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool headless() const { return window_ == nullptr; }
    bool accelerated() const { return accelerated_; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

    /// Output size in pixels; re-read after a window resize (render() does it too).
    int pixelWidth() const { return outW_; }
    int pixelHeight() const { return outH_; }
    void updateOutputSize();

    /// Letterbox mapping of content units onto output pixels.
    double pixelsPerUnit() const { return ppu_; }
    Point contentToPixel(Point content) const;
    Point pixelToContent(Point pixel) const;
    /// Window coordinates (mouse and finger events) to content coordinates.
    Point windowToContent(Point windowPoint) const;

    /// Colour outside everything drawn (black by default).
    void setClearColor(Color c) { clear_ = c; }
    /// Draws `root` (the stage by default) into the output.
    void render();
    void render(const Group& root);
    /// Draws the stage only when the frame differs from the last one drawn (its objects, the clear
    /// colour, the output size or a picture changed); true when it drew.
    bool renderIfChanged();
    /// The next renderIfChanged() draws whatever changed (a window uncovered).
    void invalidate();
    /// Software renderer: textured rectangles, turned or not, go through SDL's copies (the default,
    /// faster there); off: all through triangles. The accelerated renderer always uses triangles.
    void setQuadCopies(bool on);
    /// While set, called at each render of the stage to add debug outlines; nullptr removes it.
    void setDebugOverlay(std::function<void(std::vector<DebugOutline>& out)> provider) {
        debugOverlay_ = std::move(provider);
    }
    /// Shows the drawn frame in the window (headless: nothing to do).
    void present();

    /// A pixel of the last drawn frame (output pixels; transparent black outside). In a window, valid
    /// only between render() and present().
    Color readPixel(int px, int py) const;
    /// readPixel at a content point.
    Color readContentPixel(Point content) const;

    /// Draws the stage now and returns it as an image object of the visible screen's size at the content
    /// centre, inserted into `parent` (null: the default parent). nullptr when it cannot be drawn.
    std::shared_ptr<Image> captureScreen(Group* parent);
    /// Draws the stage now and saves it; PNG or JPEG by the file's extension (".jpg", ".jpeg").
    bool saveScreen(const std::filesystem::path& file);
    /// Draws one object (with its children) as it is now, at full resolution over its content bounds, on
    /// `background`; saves PNG or JPEG by the extension (JPEG drops alpha onto the background's colour).
    bool saveObject(const DisplayObject& object, const std::filesystem::path& file, Color background = {0, 0, 0, 0});

    /// Bytes of the textures currently held.
    std::size_t textureMemoryUsed() const;
    struct FrameStats {
        int drawCalls = 0;
        int triangles = 0;
    };
    FrameStats lastFrameStats() const { return stats_; }
    /// Frames rasterised into the output by render() since the renderer was made.
    std::uint64_t framesRendered() const { return framesRendered_; }

    struct Impl;

private:
    Renderer() = default;
    bool renderFrame(const Group& root, bool always);
    void drawTree(const Group& root, double ppu, double ox, double oy);
    void drawDebug(const Affine& m);
    SDL_Surface* drawToSurface(const DisplayObject* object, int w, int h, double ppu, double ox, double oy,
                               Color background);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // headless output
    bool accelerated_ = false;
    int outW_ = 0, outH_ = 0;
    double ppu_ = 1, ox_ = 0, oy_ = 0;
    Color clear_{0, 0, 0, 1};
    FrameStats stats_;
    std::uint64_t framesRendered_ = 0;
    std::function<void(std::vector<DebugOutline>&)> debugOverlay_;
    std::vector<DebugOutline> debugScratch_;
    std::unique_ptr<Impl> impl_;
};

/// The newest live renderer (captures from game code use it); nullptr when there is none.
Renderer* renderer();

} // namespace platform::display
