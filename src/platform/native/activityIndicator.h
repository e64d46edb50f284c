#pragma once
// The activity indicator: a spinner over a dimmed screen, above everything, that takes every touch
// while it shows (keys still reach the game, so the back key works).
namespace platform::native {

void showActivityIndicator();
void hideActivityIndicator();   // harmless when hidden
bool isActivityIndicatorShowing();

} // namespace platform::native
