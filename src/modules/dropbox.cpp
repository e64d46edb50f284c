/*
 * Signs the user in to the storage service and moves challenge files to and from its shared
 * folder. One token pair in memory signs the listing, download and upload, and a 401 reply clears
 * it. connect chains the sign-in: tokenRequest fetches a request token, the browser returns to a
 * loopback listener, a second tokenRequest trades the token, and finishSignIn installs the result.
 * A generation number ties each of these steps to its sign-in, so replies that arrive after
 * cancelSignIn are ignored. Paths, names and tokens are checked before they enter a URL or header.
 */
#include "modules/dropbox.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/log.h"
#include "platform/native/system.h"
#include "platform/net/redirectReceiver.h"
#include "platform/secureStore/secureStore.h"
#include "platform/settings/settings.h"

namespace modules::dropbox {

namespace net = platform::net;
namespace settings = platform::settings;

namespace {

constexpr long requestTimeoutMs = 30000;
// 4 x 1,048,576 = 4,194,304 bytes.
constexpr std::size_t maxReplyBytes = 4u << 20;

// An empty token means signed out; hasTokens looks at nothing else.
struct State {
    std::string token, tokenSecret;
};
State& state() {
    static State s;
    return s;
}

// The sign-in under way: its number (a reply for an older one is dropped) and its loopback listener.
struct SignIn {
    // cancelSignIn raises this number, and connect calls it first, so no two sign-ins share one.
    std::uint64_t generation = 0;
    bool active = false;
    std::unique_ptr<net::RedirectReceiver> receiver;
};
SignIn& signIn() {
    static SignIn s;
    return s;
}

// Where the browser comes back to; its path must not hold "callback" (the page's own address does).
constexpr const char* signedInPath = "/signed-in";

void ensureSettings() {
    // A function-local static is initialised once, so the settings are defined on the first call
    // and later calls cost nothing. The comma expression only supplies a value to store.
    static const bool defined = (defineSettings(), true);
    (void)defined;
}

// Tokens and keys go into the header and the query unencoded, so only plain characters are let through.
bool plainValue(std::string_view v) {
    // The unsigned type matters: isalnum is undefined for negative char values. An empty text
    // passes, which lets the first token request be signed without a token.
    for (unsigned char c : v)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')) return false;
    return true;
}

// The base address of a host setting without its trailing "/"; empty when unset or not http(s).
std::string host(const char* key) {
    std::string url = settings::get(key);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return {};
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// Whether the consumer pair and `token`/`secret` can sign a request.
bool canSign(std::string_view token, std::string_view secret) {
    const std::string key = settings::get("dropboxConsumerKey");
    const std::string consumerSecret = settings::get("dropboxConsumerSecret");
    // The consumer pair must be present, while an empty token or secret is accepted; callers that
    // need a token test for it themselves.
    if (key.empty() || consumerSecret.empty()) return false;
    return plainValue(key) && plainValue(consumerSecret) && plainValue(token) && plainValue(secret);
}

bool success(const net::Response& r) { return !r.isError && r.status >= 200 && r.status < 300; }

// A rejected login: forget the pair so the next visit signs in again.
void onReply(const net::Response& r, std::string_view what) {
    // Only a 401 forgets the pair, in memory and in protected storage. A timeout or a 500 is
    // logged and leaves the login usable. The callers run this before they handle the reply
    // themselves.
    if (success(r)) return;
    platform::log::debug(std::string("dropbox: ") + std::string(what) + " failed (status " + std::to_string(r.status) + ")");
    if (r.status == 401) {
        state() = {};
        platform::secureStore::remove(tokenKey);
        platform::secureStore::remove(tokenSecretKey);
    }
}

// Splits a form-style reply without decoding it. A piece without "=" is skipped and the first of
// two equal names wins: "a=1&b&a=2" gives just a = 1. A value may itself contain "=", since the
// split is at the first one.
std::map<std::string, std::string> splitPairs(std::string_view text) {
    std::map<std::string, std::string> out;
    while (!text.empty()) {
        const size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        // The last pair has no "&" after it; npos + 1 would wrap to 0 and read the same text again
        // without end.
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos) continue;
        out.emplace(std::string(pair.substr(0, eq)), std::string(pair.substr(eq + 1)));
    }
    return out;
}

net::Request signedPost(std::string url, std::string_view token, std::string_view secret) {
    net::Request r;
    r.url = std::move(url);
    r.method = "POST";
    r.headers = {{"Authorization", headerAuthorization(token, secret)}, {"Content-Type", "text/plain"}};
    r.timeoutMs = requestTimeoutMs;
    r.maxReplyBytes = maxReplyBytes;
    return r;
}

// Shared by both token steps. With settings missing the callback runs at once, before this
// returns; otherwise it runs when the reply arrives. An empty token tells the callback of a
// failure. `install` puts a good pair straight into memory.
void tokenRequest(const char* path, std::string_view token, std::string_view secret,
                  std::function<void(std::string, std::string)> callback, bool install) {
    ensureSettings();
    const std::string api = host("dropboxApiUrl");
    if (api.empty() || !canSign(token, secret)) {
        platform::log::debug("dropbox: the service settings are not given");
        if (callback) callback({}, {});
        return;
    }
    net::request(signedPost(api + path, token, secret), [callback, install](const net::Response& r) {
        onReply(r, "a token request");
        std::map<std::string, std::string> values;
        if (success(r)) values = splitPairs(r.response);
        // Indexing the map yields an empty string for a missing name, so a failed request and a
        // reply without a token both end as an empty pair.
        std::string t = values["oauth_token"], s = values["oauth_token_secret"];
        // These values later go unencoded into headers and URLs, so one unsuitable character
        // discards both.
        if (t.empty() || !plainValue(t) || !plainValue(s)) t.clear(), s.clear();
        if (install && !t.empty()) state() = {t, s};
        if (callback) callback(std::move(t), std::move(s));
    });
}

// Encodes each segment separately so that the separators survive. "/x/y.csv" splits into "", "x"
// and "y.csv"; the empty first segment adds nothing, and each later one is preceded by its "/",
// which restores the leading slash.
std::string percentSegments(std::string_view path) {
    std::string out;
    size_t start = 0;
    // Equality is allowed so that a path ending in "/" still yields its empty last segment and
    // keeps that slash.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view seg = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (!out.empty() || start > 0) out.push_back('/');
        out += net::escape(seg);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

} // namespace

void defineSettings() {
    settings::define({"dropboxConsumerKey", "", "cloud storage: the application's OAuth consumer key", true});
    settings::define({"dropboxConsumerSecret", "", "cloud storage: the application's OAuth consumer secret", true});
    settings::define({"dropboxApiUrl", "", "cloud storage: base address of the token and listing requests"});
    settings::define({"dropboxWebUrl", "", "cloud storage: base address of the sign-in page"});
    settings::define({"dropboxContentUrl", "", "cloud storage: base address of uploads"});
    settings::define({"dropboxDownloadUrl", "", "cloud storage: base address of downloads"});
    settings::define({"dropboxCallbackPort", "0",
                      "cloud storage: port on 127.0.0.1 the sign-in page returns to (0: any free port)"});
}

// The secret comes first here but second in storeTokens; both are plain strings, so the compiler
// cannot catch a swap.
void updateTokens(std::string tokenSecret, std::string token) { state() = {std::move(token), std::move(tokenSecret)}; }

bool hasTokens() { return !state().token.empty(); }

bool restoreTokens() {
    auto token = platform::secureStore::get(tokenKey);
    auto secret = platform::secureStore::get(tokenSecretKey);
    // An empty stored secret is accepted, a missing one is not.
    if (!token || token->empty() || !secret) return false;
    updateTokens(*secret, *token);
    return true;
}

void storeTokens(const std::string& token, const std::string& tokenSecret) {
    // Memory is set first, so the session stays signed in even when protected storage refuses the
    // pair.
    updateTokens(tokenSecret, token);
    if (!platform::secureStore::set(tokenKey, token) || !platform::secureStore::set(tokenSecretKey, tokenSecret))
        platform::log::warn("dropbox: the sign-in could not be kept for the next run");
}

std::string headerAuthorization(std::string_view token, std::string_view tokenSecret) {
    ensureSettings();
    std::string out = "OAuth oauth_version=\"1.0\", oauth_signature_method=\"PLAINTEXT\", oauth_consumer_key=\"" +
                      settings::get("dropboxConsumerKey") + "\", ";
    if (!token.empty()) out += "oauth_token=\"" + std::string(token) + "\", ";
    // A PLAINTEXT signature is the two secrets joined by "&": cs and ts give "cs&ts". The "&"
    // stays when there is no token secret, giving "cs&".
    return out + "oauth_signature=\"" + settings::get("dropboxConsumerSecret") + "&" + std::string(tokenSecret) + "\"";
}

std::string queryAuthorization(std::string_view token, std::string_view tokenSecret) {
    ensureSettings();
    // The "&" inside the signature is written %26 here, because a bare one would end the query
    // parameter.
    return "oauth_version=1.0&oauth_signature_method=PLAINTEXT&oauth_consumer_key=" +
           settings::get("dropboxConsumerKey") + "&oauth_token=" + std::string(token) +
           "&oauth_signature=" + settings::get("dropboxConsumerSecret") + "%26" + std::string(tokenSecret);
}

bool isSharedChallengePath(std::string_view path) {
    const std::string prefix = std::string("/") + sharedFolder + "/";
    // The prefix is 17 characters long, so a path needs at least 22: one for the name and four for
    // ".csv". This also keeps path[i] within bounds in the loop below.
    if (path.size() <= prefix.size() + 4) return false;
    // The folder name is compared without regard to case; the ".csv" ending further down must be
    // lower case.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(path[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    const std::string_view name = path.substr(prefix.size());
    if (name.find('/') != std::string_view::npos || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    return name.size() > 4 && name.substr(name.size() - 4) == ".csv";
}

bool isUploadName(std::string_view name) {
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".csv") return false;
    // Dots and slashes are barred from the stem, so a name cannot climb out of the folder. The
    // longest accepted name is 64 + 4 = 68 characters.
    const std::string_view stem = name.substr(0, name.size() - 4);
    if (stem.size() > 64) return false;
    for (unsigned char c : stem)
        if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
    return true;
}

void requestToken(std::function<void(std::string, std::string)> callback) {
    ensureSettings();
    tokenRequest("/1/oauth/request_token", "", "", std::move(callback), false);
}

std::string authorizeUrl(std::string_view requestToken, std::string_view callbackAddress) {
    ensureSettings();
    const std::string web = host("dropboxWebUrl");
    if (web.empty() || requestToken.empty() || !plainValue(requestToken)) return {};
    return web + "/1/oauth/authorize?oauth_token=" + std::string(requestToken) +
           "&oauth_callback=" + std::string(callbackAddress);
}

void accessToken(std::string_view requestToken, std::string_view requestSecret,
                 std::function<void(std::string, std::string)> callback) {
    ensureSettings();
    if (requestToken.empty()) {
        if (callback) callback({}, {});
        return;
    }
    tokenRequest("/1/oauth/access_token", requestToken, requestSecret, std::move(callback), true);
}

namespace {

// Ends the sign-in numbered `generation` (when it is still the one under way) with `token`/`secret`.
void finishSignIn(std::uint64_t generation, const std::function<void(std::string, std::string)>& callback,
                  std::string token, std::string secret) {
    SignIn& s = signIn();
    // Drops results of a sign-in that was cancelled, replaced or already finished, which is what
    // keeps the callback to a single run.
    if (!s.active || s.generation != generation) return;
    // The sign-in is closed and the pair installed before the callback runs, so the callback sees
    // the new tokens and may call connect again.
    s.active = false;
    s.receiver.reset();
    if (!token.empty()) state() = {token, secret};
    if (callback) callback(std::move(token), std::move(secret));
}

int callbackPort() {
    const std::string text = settings::get("dropboxCallbackPort");
    char* end = nullptr;
    const long port = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "80x" leaves end at "x" and is
    // refused. Empty text would parse as 0 and needs its own test.
    if (text.empty() || *end != '\0' || port < 0 || port > 65535) {
        platform::log::warn("dropbox: dropboxCallbackPort is not a port number; any free port is used");
        return 0;
    }
    return static_cast<int>(port);
}

} // namespace

void connect(std::function<void(std::string, std::string)> callback) {
    ensureSettings();
    // Closes an earlier listener, which might hold the same fixed port, and takes the new number
    // that is copied below.
    cancelSignIn();
    SignIn& s = signIn();
    s.active = true;
    const std::uint64_t generation = s.generation;
    tokenRequest("/1/oauth/request_token", "", "", [generation, callback](std::string token, std::string secret) {
        // The user may have cancelled while the request was out; without this test a listener and
        // a browser page would still open.
        if (!signIn().active || signIn().generation != generation) return;
        if (token.empty()) return finishSignIn(generation, callback, {}, {});
        auto receiver = net::RedirectReceiver::startForToken(
            callbackPort(), signedInPath, token,
            [generation, callback, token, secret](const net::RedirectReceiver::Query& query) {
                auto declined = query.find("not_approved");
                if (declined != query.end() && declined->second == "true") {
                    platform::log::debug("dropbox: the sign-in was declined");
                    return finishSignIn(generation, callback, {}, {});
                }
                // Not installed by tokenRequest: finishSignIn does that after checking the
                // generation, so a late reply cannot replace newer tokens.
                tokenRequest("/1/oauth/access_token", token, secret,
                             [generation, callback](std::string t, std::string sec) {
                                 finishSignIn(generation, callback, std::move(t), std::move(sec));
                             },
                             false);
            });
        if (!receiver) {
            platform::log::warn("dropbox: no port on 127.0.0.1 to return to from the sign-in page");
            return finishSignIn(generation, callback, {}, {});
        }
        // The address is read before the receiver is moved away. The receiver is stored before the
        // browser opens so that it outlives this callback and is there for the page's return.
        const std::string page = authorizeUrl(token, receiver->address());
        signIn().receiver = std::move(receiver);
        if (page.empty() || platform::native::openUrl(page) != platform::native::OpenResult::opened) {
            platform::log::warn("dropbox: the sign-in page could not be opened");
            return finishSignIn(generation, callback, {}, {});
        }
    }, false);
}

void cancelSignIn() {
    SignIn& s = signIn();
    // Raised even when nothing is under way, which is harmless; replies carrying an older number
    // then fail their comparison.
    ++s.generation;
    s.active = false;
    s.receiver.reset();
}

bool isSigningIn() { return signIn().active; }

void getFolderData(std::function<void(std::vector<std::string>)> callback) {
    ensureSettings();
    const std::string api = host("dropboxApiUrl");
    // Works on a copy, so the token and secret of one request belong together even if the state
    // changes later.
    const State s = state();
    if (api.empty() || s.token.empty() || !canSign(s.token, s.tokenSecret)) {
        if (callback) callback({});
        return;
    }
    const std::string query = queryAuthorization(s.token, s.tokenSecret);
    net::Request r;
    r.url = api + "/1/metadata/auto/" + sharedFolder + "/?" + query;
    r.method = "POST";
    r.headers = {{"Authorization", "OAuth " + query}, {"Content-Type", "text/plain"}};
    r.timeoutMs = requestTimeoutMs;
    r.maxReplyBytes = maxReplyBytes;
    net::request(std::move(r), [callback](const net::Response& reply) {
        onReply(reply, "the listing");
        std::vector<std::string> paths;
        if (success(reply)) {
            // With exceptions off, malformed text gives a discarded value that is not an object,
            // so the listing comes back empty.
            const auto json = nlohmann::json::parse(reply.response, nullptr, false);
            if (json.is_object() && json.contains("contents") && json["contents"].is_array()) {
                for (const auto& entry : json["contents"]) {
                    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) continue;
                    std::string path = entry["path"].get<std::string>();
                    if (isSharedChallengePath(path)) paths.push_back(std::move(path));
                }
            }
        }
        if (callback) callback(std::move(paths));
    });
}

// When the request cannot be sent it returns 0 and neither callback runs, so the caller has to
// check the id. The path is tested again here, whatever its source.
net::RequestId getFile(std::string_view path, std::function<void(std::string)> callback, FailureCallback onFailure) {
    ensureSettings();
    const std::string download = host("dropboxDownloadUrl");
    const State s = state();
    if (download.empty() || s.token.empty() || !canSign(s.token, s.tokenSecret) || !isSharedChallengePath(path))
        return 0;
    net::Request r;
    // The listed path starts with "/": each segment is encoded, the separators kept.
    r.url = download + "/1/files/auto" + percentSegments(path) + "?" + queryAuthorization(s.token, s.tokenSecret);
    r.timeoutMs = requestTimeoutMs;
    r.maxReplyBytes = maxReplyBytes;
    return net::request(std::move(r), [callback, onFailure](const net::Response& reply) {
        onReply(reply, "a download");
        if (success(reply)) {
            if (callback) callback(reply.response);
        } else if (onFailure) {
            onFailure(reply.isError ? 0 : reply.status);
        }
    });
}

net::RequestId putFile(std::string_view fileName, platform::Dir dir, std::function<void(std::string)> callback,
                       std::string_view remoteName, FailureCallback onFailure) {
    ensureSettings();
    const std::string content = host("dropboxContentUrl");
    const State s = state();
    // An owned copy, because the reply callback needs the name after the caller's view may have
    // expired.
    const std::string remote(remoteName.empty() ? fileName : remoteName);
    if (content.empty() || s.token.empty() || !canSign(s.token, s.tokenSecret) || !isUploadName(remote)) return 0;
    // The local name is only read, never built into a path: it stays inside `dir`.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos || fileName == "." || fileName == "..")
        return 0;
    auto bytes = platform::files::read(fileName, dir);
    if (!bytes) return 0;
    net::Request r = signedPost(content + "/1/files_put/auto/" + sharedFolder + "/" + remote, s.token, s.tokenSecret);
    // The size is taken before the next line moves the bytes into the body.
    r.headers.emplace_back("Content-Length", std::to_string(bytes->size()));
    r.body = std::move(*bytes);
    return net::request(std::move(r), [callback, onFailure, remote](const net::Response& reply) {
        onReply(reply, "an upload");
        if (success(reply)) {
            if (callback) callback(remote);
        } else if (onFailure) {
            onFailure(reply.isError ? 0 : reply.status);
        }
    });
}

void unload() {
    // Only the sign-in is cancelled; downloads and uploads already sent go on and are cancelled
    // through their ids.
    cancelSignIn();
    state() = {};
}

} // namespace modules::dropbox
