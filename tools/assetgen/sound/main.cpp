// cairnfall_soundgen: synthesises the sound effects and the music and encodes them as MP3 with lame.
//
// usage: cairnfall_soundgen --resources DIR --work DIR [--lame PATH]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "synth.h"

namespace soundgen {
// Defined in the effects and music sources. These declarations must match them, or the link fails.
std::vector<std::string> effectNames();
Buffer makeEffect(const std::string& name);
std::vector<std::string> trackNames();
Buffer makeTrack(const std::string& name);
}  // namespace soundgen

using namespace soundgen;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Equal bytes leave the file and its timestamp untouched. Otherwise the data goes to a
// neighbouring ".tmp" file that is renamed over the target, so a reader does not meet a
// half-written file. Two threads must not write the same path, as they would share the temporary
// name.
void writeIfChanged(const fs::path& p, const std::string& bytes) {
    if (fs::exists(p) && readAll(p) == bytes) return;
    fs::create_directories(p.parent_path());
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The stream's scope has ended by now, so the data is flushed and the file closed before it is
    // renamed.
    fs::rename(tmp, p);
}

// One sound to make; music selects the generator, the encoder settings and the output folder.
struct Job {
    std::string id;
    bool music;
};

}  // namespace

int main(int argc, char** argv) {
    std::string resources, work, lame = "lame";
    // Arguments are read in pairs of flag and value. An unknown flag is skipped with its value,
    // and a flag at the end without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--resources")
            resources = argv[i + 1];
        else if (a == "--work")
            work = argv[i + 1];
        else if (a == "--lame")
            lame = argv[i + 1];
    }
    if (resources.empty() || work.empty()) {
        std::fprintf(stderr, "usage: cairnfall_soundgen --resources DIR --work DIR [--lame PATH]\n");
        return 2;
    }
    auto started = std::chrono::steady_clock::now();
    std::vector<Job> jobs;
    // A long track started last would keep one thread busy while the others sat idle.
    for (const std::string& t : trackNames()) jobs.push_back({t, true});  // the long ones first
    for (const std::string& e : effectNames()) jobs.push_back({e, false});
    fs::create_directories(work);

    // Shared by the workers: next hands out each index once, and m guards failure. jobs is no
    // longer changed, so it needs no lock.
    std::atomic<size_t> next{0};
    std::mutex m;
    std::string failure;
    auto worker = [&] {
        for (;;) {
            size_t i = next++;
            if (i >= jobs.size()) return;
            const Job& j = jobs[i];
            try {
                Buffer b = j.music ? makeTrack(j.id) : makeEffect(j.id);
                std::vector<uint8_t> w = wav(b);
                // The prefix keeps a track and an effect of the same name apart in the flat work
                // folder.
                fs::path wavPath = fs::path(work) / ((j.music ? "music-" : "sfx-") + j.id + ".wav");
                fs::path mp3Path = fs::path(work) / ((j.music ? "music-" : "sfx-") + j.id + ".mp3");
                writeIfChanged(wavPath, std::string(w.begin(), w.end()));
                // Mono effects at 96 kbit/s, stereo music at 160 kbit/s; no tags, nothing time-dependent.
                std::string cmd = "'" + lame + "' --quiet --noreplaygain " + (j.music ? "-m j -b 160 " : "-m m -b 96 ") + "'" +
                                  wavPath.string() + "' '" + mp3Path.string() + "'";
                // A non-zero status from the shell or the encoder becomes an exception, so the old
                // file in resources stays as it was.
                if (std::system(cmd.c_str()) != 0) throw std::runtime_error("lame failed on " + wavPath.string());
                fs::path out = fs::path(resources) / "audio" / (j.music ? "music" : "sfx") / (j.id + ".mp3");
                // Encoding happens in the work folder first, so an unchanged result does not touch
                // the resource file.
                writeIfChanged(out, readAll(mp3Path));
            } catch (const std::exception& e) {
                std::lock_guard lock(m);
                // Keeps the first message and lets this worker go on with the next job.
                if (failure.empty()) failure = e.what();
            }
        }
    };
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    // Read without the lock, since the joins above mean no worker is running.
    if (!failure.empty()) {
        std::fprintf(stderr, "cairnfall_soundgen: %s\n", failure.c_str());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("cairnfall_soundgen: %zu sounds written in %.1f s\n", jobs.size(), secs);
    return 0;
}
