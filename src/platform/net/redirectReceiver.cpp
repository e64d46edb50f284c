#include "platform/net/redirectReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/mainQueue.h"
#include "platform/net/http.h"

namespace platform::net {

namespace {

bool sameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void reply(int fd, const char* status, const std::string& text) {
    const std::string body = "<!doctype html><html><body><p>" + text + "</p></body></html>";
    const std::string head = std::string("HTTP/1.1 ") + status +
                             "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n";
    const std::string all = head + body;
    size_t sent = 0;
    while (sent < all.size()) {
        const ssize_t n = ::send(fd, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
}

// The request line's target ("/path?query") of one request, read with a short wait; empty on failure.
std::string readTarget(int fd) {
    std::string data;
    char buf[2048];
    while (data.find("\r\n\r\n") == std::string::npos && data.size() < 16384) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return {};
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    const size_t lineEnd = data.find("\r\n");
    const std::string line = data.substr(0, lineEnd);
    if (line.rfind("GET ", 0) != 0) return {};
    const size_t end = line.find(' ', 4);
    if (end == std::string::npos) return {};
    return line.substr(4, end - 4);
}

} // namespace

struct RedirectReceiver::Impl {
    int listenFd = -1;
    int port = 0;
    std::string path;
    std::string state;
    std::function<void(const Query&)> onRedirect;
    std::atomic<bool> quit{false};
    std::thread thread;

    void run() {
        while (!quit) {
            pollfd p{listenFd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            const int fd = ::accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            const std::string target = readTarget(fd);
            const size_t q = target.find('?');
            const std::string where = target.substr(0, q);
            const Query query = q == std::string::npos ? Query{} : parseQuery(target.substr(q + 1));
            auto it = query.find("state");
            if (where != path) {
                reply(fd, "404 Not Found", "Not found.");
            } else if (it == query.end() || !sameText(it->second, state)) {
                reply(fd, "400 Bad Request", "This sign-in answer does not belong to this game.");
            } else {
                const bool refused = query.count("error") > 0;
                reply(fd, "200 OK",
                      refused ? "Sign-in cancelled. You can close this window."
                              : "Signed in. You can close this window and return to the game.");
                ::close(fd);
                mainQueue::post([fn = onRedirect, query] { fn(query); });
                return;
            }
            ::close(fd);
        }
    }
};

RedirectReceiver::RedirectReceiver(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<RedirectReceiver> RedirectReceiver::start(int port, std::string path, std::string state,
                                                          std::function<void(const Query&)> onRedirect) {
    if (port < 0 || port > 65535) return nullptr;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->listenFd = fd;
    impl->port = ntohs(addr.sin_port);
    impl->path = std::move(path);
    impl->state = std::move(state);
    impl->onRedirect = std::move(onRedirect);
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->run(); });
    return std::unique_ptr<RedirectReceiver>(new RedirectReceiver(std::move(impl)));
}

RedirectReceiver::~RedirectReceiver() {
    impl_->quit = true;
    if (impl_->thread.joinable()) impl_->thread.join();
    ::close(impl_->listenFd);
}

int RedirectReceiver::port() const { return impl_->port; }

std::string RedirectReceiver::address() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + impl_->path;
}

} // namespace platform::net
