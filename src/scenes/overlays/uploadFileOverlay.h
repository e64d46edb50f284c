#pragma once
// The upload prompt of the file-sharing screen: a name for the chosen local file in the shared folder.
// Spaces are dropped from the typed name; what is left must be 1 to 64 letters, digits, "_" or "-".
// The local file itself is never copied, renamed or removed.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/textField.h"
#include "platform/scene/scene.h"
#include "platform/widgets/button.h"

namespace scenes {

inline constexpr const char* uploadFileOverlayName = "scenes.overlays.uploadFileOverlay";

struct UploadFileParams : platform::SceneParams {
    std::string filename;   // the chosen file of the temporary directory
    /// The upload starter: called with the name to upload under ("<name>.csv").
    std::function<void(const std::string& remoteName)> callback;
};

/// The field's first text: `filename` without its first character-and-"csv" (1-1.csv gives 1-1).
std::string promptName(std::string_view filename);
/// The upload name of what was typed: spaces removed, then "<name>.csv"; empty when what is left is
/// not 1 to 64 letters, digits, "_" or "-".
std::string uploadName(std::string_view typed);

class UploadFileOverlay final : public platform::Scene {
public:
    void create(const platform::ParamsPtr& params) override;
    void exit() override;
    void didExit() override;  // removes itself

    platform::native::TextField* field() const { return field_.get(); }
    /// "Upload to dropbox" or "Cancel".
    std::shared_ptr<platform::widgets::Button> button(const std::string& label) const;

private:
    void submit();
    std::shared_ptr<UploadFileParams> params_;
    std::shared_ptr<platform::native::TextField> field_;
    std::vector<std::shared_ptr<platform::widgets::Button>> buttons_;
};

} // namespace scenes
