// Plays shipped challenges with the real physics and records a winning sequence of touches for each.
// It starts from the designer's intended moves (tools/challengegen/plans.json), or for a hand-made
// challenge from drops over its buttons and target zones, and varies the drop points until a run wins
// with three stars. Each win is replayed once from its recorded touches before it is written.
//
// usage: cairnfall_solver --plans FILE --out DIR [--shots DIR] [--check] [--budget N] [KEY ...]   (KEY like 3-12; none: every challenge)
//        --shots: only plays the first plan of each KEY, with a screenshot after every move
//        --check: replays the solutions already in DIR instead of searching (with --shots: a picture of the end)
//        --budget N: plays a move-by-move search may make for each plan (400)
#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "solverPlay.h"

using namespace solver;

namespace {

std::vector<Move> autoPlan(const Record& record, bool buttonsFirst, int dropsPerZone) {
    std::vector<Move> plan;
    int row = 0;
    auto nextRow = [&]() {
        // the next queue row holding an ordinary shape
        while (++row <= static_cast<int>(record.size())) {
            const auto& r = record[static_cast<size_t>(row - 1)];
            if (r.size() >= 3 && r[0] == "user" && r[1] == "1") return row;
        }
        return -1;
    };
    // Heavy blocks (drawn, dynamic, dense) are carried onto the buttons, one each, in row order.
    int firstObject = 0;
    std::vector<int> weights;
    for (size_t i = 0; i < record.size(); ++i) {
        const auto& r = record[i];
        if (r.empty() || (r[0] != "world" && r[0] != "target")) continue;
        if (firstObject == 0) firstObject = static_cast<int>(i) + 1;
        if (r.size() > 11 && r[1].empty() && r[10] == "dynamic" && num(r[11]) >= 5)
            weights.push_back(static_cast<int>(i) + 2 - firstObject);
    }
    if (buttonsFirst) {
        size_t w = 0;
        for (const auto& r : record)
            if (r.size() > 24 && (r[0] == "world" || r[0] == "target") && num(r[22]) > 0 && w < weights.size())
                plan.push_back({Move::Kind::drag, weights[w++], num(r[23]), num(r[24]) - 70});
    }
    for (const auto& r : record)
        if (r.size() > 9 && r[0] == "target")
            for (int k = 0; k < dropsPerZone; ++k) {
                const int rr = nextRow();
                if (rr > 0) plan.push_back({Move::Kind::drop, rr, num(r[5]), num(r[6]) - num(r[8]) / 2 - 70 - 40 * k});
            }
    return plan;
}

std::vector<Move> jitter(std::vector<Move> plan, int attempt) {
    static const double dx[] = {0, 10, -10, 22, -22, 35, -35, 6, -6, 16};
    static const double dy[] = {0, -30, 30};
    for (size_t i = 0; i < plan.size(); ++i) {
        if (plan[i].kind != Move::Kind::drop) continue;
        const double s = (i % 2) ? -1 : 1;
        plan[i].x += s * dx[attempt % 10];
        plan[i].y += dy[(attempt / 10) % 3];
    }
    return plan;
}

/// The touches of a three-star win, written and read back, must win again.
bool confirm(const std::string& key, const Record& record, Outcome& o) {
    if (o.stars != 3) return false;
    const auto written = asWritten(o.touches);
    Outcome again = replay(key, record, written);
    if (again.stars != 3) return false;
    o = again;
    o.touches = written;
    return true;
}

/// Move by move: each move of the plan is tried from every box and at points around its own, and the
/// one that leaves the most target zones covered is kept; then drops over the zones (or a shape put
/// aside to bring the next one up) until the play wins or the budget is spent.
Outcome search(const std::string& key, const Record& record, const std::vector<Move>& plan, int budget) {
    const int boxes = std::clamp(static_cast<int>(num(record.at(0).at(5))), 1, 5);
    std::vector<std::pair<double, double>> zones;  // world x and a drop height over each zone
    for (const auto& r : record)
        if (r.size() > 9 && r[0] == "target") zones.push_back({num(r[5]), num(r[6]) - num(r[8]) / 2 - 70});
    if (zones.empty()) return {};
    static const double dxs[] = {0, 12, -12, 25, -25, 40, -40};
    static const double dys[] = {0, -50, 30};
    auto variants = [&](const Move& m) {
        std::vector<Move> out;
        if (m.kind == Move::Kind::tap) return std::vector<Move>{m};
        for (double dy : dys)
            for (double dx : dxs) {
                Move v = m;
                v.x += dx, v.y += dy;
                out.push_back(v);
            }
        if (m.kind == Move::Kind::drop)
            for (int b = 1; b <= boxes; ++b)
                for (double dx : {0.0, 20.0, -20.0}) {
                    Move v = m;
                    v.box = b, v.x += dx;
                    out.push_back(v);
                }
        return out;
    };
    std::vector<Move> prefix;
    int covered = 0, plays = 0, extra = 0;
    for (size_t i = 0; plays < budget; ++i) {
        std::vector<Move> candidates;
        Move aside{};
        if (i < plan.size()) {
            candidates = variants(plan[i]);
        } else if (extra++ < 4) {
            for (const auto& [x, y] : zones)
                for (int b = 1; b <= boxes; ++b)
                    for (double dx : dxs) candidates.push_back({Move::Kind::drop, 0, x + dx, y, b});
            // Put aside: far from the first zone, on the ground.
            aside = {Move::Kind::drop, 0, zones.front().first < 320 ? 590.0 : 50.0, 700, 1};
        } else {
            break;
        }
        int bestScore = -1;
        std::optional<Move> bestMove;
        for (const auto& c : candidates) {
            if (plays++ >= budget) break;
            auto moves = prefix;
            moves.push_back(c);
            const Outcome o = play(key, record, moves, {}, false);
            if (!o.movesDone) continue;
            if (o.covered == o.targets && o.targets > 0) {
                Outcome full = play(key, record, moves);
                ++plays;
                if (confirm(key, record, full)) return full;
            }
            if (o.covered > bestScore) bestScore = o.covered, bestMove = c;
        }
        if (i >= plan.size() && bestScore <= covered) bestMove = aside;  // nothing better: bring the next shape up
        if (!bestMove) break;
        prefix.push_back(*bestMove);
        covered = std::max(covered, bestScore);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::string plansFile, outDir, shots;
    bool check = false;
    int budget = 400;
    std::vector<std::string> keys;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plans" && i + 1 < argc) plansFile = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--shots" && i + 1 < argc) shots = argv[++i];
        else if (a == "--check") check = true;
        else if (a == "--budget" && i + 1 < argc) budget = std::stoi(argv[++i]);
        else keys.push_back(a);
    }
    if (plansFile.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: cairnfall_solver --plans FILE --out DIR [KEY ...]\n");
        return 2;
    }
    nlohmann::json plans;
    {
        std::ifstream in(plansFile);
        plans = nlohmann::json::parse(in, nullptr, false);
        if (plans.is_discarded()) {
            std::fprintf(stderr, "cairnfall_solver: %s is not JSON\n", plansFile.c_str());
            return 1;
        }
    }
    if (keys.empty())
        for (int p = 1; p <= 8; ++p)
            for (int c = 1; c <= 30; ++c) keys.push_back(std::to_string(p) + "-" + std::to_string(c));

    int failed = 0;
    for (const auto& key : keys) {
        const auto record = shippedRecord(key);
        if (record.empty()) {
            std::printf("%s: not shipped\n", key.c_str());
            ++failed;
            continue;
        }
        if (check) {
            std::ifstream in(outDir + "/" + key + ".touch");
            std::vector<Touch> touches;
            for (std::string line; std::getline(in, line);)
                if (auto t = parseTouch(line)) touches.push_back(*t);
            const Outcome o = touches.empty() ? Outcome{} : replay(key, record, touches, shots.empty() ? "" : shots + "/" + key);
            std::printf("%s: %s stars %d shapes %d time %.1f\n", key.c_str(),
                        touches.empty() ? "NO SOLUTION" : o.stars == 3 ? "wins" : "FAILS", o.stars, o.shapes, o.seconds);
            if (o.stars != 3) ++failed;
            continue;
        }
        std::vector<std::vector<Move>> bases;
        if (plans.contains(key))
            if (auto steps = plans[key]["steps"]; !steps.empty()) {
                std::vector<Move> m;
                for (const auto& s : steps) {
                    const std::string kind = s["kind"];
                    m.push_back({kind == "drop"   ? Move::Kind::drop
                                 : kind == "drag" ? Move::Kind::drag
                                 : kind == "use"  ? Move::Kind::use
                                                  : Move::Kind::tap,
                                 s["index"].get<int>(), s["x"].get<double>(), s["y"].get<double>()});
                }
                bases.push_back(m);
            }
        for (int k = 1; k <= 3; ++k) {
            bases.push_back(autoPlan(record, true, k));
            bases.push_back(autoPlan(record, false, k));
        }
        if (!shots.empty()) {
            // Look at the first plan: a picture after every move.
            Outcome o = play(key, record, bases.front(), shots + "/" + key);
            std::printf("%s: first plan %s, stars %d\n", key.c_str(), o.won ? "wins" : "fails", o.stars);
            continue;
        }
        Outcome best;
        bool done = false;
        for (int attempt = 0; attempt < 12 && !done; ++attempt)
            for (const auto& base : bases) {
                if (&base != &bases.front() && attempt > 2) continue;
                Outcome o = play(key, record, jitter(base, attempt));
                if (o.stars > best.stars || (o.stars == best.stars && o.won && !best.won)) best = o;
                if (confirm(key, record, o)) {
                    best = o;
                    done = true;
                    break;
                }
            }
        for (size_t b = 0; !done && b < bases.size() && b < 3; ++b) {
            Outcome o = search(key, record, bases[b], budget);
            if (o.stars == 3) best = o, done = true;
        }
        std::printf("%s: %s stars %d shapes %d time %.1f\n", key.c_str(), done ? "solved" : "UNSOLVED", best.stars,
                    best.shapes, best.seconds);
        std::fflush(stdout);
        if (!done) {
            ++failed;
            continue;
        }
        std::ofstream f(outDir + "/" + key + ".touch", std::ios::binary);
        f << "# " << key << ": wins with 3 stars, " << best.shapes << " shapes, " << best.seconds << " s\n";
        f << "# ms since the play started, phase, touch id, x, y (content units)\n";
        for (const auto& t : best.touches) f << formatTouch(t) << "\n";
        f.flush();
        if (!f) {
            std::fprintf(stderr, "%s: cannot write %s/%s.touch\n", key.c_str(), outDir.c_str(), key.c_str());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
