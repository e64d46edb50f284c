#pragma once
// The game's start-up sequence: builds the app-wide state and services, then enters the first scene.
// The app runs it once, after the engine is up and before the first frame.
void startGame();
