// Every drawing of the game, by sheet and by image file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "draw.h"
#include "sprite.h"

namespace assetgen {

inline Part solid(Outline o, Color c, int group = 0, Material m = {}) {
    Part p;
    p.outline = std::move(o);
    p.color = c;
    p.group = group;
    p.mat = m;
    return p;
}
inline Part visual(Outline o, Color c, int group = 0) {
    Part p = solid(std::move(o), c, group);
    p.solid = false;
    return p;
}
inline Part painted(Part p, std::function<void(cairo_t*)> paint) {
    p.paint = std::move(paint);
    return p;
}

/// A white (or coloured) symbol with an ink outline and a soft drop shadow; path() adds the symbol's path.
void glyph(cairo_t* cr, const std::function<void()>& path, Color fill = kWhite, double inkWidth = 3,
           double shadow = 2.5);
/// Five-pointed star outline about c.
Poly starPoly(Pt c, double outer, double inner, double rot = 0, int points = 5);

// Sheets.
std::vector<Sprite> buttonSheetSprites();
std::vector<Sprite> challengeSelectSprites();
std::vector<Sprite> gameSprites();
std::vector<Sprite> backgroundSheetSprites();
std::vector<Sprite> objectSheet1Sprites();
std::vector<Sprite> menuSprites();
std::vector<Sprite> objectsSprites();   // object sheet 1: packs 1 to 8
std::vector<Sprite> objects2Sprites();  // object sheet 2: specials and world objects

/// Paints a sprite of the object or game sheets, centred on `centre`, scaled and turned (degrees).
void drawSprite(cairo_t* cr, const std::string& name, Pt centre, double scale, double rotation);
void drawSpriteStretched(cairo_t* cr, const std::string& name, Pt centre, double sx, double sy, double rotation);
double spriteHeight(const std::string& name);

/// Travel of the object-button caps per style 1..11, in content units.
extern const double kButtonTravel[11];

/// A stand-alone image file: drawn at 1x and again at 2x for its "@2x" twin.
struct ImageJob {
    std::string path;   // in the resource directory
    double width = 0, height = 0;
    bool alpha = true;  // false for JPEG
    std::function<void(cairo_t*)> draw;  // content units
    bool twin = true;
    bool preview = false;  // a picture for people to look at, written with the contact sheets
};
std::vector<ImageJob> packImages();      // lvl1..lvl8
std::vector<ImageJob> generalImages();   // images/...
std::vector<ImageJob> trainingImages();  // images/training/...
std::vector<ImageJob> packPreviews();    // each pack's four layers as a play shows them, with a few shapes

}  // namespace assetgen
