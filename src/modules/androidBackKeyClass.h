#pragma once
// The hardware back key: exactly one action at a time, installed by the screen in front. A release of
// the key plays "button" and runs the action when one is installed, and is consumed either way; the
// key's down phase and every other key pass on.
//
// Start-up: start() (not on "apple"). Screens: setCallback(fn) when they enter.
#include <functional>

namespace modules::androidBackKeyClass {

/// Installs the key listener for the rest of the run; calling it again replaces the listener.
void start();
/// Makes `fn` the one action, replacing the previous one (an empty function is an action that does
/// nothing but still sounds).
void setCallback(std::function<void()> fn);
/// Whether a screen has installed an action.
bool hasCallback();

/// Back to the state of a fresh run: no listener and no action (tests).
void resetForTest();

} // namespace modules::androidBackKeyClass
