/*
 * Registers a scene whose life-cycle steps do nothing, so it can be entered and left without any
 * effect.
 */
#include "scenes/emptyScene.h"

namespace scenes {

void EmptyScene::create(const platform::ParamsPtr&) {}
void EmptyScene::willEnter(const platform::ParamsPtr&) {}
void EmptyScene::enter(const platform::ParamsPtr&) {}
void EmptyScene::exit() {}
void EmptyScene::didExit() {}
void EmptyScene::destroy() {}

} // namespace scenes

CAIRNFALL_SCENE("scenes.emptyScene", scenes::EmptyScene);
