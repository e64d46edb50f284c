// soundgen: writes one of the game's sound effects or music tracks as a 16-bit WAV file.
//   soundgen sfx <id> <out.wav>
//   soundgen music <name> <out.wav>      (name: menu, 1 .. 5)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

void put16(std::ofstream& f, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    f.write(b, 2);
}
void put32(std::ofstream& f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}

bool writeWav(const std::string& path, const std::vector<float>& samples, int channels) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);
    put16(f, static_cast<std::uint16_t>(channels));
    put32(f, kRate);
    put32(f, static_cast<std::uint32_t>(kRate * channels * 2));
    put16(f, static_cast<std::uint16_t>(channels * 2));
    put16(f, 16);
    f.write("data", 4);
    put32(f, bytes);
    for (float s : samples) {
        const float c = s > 1.f ? 1.f : (s < -1.f ? -1.f : s);
        put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.f))));
    }
    return static_cast<bool>(f);
}

std::vector<float> tone(double freq, double seconds) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env = std::min(1.0, t / 0.005) * std::exp(-t * 6 / seconds);
        out[i] = static_cast<float>(0.4 * env * std::sin(2 * M_PI * freq * t));
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: soundgen sfx|music <name> <out.wav>\n");
        return 2;
    }
    const std::string kind = argv[1], name = argv[2];
    std::vector<float> samples;
    int channels = 1;
    if (kind == "sfx") {
        std::uint32_t h = 2166136261u;
        for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        samples = tone(300 + h % 900, 0.3);
    } else if (kind == "music") {
        channels = 2;
        const std::vector<float> mono = tone(220, 32);
        for (float s : mono) samples.insert(samples.end(), {s * 0.3f, s * 0.3f});
    } else {
        std::fprintf(stderr, "soundgen: unknown kind '%s'\n", kind.c_str());
        return 2;
    }
    if (!writeWav(argv[3], samples, channels)) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
