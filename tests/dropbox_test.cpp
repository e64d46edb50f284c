/*
 * Drives the Dropbox client against a fake HTTP server on this machine, checking the requests it
 * forms, how it treats failures, which input it refuses to send, and how it stores its token pair.
 * The fixture gives each test a fresh directory for secrets and temporary files, and pointAt aims
 * the four service addresses at the server. Network answers come back through callbacks, so a test
 * starts a call, pumps the main queue with drainUntil or settle, and only then looks at the
 * result. The token pair is shared state, held both in the module and in the store, so the order
 * of login, restore and unload matters.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "modules/dropbox.h"
#include "platform/mainQueue.h"
#include "platform/net/http.h"
#include "platform/secureStore/secureStore.h"
#include "platform/settings/settings.h"
#include "support/fakeHttpServer.h"
#include "support/soundFiles.h"

namespace dropbox = modules::dropbox;
namespace settings = platform::settings;
namespace store = platform::secureStore;
using support::HttpExchange;
using support::HttpReply;

namespace {

// The signature is the consumer secret, an ampersand and the token secret, here cs&as. In a query
// the ampersand has to be written %26, or it would end the parameter.
const std::string listingQuery =
    "oauth_version=1.0&oauth_signature_method=PLAINTEXT&oauth_consumer_key=ck&oauth_token=at&oauth_signature=cs%26as";
// The header form carries the same values, but quoted and comma separated, so the ampersand in the
// signature stays as it is.
const std::string accessHeader = "OAuth oauth_version=\"1.0\", oauth_signature_method=\"PLAINTEXT\", "
                                 "oauth_consumer_key=\"ck\", oauth_token=\"at\", oauth_signature=\"cs&as\"";

class Dropbox : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = support::freshDir("dropbox");
        // The store's directory is only named here, not created, so the permissions checked in the
        // last test are those the store code gives it.
        store::setDirectory(dir_ / "config" / "cairnfall");
        temporary_.emplace(platform::Dir::temporary, dir_ / "tmp");
        std::filesystem::create_directories(dir_ / "tmp");
        dropbox::defineSettings();
    }
    void TearDown() override {
        // Everything set up is undone before the directory goes: the tokens in memory, the
        // settings, the store's location, then the network, so that no transfer is still working
        // on files when remove_all runs.
        dropbox::unload();
        settings::reset();
        store::setDirectory({});
        platform::net::shutdown();
        temporary_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Every host on the fake server, with the test's consumer pair.
    void pointAt(const std::string& base) {
        // Each address is stored with a trailing slash, and the client's paths follow it directly:
        // base + "/" and then 1/oauth/request_token.
        for (const char* key : {"dropboxApiUrl", "dropboxWebUrl", "dropboxContentUrl", "dropboxDownloadUrl"})
            settings::set(key, base + "/");
        settings::set("dropboxConsumerKey", "ck");
        settings::set("dropboxConsumerSecret", "cs");
    }
    // Waits for the server to take `count` requests, then lets any answer reach the game thread.
    static void settle(const support::FakeHttpServer& server, size_t count) {
        // A failed ASSERT only leaves this helper. The test that called it records the failure and
        // carries on.
        ASSERT_TRUE(support::drainUntil([&] { return server.received().size() >= count; }));
        // The server counts a request before the client has handled the reply. Rejected downloads
        // and uploads call nothing back, so there is no event to wait for, and a fixed pause gives
        // the reply time to be queued for the drain below.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        platform::mainQueue::drain();
    }
    std::filesystem::path dir_;
    // Optional, so that the override can begin once dir_ is known and end before the directory is
    // deleted.
    std::optional<support::DirectoryOverride> temporary_;
};

// The steps build on each other: the request pair rt/rs is exchanged for the access pair at/as,
// which then signs the listing, the download and the upload.
TEST_F(Dropbox, SendsEveryRequestInTheServicesExactForm) {
    // Only a.csv and "my level.csv" should survive. The others fail on the ending, the folder, a
    // subfolder, a parent step, a missing path or a path that is not a string. The last entry also
    // shows that the folder name is matched without regard to case.
    const std::string listing = R"({"contents": [
        {"path": "/CairnfallLevels/a.csv"}, {"path": "/CairnfallLevels/b.txt"}, {"path": "/Other/c.csv"},
        {"path": "/CairnfallLevels/sub/d.csv"}, {"path": "/CairnfallLevels/../e.csv"}, {"size": "1 KB"},
        {"path": "/cairnfalllevels/my level.csv"}, {"path": 7}]})";
    // The replies put the secret before the token and one adds a uid, so the client has to pick
    // fields by name and not by position.
    support::FakeHttpServer server([&](const HttpExchange& x) -> HttpReply {
        if (x.target == "/1/oauth/request_token") return {200, "oauth_token_secret=rs&oauth_token=rt", "text/plain"};
        if (x.target == "/1/oauth/access_token")
            return {200, "oauth_token_secret=as&oauth_token=at&uid=12", "text/plain"};
        if (x.target.rfind("/1/metadata/", 0) == 0) return {200, listing};
        if (x.target.rfind("/1/files/", 0) == 0) return {200, "1,2,3\n", "text/plain"};
        return {200, "{}"};
    });
    pointAt(server.url(""));

    std::optional<std::pair<std::string, std::string>> pair;
    dropbox::requestToken([&](std::string t, std::string s) { pair.emplace(t, s); });
    ASSERT_TRUE(support::drainUntil([&] { return pair.has_value(); }));
    EXPECT_EQ(*pair, std::make_pair(std::string("rt"), std::string("rs")));
    // A request pair is only a step in the login and does not count as being logged in.
    EXPECT_FALSE(dropbox::hasTokens());
    // The return address goes into the link as given, without percent encoding.
    EXPECT_EQ(dropbox::authorizeUrl("rt", "http://127.0.0.1:5/back"),
              server.url("/1/oauth/authorize?oauth_token=rt&oauth_callback=http://127.0.0.1:5/back"));

    pair.reset();
    dropbox::accessToken("rt", "rs", [&](std::string t, std::string s) { pair.emplace(t, s); });
    ASSERT_TRUE(support::drainUntil([&] { return pair.has_value(); }));
    EXPECT_EQ(*pair, std::make_pair(std::string("at"), std::string("as")));
    EXPECT_TRUE(dropbox::hasTokens());

    std::optional<std::vector<std::string>> paths;
    dropbox::getFolderData([&](std::vector<std::string> p) { paths = std::move(p); });
    ASSERT_TRUE(support::drainUntil([&] { return paths.has_value(); }));
    EXPECT_EQ(*paths, (std::vector<std::string>{"/CairnfallLevels/a.csv", "/cairnfalllevels/my level.csv"}));

    std::optional<std::string> contents;
    // A non-zero result means a request was started; refused calls return 0. The path contains a
    // space, which must appear as %20 in the target checked below.
    EXPECT_NE(dropbox::getFile((*paths)[1], [&](std::string c) { contents = std::move(c); }), 0u);
    ASSERT_TRUE(support::drainUntil([&] { return contents.has_value(); }));
    EXPECT_EQ(*contents, "1,2,3\n");

    const std::string bytes(1234, 'z');
    ASSERT_TRUE(platform::files::write("up_1.csv", bytes, platform::Dir::temporary));
    std::optional<std::string> uploaded;
    EXPECT_NE(dropbox::putFile("up_1.csv", platform::Dir::temporary, [&](std::string n) { uploaded = n; }), 0u);
    ASSERT_TRUE(support::drainUntil([&] { return uploaded.has_value(); }));
    EXPECT_EQ(*uploaded, "up_1.csv");
    // Uploading leaves the local file in place, so the test has to remove it.
    EXPECT_EQ(platform::files::read("up_1.csv", platform::Dir::temporary), bytes);
    platform::files::remove("up_1.csv", platform::Dir::temporary);

    const auto seen = server.received();
    // Five calls reached the server. authorizeUrl only builds a string and adds none.
    ASSERT_EQ(seen.size(), 5u);
    struct Expected {
        std::string method, target, authorization, contentType;
    };
    // The signature grows with the login: "cs&" while there is no token secret, "cs&rs" for the
    // exchange, "cs&as" afterwards. The listing is signed in both query and header, the download
    // only in the query and the upload only in the header.
    const Expected expected[] = {
        {"POST", "/1/oauth/request_token",
         "OAuth oauth_version=\"1.0\", oauth_signature_method=\"PLAINTEXT\", oauth_consumer_key=\"ck\", "
         "oauth_signature=\"cs&\"",
         "text/plain"},
        {"POST", "/1/oauth/access_token",
         "OAuth oauth_version=\"1.0\", oauth_signature_method=\"PLAINTEXT\", oauth_consumer_key=\"ck\", "
         "oauth_token=\"rt\", oauth_signature=\"cs&rs\"",
         "text/plain"},
        {"POST", "/1/metadata/auto/CairnfallLevels/?" + listingQuery, "OAuth " + listingQuery, "text/plain"},
        {"GET", "/1/files/auto/cairnfalllevels/my%20level.csv?" + listingQuery, "", ""},
        {"POST", "/1/files_put/auto/CairnfallLevels/up_1.csv", accessHeader, "text/plain"},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        // A copy, because operator[] inserts an empty value for a missing name. That is how the
        // download's absent headers compare equal to "".
        auto h = seen[i].headers;
        EXPECT_EQ(seen[i].method, expected[i].method) << i;
        EXPECT_EQ(seen[i].target, expected[i].target) << i;
        EXPECT_EQ(h["authorization"], expected[i].authorization) << i;
        EXPECT_EQ(h["content-type"], expected[i].contentType) << i;
    }
    EXPECT_EQ(seen[4].headers.at("content-length"), "1234");
    EXPECT_EQ(seen[4].body, bytes);
}

TEST_F(Dropbox, OnlyTwoHundredsSucceedAndARejectedLoginForgetsTheStoredPair) {
    struct Case {
        int status;
        bool forgets;
    };
    // A 302 must count as a failure and not be taken for success, and only a 401 may cost the user
    // the stored login.
    for (const Case c : {Case{500, false}, Case{404, false}, Case{302, false}, Case{401, true}}) {
        SCOPED_TRACE(c.status);
        // The body is a valid listing at every status, so an empty result can only come from the
        // status code.
        support::FakeHttpServer server([&](const HttpExchange&) { return HttpReply{c.status, R"({"contents":
            [{"path": "/CairnfallLevels/a.csv"}]})"}; });
        pointAt(server.url(""));
        ASSERT_TRUE(platform::files::write("f.csv", "x", platform::Dir::temporary));

        int calls = 0;
        for (int op = 0; op < 3; ++op) {
            // The pair is stored again for each operation, because under 401 the previous one has
            // just erased it.
            dropbox::storeTokens("at", "as");
            ASSERT_TRUE(dropbox::restoreTokens());
            std::optional<std::vector<std::string>> paths;
            if (op == 0) dropbox::getFolderData([&](std::vector<std::string> p) { paths = std::move(p); });
            if (op == 1) dropbox::getFile("/CairnfallLevels/a.csv", [&](std::string) { ++calls; });
            if (op == 2) dropbox::putFile("f.csv", platform::Dir::temporary, [&](std::string) { ++calls; });
            // The server lives for all three operations of a status, so its count adds up: 1 after
            // the listing, 2 after the download, 3 after the upload.
            settle(server, op + 1);
            if (op == 0) {
                // A failed listing still answers, with an empty list, while failed downloads and
                // uploads stay silent, which is why `calls` must end at 0.
                EXPECT_EQ(paths, std::vector<std::string>{});
            }
            EXPECT_EQ(dropbox::hasTokens(), !c.forgets) << op;
            EXPECT_EQ(store::get(dropbox::tokenKey).has_value(), !c.forgets) << op;
            EXPECT_EQ(store::get(dropbox::tokenSecretKey).has_value(), !c.forgets) << op;
        }
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(platform::files::read("f.csv", platform::Dir::temporary), "x");
        // Ends this round's network work before the server and `calls`, which the callbacks hold
        // by reference, go out of scope.
        platform::net::shutdown();
    }
}

TEST_F(Dropbox, UnsafeNamesPathsTokensAndMissingSettingsSendNothing) {
    support::FakeHttpServer server([](const HttpExchange& x) -> HttpReply {
        if (x.target == "/1/oauth/access_token") return {200, "oauth_token=a\"b&oauth_token_secret=s", "text/plain"};
        return {200, "{}"};
    });
    ASSERT_TRUE(platform::files::write("ok.csv", "x", platform::Dir::temporary));

    // No settings: nothing leaves; the listing still answers.
    dropbox::updateTokens("as", "at");
    std::optional<std::vector<std::string>> paths;
    dropbox::getFolderData([&](std::vector<std::string> p) { paths = std::move(p); });
    // Nothing is drained before this check, so the callback has to run inside the call itself when
    // no request can be made.
    EXPECT_EQ(paths, std::vector<std::string>{});
    EXPECT_EQ(dropbox::getFile("/CairnfallLevels/a.csv", [](std::string) {}), 0u);
    EXPECT_EQ(dropbox::putFile("ok.csv", platform::Dir::temporary, [](std::string) {}), 0u);
    EXPECT_EQ(dropbox::authorizeUrl("rt", "http://127.0.0.1:5/back"), "");
    std::optional<std::string> token;
    dropbox::requestToken([&](std::string t, std::string) { token = t; });
    // Failure is reported to the callback as an empty token.
    EXPECT_EQ(token, "");

    pointAt(server.url(""));
    // Each name breaks a rule: a parent step, a space, a wrong ending, an empty stem, a subfolder,
    // a second ending, or percent signs.
    for (const char* name : {"../ok.csv", "a b.csv", "ok.txt", ".csv", "sub/ok.csv", "ok.csv.sh", "%2e%2e.csv"})
        EXPECT_EQ(dropbox::putFile(name, platform::Dir::temporary, [](std::string) {}), 0u) << name;
    // The part before .csv may have up to 64 characters: 64 pass and 65 do not.
    EXPECT_TRUE(dropbox::isUploadName(std::string(64, 'a') + ".csv"));
    EXPECT_FALSE(dropbox::isUploadName(std::string(65, 'a') + ".csv"));
    for (const char* path : {"/CairnfallLevels/../../x.csv", "/Other/a.csv", "CairnfallLevels/a.csv",
                             "/CairnfallLevels/a.csv?x=1/../b.csv", "/CairnfallLevels/.csv", "/CairnfallLevels/a\n.csv"})
        EXPECT_EQ(dropbox::getFile(path, [](std::string) {}), 0u) << path;

    // A token that would break out of the header is not taken, and cannot be sent.
    token.reset();
    dropbox::accessToken("rt", "rs", [&](std::string t, std::string) { token = t; });
    ASSERT_TRUE(support::drainUntil([&] { return token.has_value(); }));
    EXPECT_EQ(*token, "");
    // updateTokens takes the secret first and the token second, the reverse of storeTokens.
    dropbox::updateTokens("s", "a\"b");
    EXPECT_EQ(dropbox::putFile("ok.csv", platform::Dir::temporary, [](std::string) {}), 0u);
    settings::set("dropboxApiUrl", "file:///etc/");
    // A usable pair is put back first, so that the file: address is the only reason left for the
    // listing to fail.
    dropbox::updateTokens("as", "at");
    paths.reset();
    dropbox::getFolderData([&](std::vector<std::string> p) { paths = std::move(p); });
    EXPECT_EQ(paths, std::vector<std::string>{});
    // The one request is the token exchange above; every refused call stopped before the network.
    EXPECT_EQ(server.received().size(), 1u);
}

TEST_F(Dropbox, ThePairIsKeptInAPrivateFileReplacedWhole) {
    dropbox::storeTokens("at", "as");
    const auto dir = store::directory();
    const auto file = dir / "secrets.json";
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: 0700 lets only the owner enter
    // the directory, and 0600 lets only the owner read or write the file.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Unloading forgets the pair in memory but not on disk, so restoreTokens has to read it back
    // from the file.
    dropbox::unload();
    EXPECT_FALSE(dropbox::hasTokens());
    ASSERT_TRUE(dropbox::restoreTokens());
    dropbox::storeTokens("at2", "as2");
    EXPECT_EQ(store::get(dropbox::tokenKey), "at2");
    EXPECT_EQ(store::get(dropbox::tokenSecretKey), "as2");
    size_t entries = 0;
    // The file counts 1 and anything else 100, so a sum of 1 proves that it is there and alone;
    // one leftover would give 101.
    for (const auto& e : std::filesystem::directory_iterator(dir)) entries += e.path() == file ? 1 : 100;
    EXPECT_EQ(entries, 1u);  // no temporary file left beside it

    // A file left readable by others is narrowed on the next read; a broken one reads as empty.
    ::chmod(file.c_str(), 0644);
    EXPECT_TRUE(store::get(dropbox::tokenKey));
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Three bytes cannot hold the stored JSON object, so the pair is unreadable and restoring must
    // report failure instead of throwing.
    std::filesystem::resize_file(file, 3);
    EXPECT_FALSE(dropbox::restoreTokens());
    EXPECT_TRUE(store::remove(dropbox::tokenKey));
}

} // namespace
