#pragma once
// The polygon drawing tool of the challenge editor: the developer taps the outline's points into a
// 600 x 600 box centred on (320, 480), joins the outline and adds it. The tool sits at the content
// origin, so the points are content coordinates (x 20..620, y 180..780).
//
//   auto tool = modules::drawPoly::create(&scene.view(), [](const std::string& kind) { ... });
//   tool->coords;  tool->maxX;  tool->minY;  tool->isJoined();
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/displayObject.h"

namespace modules::drawPoly {

inline constexpr double boxSize = 600;
inline constexpr double boxX = 320, boxY = 480;

class Tool : public std::enable_shared_from_this<Tool> {
public:
    /// The tool's display group (box, instruction, buttons, outline).
    std::shared_ptr<platform::Group> group;
    /// The points in tap order: x1, y1, x2, y2, ...
    std::vector<double> coords;
    /// Largest x and smallest y of the points; no value before the first point.
    std::optional<double> maxX, minY;

    bool isJoined() const { return joined_; }
    /// Points in the outline: at least three once joined.
    int pointCount() const { return static_cast<int>(coords.size() / 2); }
    void cleanUp() {}
    /// Removes the tool from the screen.
    void remove();

private:
    friend std::shared_ptr<Tool> create(platform::Group* parent, std::function<void(const std::string&)> add);
    void addPoint(double x, double y);
    void join();
    void clear();
    void add();

    std::function<void(const std::string&)> add_;
    std::shared_ptr<platform::Line> outline_;
    std::shared_ptr<platform::Circle> dot_;
    bool joined_ = false;
};

/// Opens the tool in `parent`; `add` is called with "poly" when "add" is pressed on a joined outline.
std::shared_ptr<Tool> create(platform::Group* parent, std::function<void(const std::string&)> add);

} // namespace modules::drawPoly
