/*
 * Builds mail and store addresses from checked parts and hands them to SDL, reporting the result
 * as an OpenResult. The mail and rating calls first make the address as a string, where an empty
 * one means there is nothing valid to open, and then pass it to openUrl, the one place that
 * reaches SDL. Before the app is initialised, and in headless runs, openUrl appends the address to
 * a process-wide list instead. The store ids and the support address are settings, registered
 * before they are first read here.
 */
#include "platform/native/system.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/settings/settings.h"

namespace platform::native {
namespace {

std::vector<std::string>& recorded() {
    static std::vector<std::string> v;
    return v;
}

void ensureSettings() {
    static const bool defined = (defineSettings(), true);
    (void)defined;
}

// An empty string fails, so an unset id is refused just like a malformed one. The lambda takes
// unsigned char because the cctype functions are undefined for negative values other than EOF.
bool allOf(std::string_view s, int (*pred)(int)) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [pred](unsigned char c) { return pred(c) != 0; });
}

// The name goes into a store address unescaped, so only characters that need no escaping there may
// pass.
bool packageName(std::string_view s) {
    // Dotted Java-style segments: letters, digits and underscores.
    if (s.empty() || s.front() == '.' || s.back() == '.') return false;
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; });
}

// One plain mailbox: local@domain with no spaces, controls or address-list characters.
bool mailbox(std::string_view s) {
    const auto at = s.find('@');
    // For "a@", at is 1 and at + 1 equals the size, so a missing domain is refused; "a@b@c" fails
    // on its second '@'.
    if (at == std::string_view::npos || at == 0 || at + 1 >= s.size() || s.find('@', at + 1) != std::string_view::npos)
        return false;
    // mailtoUrl adds the address unescaped. Characters that would start or split the query, begin
    // an escape or add a second recipient therefore have to be refused here.
    return std::none_of(s.begin(), s.end(), [](unsigned char c) {
        return c <= ' ' || c >= 0x7f || c == ',' || c == ';' || c == '?' || c == '&' || c == '<' || c == '>' ||
               c == '"' || c == '%' || c == '#' || c == '/' || c == '\\';
    });
}

std::string crlf(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The '\n' of a pair writes the whole break, so its '\r' is skipped: "a\r\nb\rc" gets two
        // breaks, not three.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' || text[i] == '\r') out += "\r\n";
        else out += text[i];
    }
    return out;
}

} // namespace

void defineSettings() {
    settings::define({"supportEmail", "", "the address feedback mail goes to (empty: no feedback mail)"});
    settings::define({"appleAppId", "", "the App Store id of this app, digits (empty: no rating page)"});
    settings::define({"androidPackage", "", "the package name in the Google Play and Amazon stores"});
    settings::define({"nookAppEan", "", "the NOOK store's EAN of this app, digits"});
}

OpenResult openUrl(const std::string& url) {
    if (url.empty()) return OpenResult::nothingToOpen;
    App& app = App::instance();
    if (!app.isInitialised() || app.isHeadless()) {
        recorded().push_back(url);
        return OpenResult::opened;
    }
    // Zero means the system accepted the request; it does not tell whether the page or mail
    // program really came up.
    if (SDL_OpenURL(url.c_str()) != 0) {
        // The address may carry a message the player wrote; only its scheme goes to the log.
        log::warn("native: the system could not open a " + url.substr(0, url.find(':')) + " address: " + SDL_GetError());
        return OpenResult::failed;
    }
    return OpenResult::opened;
}

std::vector<std::string> openedUrls() { return recorded(); }
void clearOpenedUrls() { recorded().clear(); }
void resetSystem() { recorded().clear(); }

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // The high four bits give the first digit and the low four the second: '/' is 0x2F, so
            // 2 and 15 give "%2F".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string mailtoUrl(std::string_view to, std::string_view subject, std::string_view body) {
    if (!mailbox(to)) return {};
    std::string url = "mailto:" + std::string(to);
    char sep = '?';
    if (!subject.empty()) {
        // The std::string makes this a concatenation; a char plus a bare literal would be pointer
        // arithmetic. The separator turns to '&' only once a subject is in, so a body alone still
        // starts with '?'.
        url += sep + std::string("subject=") + percentEncode(crlf(subject));
        sep = '&';
    }
    if (!body.empty()) url += sep + std::string("body=") + percentEncode(crlf(body));
    return url;
}

OpenResult composeMail(std::string_view to, std::string_view subject, std::string_view body) {
    const std::string url = mailtoUrl(to, subject, body);
    if (url.empty()) {
        log::warn(to.empty() ? "native: no mail address to write to" : "native: the mail address is not one mailbox");
        return OpenResult::nothingToOpen;
    }
    return openUrl(url);
}

OpenResult composeSupportMail(std::string_view subject, std::string_view body) {
    ensureSettings();
    return composeMail(settings::get("supportEmail"), subject, body);
}

std::string storePageUrl(std::string_view store) {
    ensureSettings();
    if (store == "apple") {
        const std::string id = settings::get("appleAppId");
        return allOf(id, std::isdigit) ? "https://apps.apple.com/app/id" + id + "?action=write-review" : "";
    }
    if (store == "google" || store == "amazon") {
        // Both stores know the app by its package name, so one setting serves the two addresses.
        const std::string pkg = settings::get("androidPackage");
        if (!packageName(pkg)) return {};
        return store == "google" ? "https://play.google.com/store/apps/details?id=" + pkg
                                 : "https://www.amazon.com/gp/mas/dl/android?p=" + pkg;
    }
    if (store == "nook") {
        const std::string ean = settings::get("nookAppEan");
        return allOf(ean, std::isdigit) ? "https://www.barnesandnoble.com/w/?ean=" + ean : "";
    }
    return {};
}

OpenResult rateApp(std::string_view store) {
    const std::string url = storePageUrl(store);
    if (url.empty()) {
        log::warn("native: no rating page for the store \"" + std::string(store) + "\" (its id setting is empty or malformed)");
        return OpenResult::nothingToOpen;
    }
    return openUrl(url);
}

void requestQuit() { App::instance().requestQuit(); }

} // namespace platform::native
