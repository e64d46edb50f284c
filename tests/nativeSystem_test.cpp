/*
 * Checks which links and events leave the platform layer when the game sends mail, opens a store
 * page or quits, each test on its own started harness. The mail and store tests build a URL, then
 * compare it with what openedUrls recorded, so both a wrong link and an unwanted opening show up.
 * Store ids and the support address come from settings, so the value set beforehand decides
 * whether a call opens something. The quit test reads the app's quit flag from inside an event
 * listener to fix the order of the two.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/app.h"
#include "platform/events.h"
#include "platform/native/system.h"
#include "platform/settings/settings.h"
#include "support/harness.h"

namespace native = platform::native;
using native::OpenResult;

namespace {

struct MailCase {
    const char* name;
    const char* to;
    const char* subject;
    const char* body;
    const char* url;   // "" = nothing to open
};
void PrintTo(const MailCase& c, std::ostream* os) { *os << c.name; }

class Mail : public ::testing::TestWithParam<MailCase> {};

TEST_P(Mail, TheComposerGetsAnEscapedAddressOrNothingAtAll) {
    testsupport::Harness h;
    h.start();
    const auto& c = GetParam();
    EXPECT_EQ(native::mailtoUrl(c.to, c.subject, c.body), c.url);
    const OpenResult r = native::composeMail(c.to, c.subject, c.body);
    // Both the result and the recorded list are checked, because a call could report nothingToOpen
    // and still have opened something, or report opened with a different link.
    if (*c.url) {
        EXPECT_EQ(r, OpenResult::opened);
        EXPECT_EQ(native::openedUrls(), (std::vector<std::string>{c.url}));
    } else {
        EXPECT_EQ(r, OpenResult::nothingToOpen);
        EXPECT_TRUE(native::openedUrls().empty());
    }
}

// A lone \n and a \r\n both come out as a single %0D%0A, so "x\r\ny" gives x%0D%0Ay without a
// doubled return. An empty subject drops its whole field, and body then follows the question mark
// directly. A comma, a question mark, a space or a missing domain in the address refuses the mail
// altogether instead of being escaped.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mail,
    ::testing::Values(
        MailCase{"feedback", "help@example.org", "Cairnfall - google - paid",
                 "\n\nCairnfall\nLanguage: Japanese & more? 100%",
                 "mailto:help@example.org?subject=Cairnfall%20-%20google%20-%20paid&body=%0D%0A%0D%0ACairnfall%0D%0A"
                 "Language%3A%20Japanese%20%26%20more%3F%20100%25"},
        MailCase{"utf8AndCrLf", "a.b+c@example.org", "\xE3\x81\x8B", "x\r\ny",
                 "mailto:a.b+c@example.org?subject=%E3%81%8B&body=x%0D%0Ay"},
        MailCase{"noSubject", "a@b.c", "", "hi", "mailto:a@b.c?body=hi"},
        MailCase{"empty", "", "s", "b", ""},
        MailCase{"twoAddresses", "a@b.c,d@e.f", "s", "b", ""},
        MailCase{"smuggledHeader", "a@b.c?cc=x@y.z", "s", "b", ""},
        MailCase{"space", "a b@c.d", "s", "b", ""},
        MailCase{"noDomain", "abc@", "s", "b", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoreCase {
    const char* store;
    const char* setting;
    const char* value;
    const char* url;   // "" = nothing to open
};

class RatePage : public ::testing::TestWithParam<StoreCase> {};

TEST_P(RatePage, IsTheStoresPageForItsIdAndNothingWithoutOne) {
    testsupport::Harness h;
    h.start();
    const auto& c = GetParam();
    native::defineSettings();
    // An empty setting name leaves the ids at their defaults, which is how the later rows test a
    // store without an id.
    if (*c.setting) platform::settings::set(c.setting, c.value);
    EXPECT_EQ(native::storePageUrl(c.store), c.url);
    EXPECT_EQ(native::rateApp(c.store), *c.url ? OpenResult::opened : OpenResult::nothingToOpen);
    EXPECT_EQ(native::openedUrls().size(), *c.url ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, RatePage,
    ::testing::Values(
        StoreCase{"apple", "appleAppId", "123456789", "https://apps.apple.com/app/id123456789?action=write-review"},
        StoreCase{"google", "androidPackage", "com.example.game",
                  "https://play.google.com/store/apps/details?id=com.example.game"},
        StoreCase{"amazon", "androidPackage", "com.example.game", "https://www.amazon.com/gp/mas/dl/android?p=com.example.game"},
        StoreCase{"nook", "nookAppEan", "2940043349049", "https://www.barnesandnoble.com/w/?ean=2940043349049"},
        StoreCase{"apple", "", "", ""},                      // empty by default
        StoreCase{"google", "", "", ""},
        StoreCase{"apple", "appleAppId", "12&x=1", ""},     // malformed ids open nothing
        StoreCase{"google", "androidPackage", "com.example/../x", ""},
        StoreCase{"nabi", "appleAppId", "123", ""}));

TEST(SupportMail, AnEmptySupportAddressOpensNothingAndASetOneGetsTheMail) {
    testsupport::Harness h;
    h.start();
    // Asked before the address is set, so this relies on supportEmail being empty by default.
    EXPECT_EQ(native::composeSupportMail("s", "b"), OpenResult::nothingToOpen);
    platform::settings::set("supportEmail", "support@example.org");
    EXPECT_EQ(native::composeSupportMail("s", "b"), OpenResult::opened);
    EXPECT_EQ(native::openedUrls(), (std::vector<std::string>{"mailto:support@example.org?subject=s&body=b"}));
}

TEST(Quit, ARequestToQuitSendsTheExitEventOnceBeforeTheLoopEnds) {
    testsupport::Harness h;
    h.start();
    std::vector<std::string> seen;
    platform::events::addSystemListener([&](const platform::events::SystemEvent& e) {
        // Adds the state of the quit flag at the moment of delivery, so the single expected entry
        // proves both the order and the count.
        seen.push_back(std::string(platform::events::systemEventName(e.type)) + (platform::App::instance().quitRequested() ? " after" : " before"));
    });
    native::requestQuit();
    EXPECT_TRUE(platform::App::instance().quitRequested());
    // A second request and a window close are two more ways to ask for the same exit. With the one
    // step that follows, they must not add an entry to seen.
    native::requestQuit();
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);   // the window closed as well
    h.step(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"applicationExit before"}));
    EXPECT_EQ(platform::App::instance().run(), 0) << "the loop ends at once";
}

} // namespace
