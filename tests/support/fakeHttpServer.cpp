/*
 * Gives tests HTTP peers on the loopback interface, built on plain blocking sockets.
 * FakeHttpServer accepts connections on its own thread, one at a time, passes each parsed request
 * to the handler, records it and sends the handler's reply. The handler therefore runs on the
 * server thread, while the test reads the recorded requests through a mutex. SilentServer opens
 * the same kind of listener but starts no thread to answer, and browserGet() is the client side, a
 * single GET that yields the status code.
 */
#include "support/fakeHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>

namespace support {

namespace {

// Returns the listening socket, or -1 with `*port` left as it was. The zeroed address asks for
// port 0, which lets the system pick a free one; getsockname then reads back which it was.
int listenOnLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    *port = ntohs(addr.sin_port);
    return fd;
}

// Collects bytes until the header block and the announced body are complete. Returns false if the
// peer closes, an error occurs or 10 seconds pass without data; that limit applies to each wait,
// not to the whole message.
bool readMessage(int fd, std::string& head, std::string& body) {
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    while (true) {
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                head = data.substr(0, headEnd);
                // Header names are case-insensitive, so the search runs on a lowered copy and
                // `head` keeps its spelling.
                std::string lower = head;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                const size_t at = lower.find("content-length:");
                // 15 is the length of "content-length:". stoul skips the blank after it and stops
                // at the line end; without the header the body counts as empty.
                wanted = at == std::string::npos ? 0 : std::stoul(lower.substr(at + 15));
            }
        }
        // The 4 is the blank-line separator: with the headers ending at 50 and a length of 10, 64
        // bytes are needed.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) {
            body = data.substr(headEnd + 4, wanted);
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) return false;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, static_cast<size_t>(n));
    }
}

void sendAll(int fd, const std::string& s) {
    size_t sent = 0;
    while (sent < s.size()) {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; otherwise SIGPIPE could end the whole test process.
        const ssize_t n = ::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

} // namespace

// `handler`, `fd` and `port` are set before the thread starts and stay unchanged while it runs.
// `m` guards `received`, and `quit` is atomic because the destructor sets it while run() reads it.
struct FakeHttpServer::Impl {
    int fd = -1;
    int port = 0;
    std::function<HttpReply(const HttpExchange&)> handler;
    mutable std::mutex m;
    std::vector<HttpExchange> received;
    std::atomic<bool> quit{false};
    std::thread thread;

    void serve(int client) {
        std::string head, body;
        if (!readMessage(client, head, body)) return;
        HttpExchange x;
        const size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from
        // 4.
        const size_t s1 = line.find(' '), s2 = line.find(' ', s1 + 1);
        x.method = line.substr(0, s1);
        x.target = line.substr(s1 + 1, s2 - s1 - 1);
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            const std::string h = head.substr(pos, end - pos);
            const size_t colon = h.find(':');
            if (colon != std::string::npos) {
                std::string name = h.substr(0, colon);
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                size_t v = colon + 1;
                while (v < h.size() && h[v] == ' ') ++v;
                // Names are stored in lower case, so look them up that way; a repeated header
                // keeps its last value.
                x.headers[name] = h.substr(v);
            }
            // After the last header this lands beyond the end of `head`, which ends the loop.
            pos = end + 2;
        }
        x.body = body;
        // Called without the lock and before the request is recorded, so a handler may call
        // received() but won't find its own request there.
        HttpReply r = handler(x);
        {
            // Recorded before the reply goes out, so a client that has its answer can rely on
            // finding the request in received().
            std::lock_guard lock(m);
            received.push_back(std::move(x));
        }
        sendAll(client, "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: " + r.contentType +
                            "\r\nConnection: close\r\nContent-Length: " + std::to_string(r.body.size()) +
                            "\r\n\r\n" + r.body);
    }

    // The 50 ms poll lets the loop notice `quit` when nobody connects. A client being served
    // delays both the next one and the shutdown.
    void run() {
        while (!quit) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept(fd, nullptr, nullptr);
            if (client < 0) continue;
            serve(client);
            ::close(client);
        }
    }
};

FakeHttpServer::FakeHttpServer(std::function<HttpReply(const HttpExchange&)> handler) : impl_(new Impl) {
    impl_->handler = std::move(handler);
    impl_->fd = listenOnLoopback(&impl_->port);
    // Started last, when the handler and socket are in place. The raw pointer stays valid because
    // the destructor joins the thread before `impl_` goes. If listening failed, no thread runs and
    // the port stays 0.
    if (impl_->fd >= 0) impl_->thread = std::thread([i = impl_.get()] { i->run(); });
}

FakeHttpServer::~FakeHttpServer() {
    // Stop, join, then close: closing first would take the socket away while run() still polls it.
    impl_->quit = true;
    if (impl_->thread.joinable()) impl_->thread.join();
    if (impl_->fd >= 0) ::close(impl_->fd);
}

int FakeHttpServer::port() const { return impl_->port; }

std::string FakeHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

std::vector<HttpExchange> FakeHttpServer::received() const {
    std::lock_guard lock(impl_->m);
    // A copy made under the lock, so the caller can go through it while the thread adds more.
    return impl_->received;
}

// In the body: port_ is declared after fd_, so its initializer would undo what listenOnLoopback wrote.
SilentServer::SilentServer() { fd_ = listenOnLoopback(&port_); }
SilentServer::~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
}
std::string SilentServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Returns the reply's status code, or -1 for another URL scheme, a failed connection or a reply
// that doesn't start as HTTP/1.1.
int browserGet(const std::string& url) {
    const std::string prefix = "http://";
    if (url.rfind(prefix, 0) != 0) return -1;
    const size_t slash = url.find('/', prefix.size());
    // Without a slash the count becomes huge and substr simply takes the rest, so the whole
    // remainder is the host and the target becomes "/".
    const std::string hostPort = url.substr(prefix.size(), slash - prefix.size());
    const std::string target = slash == std::string::npos ? "/" : url.substr(slash);
    const size_t colon = hostPort.find(':');
    const std::string host = hostPort.substr(0, colon);
    const int port = colon == std::string::npos ? 80 : std::stoi(hostPort.substr(colon + 1));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton accepts numeric IPv4 addresses only; a host name gives -1.
    if (fd < 0 || ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    sendAll(fd, "GET " + target + " HTTP/1.1\r\nHost: " + hostPort + "\r\nConnection: close\r\n\r\n");
    std::string reply;
    char buf[4096];
    // Reads until the server closes, as the request asks it to; after 10 silent seconds it goes on
    // with what has arrived.
    while (true) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        reply.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (reply.rfind("HTTP/1.1 ", 0) != 0) return -1;
    // "HTTP/1.1 " is 9 characters long, so the three digits of the code start at index 9.
    return std::stoi(reply.substr(9, 3));
}

} // namespace support
