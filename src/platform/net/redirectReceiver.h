#pragma once
// The loopback end of a browser sign-in: a one-shot HTTP listener on 127.0.0.1 that waits for the
// browser to be redirected to it, accepting only the expected path and one expected query value: the
// "state" of an OAuth 2 sign-in, or the "oauth_token" of an OAuth 1 sign-in (whose redirects carry no
// state).
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::net {

class RedirectReceiver {
public:
    using Query = std::map<std::string, std::string>;

    /// Listens on 127.0.0.1:`port` (0: any free port). `onRedirect` runs once, on the game thread,
    /// with the decoded query of the first request to `path` whose "state" equals `state`; other
    /// requests are refused and waiting goes on. nullptr when the port cannot be opened.
    static std::unique_ptr<RedirectReceiver> start(int port, std::string path, std::string state,
                                                   std::function<void(const Query&)> onRedirect);
    /// The same, matching "oauth_token" against the sign-in's request token instead of "state".
    static std::unique_ptr<RedirectReceiver> startForToken(int port, std::string path, std::string requestToken,
                                                           std::function<void(const Query&)> onRedirect);
    ~RedirectReceiver();
    RedirectReceiver(const RedirectReceiver&) = delete;
    RedirectReceiver& operator=(const RedirectReceiver&) = delete;

    int port() const;
    /// "http://127.0.0.1:<port><path>"
    std::string address() const;

private:
    static std::unique_ptr<RedirectReceiver> listen(int port, std::string path, std::string matchName,
                                                    std::string expected, std::function<void(const Query&)> onRedirect);
    struct Impl;
    explicit RedirectReceiver(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::net
