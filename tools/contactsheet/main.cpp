// A contact sheet of every shipped challenge as it is built: one small picture each, a row per pack,
// labelled with the challenge's key and name, so the whole game's content can be seen at a glance.
//
// usage: cairnfall_challenge_sheet OUT.png
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "playWorld.h"
#include "solverPlay.h"

// Plays each shipped challenge for a second, takes its picture by way of a PNG file and paints it
// scaled down into the cell for its pack and number. Returns 2 for wrong arguments and 1 when the
// sheet cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cairnfall_challenge_sheet OUT.png\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path tmp = out.parent_path() / "challenge_pictures";
    std::filesystem::create_directories(tmp);
    nlohmann::json names;
    {
        std::ifstream in(std::string(CAIRNFALL_RESOURCE_DIR) + "/texts/levelNames.json");
        // With exceptions off, a missing or broken file gives a discarded value, which is not an
        // object, so the labels fall back to the bare key.
        names = nlohmann::json::parse(in, nullptr, false);
    }
    constexpr double scale = 0.25;
    // At a scale of 0.25, 640 by 960 units fill 160 by 240; the remaining 28 hold the label.
    constexpr int cols = 30, rows = 8, cellW = 160, cellH = 240 + 28;
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cellW, rows * cellH);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.17, 0.21);
    cairo_paint(cr);
    for (int p = 1; p <= rows; ++p)
        for (int c = 1; c <= cols; ++c) {
            const std::string key = std::to_string(p) + "-" + std::to_string(c);
            const auto record = solver::shippedRecord(key);
            // The cell stays in the background colour, so the other challenges keep their places.
            if (record.empty()) continue;
            const auto file = tmp / (key + ".png");
            {
                playworld::PlayWorld w;
                w.build(record);
                w.startPlay();
                w.harness.stepMs(1000);
                w.harness.screenshot(file);
            }
            cairo_surface_t* pic = cairo_image_surface_create_from_png(file.c_str());
            const double x = (c - 1) * cellW, y = (p - 1) * cellH;
            // Save and restore keep the shift and scale away from the label, which is placed in
            // sheet units: for 2-3 the picture starts at 320, 268 and the label at 324, 525.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, pic, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(pic);
            std::string label = key;
            if (names.is_object() && names.contains("texts") && names["texts"].contains(key))
                label += " " + names["texts"][key][0].get<std::string>();
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_set_font_size(cr, 11);
            cairo_move_to(cr, x + 4, y + 240 + 17);
            cairo_show_text(cr, label.c_str());
        }
    cairo_destroy(cr);
    // The result is kept so that the surface is released on both ways out.
    const bool ok = cairo_surface_write_to_png(sheet, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    if (!ok) {
        std::fprintf(stderr, "cairnfall_challenge_sheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
