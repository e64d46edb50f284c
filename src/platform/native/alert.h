#pragma once
// The native alert: a modal dialog drawn in the stage's native layer, above everything else. Alerts
// asked for while one shows wait in line and show one after the other.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::native {

struct AlertInfo {
    std::uint64_t id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};

/// Shows (or queues) an alert. `onButton` gets the 1-based index of the pressed button.
std::uint64_t showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                        std::function<void(int index)> onButton = nullptr);
/// Presses button `index` (1-based) of the alert on screen, as a player would; false when no alert
/// shows or the index is out of range.
bool answerAlert(int index);
/// The alert on screen, then those waiting, in order.
std::vector<AlertInfo> pendingAlerts();
bool isAlertShowing();

/// Drops every alert without callbacks (tests).
void resetAlerts();

} // namespace platform::native
