/*
 * Holds fixed per-pack tables and combines them into Pack records, scaling the star thresholds by
 * a multiplier. level() keeps one computed table for the whole run, while compute() can be called
 * with other multipliers without touching it.
 */
#include "modules/levelStats.h"

#include <cmath>

#include "appState.h"

namespace modules::levelStats {

std::array<Pack, packCount> compute(double starMultipler) {
    constexpr std::array<int, packCount> base{0, 36, 60, 120, 210, 300, 390, 480};
    constexpr std::array<double, packCount> ground{80, 90, 90, 80, 100, 84, 87, 88};
    // Layers 2 to 4 per pack; layer 1 is 720 x 1140 everywhere.
    constexpr Layer far{720, 1140};
    constexpr std::array<std::array<Layer, 3>, packCount> near{{
        {{{1012.0000000000001, 1221}, {1020, 128}, {1234, 60}}},
        {{{1017.6536312849163, 540.1675977653631}, {1051.6666666666667, 139.66480446927375}, {1234.4444444444443, 48.04469273743017}}},
        {{{1018.2681564245811, 788.4357541899442}, {1083.3333333333333, 227.37430167597765}, {1234.4444444444443, 48.04469273743017}}},
        {{{1017.6536312849163, 233.51955307262574}, {1082.2222222222222, 153.6312849162011}, {1234, 47}}},
        {{{1233.888888888889, 888.8268156424581}, {681.1111111111111, 251.39664804469274}, {1234.4444444444443, 55.865921787709496}}},
        {{{1017.6536312849163, 417.2625698324023}, {1083.3333333333333, 128.49162011173183}, {1234.4444444444443, 46.36871508379888}}},
        {{{1017.6536312849163, 784.7486033519554}, {1143.854748603352, 620.6145251396649}, {1234.4444444444443, 46.927374301675975}}},
        {{{925.1396648044692, 397.76536312849163}, {1082.2222222222222, 391.06145251396646}, {1234.4444444444443, 46.927374301675975}}},
    }};
    std::array<Pack, packCount> table{};
    for (int p = 0; p < packCount; ++p) {
        Pack& pack = table[p];
        // Rounded down: a base of 210 with a multiplier of 1.25 is 262.5 and becomes 262.
        pack.starsToUnlock = p == 0 ? 0 : static_cast<int>(std::floor(base[p] * starMultipler));
        pack.groundHeight = ground[p];
        pack.layers = {far, near[p][0], near[p][1], near[p][2]};
        pack.totalStars = 3;
        // The first pack has 40 challenges, the others 30.
        pack.challenges = p == 0 ? 40 : 30;
    }
    return table;
}

const Pack& level(int pack) {
    // The multiplier is read at the first call only; changing it in appState afterwards leaves
    // this table as it is.
    static const std::array<Pack, packCount> table = compute(appState().starMultipler);
    // at() throws std::out_of_range for a pack outside 1 to 8; pack 0 wraps to a huge index and is
    // caught too.
    return table.at(static_cast<size_t>(pack - 1));
}

std::string layerImage(int pack, int i) {
    return "lvl" + std::to_string(pack) + "/" + std::to_string(i) + (i == 1 ? ".jpg" : ".png");
}

} // namespace modules::levelStats
