/*
 * Holds the process-wide comfort table, whose defaults open every window at factor 1, never
 * fullscreen, and step the factor between 1 and 4; SetComfortOps replaces the whole table.
 */
#include "platform/classes/ComfortOps.h"

#include <algorithm>

namespace {

constexpr int kPlainMaxScale = 4;

int PlainOpeningScale(const TViewFit&) {
  return 1;
}
bool PlainOpensFullscreen() {
  return false;
}
int PlainChangeScale(int current, TScaleStep step, const TViewFit&) {
  if (step == TScaleStep::Automatic) return 1;
  // Automatic always gives 1; Larger or Smaller moves one step within 1..4, so Larger from 4 gives
  // 4 again and Smaller from 1 gives 1.
  return std::clamp(current + (step == TScaleStep::Larger ? 1 : -1), 1, kPlainMaxScale);
}
void PlainFullscreenChanged(bool) {}
void PlainSoundKeyPressed(TSoundKey) {}

TComfortOps& Ops() {
  static TComfortOps ops{PlainOpeningScale,      PlainOpensFullscreen, PlainChangeScale,
                         PlainFullscreenChanged, PlainSoundKeyPressed, kPlainMaxScale};
  return ops;
}

}  // namespace

void SetComfortOps(const TComfortOps& ops) {
  Ops() = ops;
}

const TComfortOps& GetComfortOps() {
  return Ops();
}
