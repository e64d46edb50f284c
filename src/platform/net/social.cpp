/*
 * Signs a player in through the browser and sends graph requests with the token obtained. The
 * login function starts a loopback receiver and opens the sign-in page; onRedirect takes the code
 * it brings back, exchangeCode trades that for a token, and finishLogin reports the outcome. One
 * login at a time is held in `pending`, and each later step carries its id and does nothing once
 * that id is no longer the pending one. This state has no lock, because the callbacks arrive on
 * the game thread.
 */
#include "platform/net/social.h"

#include <SDL.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cctype>
#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/mainQueue.h"
#include "platform/native/system.h"
#include "platform/net/http.h"
#include "platform/net/redirectReceiver.h"
#include "platform/settings/settings.h"

namespace platform::net::social {

namespace {

constexpr std::string_view redirectPath = "/callback";

struct PendingLogin {
    std::uint64_t id = 0;
    Listener listener;
    // Destroying the receiver joins its thread and closes its port, so resetting `pending` also
    // stops the listening.
    std::unique_ptr<RedirectReceiver> receiver;
    std::string appId;
    // Kept as text because the token request must repeat the address given to the sign-in page,
    // and by then the receiver is gone.
    std::string redirectUri;
    std::string verifier;
};

std::unique_ptr<PendingLogin> pending;
std::uint64_t nextLoginId = 1;
std::string accessToken;   // memory only; never logged

std::function<bool(const std::string&)> browserOpener = [](const std::string& url) {
    return native::openUrl(url) == native::OpenResult::opened;
};

// Three bytes become four characters, and a shorter tail gets no '=' padding: the single byte 0xFF
// gives v = 0xFF0000, indexes 63 and 48, so "_w". A 32-byte digest gives 43 characters.
std::string base64url(const unsigned char* data, size_t size) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (size_t i = 0; i < size; i += 3) {
        const unsigned v = (unsigned(data[i]) << 16) | (i + 1 < size ? unsigned(data[i + 1]) << 8 : 0u) |
                           (i + 2 < size ? unsigned(data[i + 2]) : 0u);
        out.push_back(table[(v >> 18) & 63]);
        out.push_back(table[(v >> 12) & 63]);
        if (i + 1 < size) out.push_back(table[(v >> 6) & 63]);
        if (i + 2 < size) out.push_back(table[v & 63]);
    }
    return out;
}

// Unguessable text from the system's secure random source; empty when it is unavailable.
std::string randomToken(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) return {};
    return base64url(raw.data(), raw.size());
}

// Hashes the verifier's text, not the random bytes behind it, since that text is what exchangeCode
// later sends for the server to hash and compare.
std::string challengeFor(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64url(digest, sizeof digest);
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Goes through the queue so that a listener is not called from inside login or request, before
// they have returned.
void answer(const Listener& listener, Event event) {
    if (listener) mainQueue::post([listener, event = std::move(event)] { listener(event); });
}

Event loginEvent(std::string phase, std::int64_t expiration = 0) {
    Event e;
    e.type = "login";
    // Must come before phase is moved from. A cancelled login counts as an error too.
    e.isError = phase != "login";
    e.phase = std::move(phase);
    e.expiration = expiration;
    return e;
}

// Ends the pending login with `phase`, when `id` is still the pending one.
void finishLogin(std::uint64_t id, const std::string& phase, std::int64_t expiration = 0) {
    if (!pending || pending->id != id) return;
    // The listener is taken out and `pending` cleared before the call, so a listener that starts a
    // new login does not find this one still pending and cancel it.
    Listener listener = std::move(pending->listener);
    pending.reset();
    if (listener) listener(loginEvent(phase, expiration));
}

void exchangeCode(std::uint64_t id, const std::string& code) {
    if (!pending || pending->id != id) return;
    Request r;
    r.url = settings::get("socialTokenUrl");
    r.method = "POST";
    r.headers = {{"Content-Type", "application/x-www-form-urlencoded"}, {"Accept", "application/json"}};
    r.body = formEncode({{"grant_type", "authorization_code"},
                         {"client_id", pending->appId},
                         {"redirect_uri", pending->redirectUri},
                         {"code", code},
                         {"code_verifier", pending->verifier}});
    // The login stays pending during the exchange. If it is replaced or logged out meanwhile, the
    // id check drops the reply and its token is not stored.
    net::request(std::move(r), [id](const Response& reply) {
        if (!pending || pending->id != id) return;
        // With exceptions off, text that is not JSON gives a discarded value, which fails
        // is_object; that test must precede the member lookups.
        nlohmann::json doc = nlohmann::json::parse(reply.response, nullptr, false);
        const bool ok = !reply.isError && reply.status >= 200 && reply.status < 300 && doc.is_object() &&
                        doc.contains("access_token") && doc["access_token"].is_string() &&
                        !doc["access_token"].get<std::string>().empty();
        if (!ok) {
            log::debug("social: the sign-in could not be completed (status " + std::to_string(reply.status) + ")");
            finishLogin(id, "loginFailed");
            return;
        }
        // Stored before the listener runs, so the listener can call request straight away.
        accessToken = doc["access_token"].get<std::string>();
        std::int64_t expiration = 0;
        // A lifetime is added to the clock, so 3600 received at 1000 gives 4600; an absolute time
        // is taken as it is. When both are present the lifetime wins, and with neither the result
        // is 0.
        if (doc.contains("expires_in") && doc["expires_in"].is_number())
            expiration = nowSeconds() + doc["expires_in"].get<std::int64_t>();
        else if (doc.contains("expires_at") && doc["expires_at"].is_number())
            expiration = doc["expires_at"].get<std::int64_t>();
        finishLogin(id, "login", expiration);
    });
}

void onRedirect(std::uint64_t id, const RedirectReceiver::Query& query) {
    if (!pending || pending->id != id) return;
    // This joins the receiver's thread, so it must run on another one, which the main queue
    // ensures. `query` belongs to the queued task, not to the receiver, and stays valid.
    pending->receiver.reset();
    if (auto err = query.find("error"); err != query.end()) {
        // Only "access_denied" is reported as the player's own choice; other error values are
        // failures.
        finishLogin(id, err->second == "access_denied" ? "loginCancelled" : "loginFailed");
        return;
    }
    auto code = query.find("code");
    if (code == query.end() || code->second.empty()) {
        finishLogin(id, "loginFailed");
        return;
    }
    exchangeCode(id, code->second);
}

// The ending is compared in lower case, so "photo.JPG" gives image/jpeg. A name without a dot, or
// with another ending, gets the generic type.
std::string imageContentType(const std::string& filename) {
    const auto dot = filename.rfind('.');
    std::string ext = dot == std::string::npos ? "" : filename.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "png") return "image/png";
    return "application/octet-stream";
}

// "shots/a.png" gives "a.png", which keeps local folder names out of the upload.
std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void defineSettings() {
    settings::define({"socialSignInUrl", "https://www.facebook.com/dialog/oauth",
                      "social network: the sign-in page the browser opens"});
    settings::define({"socialTokenUrl", "https://graph.facebook.com/oauth/access_token",
                      "social network: where a sign-in code is exchanged for an access token"});
    settings::define({"socialGraphUrl", "https://graph.facebook.com/", "social network: the base of graph requests"});
    settings::define({"socialRedirectPort", "0",
                      "social network: the loopback port the sign-in returns to (0: any free port)"});
}

void login(std::string_view appId, const std::vector<std::string>& permissions, Listener listener) {
    // The static's initialiser runs on the first call only, ahead of the settings read below.
    static const bool defined = (defineSettings(), true);
    (void)defined;
    if (pending) {
        Listener old = std::move(pending->listener);
        // Done before the new receiver starts: with a fixed port in the settings, the old one
        // would still be holding it. The old login is gone even if the new one then fails.
        pending.reset();
        answer(old, loginEvent("loginCancelled"));
    }
    const std::uint64_t id = nextLoginId++;
    // 24 random bytes give 32 characters and 48 give 64. The state ties the redirect to this
    // login; the verifier stays here until the exchange, and only its hash goes to the sign-in
    // page.
    const std::string state = randomToken(24);
    const std::string verifier = randomToken(48);
    if (appId.empty() || state.empty() || verifier.empty()) {
        log::debug(appId.empty() ? "social: no application id is set" : "social: no secure random source");
        answer(listener, loginEvent("loginFailed"));
        return;
    }
    const int port = static_cast<int>(settings::getNumber("socialRedirectPort", 0));
    auto receiver = RedirectReceiver::start(port, std::string(redirectPath), state,
                                            [id](const RedirectReceiver::Query& q) { onRedirect(id, q); });
    if (!receiver) {
        log::debug("social: cannot listen on the loopback port " + std::to_string(port));
        answer(listener, loginEvent("loginFailed"));
        return;
    }
    auto p = std::make_unique<PendingLogin>();
    p->id = id;
    p->listener = std::move(listener);
    p->appId = std::string(appId);
    // Read before the receiver is moved away. It holds the port really opened, also when the
    // setting is 0.
    p->redirectUri = receiver->address();
    p->verifier = verifier;
    p->receiver = std::move(receiver);

    std::string scope;
    for (const auto& perm : permissions) scope += (scope.empty() ? "" : ",") + perm;
    std::string url = settings::get("socialSignInUrl");
    // The configured address may already carry a query, in which case the fields are joined on
    // with '&'.
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += formEncode({{"client_id", p->appId},
                       {"redirect_uri", p->redirectUri},
                       {"response_type", "code"},
                       {"scope", scope},
                       {"state", state},
                       {"code_challenge", challengeFor(verifier)},
                       {"code_challenge_method", "S256"}});
    // Set before the page is opened, because onRedirect ignores a login that is not pending. If
    // opening fails, resetting it also stops the receiver.
    pending = std::move(p);
    if (!browserOpener || !browserOpener(url)) {
        log::debug("social: the sign-in page could not be opened");
        Listener l = std::move(pending->listener);
        pending.reset();
        answer(l, loginEvent("loginFailed"));
    }
}

void request(std::string_view path, std::string_view method, const Params& params, Listener listener) {
    static const bool defined = (defineSettings(), true);
    (void)defined;
    // Holds the listener by reference, so it may be called only before the listener is moved into
    // the transfer's callback below.
    auto fail = [&listener](std::string why) {
        Event e;
        e.type = "request";
        e.isError = true;
        e.response = std::move(why);
        answer(listener, std::move(e));
    };
    if (accessToken.empty()) {
        fail("not logged in");
        return;
    }
    std::string url = settings::get("socialGraphUrl");
    // Adds the slash between base and path when the setting lacks it; `path` is expected without a
    // leading one.
    if (!url.empty() && url.back() != '/') url.push_back('/');
    url += path;

    Request r;
    r.method = std::string(method);
    r.headers = {{"Authorization", "Bearer " + accessToken}};
    // A GET carries the message in its query string and has no body; an attachment goes out only
    // with the other methods.
    if (r.method == "GET") {
        if (!params.message.empty()) url += "?" + formEncode({{"message", params.message}});
    } else {
        // The boundary must not occur within the parts, and the file's bytes are inserted
        // unescaped, hence the 18 random bytes (24 characters) in it.
        const std::string boundary = "part-" + randomToken(18);
        std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n" +
                           params.message + "\r\n";
        if (params.source) {
            auto bytes = files::read(params.source->filename, params.source->baseDir);
            // The whole file is read into memory first, so an unreadable one is reported before
            // anything is sent.
            if (!bytes) {
                fail("cannot read " + params.source->filename);
                return;
            }
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"source\"; filename=\"" +
                    baseName(params.source->filename) + "\"\r\nContent-Type: " +
                    imageContentType(params.source->filename) + "\r\n\r\n" + *bytes + "\r\n";
        }
        // The trailing "--" marks the end of the last part; without it the body would be
        // incomplete.
        body += "--" + boundary + "--\r\n";
        r.body = std::move(body);
        r.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    }
    r.url = std::move(url);
    // The token was copied into the headers, so a logout does not stop a request already under
    // way, and its listener is still answered.
    net::request(std::move(r), [listener = std::move(listener)](const Response& reply) {
        Event e;
        e.type = "request";
        e.response = reply.response;
        nlohmann::json doc = nlohmann::json::parse(reply.response, nullptr, false);
        // A reply with a success status still counts as an error when its JSON object has an
        // "error" member. Text that is not JSON is no error in itself.
        e.isError = reply.isError || reply.status < 200 || reply.status >= 300 ||
                    (doc.is_object() && doc.contains("error"));
        if (listener) listener(e);
    });
}

// Stays true until logout, even if a later login fails, since a failed exchange leaves the earlier
// token in place. The expiration is only passed to the listener, not checked here.
bool hasToken() { return !accessToken.empty(); }

// Clearing `pending` stops the receiver, and a redirect or token reply already queued then finds
// no matching id, so it cannot bring the login back.
void logout() {
    accessToken.clear();
    pending.reset();
}

// Takes effect at the next login; an empty opener makes that login fail.
void setBrowserOpener(std::function<bool(const std::string& url)> opener) { browserOpener = std::move(opener); }

} // namespace platform::net::social
