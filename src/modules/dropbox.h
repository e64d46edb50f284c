#pragma once
// Client of the cloud-storage service's version-1 file interface, signed with OAuth 1.0 PLAINTEXT:
// the token requests, the listing of the shared folder "CairnfallLevels", one download and one upload.
// Every result arrives in a callback on the game thread.
//
// Settings (all empty by default; nothing is sent until they are given): dropboxConsumerKey and
// dropboxConsumerSecret (secret), and the base addresses with scheme dropboxApiUrl, dropboxWebUrl,
// dropboxContentUrl, dropboxDownloadUrl. URLs and the Authorization header are never logged: the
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

/// Lists the shared folder: callback(paths) in every case, empty on failure. Only challenge paths
/// of the shared folder are kept.
void getFolderData(std::function<void(std::vector<std::string> paths)> callback);
/// Downloads a listed path; callback(contents) on success only. The id can cancel it (0: not sent).
platform::net::RequestId getFile(std::string_view path, std::function<void(std::string contents)> callback);
/// Uploads the file `fileName` of `dir` into the shared folder under the same name; callback(fileName)
/// on success only. The id can cancel it (0: not sent: unsafe name, missing file or settings).
platform::net::RequestId putFile(std::string_view fileName, platform::Dir dir,
                                 std::function<void(std::string fileName)> callback);

/// Forgets the tokens in memory (the screen leaving); protected storage is kept.
void unload();

} // namespace modules::dropbox
