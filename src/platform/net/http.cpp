/*
 * Runs HTTP requests on one background thread with libcurl's multi interface and brings each reply
 * back through the main queue. request files the listener under a new id and hands a Job to the
 * Worker, which sets it up, drives it together with the other active transfers and posts a
 * Response. Listeners stay in a map that the worker thread never touches, so cancelling is mainly
 * a matter of erasing the entry: a late answer then finds no one. Failures found before a transfer
 * starts take the same queued path. The rest checks loopback addresses and encodes or parses form
 * and query text.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/log.h"
#include "platform/mainQueue.h"

namespace platform::net {

namespace {

// Everything one transfer needs. libcurl keeps raw pointers to the Job, its error buffer and its
// request body, so a Job lives behind a unique_ptr and must not move or die while its handle is in
// the multi handle.
struct Job {
    RequestId id = 0;
    Request request;
    bool tooLarge = false;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string reply;
    char error[CURL_ERROR_SIZE] = {};
    ~Job() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

// Listeners of the requests not answered yet; touched on the game thread only.
std::map<RequestId, Listener>& waiting() {
    static std::map<RequestId, Listener> w;
    return w;
}

// May be called from either thread, as the map is only looked at inside the posted task. A
// listener therefore never runs before request has returned its id.
void answer(RequestId id, Response response) {
    mainQueue::post([id, response = std::move(response)] {
        auto it = waiting().find(id);
        if (it == waiting().end()) return;   // cancelled
        Listener listener = std::move(it->second);
        // Erased before the call, so the listener can start or cancel requests freely and is
        // answered only once.
        waiting().erase(it);
        if (listener) listener(response);
    });
}

size_t collect(char* data, size_t size, size_t count, void* user) {
    Job& job = *static_cast<Job*>(user);
    // A chunk is taken whole or not at all: with a limit of 100 and 90 bytes held, 10 more fit,
    // while 16 more end the transfer. Returning less than was offered makes libcurl stop with a
    // write error, and the flag tells that apart from other errors.
    if (job.reply.size() + size * count > job.request.maxReplyBytes) {
        job.tooLarge = true;
        return 0;   // aborts the transfer
    }
    job.reply.append(data, size * count);
    return size * count;
}

bool curlReady() {
    // A function-local static, so the global setup runs once and its result, good or bad, holds
    // for the whole run.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

std::optional<bool>& loopbackOverride() {
    static std::optional<bool> v;
    return v;
}

bool safeHeaderText(std::string_view s) { return s.find_first_of("\r\n") == std::string_view::npos; }

// Prepares the transfer; false when the request itself is unusable.
bool setUp(Job& job) {
    const Request& r = job.request;
    job.easy = curl_easy_init();
    if (!job.easy) return false;
    CURL* e = job.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Other schemes that libcurl may support, such as file, are turned down.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Signals belong to the whole process, so libcurl must not use them for timeouts on a worker
    // thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, job.error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &job);
    if (r.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.timeoutMs);
    // An empty proxy overrides the environment's: a loopback request goes straight to its host.
    if (isLoopbackOnly()) curl_easy_setopt(e, CURLOPT_PROXY, "");
    // Stops a reply whose announced length is already over the limit; collect catches those that
    // announce none.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes));
    if (r.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        // POSTFIELDS below already makes the request a POST, so only another verb has to be named,
        // and a PUT or DELETE sends its body the same way.
        if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        // libcurl does not copy the body, which is why the Job owns it. The explicit size lets it
        // contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    bool hasExpect = false;
    for (const auto& [name, value] : r.headers) {
        // A line break inside a name or value would end the header early and start another one.
        if (!safeHeaderText(name) || !safeHeaderText(value) || name.empty()) return false;
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        hasExpect = hasExpect || lower == "expect";
        job.headers = curl_slist_append(job.headers, (name + ": " + value).c_str());
    }
    // No "100-continue" round trip before a body.
    if (!hasExpect) job.headers = curl_slist_append(job.headers, "Expect:");
    // A name with nothing after the colon, as in the "Expect:" above, tells libcurl to leave out a
    // header it would add itself.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, job.headers);
    return true;
}

class Worker {
public:
    ~Worker() { stop(); }

    void submit(std::unique_ptr<Job> job) {
        std::lock_guard lock(m_);
        // The thread starts with the first job, and again with the first one after stop. The multi
        // handle has to exist before that, because run uses it at once.
        if (!thread_.joinable()) {
            multi_ = curl_multi_init();
            quit_ = false;
            thread_ = std::thread([this] { run(); });
        }
        incoming_.push_back(std::move(job));
        curl_multi_wakeup(multi_);
    }

    void cancel(RequestId id) {
        std::lock_guard lock(m_);
        if (!thread_.joinable()) return;
        cancelled_.push_back(id);
        curl_multi_wakeup(multi_);
    }

    void stop() {
        {
            std::lock_guard lock(m_);
            if (!thread_.joinable()) return;
            quit_ = true;
            curl_multi_wakeup(multi_);
        }
        // Joined with the lock released, since run needs it to see quit_. Transfers still active
        // then end without an answer.
        thread_.join();
        curl_multi_cleanup(multi_);
        multi_ = nullptr;
        incoming_.clear();
        cancelled_.clear();
    }

private:
    void run() {
        std::map<CURL*, std::unique_ptr<Job>> active;
        while (true) {
            std::vector<std::unique_ptr<Job>> fresh;
            std::vector<RequestId> dropped;
            {
                std::lock_guard lock(m_);
                if (quit_) break;
                fresh.swap(incoming_);
                dropped.swap(cancelled_);
            }
            // New jobs go in before cancellations are handled, so a request submitted and
            // cancelled within the same round is found in active and removed.
            for (auto& job : fresh) {
                if (!setUp(*job)) {
                    answer(job->id, Response{true, 0, "bad request"});
                    continue;
                }
                curl_multi_add_handle(multi_, job->easy);
                CURL* key = job->easy;
                active[key] = std::move(job);
            }
            for (RequestId id : dropped) {
                for (auto it = active.begin(); it != active.end(); ++it) {
                    if (it->second->id != id) continue;
                    // Detached first, because erasing the entry destroys the Job and with it the
                    // easy handle.
                    curl_multi_remove_handle(multi_, it->first);
                    active.erase(it);
                    break;
                }
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end()) continue;
                std::unique_ptr<Job> job = std::move(it->second);
                active.erase(it);
                Response response;
                // Only a failed transfer counts as an error. A 404 with a complete body is not
                // one; the listener has to look at the status.
                response.isError = msg->data.result != CURLE_OK;
                curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &response.status);
                if (job->tooLarge || msg->data.result == CURLE_FILESIZE_EXCEEDED)
                    response.response = "reply too large";
                else if (response.isError)
                    response.response = job->error[0] ? job->error : curl_easy_strerror(msg->data.result);
                else
                    response.response = std::move(job->reply);
                // The message is no longer valid after this call, so its result has been read
                // above.
                curl_multi_remove_handle(multi_, job->easy);
                answer(job->id, std::move(response));
            }
            // Sleeps until a socket is ready, a wakeup comes or a second has passed. A wakeup sent
            // before the poll begins is kept and ends it at once, so a job submitted in between
            // does not wait.
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
        for (auto& [easy, job] : active) curl_multi_remove_handle(multi_, easy);
    }

    std::mutex m_;
    std::vector<std::unique_ptr<Job>> incoming_;
    std::vector<RequestId> cancelled_;
    bool quit_ = false;
    std::thread thread_;
    CURLM* multi_ = nullptr;
};

Worker& worker() {
    // Made on first use, so it is destroyed (and its thread joined) before the main queue.
    static Worker w;
    return w;
}

} // namespace

RequestId request(Request request, Listener listener) {
    static RequestId nextId = 1;
    const RequestId id = nextId++;
    // Filed before any check below, because even a refusal is delivered by looking up this id.
    waiting()[id] = std::move(listener);
    if (!curlReady()) {
        answer(id, Response{true, 0, "network unavailable"});
        return id;
    }
    if (isLoopbackOnly() && !isLoopbackUrl(request.url)) {
        log::warn("http: loopback-only mode refused a request to another host");
        answer(id, Response{true, 0, "refused: not a loopback address"});
        return id;
    }
    if (request.bodyFile) {
        // Read on the calling thread, in full, before the job is queued.
        auto bytes = files::read(request.bodyFile->filename, request.bodyFile->baseDir);
        if (!bytes) {
            log::debug("http: cannot read the body file " + request.bodyFile->filename);
            answer(id, Response{true, 0, "cannot read " + request.bodyFile->filename});
            return id;
        }
        request.body = std::move(*bytes);
    }
    auto job = std::make_unique<Job>();
    job->id = id;
    job->request = std::move(request);
    worker().submit(std::move(job));
    return id;
}

void cancel(RequestId id) {
    // With the listener gone, an answer already posted is dropped. An unknown or already answered
    // id stops here and does not wake the worker.
    if (waiting().erase(id) == 0) return;
    worker().cancel(id);
}

void shutdown() { worker().stop(); }

void setLoopbackOnly(bool on) { loopbackOverride() = on; }

bool isLoopbackOnly() {
    // A value set in code wins over the environment, even when it is false.
    if (loopbackOverride()) return *loopbackOverride();
    const char* v = std::getenv("CAIRNFALL_LOOPBACK_ONLY");
    return v && std::string_view(v) == "1";
}

bool isLoopbackUrl(std::string_view url) {
    if (!curlReady()) return false;
    CURLU* u = curl_url();
    if (!u) return false;
    bool loopback = false;
    char* scheme = nullptr;
    char* host = nullptr;
    // libcurl's own parser picks out the host, so a user name such as "localhost" before an '@' is
    // not taken for it. An address that does not parse is not loopback.
    if (curl_url_set(u, CURLUPART_URL, std::string(url).c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        const std::string_view s(scheme), h(host);
        loopback = (s == "http" || s == "https") && (h == "127.0.0.1" || h == "[::1]" || h == "localhost");
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    return loopback;
}

std::string escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            // "%4a" gives 4 * 16 + 10 = 74, the letter 'J'. A '%' without two hex digits after it
            // is kept as it stands.
            out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}
} // namespace

std::map<std::string, std::string> parseQuery(std::string_view query) {
    std::map<std::string, std::string> out;
    // Pairs are split before they are unescaped, so an escaped '&' or '=' stays part of its value.
    // "a=1&b&a=2" gives a = "2", as the last duplicate wins, and b = "".
    while (!query.empty()) {
        const size_t amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        std::string name = unescape(pair.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : unescape(pair.substr(eq + 1));
        out[std::move(name)] = std::move(value);
    }
    return out;
}

// Keeps the order and any repeated names. A space becomes "%20", not '+'; parseQuery reads both.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out.push_back('&');
        out += escape(name) + "=" + escape(value);
    }
    return out;
}

} // namespace platform::net
