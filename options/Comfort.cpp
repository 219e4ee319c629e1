/*
 * Connects the window's comfort operations to the player settings. The opening size and fullscreen
 * come from the settings in force, and every size, fullscreen or sound change is written back
 * through ChangePlayerSettings. A saved scale of 0 stands for the automatic size chosen from the
 * display.
 */
#include "options/Comfort.h"

#include <algorithm>

#include "options/PlayerSettings.h"
#include "options/VolumeSteps.h"
#include "options/WindowScale.h"

namespace {

int DefaultScale(const TViewFit& fit) {
  return DefaultViewScale(fit.ClientWidth, fit.ClientHeight, fit.FrameWidth, fit.FrameHeight,
                          fit.UsableWidth, fit.UsableHeight);
}

int OpeningScale(const TViewFit& fit) {
  return OpeningWindowScale(CurrentPlayerSettings().Scale, fit);
}

bool OpensFullscreen() {
  return CurrentPlayerSettings().Fullscreen;
}

// Ctrl+0 returns to the size chosen from the display, and remembers "auto".
int ChangeScale(int current, TScaleStep step, const TViewFit& fit) {
  // Automatic stores 0 rather than the computed size, so the size follows the display on the next
  // run.
  if (step == TScaleStep::Automatic) {
    ChangePlayerSettings([](TPlayerSettings& s) { s.Scale = 0; });
    return DefaultScale(fit);
  }
  const int scale =
      std::clamp(current + (step == TScaleStep::Larger ? 1 : -1), kMinViewScale, kMaxViewScale);
  // A step at either end of the range leaves the settings untouched.
  if (scale != current) ChangePlayerSettings([scale](TPlayerSettings& s) { s.Scale = scale; });
  return scale;
}

void FullscreenChanged(bool on) {
  ChangePlayerSettings([on](TPlayerSettings& s) { s.Fullscreen = on; });
}

void SoundKeyPressed(TSoundKey key) {
  ChangePlayerSettings([key](TPlayerSettings& s) {
    // Mute flips on its own; a volume key always unmutes before it steps.
    if (key == TSoundKey::ToggleMute) return void(s.Muted = !s.Muted);
    s.Muted = false;
    s.Volume = key == TSoundKey::Louder ? VolumeStepUp(s.Volume) : VolumeStepDown(s.Volume);
  });
}

}  // namespace

int OpeningWindowScale(int saved, const TViewFit& fit) {
  if (saved == 0) return DefaultScale(fit);
  const int fitting = LargestFittingViewScale(fit.ClientWidth, fit.ClientHeight, fit.FrameWidth,
                                              fit.FrameHeight, fit.UsableWidth, fit.UsableHeight);
  // Example: a saved 4 where only 2 fits opens at 2, and if nothing fits the window opens at
  // kMinViewScale.
  return std::max(kMinViewScale, std::min(saved, fitting));
}

TComfortOps GameComfortOps() {
  // Positional, so the order must match the members of TComfortOps.
  return {OpeningScale,      OpensFullscreen, ChangeScale,
          FullscreenChanged, SoundKeyPressed, kMaxViewScale};
}
