// Build step: turns assets/challenge_data/*.csv into the shipped level-data document and copies the
// challenge files next to it.   makeLevelData <assets dir> <resource dir>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "modules/dataSave.h"
#include "modules/levelDataClass.h"
#include "platform/files/files.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeLevelData <assets dir> <resource dir>\n");
        return 2;
    }
    const fs::path assets = argv[1], resources = argv[2];
    std::error_code ec;
    fs::create_directories(resources / "level_data", ec);
    fs::create_directories(resources / "challenge_data", ec);

    // The generator reads "challenge_data/..." from the resource directory and writes "levelData.json"
    // into the documents directory: point them at the sources and at the shipped folder.
    platform::files::setDirectory(platform::Dir::resource, assets);
    platform::files::setDirectory(platform::Dir::documents, resources / "level_data");
    modules::dataSave::isEncrypted = false;
    if (!modules::levelDataClass::createLevelData()) {
        std::fprintf(stderr, "makeLevelData: cannot write %s\n", (resources / "level_data" / "levelData.json").c_str());
        return 1;
    }

    // Copies of challenge files that are no longer among the sources go, so the folder mirrors them.
    for (const auto& entry : fs::directory_iterator(resources / "challenge_data", ec))
        if (entry.path().extension() == ".csv" && !fs::exists(assets / "challenge_data" / entry.path().filename()))
            fs::remove(entry.path(), ec);

    for (const auto& entry : fs::directory_iterator(assets / "challenge_data", ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".csv") continue;
        fs::copy_file(entry.path(), resources / "challenge_data" / entry.path().filename(),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "makeLevelData: cannot copy %s: %s\n", entry.path().c_str(), ec.message().c_str());
            return 1;
        }
    }
    if (ec) {
        std::fprintf(stderr, "makeLevelData: cannot list %s: %s\n", (assets / "challenge_data").c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
