#pragma once
// The factors the game's window may take, and the one it takes when the
// player chose none. Pure arithmetic, so it is checked without a screen.

constexpr int kMinViewScale = 1;
constexpr int kMaxViewScale = 4;  // for a window; fullscreen may go further

// The largest factor in kMinViewScale..kMaxViewScale at which the whole
// window (the client area times the factor plus the fixed frame) stays
// within two thirds of the usable desktop each way; at least 1.
int DefaultViewScale(int clientWidth, int clientHeight, int frameWidth, int frameHeight,
                     int usableWidth, int usableHeight);

// The largest factor at which the whole window fits the usable desktop
// each way; at least 1. No usable area known (0): kMaxViewScale.
int LargestFittingViewScale(int clientWidth, int clientHeight, int frameWidth, int frameHeight,
                            int usableWidth, int usableHeight);
