#pragma once
// Client of the cloud-storage service's version-1 file interface, signed with OAuth 1.0 PLAINTEXT:
// the token requests, the listing of the shared folder "CairnfallLevels", one download and one upload.
// Every result arrives in a callback on the game thread.
//
// Settings (all empty by default; nothing is sent until they are given): dropboxConsumerKey and
// dropboxConsumerSecret (secret), and the base addresses with scheme dropboxApiUrl, dropboxWebUrl,
// dropboxContentUrl, dropboxDownloadUrl, and dropboxCallbackPort, the port on 127.0.0.1 the sign-in's
// browser returns to (0: any free port). URLs and the Authorization header are never logged: the
// query form carries the token.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "platform/net/http.h"

namespace modules::dropbox {

inline constexpr const char* sharedFolder = "CairnfallLevels";
/// Names of the access-token pair in protected storage.
inline constexpr const char* tokenKey = "dropboxAccessToken";
inline constexpr const char* tokenSecretKey = "dropboxAccessTokenSecret";

void defineSettings();

/// Installs a stored pair (secret first); empty values forget it.
void updateTokens(std::string tokenSecret, std::string token);
bool hasTokens();
/// Installs the pair kept in protected storage; false when there is none.
bool restoreTokens();
/// Keeps the pair in memory and in protected storage.
void storeTokens(const std::string& token, const std::string& tokenSecret);

/// The "Authorization" header text for `token` (empty: none) and its secret.
std::string headerAuthorization(std::string_view token, std::string_view tokenSecret);
/// The query-form text for the access token: "oauth_version=1.0&...&oauth_signature=cs%26ts".
std::string queryAuthorization(std::string_view token, std::string_view tokenSecret);

/// Whether `path` (as a listing gives it) names a challenge file of the shared folder:
/// "/CairnfallLevels/<name>.csv", no empty, "." or ".." segment, no control character.
bool isSharedChallengePath(std::string_view path);
/// Whether `name` can be uploaded: 1 to 64 letters, digits, "_" or "-", then ".csv".
bool isUploadName(std::string_view name);

/// Sign-in, first step: callback(request token, its secret), both empty when the reply holds none.
void requestToken(std::function<void(std::string token, std::string secret)> callback);
/// The sign-in page for `requestToken`, returning to `callbackAddress`; empty without a web host.
std::string authorizeUrl(std::string_view requestToken, std::string_view callbackAddress);
/// Sign-in, last step: trades the approved request pair for the access pair; callback(token, secret),
/// both empty on failure. The pair is installed in memory (not stored).
void accessToken(std::string_view requestToken, std::string_view requestSecret,
                 std::function<void(std::string token, std::string secret)> callback);

/// Signs in: the request token, the sign-in page in the system browser, the browser's return to a
/// listener on 127.0.0.1 that accepts only this sign-in's request token, then the access token.
/// callback(token, secret) runs once, both empty when a step fails or the page is declined; the pair is
/// installed in memory, not stored. A sign-in under way is dropped first.
void connect(std::function<void(std::string token, std::string secret)> callback);
/// Drops a sign-in under way: its callback never runs and the listener closes.
void cancelSignIn();
bool isSigningIn();

/// Why a download or an upload failed: the HTTP status, 0 when no reply came.
using FailureCallback = std::function<void(long status)>;

/// Lists the shared folder: callback(paths) in every case, empty on failure. Only challenge paths
/// of the shared folder are kept.
void getFolderData(std::function<void(std::vector<std::string> paths)> callback);
/// Downloads a listed path; callback(contents) on success, else onFailure (when given). The id can
/// cancel it (0: not sent).
platform::net::RequestId getFile(std::string_view path, std::function<void(std::string contents)> callback,
                                 FailureCallback onFailure = nullptr);
/// Uploads the file `fileName` of `dir` into the shared folder under `remoteName` (empty: the same
/// name); callback(remote name) on success, else onFailure (when given). The local file is only read.
/// The id can cancel it (0: not sent: unsafe remote name, missing file or settings).
platform::net::RequestId putFile(std::string_view fileName, platform::Dir dir,
                                 std::function<void(std::string fileName)> callback,
                                 std::string_view remoteName = {}, FailureCallback onFailure = nullptr);

/// Forgets the tokens in memory and drops a sign-in under way (the screen leaving); protected storage
/// is kept.
void unload();

} // namespace modules::dropbox
