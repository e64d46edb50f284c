#pragma once
// The challenge model the generator designs with, and its writer in the challenge-file format.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace challengegen {

struct Pt {
    double x = 0, y = 0;
};

struct Button {
    int style = 0;  // 0: none
    double x = 0, y = 0;
    std::string body = "kinematic";
    int silent = 0;
    double rotation = 0, xoffset = 0, yoffset = 0, moveMs = 0, rotationChange = 0, rotationMs = 0;
    bool changeFill = false;
};

struct Object {
    std::string type = "world";  // "world" or "target"
    std::string sheet;           // "1", "2" or empty for drawn shapes
    std::string item = "rectangle";
    std::string fill = "friendly";
    double x = 0, y = 0, w = 0, h = 0, rotation = 0;
    std::string body = "kinematic";
    double density = 1, friction = 0.5, bounce = 0.2;
    std::vector<Pt> pins;
    Button b1, b2;
    std::vector<Pt> poly;  // drawing-box coordinates
};

struct Shape {
    int sheet = 1;
    std::string item;
};

/// One move of the intended solution: a queue shape (by its queue row) or a world object (by its
/// object number, 1 = first object row) taken to a world point and let go; a queue item tapped; or a
/// nail or eliminate item pulled out and its crosshair let go at a world point.
struct Step {
    enum class Kind { drop, drag, tap, use } kind = Kind::drop;
    int index = 1;
    double x = 0, y = 0;
};

struct Challenge {
    int pack = 1, number = 1;
    std::string name;
    std::string queuePos = "top", queueDir = "horizontal";
    int queueSize = 1;
    double queueX = 320, queueY = 120;
    std::vector<Shape> shapes;
    int shapes2 = 0, shapes3 = 0;  // most shapes for 2 and 3 stars; 0: not rated by shapes
    int time2 = 0, time3 = 0;      // most seconds for 2 and 3 stars; 0: not rated by time
    std::vector<Object> objects;
    std::vector<Step> plan;
    std::vector<std::string> mechanics;  // what the challenge teaches or uses, for the notes
};

std::string toCsv(const Challenge& c);

/// Frames of an object sheet as the built contact-sheet list gives them: name -> size.
struct Frame {
    std::string name;
    double w = 0, h = 0;
    int fixtures = 0;
};
std::map<std::string, Frame> readFrames(const std::string& listFile);

}  // namespace challengegen
