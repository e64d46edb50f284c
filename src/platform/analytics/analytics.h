#pragma once
// Analytics on the machine itself: events go to "analytics.jsonl" in the documents directory, one JSON
// object a line ({"time": ms since launch, "date": UTC ISO text, "event": name}). Nothing is sent anywhere
// and the key is never written.
#include <cstddef>
#include <string_view>

namespace platform::analytics {

/// Starts logging under `key` (a secret setting; kept in memory only). Calling again replaces the key.
void init(std::string_view key);
bool isInitialised();
/// Appends one event; names longer than 255 characters are cut to 255. False before init or when the
/// file cannot be written.
bool logEvent(std::string_view name);

inline constexpr const char* kEventsFile = "analytics.jsonl";
inline constexpr std::size_t kMaxEventLength = 255;

/// Forgets the key (tests).
void reset();

} // namespace platform::analytics
