/*
 * Runs a small HTTP server on its own thread until one request carries the expected path and query
 * value, then passes that request's decoded query to the game thread. The listen function opens
 * the socket and wake pipe, fills Impl and starts the thread; from then on the client list belongs
 * to run alone. Each pass of run drops overdue clients, polls, reads and answers whole requests,
 * then accepts new ones. Destruction sets quit, writes to the wake pipe and joins, so the
 * descriptors left over are closed only once the thread has ended.
 */
#include "platform/net/redirectReceiver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "platform/mainQueue.h"
#include "platform/net/http.h"

namespace platform::net {

namespace {

// Differences are gathered over the whole length instead of stopping at the first, so the time
// taken does not tell how many leading characters of a guess were right. Only a wrong length
// returns early.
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
    // One send may take only part of the text, so the loop goes on from `sent`. MSG_NOSIGNAL turns
    // a closed connection into an error return; without it SIGPIPE could end the process.
    while (sent < all.size()) {
        // Never waits: a client that does not read its answer loses the rest of it.
        const ssize_t n = ::send(fd, all.data() + sent, all.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
}

constexpr auto clientDeadline = std::chrono::seconds(5);  // a whole request, from connect to its last byte
constexpr std::size_t maxClients = 16;                     // beyond: the oldest is dropped
constexpr std::size_t maxRequest = 16384;

// The request line's target ("/path?query") of a whole request; empty when it is not a GET.
std::string targetOf(const std::string& data) {
    // "GET /callback?code=a HTTP/1.1" gives "/callback?code=a": the text from index 4 up to the
    // next blank. Without that second blank the result is empty.
    const std::string line = data.substr(0, data.find("\r\n"));
    if (line.rfind("GET ", 0) != 0) return {};
    const size_t end = line.find(' ', 4);
    if (end == std::string::npos) return {};
    return line.substr(4, end - 4);
}

} // namespace

// One thread serves every connection at once, each with its own overall deadline, and only ever waits in
// poll, which the wake pipe interrupts: a slow or silent client holds up neither the real redirect nor
// the receiver's shutdown.
struct RedirectReceiver::Impl {
    int listenFd = -1;
    int wake[2] = {-1, -1};
    int port = 0;
    std::string path;
    std::string matchName;   // the query value that must equal `expected`
    std::string expected;
    std::function<void(const Query&)> onRedirect;
    // Set by the destructor on another thread while run reads it, hence atomic.
    std::atomic<bool> quit{false};
    std::thread thread;

    struct Client {
        int fd;
        std::string data;
        std::chrono::steady_clock::time_point deadline;
    };
    // In order of acceptance, so the front is the oldest; erasing from the middle keeps that
    // order.
    std::deque<Client> clients;

    // Answers a whole request; true when it was the redirect, which ends the receiver.
    bool answer(int fd, const std::string& data) {
        const std::string target = targetOf(data);
        // Without a '?' q is npos, so `where` is the whole target and the query stays empty. The
        // path is compared as sent, without percent-decoding.
        const size_t q = target.find('?');
        const std::string where = target.substr(0, q);
        const Query query = q == std::string::npos ? Query{} : parseQuery(target.substr(q + 1));
        auto it = query.find(matchName);
        if (where != path) {
            reply(fd, "404 Not Found", "Not found.");
            return false;
        }
        // An empty expected value matches nothing; otherwise a bare "state=" would pass. Both
        // refusals return false, so a stray request does not use up the one answer.
        if (expected.empty() || it == query.end() || !sameText(it->second, expected)) {
            reply(fd, "400 Bad Request", "This sign-in answer does not belong to this game.");
            return false;
        }
        // A refusal changes only the page's wording: the query is posted either way, and the
        // callback has to tell the cases apart itself.
        auto declined = query.find("not_approved");
        const bool refused = query.count("error") > 0 || (declined != query.end() && declined->second == "true");
        reply(fd, "200 OK",
              refused ? "Sign-in cancelled. You can close this window."
                      : "Signed in. You can close this window and return to the game.");
        // The callback and query are copied into the queued task, which therefore does not touch
        // Impl and can still run after the receiver is destroyed.
        mainQueue::post([fn = onRedirect, query] { fn(query); });
        return true;
    }

    void acceptAll() {
        while (true) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            // The socket does not block, so a failed accept normally means that no connection is
            // waiting; poll reports the next one.
            if (fd < 0) return;
            if (clients.size() >= maxClients) {
                ::close(clients.front().fd);
                clients.pop_front();
            }
            clients.push_back({fd, {}, std::chrono::steady_clock::now() + clientDeadline});
        }
    }

    // Reads what the client has sent; true when its request is whole (or can never be).
    static bool readSome(Client& c) {
        char buf[2048];
        while (true) {
            const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
            if (n == 0) return true;
            // With nothing more to read for now, the client stays listed and its data is kept for
            // the next pass. Other errors count as finished, so the caller answers and closes.
            if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
            c.data.append(buf, static_cast<size_t>(n));
            // The size is checked after appending, so data can reach 16383 + 2048 = 18431 bytes
            // before reading stops.
            if (c.data.find("\r\n\r\n") != std::string::npos || c.data.size() >= maxRequest) return true;
        }
    }

    void closeAll() {
        for (auto& c : clients) ::close(c.fd);
        clients.clear();
    }

    void run() {
        std::vector<pollfd> fds;
        while (!quit) {
            const auto now = std::chrono::steady_clock::now();
            for (auto it = clients.begin(); it != clients.end();) {
                if (it->deadline <= now) {
                    ::close(it->fd);
                    it = clients.erase(it);
                } else {
                    ++it;
                }
            }
            int timeout = 1000;
            // Sleeps until the nearest deadline, at most one second. The cast rounds down, so 1 is
            // added: with 0.4 ms left the wait is 1 ms, not 0, which would make the loop spin.
            for (const auto& c : clients)
                timeout = std::min<int>(
                    timeout,
                    static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(c.deadline - now).count()) + 1);
            // Slots 0 and 1 are fixed, and clients follow in list order. The list is rebuilt on
            // each pass with revents at 0, so an interrupted poll reports no events.
            fds.assign({{wake[0], POLLIN, 0}, {listenFd, POLLIN, 0}});
            for (const auto& c : clients) fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
            if (quit) break;
            // Clients first: fds[2 + i] is clients[i] until acceptAll changes the list.
            for (size_t i = clients.size(); i-- > 0;) {
                if (!(fds[2 + i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Client& c = clients[i];
                if (!readSome(c)) continue;
                const bool done = answer(c.fd, c.data);
                ::close(c.fd);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
                if (done) {
                    closeAll();
                    ::close(listenFd);  // one answer only: later connections are refused
                    // Tells the destructor that the listening socket is already closed; it reads
                    // this only after joining the thread.
                    listenFd = -1;
                    return;
                }
            }
            if (fds[1].revents & POLLIN) acceptAll();
        }
        closeAll();
    }
};

RedirectReceiver::RedirectReceiver(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<RedirectReceiver> RedirectReceiver::start(int port, std::string path, std::string state,
                                                          std::function<void(const Query&)> onRedirect) {
    return listen(port, std::move(path), "state", std::move(state), std::move(onRedirect));
}

std::unique_ptr<RedirectReceiver> RedirectReceiver::startForToken(int port, std::string path, std::string requestToken,
                                                                  std::function<void(const Query&)> onRedirect) {
    return listen(port, std::move(path), "oauth_token", std::move(requestToken), std::move(onRedirect));
}

std::unique_ptr<RedirectReceiver> RedirectReceiver::listen(int port, std::string path, std::string matchName,
                                                           std::string expected,
                                                           std::function<void(const Query&)> onRedirect) {
    if (port < 0 || port > 65535) return nullptr;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // With port 0 the system picks the port at bind, and getsockname writes the real one back into
    // addr, which is where impl->port comes from.
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (::pipe2(impl->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        ::close(fd);
        return nullptr;
    }
    // Filled in completely before the thread starts, as run reads these fields without a lock.
    impl->listenFd = fd;
    impl->port = ntohs(addr.sin_port);
    impl->path = std::move(path);
    impl->matchName = std::move(matchName);
    impl->expected = std::move(expected);
    impl->onRedirect = std::move(onRedirect);
    // The thread holds a plain pointer: moving the unique_ptr leaves the Impl where it is, and the
    // destructor joins before Impl is freed.
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->run(); });
    return std::unique_ptr<RedirectReceiver>(new RedirectReceiver(std::move(impl)));
}

RedirectReceiver::~RedirectReceiver() {
    // quit must be set before the byte is written, so that the thread woken from poll sees it. The
    // byte is not read back, so the pipe stays readable and a poll begun later returns at once
    // too.
    impl_->quit = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(impl_->wake[1], &byte, 1);
    if (impl_->thread.joinable()) impl_->thread.join();
    if (impl_->listenFd >= 0) ::close(impl_->listenFd);
    ::close(impl_->wake[0]);
    ::close(impl_->wake[1]);
}

int RedirectReceiver::port() const { return impl_->port; }

std::string RedirectReceiver::address() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + impl_->path;
}

} // namespace platform::net
