#pragma once
// Handing things to the system: opening an address in its browser or mail program, the store page to
// rate this build, and quitting. Headless, nothing is opened: the address is recorded instead.
//
// Settings (empty by default; with one empty, the call says there is nothing to open):
//   "supportEmail"    the address feedback mail goes to
//   "appleAppId"      the App Store id (digits)
//   "androidPackage"  the package name in the Google Play and Amazon stores
//   "nookAppEan"      the NOOK store's EAN (digits)
#include <string>
#include <string_view>
#include <vector>

namespace platform::native {

enum class OpenResult {
    opened,          // handed to the system (or recorded, headless)
    nothingToOpen,   // no address to open: a setting is empty or not valid
    failed,          // the system could not open it (logged)
};

/// Registers the settings above (also done on first use).
void defineSettings();

/// Opens an address with the system's handler for its scheme.
OpenResult openUrl(const std::string& url);
/// The addresses opened so far while headless, oldest first; clearOpenedUrls() forgets them.
std::vector<std::string> openedUrls();
void clearOpenedUrls();

/// Percent-escapes every byte but letters, digits and "-._~".
std::string percentEncode(std::string_view text);
/// "mailto:" address with subject and body (line breaks sent as CR LF); "" for an address that is not
/// one plain mailbox.
std::string mailtoUrl(std::string_view to, std::string_view subject, std::string_view body);
/// The mail composer on a new message.
OpenResult composeMail(std::string_view to, std::string_view subject, std::string_view body);
/// A new message to the "supportEmail" setting.
OpenResult composeSupportMail(std::string_view subject, std::string_view body);

/// The rating page of this app in a store ("apple", "google", "amazon", "nook"), from the settings;
/// "" for another store or an empty or malformed id.
std::string storePageUrl(std::string_view store);
/// The rate-the-app pop-up: the store's page for this build's store.
OpenResult rateApp(std::string_view store);

/// Asks the app to quit: the "applicationExit" system event goes out now (once), then the loop ends.
void requestQuit();

/// Forgets recorded addresses (tests).
void resetSystem();

} // namespace platform::native
