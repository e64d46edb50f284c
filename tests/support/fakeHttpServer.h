#pragma once
// A small HTTP server on 127.0.0.1 (a free port) that a test starts for itself: it records every
// request and answers with the test's handler. One connection at a time, "Connection: close".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace support {

struct HttpExchange {
    std::string method;
    std::string target;                          // "/path?query"
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class FakeHttpServer {
public:
    explicit FakeHttpServer(std::function<HttpReply(const HttpExchange&)> handler);
    ~FakeHttpServer();
    int port() const;
    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string url(std::string_view path) const;
    std::vector<HttpExchange> received() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// A port on 127.0.0.1 that takes connections (in the kernel's backlog) and never answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string url(std::string_view path) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

/// A blocking GET of `url` (http only), as a browser following a redirect; the status, -1 on failure.
int browserGet(const std::string& url);

} // namespace support
