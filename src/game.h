#pragma once
// The game's start-up sequence: builds the app-wide state and services, installs the run-long listeners
// and enters the main menu. The app runs it once, after the engine is up and before the first frame.
#include <string>
#include <string_view>

/// Registers the game's settings (build settings, store ids, analytics keys, the social application id)
/// and its command-line flags, so that parsing knows them and --help lists them; idempotent.
void registerGameSettings();

void startGame();

namespace game {
/// The first `maxBytes` bytes of `text`, cut back to a whole UTF-8 character.
std::string cutUtf8(std::string_view text, std::size_t maxBytes);
/// The unhandled-error handler the start-up installs (tests call it directly too).
bool onUnhandledError(const std::string& message, const std::string& stackTrace);
} // namespace game
