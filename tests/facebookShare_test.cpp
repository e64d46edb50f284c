/*
 * Checks sharing a picture from sign-in to the confirming alert, against a local HTTP server in
 * place of the social network. `shareImage` opens the sign-in page, which a hook records instead
 * of showing; `answerSignIn` then calls the redirect address as a browser would. The game trades
 * the code for a token, posts the photo and shows an alert, while the test keeps running frames
 * because answers arrive in real time. The share module's state outlives a test, so it is reset
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "modules/dataSave.h"
#include "modules/facebookShare.h"
#include "modules/languages.h"
#include "platform/net/http.h"
#include "platform/net/social.h"
#include "platform/settings/settings.h"
#include "support/fakeHttpServer.h"
#include "support/harness.h"

namespace share = modules::facebookShare;
namespace social = platform::net::social;
using support::HttpExchange;
using support::HttpReply;

namespace {

// Whole seconds since the epoch, the unit in which the share module reports its expiry date.
std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The game headless with a fake social network on 127.0.0.1; the test answers the sign-in page as the
// player would, through the browser's redirect.
class FacebookShare : public ::testing::Test {
protected:
    void SetUp() override {
        h_.start();
        // The replies are read when a request arrives, not when the server is built, so a test can
        // change them after this set-up. Every path but the token's gets the graph reply.
        server_ = std::make_unique<support::FakeHttpServer>([this](const HttpExchange& x) {
            return x.target == "/oauth/token" ? tokenReply_ : graphReply_;
        });
        // The settings are defined first, then pointed at the server's address, which is known
        // only once the server runs.
        social::defineSettings();
        platform::settings::set("socialSignInUrl", server_->url("/dialog"));
        platform::settings::set("socialTokenUrl", server_->url("/oauth/token"));
        platform::settings::set("socialGraphUrl", server_->url("/graph/"));
        social::setBrowserOpener([this](const std::string& url) {
            // Keeps the query of the latest sign-in page. A second sign-in overwrites the first,
            // so `answerSignIn` replies to the newest one.
            signIn_ = platform::net::parseQuery(url.substr(url.find('?') + 1));
            ++browserOpened_;
            return true;
        });
        share::resetForTest();
        share::setFacebookID("app-77");
        // The saved data starts without a stored expiry date, and the picture gets a short content
        // that can be searched for in the request body.
        modules::dataSave::gameData() = {{"onLoad", true}, {"options", {{"sound", false}}}};
        ASSERT_TRUE(platform::files::write("win.jpeg", "\xFF\xD8 win", platform::Dir::caches));
    }
    void TearDown() override {
        share::resetForTest();
        // Ends network work while the server still exists, as the fixture's members are destroyed
        // after this.
        platform::net::shutdown();
    }

    // Frames until `done` holds; real time bounds the wait, since the network answers in real time.
    bool stepUntil(const std::function<bool()>& done) {
        // A steady clock is used, so a change of the system time can't shorten or stretch the
        // wait. On a time-out the result is false, which callers turn into a failure.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            h_.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Lets every answer already on its way arrive.
    void settle() {
        // Gives at least 100 ms of real time, 20 times 5 ms, with a frame before each pause. It
        // serves the checks that nothing more happens, where there is no event to wait for.
        for (int i = 0; i < 20; ++i) {
            h_.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // `answer` is a piece of query text that is already encoded. The state from the sign-in page
    // is sent back with it, since that ties the answer to its attempt. It needs a page opened
    // earlier by `shareImage`; any HTTP status counts as delivered.
    void answerSignIn(const std::string& answer) {
        ASSERT_FALSE(signIn_.empty());
        ASSERT_GT(support::browserGet(signIn_.at("redirect_uri") + "?" + answer + "&state=" +
                                      platform::net::escape(signIn_.at("state"))),
                  0);
    }
    // Filters out the token requests, which go to the same server.
    std::vector<HttpExchange> posts() const {
        std::vector<HttpExchange> out;
        for (auto& x : server_->received())
            if (x.target == "/graph/me/photos") out.push_back(x);
        return out;
    }

    // Declared first and so destroyed last, after the server.
    testsupport::Harness h_;
    std::unique_ptr<support::FakeHttpServer> server_;
    HttpReply tokenReply_{200, R"({"access_token":"tok","expires_in":7200})"};
    HttpReply graphReply_{200, R"({"id":"1"})"};
    std::map<std::string, std::string> signIn_;
    int browserOpened_ = 0;
};

TEST_F(FacebookShare, TheFirstShareLogsInPostsAndConfirmsAndTheSecondPostsDirectly) {
    EXPECT_FALSE(share::checkUserLoggedin());
    share::shareImage(share::winPost());
    EXPECT_EQ(browserOpened_, 1);
    EXPECT_EQ(signIn_["client_id"], "app-77");
    EXPECT_EQ(signIn_["scope"], "publish_actions");
    answerSignIn("code=abc");
    ASSERT_TRUE(stepUntil([&] { return !h_.alerts().empty(); }));

    const auto alert = h_.alerts().front();
    EXPECT_EQ(alert.title, modules::languages::getText("complete"));
    EXPECT_EQ(alert.message, modules::languages::getText("postedtoFacebook"));
    EXPECT_EQ(alert.buttons, std::vector<std::string>{modules::languages::getText("continue")});
    ASSERT_EQ(posts().size(), 1u);
    // The request must carry both the text and the unchanged bytes of the picture.
    EXPECT_NE(posts()[0].body.find(modules::languages::getText("beatScore")), std::string::npos);
    EXPECT_NE(posts()[0].body.find("\xFF\xD8 win"), std::string::npos);

    EXPECT_EQ(share::isLoggedIn(), true);
    // The reply grants 7200 seconds; asking for 7000 leaves 200 seconds for the time the test
    // itself takes.
    EXPECT_GE(share::expirationDate(), nowSeconds() + 7000);
    // Read back from the file, which shows that the expiry date was saved and not just held in
    // memory.
    auto saved = modules::dataSave::loadTable(modules::dataSave::gameDataFile);
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["facebookExpirationDate"], share::expirationDate());
    EXPECT_TRUE(share::checkUserLoggedin());

    // The first alert has to be dismissed, or the next wait would end at once on the old one.
    h_.answerAlert(1);
    share::shareImage(share::winPost());
    ASSERT_TRUE(stepUntil([&] { return !h_.alerts().empty(); }));
    EXPECT_EQ(browserOpened_, 1) << "no second login";
    EXPECT_EQ(posts().size(), 2u);
}

TEST_F(FacebookShare, AfterARelaunchTheFirstShareLogsInAgainDespiteAStoredExpiry) {
    // A stored date well in the future doesn't count as a login: the check still says no and the
    // share opens the sign-in page.
    modules::dataSave::gameData()["facebookExpirationDate"] = nowSeconds() + 100000;
    EXPECT_FALSE(share::checkUserLoggedin());
    EXPECT_EQ(share::expirationDate(), nowSeconds() + 100000);
    share::shareImage(share::winPost());
    EXPECT_EQ(browserOpened_, 1);
}

// One way a share can end: the browser's answer, the two server replies, the number of posts
// expected and whether the player sees the confirmation. An empty reply stands at a stage the case
// isn't expected to reach.
struct EndCase {
    const char* name;
    std::string signIn;
    HttpReply token;
    HttpReply graph;
    size_t postsSent;
    bool confirmed;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class FacebookShareEnd : public FacebookShare, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FacebookShareEnd, OnlyAPostThatWentThroughIsConfirmed) {
    const EndCase& c = GetParam();
    tokenReply_ = c.token;
    graphReply_ = c.graph;
    share::shareImage(share::winPost());
    answerSignIn(c.signIn);
    // A token is asked for only if the answer starts with "code=". So `failedPost` waits for 1 + 1
    // = 2 requests, `failedLogin` for 1 and `cancelledLogin` for none.
    const size_t tokenCalls = c.signIn.rfind("code=", 0) == 0 ? 1 : 0;
    ASSERT_TRUE(stepUntil([&] { return server_->received().size() >= tokenCalls + c.postsSent; }));
    // For the cancelled login the wait above ends immediately, so this pause is what gives a wrong
    // post or alert time to show up. In the other cases it lets the last reply be handled.
    settle();
    EXPECT_EQ(posts().size(), c.postsSent);
    EXPECT_EQ(!h_.alerts().empty(), c.confirmed);
    EXPECT_EQ(browserOpened_, 1) << "never a second login by itself";
    EXPECT_FALSE(share::imgAttachment()) << "nothing left pending";
}

// The last two cases show that an expiry date in the past, or none at all, doesn't stop the post
// that the login was made for.
INSTANTIATE_TEST_SUITE_P(
    Ends, FacebookShareEnd,
    ::testing::Values(
        EndCase{"cancelledLogin", "error=access_denied", {}, {}, 0, false},
        EndCase{"failedLogin", "code=abc", {400, R"({"error":{}})"}, {}, 0, false},
        EndCase{"failedPost", "code=abc", {200, R"({"access_token":"tok","expires_in":7200})"}, {500, "no"}, 1, false},
        EndCase{"expiryAlreadyPast", "code=abc", {200, R"({"access_token":"tok","expires_in":-5})"}, {200, "{}"}, 1,
                true},
        EndCase{"expiryNotTold", "code=abc", {200, R"({"access_token":"tok"})"}, {200, "{}"}, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FacebookShare, ASecondShareWhileSigningInSendsOnlyTheLatestPostOnce) {
    share::shareImage({"first", {platform::Dir::caches, "win.jpeg", "image"}});
    share::shareImage({"second", {platform::Dir::caches, "win.jpeg", "image"}});
    EXPECT_EQ(browserOpened_, 2);
    answerSignIn("code=abc");
    ASSERT_TRUE(stepUntil([&] { return !h_.alerts().empty(); }));
    // The alert belongs to the first post to finish; a second one still under way would arrive
    // during this pause and break the count.
    settle();
    ASSERT_EQ(posts().size(), 1u);
    EXPECT_NE(posts()[0].body.find("second"), std::string::npos);
}

TEST_F(FacebookShare, TheWinPostNamesTheWebPageWhenOneIsSet) {
    EXPECT_EQ(share::winPost().message, modules::languages::getText("beatScore"));
    platform::settings::set("gameWebPageUrl", "https://cairnfall.example/");
    // The post is built anew on each call, so the address set just before appears after the text
    // and a space.
    const share::Post post = share::winPost();
    EXPECT_EQ(post.message, modules::languages::getText("beatScore") + " https://cairnfall.example/");
    EXPECT_EQ(post.source.filename, "win.jpeg");
    EXPECT_EQ(post.source.baseDir, platform::Dir::caches);
    EXPECT_EQ(post.source.type, "image");
}

} // namespace
