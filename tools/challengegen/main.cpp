// Designs the shipped challenges: eight packs of thirty, each pack themed by its own group of object
// sheet 1, the pack's mechanics introduced one at a time and then combined, difficulty rising through
// the pack. Writes assets/challenge_data/<pack>-<n>.csv and the intended moves of every challenge
// (tools/challengegen/plans.json), which the solver starts its search from.
//
// usage: cairnfall_challengegen --frames DIR (the built contact_sheets) --out ASSETS_DIR --plans FILE
//        [--kept DIR (hand-made challenges that open their packs, <pack>-<n>.csv)]
//        [--names FILE (assets/texts/levelNames.json: the English names become the records' working names)]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "design.h"
#include "model.h"

using namespace challengegen;

int main(int argc, char** argv) {
    std::string frames, out, plans, kept, names;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--frames") frames = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--plans") plans = argv[i + 1];
        else if (a == "--kept") kept = argv[i + 1];
        else if (a == "--names") names = argv[i + 1];
    }
    if (frames.empty() || out.empty() || plans.empty()) {
        std::fprintf(stderr, "usage: cairnfall_challengegen --frames CONTACT_SHEETS_DIR --out ASSETS_DIR --plans FILE [--kept DIR] [--names FILE]\n");
        return 2;
    }
    try {
        Designer d(readFrames(frames + "/objects.txt"), readFrames(frames + "/objects2.txt"));
        nlohmann::json planDoc = nlohmann::json::object();
        // The English name of each challenge is its working name in the record.
        nlohmann::json nameDoc = nlohmann::json::object();
        if (!names.empty()) {
            std::ifstream in(names);
            nameDoc = nlohmann::json::parse(in, nullptr, false);
            if (nameDoc.is_discarded() || !nameDoc.contains("texts")) throw std::runtime_error("cannot read the names in " + names);
        }
        std::filesystem::create_directories(out + "/challenge_data");
        for (int p = 1; p <= 8; ++p) {
            // The hand-made challenges that open the pack are shipped as they are.
            int keptCount = 0;
            while (!kept.empty() && std::filesystem::exists(kept + "/" + std::to_string(p) + "-" + std::to_string(keptCount + 1) + ".csv"))
                ++keptCount;
            for (int c = 1; c <= 30; ++c) {
                const std::string key = std::to_string(p) + "-" + std::to_string(c);
                const std::string target = out + "/challenge_data/" + key + ".csv";
                if (c <= keptCount) {
                    std::filesystem::copy_file(kept + "/" + key + ".csv", target, std::filesystem::copy_options::overwrite_existing);
                    planDoc[key] = {{"steps", nlohmann::json::array()}, {"mechanics", {"kept"}}};
                    continue;
                }
                Challenge ch = d.design(p, c, keptCount);
                if (nameDoc.contains("texts") && nameDoc["texts"].contains(key)) ch.name = nameDoc["texts"][key][0].get<std::string>();
                d.check(ch);
                std::ofstream f(target, std::ios::binary);
                f << toCsv(ch);
                nlohmann::json steps = nlohmann::json::array();
                for (const auto& s : ch.plan) {
                    const char* kind = s.kind == Step::Kind::drop   ? "drop"
                                       : s.kind == Step::Kind::drag ? "drag"
                                       : s.kind == Step::Kind::use  ? "use"
                                                                    : "tap";
                    steps.push_back({{"kind", kind}, {"index", s.index}, {"x", s.x}, {"y", s.y}});
                }
                planDoc[key] = {{"steps", steps}, {"mechanics", ch.mechanics}};
            }
        }
        std::ofstream pf(plans, std::ios::binary);
        pf << planDoc.dump(1) << "\n";
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cairnfall_challengegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
