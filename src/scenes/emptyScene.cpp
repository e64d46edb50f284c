#include "scenes/emptyScene.h"

namespace scenes {

void EmptyScene::create(platform::Params&) {}
void EmptyScene::willEnter(platform::Params&) {}
void EmptyScene::enter(platform::Params&) {}
void EmptyScene::exit() {}
void EmptyScene::didExit() {}
void EmptyScene::destroy() {}

} // namespace scenes

CAIRNFALL_SCENE("scenes.emptyScene", scenes::EmptyScene);
