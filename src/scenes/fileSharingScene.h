#pragma once
// The developer's file-sharing screen: the challenge files of the temporary directory, or those of the
// cloud storage's shared folder. A local file is uploaded under a name typed into the upload prompt; a
// cloud file is downloaded and opened in the editor as the pack's next challenge. Entered from the
// grid's file-sharing tile; signs in first when no access pair is stored. English texts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/displayObject.h"
#include "platform/net/http.h"
#include "platform/scene/scene.h"
#include "platform/time/timer.h"
#include "platform/widgets/button.h"
#include "platform/widgets/listView.h"

namespace scenes {

inline constexpr const char* fileSharingSceneName = "scenes.fileSharingScene";
/// Where a download is kept before the editor reads it (temporary directory).
inline constexpr const char* downloadedFileName = "downloadedFile.csv";

class FileSharingScene final : public platform::Scene {
public:
    enum class ListMode { local, cloud };

    static constexpr double signInIndicatorMs = 5000;  // the indicator goes off this long after a sign-in starts
    static constexpr double uploadDelayMs = 2000;      // the upload is sent this long after the prompt closed
    static constexpr double transferTimeoutMs = 15000; // an upload or download unanswered this long has failed

    void create(const platform::ParamsPtr& params) override;
    void enter(const platform::ParamsPtr& params) override;
    void exit() override;
    void destroy() override;

    ListMode listMode() const { return mode_; }
    /// The list's entries: file names (local) or paths as the listing gave them (cloud).
    const std::vector<std::string>& names() const { return names_; }
    platform::widgets::ListView* listView() const { return list_.get(); }
    const std::string& title() const;
    /// A control by its label ("View My Files", "View files on dropbox") or "back".
    std::shared_ptr<platform::widgets::Button> control(const std::string& id) const;
    int level() const { return level_; }
    int challenge() const { return challenge_; }

private:
    void buildList();
    void showLocal();
    void showCloud();
    void addRow(const std::string& name);
    void rowReleased(int index);
    void upload(const std::string& localName, const std::string& remoteName);
    void download(const std::string& path);
    void downloaded(const std::string& contents);
    void transferFailed(const char* what, long status);
    void signedIn(const std::string& token, const std::string& secret);
    void stopTransfers();
    std::weak_ptr<FileSharingScene> self();

    int level_ = 1, challenge_ = 1;
    ListMode mode_ = ListMode::local;
    std::vector<std::string> names_;
    std::shared_ptr<platform::Text> title_;
    std::shared_ptr<platform::widgets::ListView> list_;
    std::vector<std::shared_ptr<platform::widgets::Button>> controls_;
    platform::timer::TimerHandle signInTimer_, uploadTimer_, timeout_;
    platform::net::RequestId download_ = 0, upload_ = 0;   // under way (0: none)
    std::uint64_t listing_ = 0;                           // the listing whose answer is awaited
};

} // namespace scenes
