/*
 * Holds one post while the player logs in, hands it to the social service and shows an alert once
 * it went through. shareImage stores the post, then either sends it at once or starts a login. The
 * answers to both the login and the request arrive in listener, which sends, confirms or drops.
 * Waiting post, login flag and expiry are shared by the whole file, so a new share replaces one
 * that still waits.
 */
#include "modules/facebookShare.h"

#include <chrono>

#include "modules/dataSave.h"
#include "modules/languages.h"
#include "platform/log.h"
#include "platform/native/alert.h"
#include "platform/net/social.h"
#include "platform/settings/settings.h"

namespace modules::facebookShare {

namespace social = platform::net::social;
using modules::languages::getText;

namespace {

std::string appId;
std::optional<bool> loggedIn;
std::int64_t expiry = 0;
std::optional<Post> pending;
std::uint64_t loginGeneration = 0;   // only the latest login's answer counts

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void listener(const social::Event& event);

void send() {
    if (!pending) return;
    // Copied and cleared before the request goes out, so a second login event finds nothing
    // pending and cannot post the same picture twice.
    const Post post = *pending;
    pending.reset();
    social::request("me/photos", "POST",
                    {post.message, social::Attachment{post.source.filename, post.source.baseDir, post.source.type}},
                    listener);
}

void listener(const social::Event& event) {
    if (event.type == "login" && event.phase == "login") {
        loggedIn = true;
        expiry = event.expiration;
        // checkUserLoggedin reloads the expiry from the record on each call, so a value kept only
        // in memory would be lost at the next check.
        auto& record = dataSave::gameData();
        if (record.is_object()) {
            record["facebookExpirationDate"] = expiry;
            dataSave::saveTable(record, dataSave::gameDataFile);
        }
        // Sent once after any successful login, even when the reported expiry is already past:
        // asking shareImage again would then start another login, and so on without end.
        send();
    } else if (event.type == "request") {
        if (event.isError) {
            platform::log::debug("social: the post did not go through");
            return;
        }
        platform::native::showAlert(getText("complete"), getText("postedtoFacebook"), {getText("continue")});
    } else {
        // Any other event drops the waiting post, so a later login does not send it unasked.
        pending.reset();
    }
}

} // namespace

void defineSettings() {
    platform::settings::define({"gameWebPageUrl", "", "the game's web page, named in the social-network win post"});
}

void setFacebookID(std::string id) { appId = std::move(id); }

bool checkUserLoggedin() {
    const auto& record = dataSave::gameData();
    expiry = 0;
    if (record.is_object()) {
        auto it = record.find("facebookExpirationDate");
        if (it != record.end() && it->is_number()) expiry = it->get<std::int64_t>();
    }
    if (!loggedIn) return false;
    // The expiry second itself counts as past: with an expiry of 1000, second 999 passes and 1000
    // does not.
    return nowSeconds() < expiry;
}

void shareImage(Post post) {
    pending = std::move(post);
    if (checkUserLoggedin())
        send();
    else
        social::login(appId, {"publish_actions"}, [generation = ++loginGeneration](const social::Event& e) {
            // Two quick shares start logins 1 and 2. The answer to 1 finds loginGeneration at 2
            // and is ignored, so its failure cannot drop the second post.
            if (generation == loginGeneration) listener(e);
        });
}

Post winPost() {
    // The static runs the registration once, ahead of the first read of the setting below.
    static const bool defined = (defineSettings(), true);
    (void)defined;
    const std::string page = platform::settings::get("gameWebPageUrl");
    Post post;
    post.message = getText("beatScore") + (page.empty() ? "" : " " + page);
    post.source = Source{platform::Dir::caches, "win.jpeg", "image"};
    return post;
}

std::optional<bool> isLoggedIn() { return loggedIn; }
std::int64_t expirationDate() { return expiry; }
const std::optional<Post>& imgAttachment() { return pending; }
const std::string& facebookAppID() { return appId; }

void resetForTest() {
    loggedIn.reset();
    expiry = 0;
    pending.reset();
    social::logout();
}

} // namespace modules::facebookShare
