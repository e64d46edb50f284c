/*
 * Lists challenge files from the temporary directory or from dropbox and moves one at a time in
 * either direction. A released row reaches rowReleased, which opens the upload prompt or starts a
 * download, depending on the mode. A readable download leads on to the editor; other results end
 * in an alert. Replies arrive later, so callbacks hold the scene weakly, listing_ tells a current
 * listing from an outdated one, and download_ and upload_ hold the request to cancel. buildList
 * must run before addRow, because names_ and the rows share their indexes.
 */
#include "scenes/fileSharingScene.h"

#include "config.h"
#include "modules/dataSave.h"
#include "modules/dropbox.h"
#include "modules/imageSheets.h"
#include "modules/importData.h"
#include "platform/display/text.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/native/activityIndicator.h"
#include "platform/native/alert.h"
#include "scenes/challengeSelectScene.h"
#include "scenes/newChallengeScene.h"
#include "scenes/overlays/uploadFileOverlay.h"

namespace scenes {

namespace dropbox = modules::dropbox;
namespace timer = platform::timer;
using platform::native::hideActivityIndicator;
using platform::native::showActivityIndicator;
using platform::native::showAlert;

namespace {

constexpr const char* myFilesTitle = "My Files:";
constexpr const char* cloudTitle = "Dropbox Files:";
// These texts are also the button ids that control() searches for, so changing a label changes its
// id.
constexpr const char* localButton = "View My Files";
constexpr const char* cloudButton = "View files on dropbox";

// "a character followed by csv": the challenge files of a listing.
bool looksLikeChallengeFile(const std::string& name) { return name.find("csv", 1) != std::string::npos; }

// Status 0 stands for no answer, and is also passed when a request could not be started. `what`
// completes the sentence: 401 with "uploaded" gives "Dropbox answered with status 401; the file
// was not uploaded. Sign in again on your next visit."
std::string failureText(const char* what, long status) {
    if (status == 0) return std::string("Unable to reach dropbox; the file was not ") + what + ".";
    std::string text = "Dropbox answered with status " + std::to_string(status) + "; the file was not " + what + ".";
    if (status == 401) text += " Sign in again on your next visit.";
    return text;
}

} // namespace

// Gives callbacks a handle that does not keep the scene alive. The scene must already be owned by
// a shared_ptr, or shared_from_this throws.
std::weak_ptr<FileSharingScene> FileSharingScene::self() {
    return std::static_pointer_cast<FileSharingScene>(shared_from_this());
}

void FileSharingScene::create(const platform::ParamsPtr&) {
    const auto screen = config::screen();

    platform::TextOptions t;
    t.text = myFilesTitle;
    t.x = screen.screenLeft + 10;
    t.y = screen.screenTop + 250;
    t.font = platform::display::systemFontBold;
    t.fontSize = 40;
    title_ = platform::newText(&view(), t);
    title_->anchorX = 0;

    std::weak_ptr<FileSharingScene> weak = self();
    auto b = modules::imageSheets::sheetButton("back", "btn_back", "btn_back_ON", {{"Back", 100, 50}});
    b.onRelease = [](platform::widgets::Button&) {
        auto& manager = platform::scenes();
        const std::string previous = manager.getPrevious();
        manager.gotoScene(previous.empty() ? challengeSelectSceneName : previous,
                          {platform::SceneEffect::crossFade, 200});
    };
    auto back = platform::widgets::newButton(&view(), b);
    back->xScale = back->yScale = 0.65;
    back->x = screen.screenLeft + 10 + back->width() * 0.65 / 2;
    back->y = screen.screenTop + 10 + back->height() * 0.65 / 2;
    controls_.push_back(back);

    auto labelled = [&](const char* label, double top, std::function<void(FileSharingScene&)> act) {
        platform::widgets::ButtonOptions o;
        o.id = label;
        o.label = label;
        o.x = screen.screenLeft + 10 + 100;
        o.y = screen.screenTop + top;
        o.width = 200;
        o.height = 50;
        o.font = platform::display::systemFontBold;
        o.fontSize = 20;
        o.labelColor = {1, 1, 1, 1};
        o.labelOverColor = platform::Color{0.5f, 0.5f, 0.5f, 1};
        o.labelAlign = "left";
        o.onRelease = [weak, act = std::move(act)](platform::widgets::Button&) {
            if (auto s = weak.lock()) act(*s);
        };
        controls_.push_back(platform::widgets::newButton(&view(), o));
    };
    labelled(localButton, 120, [](FileSharingScene& s) { s.showLocal(); });
    labelled(cloudButton, 170, [](FileSharingScene& s) { s.showCloud(); });

    showLocal();
}

// Replaces the list widget and empties names_ together, so that row indexes start at 0 again for
// the new listing.
void FileSharingScene::buildList() {
    if (list_) list_->removeSelf();
    names_.clear();
    const auto screen = config::screen();
    std::weak_ptr<FileSharingScene> weak = self();
    platform::widgets::ListViewOptions o;
    o.left = screen.screenLeft;
    o.top = screen.screenTop + 300;
    o.width = screen.visibleWidth;
    o.height = screen.screenBottom - o.top;
    o.rowHeight = 100;
    o.onRowRender = [weak](platform::Group& row, int index) {
        auto s = weak.lock();
        if (!s || index < 0 || index >= static_cast<int>(s->names_.size())) return;
        platform::TextOptions t;
        t.text = s->names_[static_cast<size_t>(index)];
        t.x = 5;
        t.y = 100 * 0.35;
        t.fontSize = 32;
        auto text = platform::newText(&row, t);
        text->anchorX = 0;
        text->setFillColor({0.5f, 0.5f, 0.5f, 1});
    };
    o.onRowRelease = [weak](int index) {
        if (auto s = weak.lock()) s->rowReleased(index);
    };
    list_ = platform::widgets::newListView(&view(), o);
}

// The name goes in first, because rendering the new row reads names_ at its index and draws
// nothing when the entry is not there.
void FileSharingScene::addRow(const std::string& name) {
    names_.push_back(name);
    list_->insertRow();
}

void FileSharingScene::showLocal() {
    ++listing_;  // a listing still on its way is not shown here
    mode_ = ListMode::local;
    title_->setText(myFilesTitle);
    buildList();
    for (const std::string& name : platform::files::list(platform::Dir::temporary))
        if (looksLikeChallengeFile(name)) addRow(name);
}

void FileSharingScene::showCloud() {
    mode_ = ListMode::cloud;
    title_->setText(cloudTitle);
    buildList();
    // Each request takes a new number, and only the answer to the newest is used. After create
    // listing_ is 1; two quick presses give 2 and 3, so answer 2 is dropped instead of adding its
    // rows to the list built for 3.
    const std::uint64_t listing = ++listing_;
    std::weak_ptr<FileSharingScene> weak = self();
    dropbox::getFolderData([weak, listing](std::vector<std::string> paths) {
        auto s = weak.lock();
        if (!s || s->listing_ != listing || s->mode_ != ListMode::cloud) return;
        for (const std::string& path : paths)
            if (looksLikeChallengeFile(path)) s->addRow(path);
    });
}

const std::string& FileSharingScene::title() const { return title_->text(); }

std::shared_ptr<platform::widgets::Button> FileSharingScene::control(const std::string& id) const {
    for (const auto& c : controls_)
        if (c->buttonId() == id) return c;
    return nullptr;
}

void FileSharingScene::enter(const platform::ParamsPtr& params) {
    // The pack can change between visits: the screen is kept until the editor removes it.
    if (const auto* p = platform::paramsAs<FileSharingParams>(params)) {
        level_ = p->level;
        challenge_ = p->challenge;
    }
    if (dropbox::restoreTokens()) {
        hideActivityIndicator();
        return;
    }
    showActivityIndicator();
    // The indicator goes off after this time even without an answer, while the sign-in itself goes
    // on.
    signInTimer_ = timer::performWithDelay(signInIndicatorMs, [] { hideActivityIndicator(); });
    std::weak_ptr<FileSharingScene> weak = self();
    dropbox::connect([weak](std::string token, std::string secret) {
        if (auto s = weak.lock()) s->signedIn(token, secret);
    });
}

void FileSharingScene::signedIn(const std::string& token, const std::string& secret) {
    // Left running, this timer could hide the indicator of a later transfer: signed in after 1 s,
    // a download begun at 3 s would lose it at 5 s.
    timer::cancel(signInTimer_);
    hideActivityIndicator();
    // A sign-in that brought no pair keeps nothing: the next visit asks again.
    if (token.empty() || secret.empty()) {
        showAlert("Sign-in failed!", "Unable to sign in to dropbox, please retry", {"OK"});
        return;
    }
    dropbox::storeTokens(token, secret);
    modules::dataSave::saveTable(modules::dataSave::gameData(), modules::dataSave::gameDataFile);
}

void FileSharingScene::rowReleased(int index) {
    if (index < 0 || index >= static_cast<int>(names_.size())) return;
    // Copied, since a new listing clears names_ while the prompt's callback may still need the
    // name.
    const std::string name = names_[static_cast<size_t>(index)];
    if (mode_ == ListMode::cloud) return download(name);

    auto prompt = std::make_shared<UploadFileParams>();
    prompt->filename = name;
    std::weak_ptr<FileSharingScene> weak = self();
    prompt->callback = [weak, name](const std::string& remoteName) {
        if (auto s = weak.lock()) s->upload(name, remoteName);
    };
    platform::scenes().showOverlay(uploadFileOverlayName, {platform::SceneEffect::fade, 200, prompt, true});
}

// A new transfer drops whatever was pending. The 15000 ms limit counts from here and includes the
// 2000 ms delay, which leaves 13000 ms for the sending. Reaching it does not cancel the request.
void FileSharingScene::upload(const std::string& localName, const std::string& remoteName) {
    stopTransfers();
    std::weak_ptr<FileSharingScene> weak = self();
    // A late success still reports: the file did arrive.
    timeout_ = timer::performWithDelay(transferTimeoutMs, [] {
        hideActivityIndicator();
        showAlert("Timeout!", "Unable to upload file, please retry", {"OK"});
    });
    uploadTimer_ = timer::performWithDelay(uploadDelayMs, [weak, localName, remoteName] {
        auto s = weak.lock();
        if (!s) return;
        s->upload_ = dropbox::putFile(
            localName, platform::Dir::temporary,
            [weak](std::string) {
                auto s = weak.lock();
                if (!s) return;
                // The request is over: with its id cleared stopTransfers has nothing to cancel,
                // and with the timer stopped no timeout alert follows the success.
                s->upload_ = 0;
                timer::cancel(s->timeout_);
                showAlert("Success!", "Your File was uploaded", {"OK"});
                hideActivityIndicator();
            },
            remoteName,
            [weak](long status) {
                if (auto s = weak.lock()) s->transferFailed("uploaded", status);
            });
        if (s->upload_ == 0) s->transferFailed("uploaded", 0);
    });
}

void FileSharingScene::download(const std::string& path) {
    stopTransfers();
    showActivityIndicator();
    std::weak_ptr<FileSharingScene> weak = self();
    download_ = dropbox::getFile(
        path,
        [weak](std::string contents) {
            if (auto s = weak.lock()) s->downloaded(contents);
        },
        [weak](long status) {
            if (auto s = weak.lock()) s->transferFailed("downloaded", status);
        });
    // The time limit is set only for a request that has started; a failure to start is reported at
    // once.
    if (download_ == 0) return transferFailed("downloaded", 0);
    timeout_ = timer::performWithDelay(transferTimeoutMs, [weak] {
        auto s = weak.lock();
        if (!s) return;
        platform::net::cancel(s->download_);  // a late reply is dropped
        s->download_ = 0;
        hideActivityIndicator();
        showAlert("Timeout!", "Unable to download file, please retry", {"OK"});
    });
}

// Writes the reply to a file and reads it back, as the importer is given a file name. A failed
// write leaves the record empty and gives the same alert as a file without a challenge. The saved
// name contains csv, so the file also appears in the next local listing.
void FileSharingScene::downloaded(const std::string& contents) {
    download_ = 0;
    timer::cancel(timeout_);
    namespace files = platform::files;
    modules::importData::ChallengeRecord record;
    if (files::write(downloadedFileName, contents, platform::Dir::temporary))
        record = modules::importData::getFile(downloadedFileName, platform::Dir::temporary);
    hideActivityIndicator();
    if (record.empty()) {
        showAlert("Download failed!", "The file holds no challenge", {"OK"});
        return;
    }
    auto edit = std::make_shared<NewChallengeParams>();
    edit->levelData = std::move(record);
    // Pack and challenge number come from the parameters of the last enter that had them, not from
    // the name of the downloaded file.
    edit->level = level_;
    edit->challenge = challenge_;
    edit->doesExist = true;
    platform::scenes().gotoScene(newChallengeSceneName, {platform::SceneEffect::crossFade, 250, edit});
}

void FileSharingScene::transferFailed(const char* what, long status) {
    timer::cancel(uploadTimer_);
    timer::cancel(timeout_);
    download_ = upload_ = 0;
    hideActivityIndicator();
    // `what` is turned into a std::string because == on two char pointers would compare addresses,
    // not text.
    showAlert(std::string(what) == "uploaded" ? "Upload failed!" : "Download failed!", failureText(what, status),
              {"OK"});
}

// Ids are set to 0 after the cancel, so calling this again, or with nothing under way, cancels no
// request twice.
void FileSharingScene::stopTransfers() {
    for (auto* t : {&uploadTimer_, &timeout_}) timer::cancel(*t);
    for (auto* id : {&download_, &upload_}) {
        if (*id) platform::net::cancel(*id);
        *id = 0;
    }
}

// The scene object outlives a visit, so weak callbacks would still find it. Raising listing_ makes
// a late folder answer fail its check, and stopping the timers keeps their alerts from opening
// over the next scene.
void FileSharingScene::exit() {
    ++listing_;
    timer::cancel(signInTimer_);
    stopTransfers();
    dropbox::cancelSignIn();
    hideActivityIndicator();
}

void FileSharingScene::destroy() { dropbox::unload(); }

} // namespace scenes

CAIRNFALL_SCENE(scenes::fileSharingSceneName, scenes::FileSharingScene);
