/*
 * Records named events as JSON lines in a local file. init stores the key and opens the gate for
 * logEvent, which drops events until then. Each event is shortened, stamped with frame time and
 * UTC date, and appended through a stream opened for that call alone.
 */
#include "platform/analytics/analytics.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/time/clock.h"

namespace platform::analytics {
namespace {

std::string key;
bool initialised = false;

// Cuts to at most `n` characters without splitting a UTF-8 sequence.
std::string cutCharacters(std::string_view s, std::size_t n) {
    std::size_t chars = 0, i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so 2 bytes. A stray
        // continuation byte counts as one character; the min below keeps a truncated tail inside
        // the string.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (chars == n) break;
        i = std::min(s.size(), i + len);
        ++chars;
    }
    return std::string(s.substr(0, i));
}

std::string utcNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

} // namespace

void init(std::string_view k) {
    key = std::string(k);
    initialised = true;
    log::debug(key.empty() ? "analytics: started without a key" : "analytics: started");
}

bool isInitialised() { return initialised; }

bool logEvent(std::string_view name) {
    if (!initialised) {
        log::debug("analytics: event before init dropped");
        return false;
    }
    std::string event = cutCharacters(name, kMaxEventLength);
    nlohmann::json line = {{"time", clock::now()}, {"date", utcNow()}, {"event", event}};
    auto path = files::pathFor(kEventsFile, Dir::documents);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out) {
        log::debug("analytics: cannot write " + path.string());
        return false;
    }
    // With the replace handler invalid UTF-8 becomes U+FFFD; by default dump would throw.
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushed before the stream state is read, so a failed write is reported as false.
    out.flush();
    return static_cast<bool>(out);
}

void reset() {
    key.clear();
    initialised = false;
}

} // namespace platform::analytics
