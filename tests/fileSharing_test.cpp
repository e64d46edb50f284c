/*
 * Plays through the file sharing screen in developer mode: sign-in, listing, upload, download and
 * their failures. A local server answers for all the service's hosts, and input goes in as taps at
 * screen positions, so covered controls behave as they would for a player. `h.step` and `h.stepMs`
 * move the game's clock, while network answers need real time; `until` supplies both. Tests set
 * the addresses and, where wanted, the stored tokens before opening the screen, because it starts
 * its sign-in on opening. Network work is shut down before the server it talks to goes away.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <thread>

#include "modules/dataSave.h"
#include "modules/dropbox.h"
#include "platform/files/files.h"
#include "platform/native/activityIndicator.h"
#include "platform/native/system.h"
#include "platform/net/http.h"
#include "platform/scene/scene.h"
#include "platform/secureStore/secureStore.h"
#include "platform/settings/settings.h"
#include "scenes/challengeSelectScene.h"
#include "scenes/fileSharingScene.h"
#include "scenes/newChallengeScene.h"
#include "scenes/overlays/uploadFileOverlay.h"
#include "support/fakeHttpServer.h"
#include "support/harness.h"

namespace dropbox = modules::dropbox;
namespace files = platform::files;
namespace store = platform::secureStore;
using platform::Dir;
using scenes::FileSharingScene;
using support::HttpExchange;
using support::HttpReply;

namespace {

const std::string accessToken = "ACCESStok7q", accessSecret = "ACCESSsec9z";

// The game in developer mode, every service host on one fake server (or another stand-in).
class FileSharing : public ::testing::Test {
protected:
    testsupport::Harness h{{{"--dev"}}};

    void SetUp() override {
        h.startGame();
        h.stepMs(400);
        // Makes the list of opened pages start empty, so its first entry is the page this test
        // caused.
        platform::native::clearOpenedUrls();
    }
    void TearDown() override { platform::net::shutdown(); }

    // Sets the given addresses, by default all four. A later call with a shorter list redirects
    // just those and leaves the rest, as the time-out test does for uploads. The consumer values
    // are needed for the signature checked in the sign-in test.
    static void pointAt(const std::string& base, std::initializer_list<const char*> keys = {
                            "dropboxApiUrl", "dropboxWebUrl", "dropboxContentUrl", "dropboxDownloadUrl"}) {
        for (const char* key : keys) platform::settings::set(key, base);
        platform::settings::set("dropboxConsumerKey", "ck");
        platform::settings::set("dropboxConsumerSecret", "cs");
    }
    // Stores both halves of the token pair, so the screen can go straight to work without a
    // sign-in page. It has to run before `open`.
    static void signedInBefore() {
        ASSERT_TRUE(store::set(dropbox::tokenKey, accessToken));
        ASSERT_TRUE(store::set(dropbox::tokenSecretKey, accessSecret));
    }

    // Runs frames until `done` holds, with a little real time for the network's threads between them.
    bool until(const std::function<bool()>& done, int frames = 900) {
        // Each round moves the game by one frame and sleeps 3 ms, so 900 rounds give the network
        // at least 2.7 seconds. The frames also count towards the game's own time-outs, which is
        // why one caller passes a smaller limit.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            h.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        // One more look, since the last frame may have brought the result.
        return done();
    }

    // Opens the screen without a transition and runs two frames so that it is ready for taps. The
    // reference holds while the scene stays loaded; after `removeScene` it must not be used.
    FileSharingScene& open(int level, int challenge) {
        auto p = std::make_shared<scenes::FileSharingParams>();
        p->level = level;
        p->challenge = challenge;
        platform::scenes().gotoScene(scenes::fileSharingSceneName, {platform::SceneEffect::none, 0, p});
        h.step(2);
        auto* s = dynamic_cast<FileSharingScene*>(platform::scenes().find(scenes::fileSharingSceneName));
        EXPECT_NE(s, nullptr);
        return *s;
    }
    void press(const std::shared_ptr<platform::widgets::Button>& b) {
        ASSERT_NE(b, nullptr);
        // Turns the button's own origin into screen coordinates and taps there, instead of calling
        // its handler, so whatever lies on top gets the touch first.
        const auto c = b->localToContent({0, 0});
        h.tap(c.x, c.y);
    }
    // Finds the row by the name shown and taps its centre. In the service's list that name is the
    // full path, such as "/CairnfallLevels/tower.csv".
    void releaseRow(FileSharingScene& s, const std::string& name) {
        const auto& names = s.names();
        const auto it = std::find(names.begin(), names.end(), name);
        ASSERT_NE(it, names.end()) << name;
        const auto c = s.listView()->rowCentre(static_cast<int>(it - names.begin()));
        h.tap(c.x, c.y);
    }
    // Looks the overlay up afresh on each call and gives null while it isn't loaded, so no caller
    // keeps a pointer to a closed prompt.
    scenes::UploadFileOverlay* prompt() {
        return dynamic_cast<scenes::UploadFileOverlay*>(platform::scenes().find(scenes::uploadFileOverlayName));
    }
    void openPrompt(FileSharingScene& s, const std::string& file) {
        releaseRow(s, file);
        // Time for the overlay to appear before it is looked up.
        h.stepMs(250);
        ASSERT_NE(prompt(), nullptr);
    }
    // Types `name` into the open prompt (nullopt: leaves the field as it is) and presses "Upload to dropbox".
    void submitPrompt(const std::optional<std::string>& name) {
        ASSERT_NE(prompt(), nullptr);
        if (name) prompt()->field()->setText(*name);
        press(prompt()->button("Upload to dropbox"));
    }
    std::string alertTitle() const {
        const auto a = h.alerts();
        // With no alert the result is an empty string, so a comparison fails with a readable
        // message instead of reading the front of an empty list.
        return a.empty() ? std::string() : a.front().title;
    }
    // Pictures go into the build tree, and the folder is created if needed.
    static std::filesystem::path shot(const std::string& name) {
        const auto dir = std::filesystem::path(CAIRNFALL_BUILD_DIR) / "screenshots" / "fileSharing";
        std::filesystem::create_directories(dir);
        return dir / (name + ".png");
    }
};

// A stand-in service: the sign-in pair, a listing, downloads of one challenge file, uploads taken.
HttpReply service(const HttpExchange& x, const std::string& challengeCsv) {
    // The secret comes before the token in this reply and the next, so the reader of the pair has
    // to go by key and not by position.
    if (x.target == "/1/oauth/request_token") return {200, "oauth_token_secret=rs&oauth_token=rt", "text/plain"};
    if (x.target == "/1/oauth/access_token")
        return {200, "oauth_token_secret=" + accessSecret + "&oauth_token=" + accessToken + "&uid=7", "text/plain"};
    // Of these three entries only tower.csv should reach the list: the second has another
    // extension and the third steps out of its folder.
    if (x.target.rfind("/1/metadata/", 0) == 0)
        return {200, R"({"contents": [{"path": "/CairnfallLevels/tower.csv"}, {"path": "/CairnfallLevels/notes.txt"},
                                      {"path": "/CairnfallLevels/../escape.csv"}]})"};
    // The question mark is part of the match, so a download sent without a query falls through to
    // the 404 below.
    if (x.target.rfind("/1/files/auto/CairnfallLevels/tower.csv?", 0) == 0) return {200, challengeCsv, "text/plain"};
    if (x.target.rfind("/1/files_put/", 0) == 0) return {200, R"({"bytes": 1})"};
    return {404, "{}"};
}

// Gives an empty string if the file can't be read; the test that depends on the content checks for
// that first.
std::string shippedChallenge() { return files::read("challenge_data/1-1.csv", Dir::resource).value_or(""); }

TEST_F(FileSharing, SignsInThroughTheBrowserAndKeepsThePairOnlyInPrivateStorage) {
    support::FakeHttpServer server([](const HttpExchange& x) { return service(x, ""); });
    pointAt(server.url(""));
    // Capturing starts before the screen opens, so the log searched below covers the whole
    // sign-in.
    testing::internal::CaptureStderr();
    open(1, 2);
    EXPECT_TRUE(platform::native::isActivityIndicatorShowing());
    ASSERT_TRUE(until([] { return !platform::native::openedUrls().empty(); }));

    // The page carries the request token and the loopback address, which holds no "callback".
    const std::string page = platform::native::openedUrls().front();
    // The request token "rt" from the server's first reply must be in the address, followed by the
    // place to return to.
    const std::string head = server.url("/1/oauth/authorize?oauth_token=rt&oauth_callback=");
    ASSERT_EQ(page.rfind(head, 0), 0u) << page;
    const std::string back = page.substr(head.size());
    EXPECT_EQ(back.rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_EQ(back.find("callback"), std::string::npos);

    // A redirect that is not this sign-in's is refused; the approved one is taken.
    EXPECT_EQ(support::browserGet(back + "?oauth_token=other&uid=7"), 400);
    EXPECT_EQ(support::browserGet(back + "?uid=7"), 400);
    // The listener has to survive the two refusals above, since the right answer comes to the same
    // address afterwards.
    EXPECT_EQ(support::browserGet(back + "?oauth_token=rt&uid=7"), 200);
    ASSERT_TRUE(until([] { return store::get(dropbox::tokenKey).has_value(); }));
    h.step(2);
    const std::string log = testing::internal::GetCapturedStderr();

    const auto seen = server.received();
    // One request for each step. The refused redirects must not have led to a token exchange of
    // their own.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].target, "/1/oauth/access_token");
    // With the plain text method the signature is the consumer secret and the request token's
    // secret joined by "&": "cs" and "rs" give "cs&rs".
    EXPECT_EQ(seen[1].headers.at("authorization"),
              "OAuth oauth_version=\"1.0\", oauth_signature_method=\"PLAINTEXT\", oauth_consumer_key=\"ck\", "
              "oauth_token=\"rt\", oauth_signature=\"cs&rs\"");
    EXPECT_EQ(store::get(dropbox::tokenKey), accessToken);
    EXPECT_EQ(store::get(dropbox::tokenSecretKey), accessSecret);
    EXPECT_FALSE(platform::native::isActivityIndicatorShowing());
    EXPECT_TRUE(h.alerts().empty());

    EXPECT_EQ(store::backend(), store::Backend::file);
    const auto file = store::directory() / "secrets.json";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mask leaves just the permission bits, which must let the owner alone read and write the
    // file. The directory is checked likewise, with 0700.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(store::directory().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Makes sure there is a saved game to look through; a search of an empty folder would prove
    // nothing.
    ASSERT_TRUE(files::exists(modules::dataSave::gameDataFile, Dir::documents));
    for (const auto& e : std::filesystem::recursive_directory_iterator(h.dir(Dir::documents))) {
        if (!e.is_regular_file()) continue;
        // `files::read` takes a name relative to the directory, so the folder's own path is cut
        // off first.
        const std::string text = files::read(e.path().lexically_relative(h.dir(Dir::documents)).string(),
                                             Dir::documents).value_or("");
        EXPECT_EQ(text.find(accessToken), std::string::npos) << e.path();
        EXPECT_EQ(text.find(accessSecret), std::string::npos) << e.path();
    }
    EXPECT_EQ(log.find(accessToken), std::string::npos);
    EXPECT_EQ(log.find(accessSecret), std::string::npos);

    // The next visit uses the stored pair: no second sign-in page.
    platform::scenes().removeScene(scenes::fileSharingSceneName);
    open(1, 2);
    h.step(5);
    // The list wasn't cleared since the first sign-in, so a count of 1 means that this visit added
    // no page.
    EXPECT_EQ(platform::native::openedUrls().size(), 1u);
    EXPECT_TRUE(dropbox::hasTokens());
}

TEST_F(FileSharing, AFailedOrDeclinedSignInStoresNothingAndTheNextVisitAsksAgain) {
    // The three stages at which a sign-in can end early: no request token, no access token, or a
    // refusal by the player.
    enum class Fault { requestToken, accessToken, declined };
    for (const Fault fault : {Fault::requestToken, Fault::accessToken, Fault::declined}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Every round gets a server of its own, so the addresses have to be set again each time.
        support::FakeHttpServer server([fault](const HttpExchange& x) -> HttpReply {
            if (fault == Fault::requestToken && x.target == "/1/oauth/request_token") return {500, "oops"};
            if (fault == Fault::accessToken && x.target == "/1/oauth/access_token")
                return {401, "<html>denied</html>", "text/html"};
            return service(x, "");
        });
        pointAt(server.url(""));
        // Empties the list, or `front()` would give the page of the round before.
        platform::native::clearOpenedUrls();
        open(1, 2);
        // Without a request token there is no page to open, so in that round the browser part is
        // skipped.
        if (fault != Fault::requestToken) {
            ASSERT_TRUE(until([] { return !platform::native::openedUrls().empty(); }));
            const std::string page = platform::native::openedUrls().front();
            // Adds the 15 characters of "oauth_callback=" to reach the start of the address.
            const std::string back = page.substr(page.find("oauth_callback=") + 15);
            const std::string answer = fault == Fault::declined ? "?oauth_token=rt&not_approved=true" : "?oauth_token=rt";
            // Even a refusal gets 200, because it names the right token and so belongs to this
            // sign-in.
            EXPECT_EQ(support::browserGet(back + answer), 200);
        }
        ASSERT_TRUE(until([&] { return !h.alerts().empty(); }));
        EXPECT_EQ(alertTitle(), "Sign-in failed!");
        EXPECT_FALSE(platform::native::isActivityIndicatorShowing());
        EXPECT_FALSE(store::get(dropbox::tokenKey).has_value());
        EXPECT_FALSE(store::get(dropbox::tokenSecretKey).has_value());
        EXPECT_FALSE(dropbox::hasTokens());
        h.answerAlert(1);
        platform::scenes().removeScene(scenes::fileSharingSceneName);
        // Stops the network before this round's server goes out of scope; the next round starts it
        // again by opening the screen.
        platform::net::shutdown();
    }
}

TEST_F(FileSharing, UploadsUnderTheSameOrANewNameWithoutTouchingLocalFiles) {
    support::FakeHttpServer server([](const HttpExchange& x) { return service(x, ""); });
    pointAt(server.url(""));
    signedInBefore();
    const std::string one = "row one\n1,2,3\n", two = "row two\n4,5,6\n";
    ASSERT_TRUE(files::write("1-1.csv", one, Dir::temporary));
    ASSERT_TRUE(files::write("1-2.csv", two, Dir::temporary));
    ASSERT_TRUE(files::write("notes.txt", "x", Dir::temporary));
    // A record of the folder before any upload, compared again after each one.
    const auto before = files::list(Dir::temporary);

    FileSharingScene& s = open(1, 2);
    // Compared as sets because the order isn't at issue. The text file written above must not be
    // offered.
    EXPECT_EQ(std::set<std::string>(s.names().begin(), s.names().end()), (std::set<std::string>{"1-1.csv", "1-2.csv"}));
    EXPECT_EQ(s.title(), "My Files:");
    EXPECT_TRUE(h.screenshot(shot("local_list")));

    struct Case {
        std::optional<std::string> typed;   // nullopt: the field as it opens
        std::string remote;
    };
    // The second case uses the name of another local file: the service gets 1-1's content as
    // 1-2.csv, while the local 1-2.csv stays as it is. The third shows that a space is dropped
    // from the name.
    const Case cases[] = {{std::nullopt, "1-1.csv"}, {"1-2", "1-2.csv"}, {"my level", "mylevel.csv"}};
    // Uploads finished so far. All cases share one server, whose list of requests keeps growing.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remote);
        openPrompt(s, "1-1.csv");
        EXPECT_EQ(prompt()->field()->text(), "1-1");
        if (!c.typed) {
            EXPECT_TRUE(h.screenshot(shot("upload_prompt")));
            // The prompt takes every touch: the list below does not see this one.
            const auto* shown = prompt();
            releaseRow(s, "1-2.csv");
            h.stepMs(250);
            // The same overlay object with the same text shows that the tap didn't open a prompt
            // for the other file.
            EXPECT_EQ(prompt(), shown);
            EXPECT_EQ(prompt()->field()->text(), "1-1");
        }
        submitPrompt(c.typed);
        EXPECT_TRUE(platform::native::isActivityIndicatorShowing());
        // The upload goes out about 2 seconds after the button: at 1900 ms the server has seen
        // nothing new, and by 2100 ms the request is on its way.
        h.stepMs(1900);
        EXPECT_EQ(server.received().size(), sent);  // not sent before its delay
        h.stepMs(200);
        ASSERT_TRUE(until([&] { return !h.alerts().empty(); }));
        EXPECT_EQ(alertTitle(), "Success!");
        EXPECT_EQ(h.alerts().front().message, "Your File was uploaded");
        EXPECT_FALSE(platform::native::isActivityIndicatorShowing());
        h.answerAlert(1);
        const auto seen = server.received();
        // Counts this upload in the same step, so each case may add exactly one request.
        ASSERT_EQ(seen.size(), ++sent);
        EXPECT_EQ(seen.back().target, "/1/files_put/auto/CairnfallLevels/" + c.remote);
        EXPECT_EQ(seen.back().body, one);
        // For the first file that is 8 + 6 = 14 bytes, the line feeds included.
        EXPECT_EQ(seen.back().headers.at("content-length"), std::to_string(one.size()));
        EXPECT_EQ(files::read("1-1.csv", Dir::temporary), one);
        EXPECT_EQ(files::read("1-2.csv", Dir::temporary), two);
        auto now = files::list(Dir::temporary);
        EXPECT_EQ(std::set<std::string>(now.begin(), now.end()), std::set<std::string>(before.begin(), before.end()));
    }
}

TEST_F(FileSharing, UnsafeOrEmptyUploadNamesAreRefusedAndNothingIsSent) {
    support::FakeHttpServer server([](const HttpExchange& x) { return service(x, ""); });
    pointAt(server.url(""));
    signedInBefore();
    ASSERT_TRUE(files::write("1-1.csv", "a\n", Dir::temporary));
    FileSharingScene& s = open(1, 2);
    openPrompt(s, "1-1.csv");
    // Each entry breaks a different rule: empty, blank, a step up, a slash, a dot, a letter
    // outside ASCII, too long, and a quote.
    for (const std::string& typed : {std::string(""), std::string("   "), std::string("../1-2"), std::string("a/b"),
                                     std::string("a.b"), std::string("naïve"), std::string(65, 'a'),
                                     std::string("x\"y")}) {
        SCOPED_TRACE(typed);
        submitPrompt(typed);
        ASSERT_EQ(h.alerts().size(), 1u);
        EXPECT_EQ(alertTitle(), "Enter File Name");
        EXPECT_EQ(h.alerts().front().message, "Please enter a file name!");
        EXPECT_FALSE(platform::native::isActivityIndicatorShowing());
        // The prompt stays open behind the alert, so the next name can be entered without going
        // through the list again.
        h.answerAlert(1);
        h.step(1);
    }
    EXPECT_NE(prompt(), nullptr);
    // Longer than the delay of about 2 seconds before an upload, so a request that was merely put
    // off would show up here.
    h.stepMs(3000);
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(files::list(Dir::temporary), std::vector<std::string>{"1-1.csv"});
    // 64 characters are the most a name may have; the list above refuses 65.
    EXPECT_EQ(scenes::uploadName(std::string(64, 'a')), std::string(64, 'a') + ".csv");
}

TEST_F(FileSharing, AnUnansweredUploadOrDownloadTimesOutAndALateDownloadIsDropped) {
    // Shared with the server's thread, hence atomic: `asked` tells the test that the download has
    // arrived, and `release` lets its answer go.
    std::atomic<bool> release{false}, asked{false};
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = true; }  // the server's thread is let go whatever happens here
    };
    support::FakeHttpServer server([&](const HttpExchange& x) {
        // Holds back downloads alone. Uploads use "/1/files_put/", which doesn't match because of
        // the slash after "files".
        if (x.target.rfind("/1/files/", 0) == 0)
            for (asked = true; !release;) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return service(x, shippedChallenge());
    });
    // Declared after the server and so destroyed before it. The flag is then set while the server
    // still stands, even if an assertion leaves the test early, and a held handler can finish.
    const Release guard{release};
    support::SilentServer silent;
    pointAt(server.url(""));
    // Uploads go to a server that doesn't reply, while the sign-in, listing and download addresses
    // keep the first one.
    pointAt(silent.url(""), {"dropboxContentUrl"});
    signedInBefore();
    ASSERT_TRUE(files::write("1-1.csv", "a\n", Dir::temporary));
    FileSharingScene& s = open(1, 2);

    openPrompt(s, "1-1.csv");
    submitPrompt(std::nullopt);
    // The limit is 15 seconds from pressing the button, with the delay before sending included: no
    // alert at 14900 ms, one at 15050 ms. Counted from the sending it would come about 2 seconds
    // later.
    h.stepMs(14900);
    EXPECT_TRUE(h.alerts().empty());
    EXPECT_TRUE(platform::native::isActivityIndicatorShowing());
    h.stepMs(150);
    EXPECT_EQ(alertTitle(), "Timeout!");
    EXPECT_EQ(h.alerts().front().message, "Unable to upload file, please retry");
    EXPECT_FALSE(platform::native::isActivityIndicatorShowing());
    h.answerAlert(1);

    press(s.control("View files on dropbox"));
    ASSERT_TRUE(until([&] { return !s.names().empty(); }));
    releaseRow(s, "/CairnfallLevels/tower.csv");
    EXPECT_TRUE(platform::native::isActivityIndicatorShowing());
    // A smaller limit than usual, because each frame brings the download's own time-out nearer.
    // The request must have reached the server before the clock is moved on, or there would be no
    // late answer to test.
    ASSERT_TRUE(until([&] { return asked.load(); }, 100));
    h.stepMs(15000);
    EXPECT_EQ(alertTitle(), "Timeout!");
    EXPECT_EQ(h.alerts().front().message, "Unable to download file, please retry");
    EXPECT_FALSE(platform::native::isActivityIndicatorShowing());
    h.answerAlert(1);

    release = true;
    // Real time for the held answer to travel, followed by frames in which the game could act on
    // it. It must neither write the file, open the editor nor raise an alert.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    h.step(30);
    EXPECT_EQ(platform::scenes().currentName(), scenes::fileSharingSceneName);
    EXPECT_FALSE(files::exists(scenes::downloadedFileName, Dir::temporary));
    EXPECT_TRUE(h.alerts().empty());
}

TEST_F(FileSharing, FailureStatusesAreReportedAtOnceAndARejectedLoginIsForgotten) {
    for (const int status : {401, 500}) {
        for (const bool isUpload : {true, false}) {
            SCOPED_TRACE(std::to_string(status) + (isUpload ? " upload" : " download"));
            support::FakeHttpServer server([&](const HttpExchange& x) -> HttpReply {
                // Without a closing slash the prefix covers both "/1/files/" and "/1/files_put/",
                // so one line fails downloads and uploads alike.
                if (x.target.rfind("/1/files", 0) == 0) return {status, "<html>no</html>", "text/html"};
                return service(x, "");
            });
            pointAt(server.url(""));
            // Stored again in each round, since the rounds with status 401 wipe the pair.
            signedInBefore();
            ASSERT_TRUE(files::write("1-1.csv", "a\n", Dir::temporary));
            FileSharingScene& s = open(1, 2);
            if (isUpload) {
                openPrompt(s, "1-1.csv");
                submitPrompt(std::nullopt);
                // Passes the wait before sending, so the time measured below is that of the
                // failure itself.
                h.stepMs(2000);
            } else {
                press(s.control("View files on dropbox"));
                ASSERT_TRUE(until([&] { return !s.names().empty(); }));
                releaseRow(s, "/CairnfallLevels/tower.csv");
            }
            const double started = h.now();
            ASSERT_TRUE(until([&] { return !h.alerts().empty(); }));
            // Measured on the game's clock. Staying under 5 seconds shows that the status was
            // reported and not the 15-second time-out.
            EXPECT_LT(h.now() - started, 5000);
            EXPECT_EQ(alertTitle(), isUpload ? "Upload failed!" : "Download failed!");
            EXPECT_NE(h.alerts().front().message.find(std::to_string(status)), std::string::npos);
            EXPECT_FALSE(platform::native::isActivityIndicatorShowing());
            // Status 401 means the login was rejected, so the pair is removed; a server error such
            // as 500 keeps it.
            EXPECT_EQ(store::get(dropbox::tokenKey).has_value(), status != 401);
            EXPECT_EQ(platform::scenes().currentName(), scenes::fileSharingSceneName);
            EXPECT_FALSE(files::exists(scenes::downloadedFileName, Dir::temporary));
            EXPECT_EQ(files::read("1-1.csv", Dir::temporary), "a\n");
            h.answerAlert(1);
            h.stepMs(16000);  // no time-out alert follows
            EXPECT_TRUE(h.alerts().empty());
            // Unloads the screen, so the next round opens a new one that reads the stored pair and
            // the new address.
            platform::scenes().removeScene(scenes::fileSharingSceneName);
            platform::net::shutdown();
        }
    }
}

TEST_F(FileSharing, ADownloadOpensInTheEditorAsTheNextChallengeOfThisVisitsPack) {
    const std::string csv = shippedChallenge();
    // An unreadable file would give an empty string, and the comparisons below would then say
    // little.
    ASSERT_FALSE(csv.empty());
    support::FakeHttpServer server([&](const HttpExchange& x) { return service(x, csv); });
    pointAt(server.url(""));
    signedInBefore();

    // A first visit for pack 1, back out, then the same screen for pack 2.
    FileSharingScene& first = open(1, modules::dataSave::challengeCount(1) + 1);
    press(first.control("back"));
    h.stepMs(300);
    EXPECT_NE(platform::scenes().currentName(), scenes::fileSharingSceneName);
    const int next = modules::dataSave::challengeCount(2) + 1;
    FileSharingScene& s = open(2, next);
    // Going back keeps the scene loaded, so the second visit gets the same object. It must take
    // the pack and number from the new parameters and not hold on to those of the first visit.
    EXPECT_EQ(&s, &first);

    press(s.control("View files on dropbox"));
    // The title changes on the press itself, before the listing has arrived.
    EXPECT_EQ(s.title(), "Dropbox Files:");
    ASSERT_TRUE(until([&] { return !s.names().empty(); }));
    // Three entries were sent; the text file and the path with ".." are left out.
    EXPECT_EQ(s.names(), std::vector<std::string>{"/CairnfallLevels/tower.csv"});
    EXPECT_TRUE(h.screenshot(shot("cloud_list")));

    releaseRow(s, "/CairnfallLevels/tower.csv");
    ASSERT_TRUE(until([] { return platform::scenes().currentName() == scenes::newChallengeSceneName; }));
    h.stepMs(300);
    // The download is stored byte for byte before the editor opens.
    EXPECT_EQ(files::read(scenes::downloadedFileName, Dir::temporary), csv);
    auto* editor = dynamic_cast<scenes::NewChallengeScene*>(platform::scenes().current());
    ASSERT_NE(editor, nullptr);
    const auto& p = editor->entryParams();
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.challenge, next);
    EXPECT_TRUE(p.doesExist);
    ASSERT_TRUE(p.levelData.has_value());
    // The record handed to the editor equals what importing the saved file gives, so both describe
    // the same level.
    EXPECT_EQ(*p.levelData, modules::importData::getFile(scenes::downloadedFileName, Dir::temporary));
    // Unlike going back, opening the editor unloads this screen.
    EXPECT_FALSE(platform::scenes().isLoaded(scenes::fileSharingSceneName));
    EXPECT_FALSE(platform::native::isActivityIndicatorShowing());
}

TEST_F(FileSharing, TheGridsTileOpensTheScreenForItsPackAndBackReturnsToTheGrid) {
    // Without stored tokens, opening the screen would start a sign-in and ask for a browser page.
    signedInBefore();
    auto grid = std::make_shared<scenes::ChallengeSelectParams>();
    grid->level = 2;
    platform::scenes().gotoScene(scenes::challengeSelectSceneName, {platform::SceneEffect::none, 0, grid});
    h.step(2);
    auto* select = dynamic_cast<scenes::ChallengeSelectScene*>(platform::scenes().current());
    ASSERT_NE(select, nullptr);
    // The tile for the service is the last in the grid, after the challenges; the next line
    // confirms its kind.
    const auto& tile = select->tiles().back();
    ASSERT_EQ(tile.kind, scenes::ChallengeSelectScene::TileKind::dropbox);
    const auto at = tile.sprite->localToContent({0, 0});
    h.tap(at.x, at.y);
    h.stepMs(400);
    ASSERT_EQ(platform::scenes().currentName(), scenes::fileSharingSceneName);
    auto* s = dynamic_cast<FileSharingScene*>(platform::scenes().current());
    EXPECT_EQ(s->level(), 2);
    // The number is one past the challenges the pack has now, so a downloaded level is added and
    // doesn't replace one.
    EXPECT_EQ(s->challenge(), modules::dataSave::challengeCount(2) + 1);
    EXPECT_EQ(s->listMode(), FileSharingScene::ListMode::local);
    EXPECT_TRUE(platform::native::openedUrls().empty());  // the stored pair is used

    press(s->control("back"));
    h.stepMs(300);
    EXPECT_EQ(platform::scenes().currentName(), scenes::challengeSelectSceneName);
}

} // namespace
