#pragma once
// HTTP requests on libcurl. Transfers run on one worker thread; each request is answered exactly
// once, on the game thread (through platform::mainQueue), with an error flag and the reply text,
// unless it is cancelled first. No retries. Each request has its own time-out and reply-size cap.
//
// Loopback-only mode (setLoopbackOnly, or the environment variable CAIRNFALL_LOOPBACK_ONLY=1 when the
// first request is made) refuses every address whose host is not 127.0.0.1, ::1 or localhost, before
// anything is sent, and ignores proxy settings; test runs use it so nothing leaves the machine.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/files.h"

namespace platform::net {

struct BodyFile {
    std::string filename;
    Dir baseDir = Dir::documents;
};

struct Request {
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;   // sent as given
    std::string body;
    std::optional<BodyFile> bodyFile;   // the body is this file's bytes instead
    long timeoutMs = 60000;             // the whole transfer; past it the request fails
    std::size_t maxReplyBytes = 16u << 20;   // a longer reply fails the request
};

struct Response {
    /// The transfer failed (no connection, a bad address, a body file that cannot be read); an HTTP
    /// error status is not a transfer failure.
    bool isError = false;
    long status = 0;          // the HTTP status, 0 when none came
    std::string response;     // the reply's body, or the failure's description when isError
};

using Listener = std::function<void(const Response&)>;

using RequestId = std::uint64_t;

/// Starts the request; `listener` runs once on the game thread when it is answered.
RequestId request(Request request, Listener listener);
/// Stops the request: its listener is never called, even when the reply is already on its way.
/// Unknown or finished requests are ignored. Game thread only, like request().
void cancel(RequestId id);

/// Turns loopback-only mode on or off (see above).
void setLoopbackOnly(bool on);
bool isLoopbackOnly();
/// Whether `url` is an http(s) address of a host on the loopback interface.
bool isLoopbackUrl(std::string_view url);

/// Stops the worker; requests still running are dropped unanswered. The next request starts it again.
void shutdown();

/// Percent-encoding of a query or form value (everything but unreserved characters).
std::string escape(std::string_view text);
/// The decoded name/value pairs of "a=1&b=x%20y" (a '+' is a blank); a later name replaces an earlier.
std::map<std::string, std::string> parseQuery(std::string_view query);
/// "a=1&b=2" from pairs, values escaped, in the order given.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace platform::net
