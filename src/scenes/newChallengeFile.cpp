// The editor's challenge file: the writer, the test play and the save into the level data.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "modules/dataSave.h"
#include "modules/importData.h"
#include "modules/numberFormat.h"
#include "platform/files/files.h"
#include "platform/log.h"
#include "platform/native/activityIndicator.h"
#include "platform/native/alert.h"
#include "platform/time/timer.h"
#include "scenes/challengeScene.h"
#include "scenes/newChallengeScene.h"

namespace scenes {

namespace {

using modules::numberFormat::format;

// One line of column titles with no line end of its own; challengeText() adds the break. Columns
// are found by position when a record is loaded, so the titles serve readers of the file.
constexpr const char* header =
    "type,sheet,item,id/queuepos,fill/queueDir,x/queuesize,y/queuex,width/queuey,height,rotation,bodytype,density,"
    "friction,bounce,joint1x,joint1y,joint2x,joint2y,joint3x,joint3y,joint4x,joint4y,hasButton1, button1x, "
    "button1y, button1bodyType, button1Sound, button1rotation, button1xoffset, button1yoffset, button1xytime, "
    "button1rotationchange, button1rotationtime, button1changefill, hasButton2, button2x, button2y, "
    "button2bodyType, button2Sound, button2rotation, button2xoffset, button2yoffset, button2xytime, "
    "button2rotation, button2rotationchange,stars,time,ratio,levelname";

// The text as it was typed wins over the number, so "0.30" goes into the file as "0.30". A value
// without text is formatted.
std::string text(const EditorNumber& n) { return n.text.empty() ? format(n.value) : n.text; }

std::string join(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += fields[i];
    }
    return out;
}

// Fields are written without quotes, so a comma inside one would shift the columns after it and a
// line break would split the row.
bool isSafe(const std::vector<std::string>& fields) {
    return std::none_of(fields.begin(), fields.end(), [](const std::string& f) {
        return f.find_first_of(",\r\n") != std::string::npos;
    });
}

} // namespace

// Level 3, challenge 7 gives "3-7.csv", or "Training3-7.csv" for a training challenge. The
// temporary file and its copy in the documents directory share this name.
std::string NewChallengeScene::fileName() const {
    return std::string(params_->training ? "Training" : "") + std::to_string(params_->level) + "-" +
           std::to_string(params_->challenge) + ".csv";
}

// Builds the queue rows first, then one row for each object. An empty result means that a field
// could not be written; a good one holds at least the header, so write() can tell the two apart.
std::string NewChallengeScene::challengeText() {
    std::vector<std::vector<std::string>> rows;
    const auto& q = *shapeQueue_;
    // The star and time limits come in pairs, one on each of the first two rows, so a queue of one
    // shape still needs a second row. Its blank type makes loadRecord() add nothing for it, and it
    // keeps an object row out of second place, where column 46 would be read as a limit.
    const size_t queueRows = std::max<size_t>(q.size(), 2);
    for (size_t i = 0; i < queueRows; ++i) {
        std::vector<std::string> f;
        if (i < q.size()) f = {q[i].type, std::to_string(q[i].sheet), q[i].item};
        else f = {" ", " ", " "};
        if (i >= 2) {
            rows.push_back(f);
            rows.back().push_back("");  // the line ends after column 3 with a ","
            continue;
        }
        f.push_back(stackQueueVars_.stackQueuePos);
        f.push_back(stackQueueVars_.stackQueueDirection);
        f.push_back(std::to_string(stackQueueVars_.stackQueueSize));
        f.push_back(format(queue_->dg->x));
        f.push_back(format(queue_->dg->y));
        // Eight fields are filled by now. Padding to 45 puts the star limit in column 46, the time
        // limit in 47, the ratio in 48 and the name in 49, where loadRecord() looks for them.
        f.resize(45);
        f.push_back(text(starCount_[i]));
        f.push_back(text(timeCount_[i]));
        f.push_back(ratioMult_.asText());
        f.push_back(levelName_);
        rows.push_back(f);
    }
    for (auto& o : objects_) {
        // Has to run before the fields are read: it copies the present pin positions into myJointX
        // and myJointY and may settle the body type. Without it a pin dragged since the last
        // rebuild would be saved at its old place.
        addTheShape(*o, o->myDensity, o->myFriction, o->myBounce);
        const auto& v = *o->view;
        const bool circle = o->shape == EditorShape::circle;
        // Column 8 holds the radius of a circle but the full width of other shapes, so a circle
        // 100 wide is written as 50. The loader hands that number straight to newCircle().
        std::vector<std::string> f{o->myType,
                                   o->shape == EditorShape::sprite ? std::to_string(o->sheet) : "",
                                   o->myShape,
                                   "",
                                   std::string(modules::worldObjects::fillKindName(o->friendly)),
                                   format(v.x),
                                   format(v.y),
                                   format(circle ? v.width() / 2 : v.width()),
                                   format(v.height()),
                                   format(v.rotation),
                                   o->myBodyType.empty() ? "kinematic" : o->myBodyType,  // as the editor shows it
                                   text(o->myDensity),
                                   text(o->myFriction),
                                   text(o->myBounce)};
        // Four pairs are written whatever the number of pins, in columns 15 to 22. Empty fields
        // stand for absent pins and keep the button columns in place.
        for (size_t k = 0; k < 4; ++k) {
            const bool has = k < o->myJointX.size() && k < o->myJointY.size();
            f.push_back(has ? format(o->myJointX[k]) : "");
            f.push_back(has ? format(o->myJointY[k]) : "");
        }
        // The loader expects the first button at column 23 and the second at 35, so the number of
        // fields these calls return is part of the file format.
        const auto b1 = buttonFields(*o, 1), b2 = buttonFields(*o, 2);
        f.insert(f.end(), b1.begin(), b1.end());
        f.insert(f.end(), b2.begin(), b2.end());
        f.push_back("");  // "," after column 45
        // The coordinates must begin in column 46 itself. The loader stops at the first field that
        // is not a number, so the empty field has to go or it would find no points.
        if (o->shape == EditorShape::polygon) {
            f.pop_back();
            for (double c : o->coords) f.push_back(format(c));
        }
        rows.push_back(f);
    }
    std::string out = header;
    out += '\n';
    for (const auto& r : rows) {
        if (!isSafe(r)) return {};
        out += join(r);
        out += '\n';
    }
    return out;
}

// Leaves the challenge in the temporary directory for testLevel() and saveLevel(), which both stop
// when this returns false. The user has then been told the reason, so the callers add no alert.
bool NewChallengeScene::write() {
    if (objects_.empty()) {
        platform::native::showAlert("Nothing to add", "Add Objects first", {"OK"});
        return false;
    }
    if (shapeQueue_->empty()) {
        platform::native::showAlert("Nothing to add", "Add User Shapes to queue", {"OK"});
        return false;
    }
    const std::string body = challengeText();
    if (body.empty()) {
        platform::native::showAlert("Write failed", "A field holds a comma or a line break: " + fileName(), {"OK"});
        return false;
    }
    if (!platform::files::write(fileName(), body, platform::Dir::temporary)) {
        platform::native::showAlert("Write failed", "Could not write " + fileName(), {"OK"});
        return false;
    }
    return true;
}

// Plays the record as parsed back from the written file, not the objects in memory, so the test
// goes through the same format as a save.
void NewChallengeScene::testLevel() {
    if (!write()) return;
    auto record = modules::importData::getFile(fileName(), platform::Dir::temporary);
    platform::native::showActivityIndicator();
    std::weak_ptr<NewChallengeScene> me = self();
    platform::timer::performWithDelay(100, [me, record = std::move(record)] {
        // Hidden before the scene is looked up, so the indicator goes away even if the editor has
        // gone during the 100 ms.
        platform::native::hideActivityIndicator();
        auto s = me.lock();
        if (!s) return;
        // Previews, touch joints and bodies are taken down while the world still exists; stopping
        // it comes last.
        s->resetQueue();
        s->releaseTrialTouches();
        s->removeAllBodies();
        platform::physics::stop();
        auto p = std::make_shared<ChallengeParams>();
        p->level = s->params_->level;
        p->challenge = s->params_->challenge;
        p->levelData = record;
        p->testMode = true;
        p->height = false;
        p->addShapeAfterTest = [me] {
            if (auto editor = me.lock()) editor->addShapeAfterTest();
        };
        platform::scenes().gotoScene(challengeSceneName, {platform::SceneEffect::fade, 150, p});
    });
}

bool NewChallengeScene::saveLevel() {
    if (!write()) return false;
    const std::string name = fileName();
    auto fail = [&name](const std::string& why) {
        platform::log::warn("editor: saving " + name + " failed: " + why);
        platform::native::showAlert("Save failed", why + ": " + name, {"OK"});
        return false;
    };
    // The copy in the documents directory, then the record read back from it.
    const auto bytes = platform::files::read(name, platform::Dir::temporary);
    if (!bytes || bytes->empty()) {
        platform::log::debug("read error!");
        return fail("the challenge file could not be read for its copy");
    }
    if (!platform::files::write(name, *bytes, platform::Dir::documents)) {
        platform::log::debug("write error!");
        return fail("the copy could not be written into the documents directory");
    }
    const auto record = modules::importData::getFile(name, platform::Dir::documents);
    if (record.empty()) return fail("the copy could not be read back");

    auto& doc = modules::dataSave::levelData();
    const auto& p = *params_;
    const char* list = p.training ? "trainingLevelData" : "levelData";
    if (!doc.is_array() || p.level < 1 || p.level > static_cast<int>(doc.size()) ||
        !doc[static_cast<size_t>(p.level - 1)].is_object())
        return fail("no pack " + std::to_string(p.level) + " in the level data");
    auto& pack = doc[static_cast<size_t>(p.level - 1)];
    // A pack without the list gets an empty one, which makes count 0 and leaves challenge 1 as the
    // one number accepted below.
    if (!pack.contains(list) || !pack[list].is_array()) pack[list] = nlohmann::json::array();
    const size_t count = pack[list].size();
    // With four challenges stored, 1 to 4 replace an entry and 5 appends one. 6 is refused because
    // it would leave a gap.
    if (p.challenge < 1 || static_cast<size_t>(p.challenge) > count + 1)
        return fail("challenge " + std::to_string(p.challenge) + " is beyond the end of the pack");

    // Both documents change only together, and only when both can be saved.
    nlohmann::json newDoc = doc;
    nlohmann::json recordJson = nlohmann::json::array();
    for (const auto& row : record) recordJson.push_back(row);
    auto& newList = newDoc[static_cast<size_t>(p.level - 1)][list];
    if (static_cast<size_t>(p.challenge) == count + 1) newList.push_back(recordJson);
    else newList[static_cast<size_t>(p.challenge - 1)] = recordJson;
    nlohmann::json newGame = modules::dataSave::gameData();
    // The reset covers the progress entry of the whole pack, not just this challenge. A player
    // record without an entry for the pack is left as it is.
    if (newGame.contains("levels") && newGame["levels"].is_array() &&
        p.level <= static_cast<int>(newGame["levels"].size())) {
        auto& entry = newGame["levels"][static_cast<size_t>(p.level - 1)];
        entry["unlocked"] = false;
        entry["myStars"] = 0;
        entry["myStacks"] = 0;
        entry["heightChallenge"] = 0;
        entry["challengeStars"] = nlohmann::json::array();
    }
    modules::dataSave::completeRecord(newGame, newDoc, newGame.value("options", nlohmann::json::object()).value("language", "en"));
    if (!modules::dataSave::saveTable(newDoc, modules::dataSave::workingLevelDataFile))
        return fail("the level data could not be saved");
    // The level data is already on disk here, while doc still holds the old content. Writing doc
    // again brings the file back in line with memory.
    if (!modules::dataSave::saveTable(newGame, modules::dataSave::gameDataFile)) {
        modules::dataSave::saveTable(doc, modules::dataSave::workingLevelDataFile);  // back as it was
        return fail("the player record could not be saved");
    }
    doc = std::move(newDoc);
    modules::dataSave::gameData() = std::move(newGame);
    // The challenge is stored now: Reset Level reloads it, and a new one is not appended twice.
    params_->doesExist = true;
    platform::native::showAlert("Success", "Challenge Saved as " + name, {"Okay"});
    return true;
}

} // namespace scenes
