// soundgen: synthesises one of the game's sound effects or music tracks as a 16-bit WAV file.
//   soundgen sfx <id> <out.wav>        a mono effect (ids: soundgen list sfx)
//   soundgen music <name> <out.wav>    a stereo loop (names: soundgen list music)
//   soundgen list sfx|music
// Everything is seeded from the names, so every run writes the same samples.
#include <cstdio>
#include <string>

#include "effects.h"
#include "music.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: soundgen sfx|music <name> <out.wav>\n       soundgen list sfx|music\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace soundgen;
    if (argc == 3 && std::string(argv[1]) == "list") {
        const std::string kind = argv[2];
        if (kind != "sfx" && kind != "music") return usage();
        for (const std::string& name : kind == "sfx" ? effectIds() : musicNames()) std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc != 4) return usage();
    const std::string kind = argv[1], name = argv[2], path = argv[3];
    std::optional<Buffer> samples;
    int channels = 1;
    if (kind == "sfx") {
        samples = renderEffect(name);
    } else if (kind == "music") {
        samples = renderMusic(name);
        channels = 2;
    } else {
        return usage();
    }
    if (!samples) {
        std::fprintf(stderr, "soundgen: no %s named '%s'\n", kind.c_str(), name.c_str());
        return 2;
    }
    if (!writeWav(path, *samples, channels)) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
