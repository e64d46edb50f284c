// Plays shipped challenges with the real physics and records a winning sequence of touches for each.
// It starts from the designer's intended moves (tools/challengegen/plans.json), or for a hand-made
// challenge from drops over its buttons and target zones, and varies the drop points until a run wins
// with three stars. Each win is replayed once from its recorded touches before it is written.
//
// usage: cairnfall_solver --plans FILE --out DIR [--shots DIR] [--check] [KEY ...]   (KEY like 3-12; none: every challenge)
//        --shots: only plays the first plan of each KEY, with a screenshot after every move
//        --check: replays the solutions already in DIR instead of searching
#include <cmath>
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

}  // namespace

int main(int argc, char** argv) {
    std::string plansFile, outDir, shots;
    bool check = false;
    std::vector<std::string> keys;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--plans" && i + 1 < argc) plansFile = argv[++i];
        else if (a == "--out" && i + 1 < argc) outDir = argv[++i];
        else if (a == "--shots" && i + 1 < argc) shots = argv[++i];
        else if (a == "--check") check = true;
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
            const Outcome o = touches.empty() ? Outcome{} : replay(key, record, touches);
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
                    m.push_back({kind == "drop" ? Move::Kind::drop : kind == "drag" ? Move::Kind::drag : Move::Kind::tap,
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
                if (o.stars == 3) {
                    // The touches as the file will hold them must win again.
                    const auto written = asWritten(o.touches);
                    Outcome again = replay(key, record, written);
                    if (again.stars == 3) {
                        best = again;
                        best.touches = written;
                        done = true;
                        break;
                    }
                }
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
    }
    return failed == 0 ? 0 : 1;
}
