#pragma once
// The social network: a login with an application id and permissions, and graph requests. Both are
// asynchronous and answered once, on the game thread.
//
// The desktop login opens the system browser on the network's sign-in page (authorization code with
// PKCE) and takes the answer on a loopback redirect (127.0.0.1). The access token is kept in memory
// for the run only and is never logged. Settings: socialSignInUrl, socialTokenUrl, socialGraphUrl,
// socialRedirectPort (0: any free port).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"

namespace platform::net::social {

struct Event {
    std::string type;     // "login" or "request"
    /// Of a login: "login" (signed in), "loginCancelled" (the player declined or a newer login
    /// replaced it) or "loginFailed".
    std::string phase;
    bool isError = false;
    std::string response;        // a request's reply text
    std::int64_t expiration = 0; // a login's expiry, seconds since the epoch (0 when not told)
};
using Listener = std::function<void(const Event&)>;

struct Attachment {
    std::string filename;
    Dir baseDir = Dir::documents;
    std::string type = "image";
};

struct Params {
    std::string message;
    std::optional<Attachment> source;
};

/// Registers the settings above with their defaults (done by login and request too).
void defineSettings();

/// Starts a login; a login still waiting for the browser is answered "loginCancelled" first.
void login(std::string_view appId, const std::vector<std::string>& permissions, Listener listener);
/// Sends `params` with `method` to the graph path `path` (e.g. "me/photos") as the logged-in player;
/// answered with isError when there is no login, the transfer fails or the network reports an error.
void request(std::string_view path, std::string_view method, const Params& params, Listener listener);

/// Whether a login has succeeded in this run.
bool hasToken();
/// Forgets the login and drops a login in progress unanswered.
void logout();

/// Replaces how the sign-in page is shown (the system browser by default); the opener returns false
/// when it could not show it. Tests stand in for the browser with it.
void setBrowserOpener(std::function<bool(const std::string& url)> opener);

} // namespace platform::net::social
