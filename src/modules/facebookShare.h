#pragma once
// Posts the screenshot of a won challenge with a short message to the player's social-network
// account, logging the player in first when needed. The login's expiry is kept in the player record
// as "facebookExpirationDate"; the login itself lasts for the run.
//
// Start-up: setFacebookID(<the "facebookAppId" setting>). The level-complete card: shareImage(winPost()).
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/files.h"

namespace modules::facebookShare {

struct Source {
    platform::Dir baseDir = platform::Dir::caches;
    std::string filename;
    std::string type = "image";
};

struct Post {
    std::string message;
    Source source;
};

/// Registers the setting "gameWebPageUrl" (the address in the win post's message); done by winPost too.
void defineSettings();

void setFacebookID(std::string id);
/// Whether a login has succeeded in this run and its expiry (taken from the player record first) is
/// still ahead.
bool checkUserLoggedin();
/// Keeps `post` as the pending post; sends it to "me/photos" when logged in, else logs in first and
/// sends it once the login succeeds. A confirmation alert follows a post that went through.
void shareImage(Post post);
/// The level-complete card's post: the "beatScore" text, a blank and the game's web page, with the
/// win's screenshot "win.jpeg" of the caches directory.
Post winPost();

// The module's state, as the share flow leaves it.
std::optional<bool> isLoggedIn();
std::int64_t expirationDate();
const std::optional<Post>& imgAttachment();
const std::string& facebookAppID();

/// Back to the state of a fresh run (tests).
void resetForTest();

} // namespace modules::facebookShare
