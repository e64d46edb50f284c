#pragma once
// Opens the editor on a challenge record handed in, numbered 1-999 so that no level-data entry is read.
#include "modules/importData.h"
#include "platform/scene/scene.h"
#include "scenes/newChallengeScene.h"
#include "support/harness.h"

namespace editortest {

inline scenes::NewChallengeScene* openOn(testsupport::Harness& h, modules::importData::ChallengeRecord record) {
    auto p = std::make_shared<scenes::NewChallengeParams>();
    p->level = 1;
    p->challenge = 999;
    p->doesExist = true;
    p->levelData = std::move(record);
    platform::scenes().removeScene(scenes::newChallengeSceneName);
    platform::scenes().gotoScene(scenes::newChallengeSceneName, {platform::SceneEffect::none, 0, p});
    h.step(2);
    return dynamic_cast<scenes::NewChallengeScene*>(platform::scenes().current());
}

} // namespace editortest
