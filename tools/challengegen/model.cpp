/*
 * Turns a designed challenge into the text of its CSV record, and reads the frame lists that give
 * the sizes of sheet items. toCsv writes the header, two settings rows, a short row for each
 * further queue shape and then the object rows. Values are found again by column position, so the
 * row builders must agree on column counts.
 */
#include "model.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace challengegen {

namespace {

const char* const kHeader =
    "type,sheet,item,id/queuepos,fill/queueDir,x/queuesize,y/queuex,width/queuey,height,rotation,bodytype,density,"
    "friction,bounce,joint1x,joint1y,joint2x,joint2y,joint3x,joint3y,joint4x,joint4y,hasButton1, button1x, button1y, "
    "button1bodyType, button1Sound, button1rotation, button1xoffset, button1yoffset, button1xytime, "
    "button1rotationchange, button1rotationtime, button1changefill, hasButton2, button2x, button2y, "
    "button2bodyType, button2Sound, button2rotation, button2xoffset, button2yoffset, button2xytime, "
    "button2rotation, button2rotationchange,stars,time,ratio,levelname";

std::string num(double v) {
    if (std::fabs(v) < 1e-9) return "0";
    if (std::fabs(v) >= 5) v = std::round(v);  // positions and sizes in whole content units
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

std::string settingsRow(const Challenge& c, const std::string& lead, int stars, int time) {
    std::ostringstream o;
    o << lead << "," << c.queuePos << "," << c.queueDir << "," << c.queueSize << "," << num(c.queueX) << ","
      << num(c.queueY);
    // The queue values end at column 7; these 37 commas open columns 8 to 44, so stars lands in 45
    // and time in 46, where the solver reads them.
    for (int i = 9; i <= 45; ++i) o << ",";
    o << "," << stars << "," << time << ",1," << c.name;
    return o.str();
}

std::string button(const Button& b, bool first) {
    std::ostringstream o;
    // An absent button still fills its 12 columns, or 11 for the second, which has no changeFill;
    // otherwise the columns after it would shift.
    if (b.style == 0) {
        o << "0";
        for (int i = 0; i < (first ? 11 : 10); ++i) o << ", 0";
        return o.str();
    }
    o << b.style << "," << num(b.x) << "," << num(b.y) << "," << b.body << "," << b.silent << "," << num(b.rotation)
      << "," << num(b.xoffset) << "," << num(b.yoffset) << "," << num(b.moveMs) << "," << num(b.rotationChange) << ","
      << num(b.rotationMs);
    if (first) o << "," << (b.changeFill ? "true" : "false");
    return o.str();
}

std::string objectRow(const Object& b) {
    std::ostringstream o;
    o << b.type << "," << b.sheet << "," << b.item << ",," << b.fill << "," << num(b.x) << "," << num(b.y) << ","
      << num(b.w) << "," << num(b.h) << "," << num(b.rotation) << "," << b.body << "," << num(b.density) << ","
      << num(b.friction) << "," << num(b.bounce);
    for (size_t i = 0; i < 4; ++i) {
        if (i < b.pins.size())
            o << "," << num(b.pins[i].x) << "," << num(b.pins[i].y);
        else
            o << ",,";
    }
    o << "," << button(b.b1, true) << "," << button(b.b2, false);
    if (b.item == "polygon")
        for (const auto& p : b.poly) o << "," << num(p.x) << "," << num(p.y);
    else
        o << ",";
    return o.str();
}

}  // namespace

std::string toCsv(const Challenge& c) {
    std::ostringstream o;
    o << kHeader << "\n";
    // Both rows are written even for a single shape, because the second carries the three-star
    // limits.
    for (int r = 0; r < 2; ++r) {
        const int stars = r == 0 ? c.shapes2 : c.shapes3;
        const int time = r == 0 ? c.time2 : c.time3;
        std::string lead = " , , ";
        if (static_cast<size_t>(r) < c.shapes.size())
            lead = "user," + std::to_string(c.shapes[static_cast<size_t>(r)].sheet) + "," + c.shapes[static_cast<size_t>(r)].item;
        o << settingsRow(c, lead, stars, time) << "\n";
    }
    for (size_t i = 2; i < c.shapes.size(); ++i) o << "user," << c.shapes[i].sheet << "," << c.shapes[i].item << ",\n";
    for (const auto& b : c.objects) o << objectRow(b) << "\n";
    return o.str();
}

std::map<std::string, Frame> readFrames(const std::string& listFile) {
    std::ifstream in(listFile);
    if (!in) throw std::runtime_error("cannot read the frame list " + listFile);
    std::map<std::string, Frame> out;
    std::string line;
    std::getline(in, line);  // the sheet's image path
    while (std::getline(in, line)) {
        Frame f;
        char name[64];
        // A line lacking one of the four values is skipped; a name listed twice keeps its later
        // size.
        if (std::sscanf(line.c_str(), "%63s %lf x %lf %d", name, &f.w, &f.h, &f.fixtures) == 4) {
            f.name = name;
            out[f.name] = f;
        }
    }
    return out;
}

}  // namespace challengegen
