/*
 * Runs the network layer against small servers on the loopback address: plain HTTP requests, the
 * receiver for sign-in redirects, and the social login and posting built on both. Answers are
 * delivered through the main queue, so a test sends something, drains that queue until its
 * callback has run, and then looks at what the server received. Timing tests use a silent server
 * or a client that trickles bytes, with waits chosen so that a blocked implementation misses them.
 * The social fixture plays the browser itself: it catches the sign-in URL and answers the redirect
 * address found in it.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "platform/mainQueue.h"
#include "platform/net/http.h"
#include "platform/net/redirectReceiver.h"
#include "platform/net/social.h"
#include "platform/settings/settings.h"
#include "support/fakeHttpServer.h"
#include "support/soundFiles.h"

namespace net = platform::net;
namespace social = platform::net::social;
using support::HttpExchange;
using support::HttpReply;

namespace {

// Turns the callback interface into a blocking call by draining the main queue until the listener
// has stored a response. An empty optional means that no answer arrived before drainUntil gave up,
// which differs from a response whose isError is set.
std::optional<net::Response> fetch(net::Request r) {
    std::optional<net::Response> got;
    net::request(std::move(r), [&](const net::Response& x) { got = x; });
    if (!support::drainUntil([&] { return got.has_value(); })) return std::nullopt;
    return got;
}

// --- HTTP -----------------------------------------------------------------------------------------

struct HttpCase {
    const char* name;
    std::string method;
    std::string body;
    bool bodyFromFile;
    int status;
};
void PrintTo(const HttpCase& c, std::ostream* os) { *os << c.name; }

class Http : public ::testing::TestWithParam<HttpCase> {};

// The server puts the method and target it saw into its reply, so comparing the response text
// checks the request line as well as the way back.
TEST_P(Http, SendsTheRequestAsGivenAndAnswersWithTheReply) {
    const HttpCase& c = GetParam();
    support::FakeHttpServer server([&](const HttpExchange& x) {
        return HttpReply{c.status, "reply to " + x.method + " " + x.target, "text/plain"};
    });
    const auto dir = support::freshDir(std::string("http-") + c.name);
    // The body file is named relative to the temporary directory, so that directory is redirected
    // to a fresh one for each case before the file is written.
    support::DirectoryOverride temporary(platform::Dir::temporary, dir);
    net::Request r;
    r.url = server.url("/files/up?x=1");
    r.method = c.method;
    r.headers = {{"Authorization", "Bearer abc"}, {"Content-Type", "text/plain"}};
    if (c.bodyFromFile) {
        ASSERT_TRUE(platform::files::write("up.bin", c.body, platform::Dir::temporary));
        r.bodyFile = net::BodyFile{"up.bin", platform::Dir::temporary};
    } else {
        r.body = c.body;
    }
    auto got = fetch(r);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isError);
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->response, "reply to " + c.method + " /files/up?x=1");
    auto seen = server.received();
    // Exactly one exchange, so a request that was silently repeated would fail here.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, c.method);
    EXPECT_EQ(seen[0].headers["authorization"], "Bearer abc");
    // Body and length are compared only for methods that send one. The file case passes through
    // here too and shows that the length counts the bytes of the file.
    if (c.method != "GET") {
        EXPECT_EQ(seen[0].body, c.body);
        EXPECT_EQ(seen[0].headers["content-length"], std::to_string(c.body.size()));
    }
    std::filesystem::remove_all(dir);
}

// The explicit length of 9 keeps the zero byte inside the file body; built from the bare literal,
// the string would stop after "bin". The 404 row expects isError to be false, since a status the
// server did send is an answer and not a failed transfer.
INSTANTIATE_TEST_SUITE_P(
    Requests, Http,
    ::testing::Values(HttpCase{"get", "GET", "", false, 200}, HttpCase{"post", "POST", "a=1&b=two", false, 200},
                      HttpCase{"postFile", "POST", std::string("bin\0ary\r\n", 9), true, 201},
                      HttpCase{"put", "PUT", "text", false, 200}, HttpCase{"notFound", "GET", "", false, 404}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpFailure, FailedTransfersAreAnsweredOnceAsErrors) {
    // A server is started only to obtain a port number. When the block ends it is destroyed, so
    // connecting to that port is refused.
    int closedPort = 0;
    {
        support::FakeHttpServer gone([](const HttpExchange&) { return HttpReply{}; });
        closedPort = gone.port();
    }
    support::FakeHttpServer server([](const HttpExchange&) { return HttpReply{}; });
    struct Case {
        const char* name;
        net::Request request;
    };
    // The four cases fail at different points: on connecting, on opening the body file, on a
    // header value with a line break in it, and on a scheme that is not HTTP.
    const Case cases[] = {
        {"refused", {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "GET", {}, "", std::nullopt}},
        {"missingBodyFile", {server.url("/"), "POST", {}, "", net::BodyFile{"nope.bin", platform::Dir::temporary}}},
        {"headerInjection", {server.url("/"), "GET", {{"X-A", "1\r\nX-B: 2"}}, "", std::nullopt}},
        {"notHttp", {"file:///etc/hostname", "GET", {}, "", std::nullopt}},
    };
    for (const Case& c : cases) {
        int calls = 0;
        std::thread::id where;
        net::Response got;
        net::request(c.request, [&](const net::Response& r) {
            ++calls;
            got = r;
            where = std::this_thread::get_id();
        });
        ASSERT_TRUE(support::drainUntil([&] { return calls > 0; })) << c.name;
        // The wait ends at the first call, so the queue is drained once more to let a second
        // answer to the same request show up in the count.
        platform::mainQueue::drain();
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_TRUE(got.isError) << c.name;
        EXPECT_EQ(got.status, 0) << c.name;
        // The listener has to run on the thread that drains the queue, since callers touch their
        // own state in it without locking.
        EXPECT_EQ(where, std::this_thread::get_id()) << c.name;
    }
    // Covers the missing file and the header with the line break: both were aimed at this running
    // server and must fail before anything is sent.
    EXPECT_TRUE(server.received().empty());
    net::shutdown();
}

TEST(HttpGuard, TheTestRunSendsNothingPastLoopback) {
    EXPECT_TRUE(net::isLoopbackOnly());
    struct Case {
        std::string url;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/a?b=c", true},   {"https://localhost/x", true},
        {"http://[::1]:9/", true},               {"http://192.0.2.1/", false},
        {"https://example.invalid/", false},     {"http://127.0.0.1.example.invalid/", false},
        {"http://127.0.0.1@192.0.2.1/", false},  {"http://192.0.2.1/#@127.0.0.1", false},
        {"ftp://127.0.0.1/", false},             {"not a url", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(net::isLoopbackUrl(c.url), c.loopback);
        // Loopback URLs are only classified, not fetched, because nothing needs to be listening on
        // those ports. The others are requested for real, to show that the guard sits in the
        // request path and not just in the helper.
        if (c.loopback) continue;
        auto got = fetch({c.url, "GET", {}, "", std::nullopt});
        ASSERT_TRUE(got);
        EXPECT_TRUE(got->isError);
        EXPECT_EQ(got->response, "refused: not a loopback address");
    }
    net::shutdown();
}

TEST(HttpLimits, SlowLongAndCancelledRepliesNeverReachTheListenerAsASuccess) {
    support::SilentServer silent;
    support::FakeHttpServer server([](const HttpExchange& x) {
        // The target picks the size, 5000 bytes for /big and 10 for the rest, so the limits below
        // can be set exactly at the edge.
        return HttpReply{200, std::string(x.target == "/big" ? 5000 : 10, 'x'), "text/plain"};
    });

    net::Request slow{silent.url("/"), "GET", {}, "", std::nullopt};
    // The silent server gives no reply, so only this timeout can end the request.
    slow.timeoutMs = 200;
    auto got = fetch(slow);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isError);

    net::Request big{server.url("/big"), "GET", {}, "", std::nullopt};
    // The limit is inclusive: a reply of 5000 bytes fails at 4999 and passes in full at 5000.
    big.maxReplyBytes = 4999;
    got = fetch(big);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isError);
    EXPECT_EQ(got->response, "reply too large");
    big.maxReplyBytes = 5000;
    got = fetch(big);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isError);
    EXPECT_EQ(got->response.size(), 5000u);

    // A cancelled request stays unanswered, whether it is still waiting or its reply is already in.
    int cancelledCalls = 0;
    // Keeps the handle so that the request can be cancelled while it is still waiting for its
    // first byte.
    const auto stalled = net::request({silent.url("/"), "GET", {}, "", std::nullopt},
                                      [&](const net::Response& r) { ADD_FAILURE() << r.response; ++cancelledCalls; });
    const auto quick = net::request({server.url("/q"), "GET", {}, "", std::nullopt},
                                    [&](const net::Response&) { ++cancelledCalls; });
    // Waits without draining, so the quick reply is queued but not yet delivered.
    for (int i = 0; i < 400 && server.received().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The three are the two /big requests and /q. The stalled request went to the other server and
    // does not count here.
    ASSERT_EQ(server.received().size(), 3u);
    // The server has seen /q, but its reply still has to travel back and be queued. This pause
    // gives it time, so the cancel below meets a finished transfer.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    net::cancel(stalled);
    net::cancel(quick);
    // Cancelling the same request twice has to be harmless.
    net::cancel(quick);
    // An ordinary request afterwards shows that cancelling did not disable the client. Waiting for
    // it also drains the main queue, which is when a cancelled reply that was still queued would
    // be delivered.
    got = fetch({server.url("/after"), "GET", {}, "", std::nullopt});
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isError);
    platform::mainQueue::drain();
    EXPECT_EQ(cancelledCalls, 0);
    net::shutdown();
}

struct QueryCase {
    const char* query;
    std::map<std::string, std::string> fields;
};
void PrintTo(const QueryCase& c, std::ostream* os) { *os << '"' << c.query << '"'; }

class ParseQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(ParseQuery, DecodesPairs) { EXPECT_EQ(net::parseQuery(GetParam().query), GetParam().fields); }

// Decoding happens after the split, so %26%3D%2B becomes the value "&=+" and opens no new pair. A
// plus is a space, an empty piece between two ampersands is skipped, a key without an equals sign
// gets an empty value, broken escapes such as %zz and %4 stay as written, and of two equal keys
// the last wins.
INSTANTIATE_TEST_SUITE_P(Queries, ParseQuery,
                         ::testing::Values(QueryCase{"", {}}, QueryCase{"a=1&b=x%20y", {{"a", "1"}, {"b", "x y"}}},
                                           QueryCase{"a=1+2&&c", {{"a", "1 2"}, {"c", ""}}},
                                           QueryCase{"a=%zz%4", {{"a", "%zz%4"}}},
                                           QueryCase{"k=1&k=2", {{"k", "2"}}},
                                           QueryCase{"s=%26%3D%2B", {{"s", "&=+"}}}));

TEST(FormEncode, RoundTripsThroughParseQuery) {
    const std::vector<std::pair<std::string, std::string>> fields{
        {"redirect_uri", "http://127.0.0.1:5/callback"}, {"msg", "I beat it! 3 stars & more"}, {"empty", ""}};
    auto back = net::parseQuery(net::formEncode(fields));
    for (const auto& [k, v] : fields) EXPECT_EQ(back[k], v);
    // Escaping works on bytes, so the é, two bytes in UTF-8, turns into two escapes. The slash is
    // escaped too, which lets the result be used inside a query value.
    EXPECT_EQ(net::escape("a b/é"), "a%20b%2F%C3%A9");
}

// --- Loopback sign-in redirect --------------------------------------------------------------------

TEST(RedirectReceiver, AcceptsOnlyItsPathAndExpectedValueOnce) {
    // The state of an OAuth 2 sign-in, or the request token of an OAuth 1 one (its redirects carry no state).
    for (const std::string key : {"state", "oauth_token"}) {
        SCOPED_TRACE(key);
        std::vector<net::RedirectReceiver::Query> got;
        auto onRedirect = [&](const net::RedirectReceiver::Query& q) { got.push_back(q); };
        // Both variants start on port 0, which lets the system pick a free port that is then read
        // back from the receiver. They differ in the query field that has to hold the expected
        // value.
        auto r = key == "state" ? net::RedirectReceiver::start(0, "/callback", "s3cret", onRedirect)
                                : net::RedirectReceiver::startForToken(0, "/callback", "s3cret", onRedirect);
        ASSERT_TRUE(r);
        // Sending the right value under the other variant's name has to be refused, so a receiver
        // of one kind cannot be satisfied by a redirect of the other kind.
        const std::string other = key == "state" ? "oauth_token" : "state";
        const std::string base = "http://127.0.0.1:" + std::to_string(r->port());
        EXPECT_EQ(r->address(), base + "/callback");
        // A wrong path gives 404, while the right path with a wrong or missing value gives 400.
        // The receiver keeps listening after each of them, or the genuine redirect below would
        // find nobody.
        EXPECT_EQ(support::browserGet(base + "/favicon.ico"), 404);
        EXPECT_EQ(support::browserGet(base + "/callback?code=1&" + key + "=guess"), 400);
        EXPECT_EQ(support::browserGet(base + "/callback?code=1"), 400);
        EXPECT_EQ(support::browserGet(base + "/callback?code=1&" + other + "=s3cret"), 400);
        // Drained before looking, because a redirect accepted by mistake would still be sitting in
        // the queue and got would be empty either way.
        platform::mainQueue::drain();
        EXPECT_TRUE(got.empty());
        EXPECT_EQ(support::browserGet(base + "/callback?code=a%2Fb&" + key + "=s3cret"), 200);
        ASSERT_TRUE(support::drainUntil([&] { return !got.empty(); }));
        EXPECT_EQ(got[0].at("code"), "a/b");
        // The fake browser reports -1 instead of a status, as the receiver has stopped answering
        // after its one accepted redirect.
        EXPECT_EQ(support::browserGet(base + "/callback?code=2&" + key + "=s3cret"), -1) << "one answer only";
        platform::mainQueue::drain();
        EXPECT_EQ(got.size(), 1u);
    }
}

// A local process that connects to the receiver and trickles a byte of a request now and then, never
// finishing it, until it is destroyed.
class Trickler {
public:
    // Connects in the constructor, so connected() is settled before the thread starts. The
    // destructor must run on every path out of a test, since it is what stops and joins that
    // thread.
    explicit Trickler(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        thread_ = std::thread([this] {
            // Wakes every 50 ms but sends on every tenth turn only, so a byte goes out each half
            // second. The 200 turns bound the whole run to about 10 seconds even if nobody stops
            // it.
            for (int i = 0; !stop_ && i < 200; ++i) {
                // MSG_NOSIGNAL matters because the receiver may close the connection first;
                // without it the next send would raise SIGPIPE and end the test program.
                if (i % 10 == 0) ::send(fd_, "G", 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~Trickler() {
        // The order counts: raise the flag, wait for the thread, then close the socket, so that
        // the loop does not send on a descriptor already closed. The join takes about one 50 ms
        // sleep at most.
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    bool connected() const { return connected_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    // Written by the destroying thread and read by the sending one, hence atomic.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(RedirectReceiver, ClientsThatNeverFinishHoldUpNeitherTheRedirectNorShutdown) {
    std::vector<net::RedirectReceiver::Query> got;
    auto r = net::RedirectReceiver::start(0, "/callback", "s3cret",
                                          [&](const net::RedirectReceiver::Query& q) { got.push_back(q); });
    ASSERT_TRUE(r);
    const std::string base = "http://127.0.0.1:" + std::to_string(r->port());
    {
        // Two clients at once, so that a receiver able to set aside just one slow connection would
        // still be caught.
        Trickler slow(r->port()), slower(r->port());
        ASSERT_TRUE(slow.connected() && slower.connected());
        // The browser runs on another thread so that this one can limit the wait. Three seconds is
        // well inside the 10 or so that a Trickler lasts, so a receiver that serves clients
        // strictly in turn fails the check instead of passing late.
        auto answer = std::async(std::launch::async, [&] { return support::browserGet(base + "/callback?code=7&state=s3cret"); });
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(3)), std::future_status::ready) << "the redirect waited on a client";
        EXPECT_EQ(answer.get(), 200);
        ASSERT_TRUE(support::drainUntil([&] { return !got.empty(); }));
        EXPECT_EQ(got[0].at("code"), "7");
    }
    // A receiver still waiting is destroyed at once, whoever is connected.
    auto waiting = net::RedirectReceiver::start(0, "/callback", "s3cret", [](const net::RedirectReceiver::Query&) {});
    ASSERT_TRUE(waiting);
    Trickler stuck(waiting->port());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // connected and being read
    // Destroys the receiver on another thread for the same reason: if its destructor hangs on the
    // connected client, the 2 second wait reports it.
    auto gone = std::async(std::launch::async, [&] { waiting.reset(); });
    EXPECT_EQ(gone.wait_for(std::chrono::seconds(2)), std::future_status::ready) << "shutdown waited on a client";
}

// --- Social network -------------------------------------------------------------------------------

// A fake network: the token endpoint and the graph, with the test standing in for the browser.
class Social : public ::testing::Test {
protected:
    // Order matters here: the directory override and the server have to exist before the settings
    // that point at them, and reset comes before defineSettings so that values from an earlier
    // test do not carry over.
    void SetUp() override {
        dir_ = support::freshDir(std::string("social-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        caches_.emplace(platform::Dir::caches, dir_);
        // The handler reads the two reply members when a request comes in, so a test can still
        // change them after SetUp and before its own request.
        server_ = std::make_unique<support::FakeHttpServer>([this](const HttpExchange& x) {
            if (x.target == "/oauth/token") return tokenReply_;
            return graphReply_;
        });
        platform::settings::reset();
        social::defineSettings();
        platform::settings::set("socialSignInUrl", server_->url("/dialog"));
        platform::settings::set("socialTokenUrl", server_->url("/oauth/token"));
        platform::settings::set("socialGraphUrl", server_->url("/graph"));
        social::setBrowserOpener([this](const std::string& url) {
            // Nothing is really opened. The query of the sign-in URL is kept instead, since it
            // holds the redirect address and the state that the fake browser needs to answer.
            signIn_ = net::parseQuery(url.substr(url.find('?') + 1));
            opened_.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // Logging out and shutting the network down come first, while the settings and the
        // redirected cache directory are still in place. The override is then lifted before its
        // directory is deleted.
        social::logout();
        net::shutdown();
        platform::settings::reset();
        caches_.reset();
        std::filesystem::remove_all(dir_);
    }

    // What the browser does once the player has answered the sign-in page.
    int redirect(const std::string& query) { return support::browserGet(signIn_.at("redirect_uri") + "?" + query); }

    // Plays a whole login. It relies on login calling the browser opener before it returns, so
    // signIn_ is already filled on the next line. An empty optional means that the opener was not
    // reached or that no event arrived in time.
    std::optional<social::Event> loginAndWait(const std::string& answer) {
        std::optional<social::Event> got;
        social::login("app-123", {"publish_actions"}, [&](const social::Event& e) { got = e; });
        if (signIn_.empty()) return std::nullopt;
        // Sends back the state taken from the sign-in URL, escaped again because parseQuery had
        // decoded it. Without it the receiver would turn the answer away.
        redirect(answer + "&state=" + net::escape(signIn_.at("state")));
        if (!support::drainUntil([&] { return got.has_value(); })) return std::nullopt;
        return got;
    }

    std::filesystem::path dir_;
    // Optional because the directory it points to carries the name of the running test and is
    // known only in SetUp.
    std::optional<support::DirectoryOverride> caches_;
    std::unique_ptr<support::FakeHttpServer> server_;
    HttpReply tokenReply_{200, R"({"access_token":"tok-1","token_type":"bearer","expires_in":3600})"};
    HttpReply graphReply_{200, R"({"id":"42"})"};
    std::map<std::string, std::string> signIn_;
    std::vector<std::string> opened_;
};

TEST_F(Social, ALoginOpensTheSignInPageAndTradesTheCodeForAToken) {
    // Taken before the login and in whole seconds, so it is a lower bound: the token's 3600
    // seconds are added to a clock that has moved on by then.
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    auto e = loginAndWait("code=the%20code");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->type, "login");
    EXPECT_EQ(e->phase, "login");
    EXPECT_FALSE(e->isError);
    EXPECT_GE(e->expiration, before + 3600);
    EXPECT_TRUE(social::hasToken());

    ASSERT_EQ(opened_.size(), 1u);
    // A search from the end limited to position 0 is a test for a prefix, so 0 means that the URL
    // starts with the configured sign-in address.
    EXPECT_EQ(opened_[0].rfind(server_->url("/dialog?"), 0), 0u);
    EXPECT_EQ(signIn_["client_id"], "app-123");
    EXPECT_EQ(signIn_["scope"], "publish_actions");
    EXPECT_EQ(signIn_["response_type"], "code");
    EXPECT_EQ(signIn_["code_challenge_method"], "S256");
    EXPECT_EQ(signIn_["redirect_uri"].rfind("http://127.0.0.1:", 0), 0u);

    auto seen = server_->received();
    // The token request is the only one that reaches the server, as the sign-in page itself is
    // handed to the browser opener.
    ASSERT_EQ(seen.size(), 1u);
    auto form = net::parseQuery(seen[0].body);
    EXPECT_EQ(seen[0].method, "POST");
    // The redirect carried the%20code, so the code was decoded on arrival and encoded again for
    // the form. Sending it on undecoded would yield a different code here.
    EXPECT_EQ(form["code"], "the code");
    EXPECT_EQ(form["client_id"], "app-123");
    // The token request has to repeat the redirect address of the sign-in request, port included,
    // as OAuth 2 requires.
    EXPECT_EQ(form["redirect_uri"], signIn_["redirect_uri"]);
    EXPECT_FALSE(form["code_verifier"].empty());
    // With the S256 method the URL shows a hash of the verifier, and the verifier itself goes out
    // only in the token request. Finding it in the URL would defeat the exchange.
    EXPECT_EQ(opened_[0].find(form["code_verifier"]), std::string::npos) << "only the challenge leaves the game";
}

struct LoginEndCase {
    const char* name;
    std::string answer;     // what the sign-in page sends back
    HttpReply token;        // the token endpoint's reply
    std::string phase;
};
void PrintTo(const LoginEndCase& c, std::ostream* os) { *os << c.name; }

class SocialLoginEnd : public Social, public ::testing::WithParamInterface<LoginEndCase> {};

TEST_P(SocialLoginEnd, ALoginThatDoesNotGoThroughLeavesNoToken) {
    tokenReply_ = GetParam().token;
    auto e = loginAndWait(GetParam().answer);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->phase, GetParam().phase);
    EXPECT_TRUE(e->isError);
    EXPECT_FALSE(social::hasToken());
}

// Of these endings only access_denied counts as the player's own cancel; the rest are failures.
// The last row returns status 200 with a page that is not JSON, so a good status alone does not
// make a login.
INSTANTIATE_TEST_SUITE_P(
    Ends, SocialLoginEnd,
    ::testing::Values(
        LoginEndCase{"declined", "error=access_denied&error_reason=user_denied", {}, "loginCancelled"},
        LoginEndCase{"otherError", "error=server_error", {}, "loginFailed"},
        LoginEndCase{"noCode", "x=1", {}, "loginFailed"},
        LoginEndCase{"tokenRefused", "code=c", {400, R"({"error":{"message":"bad code"}})"}, "loginFailed"},
        LoginEndCase{"tokenNotJson", "code=c", {200, "<html>"}, "loginFailed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Social, ANewLoginCancelsTheOneStillWaiting) {
    std::vector<std::string> first;
    social::login("app-123", {"publish_actions"}, [&](const social::Event& e) { first.push_back(e.phase); });
    // Saved now because the second login overwrites signIn_ with its own redirect address.
    const auto oldRedirect = signIn_.at("redirect_uri");
    auto e = loginAndWait("code=c");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->phase, "login");
    // The first listener hears exactly one event, its cancellation, and nothing of the second
    // login's success.
    EXPECT_EQ(first, std::vector<std::string>{"loginCancelled"});
    EXPECT_EQ(support::browserGet(oldRedirect + "?code=late&state=x"), -1) << "the old receiver is gone";
}

TEST_F(Social, ALoginWithoutAnAppIdOrABrowserFails) {
    std::optional<social::Event> got;
    social::login("", {"publish_actions"}, [&](const social::Event& e) { got = e; });
    ASSERT_TRUE(support::drainUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->phase, "loginFailed");
    EXPECT_TRUE(opened_.empty());

    // Emptied so that the next wait cannot be satisfied by the first failure.
    got.reset();
    // Replaces the fixture's opener. Returning false reports that no browser could be started,
    // which has to end the login at once instead of leaving it waiting for a redirect.
    social::setBrowserOpener([](const std::string&) { return false; });
    social::login("app-123", {"publish_actions"}, [&](const social::Event& e) { got = e; });
    ASSERT_TRUE(support::drainUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->phase, "loginFailed");
}

TEST_F(Social, APhotoPostCarriesTheTokenTheMessageAndTheImage) {
    // The length of 12 counts the two marker bytes and the zero in the middle. A body handled as a
    // C string would be cut at that zero, which the comparison at the end would reveal.
    ASSERT_TRUE(platform::files::write("win.jpeg", std::string("\xFF\xD8jpeg\0bytes", 12), platform::Dir::caches));
    ASSERT_TRUE(loginAndWait("code=c"));
    std::optional<social::Event> got;
    social::request("me/photos", "POST",
                    {"I did it! http://example.test", social::Attachment{"win.jpeg", platform::Dir::caches, "image"}},
                    [&](const social::Event& e) { got = e; });
    ASSERT_TRUE(support::drainUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->type, "request");
    EXPECT_FALSE(got->isError);
    auto seen = server_->received();
    // The first exchange is the token request of the login, so the post is the second.
    ASSERT_EQ(seen.size(), 2u);
    const HttpExchange& post = seen[1];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/graph/me/photos");
    EXPECT_EQ(post.headers.at("authorization"), "Bearer tok-1");
    EXPECT_EQ(post.headers.at("content-type").rfind("multipart/form-data; boundary=", 0), 0u);
    // Checks the framing of the multipart body: an empty line separates a part's headers from its
    // value, and a line break ends the value before the next boundary.
    EXPECT_NE(post.body.find("name=\"message\"\r\n\r\nI did it! http://example.test\r\n"), std::string::npos);
    EXPECT_NE(post.body.find("filename=\"win.jpeg\"\r\nContent-Type: image/jpeg\r\n\r\n" +
                             std::string("\xFF\xD8jpeg\0bytes", 12) + "\r\n"),
              std::string::npos);
}

struct PostFailCase {
    const char* name;
    bool loggedIn;
    HttpReply graph;
    bool attachmentThere;
};
void PrintTo(const PostFailCase& c, std::ostream* os) { *os << c.name; }

class SocialPostFail : public Social, public ::testing::WithParamInterface<PostFailCase> {};

TEST_P(SocialPostFail, AFailedPostIsAnError) {
    const PostFailCase& c = GetParam();
    // Set before any request, though the login is unaffected: it is answered from tokenReply_, so
    // graphReply_ comes into play with the post alone.
    graphReply_ = c.graph;
    if (c.attachmentThere) {
        ASSERT_TRUE(platform::files::write("win.jpeg", "jpeg", platform::Dir::caches));
    }
    if (c.loggedIn) {
        ASSERT_TRUE(loginAndWait("code=c"));
    }
    std::optional<social::Event> got;
    social::request("me/photos", "POST", {"m", social::Attachment{"win.jpeg", platform::Dir::caches, "image"}},
                    [&](const social::Event& e) { got = e; });
    ASSERT_TRUE(support::drainUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->type, "request");
    EXPECT_TRUE(got->isError);
}

// Each row spoils a single step: no token, a status of 500, an error object inside a 200 reply, or
// a missing image. Unlike the plain HTTP layer, which passes a 404 on as an answer, a post treats
// a bad status as an error.
INSTANTIATE_TEST_SUITE_P(
    Fails, SocialPostFail,
    ::testing::Values(PostFailCase{"notLoggedIn", false, {}, true},
                      PostFailCase{"serverError", true, {500, "oops"}, true},
                      PostFailCase{"errorInBody", true, {200, R"({"error":{"code":200}})"}, true},
                      PostFailCase{"imageMissing", true, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
