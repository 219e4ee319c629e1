#include "options/PlayerSettings.h"

#include "platform/system/media/SoundLevel.h"

namespace {

struct State {
  std::filesystem::path file;
  TPlayerSettings remembered;
  TPlayerSettings current;
  TSettingsChoice changed = kNoSettings;  // by the player, in this run
};

State& Settings() {
  static State state;
  return state;
}

void CopyChanged(const TPlayerSettings& before, const TPlayerSettings& after, TPlayerSettings& into,
                 TSettingsChoice& changed) {
  if (after.Scale != before.Scale) into.Scale = after.Scale, changed.Scale = true;
  if (after.Fullscreen != before.Fullscreen)
    into.Fullscreen = after.Fullscreen, changed.Fullscreen = true;
  if (after.Muted != before.Muted) into.Muted = after.Muted, changed.Muted = true;
  if (after.Volume != before.Volume) into.Volume = after.Volume, changed.Volume = true;
}

}  // namespace

void StartPlayerSettings(const std::filesystem::path& file, const TPlayerSettings& remembered,
                         const TPlayerSettings& forThisRun) {
  Settings() = {file, remembered, forThisRun, kNoSettings};
  SetSoundLevel(forThisRun.Muted, forThisRun.Volume);
}

const TPlayerSettings& CurrentPlayerSettings() {
  return Settings().current;
}

void ChangePlayerSettings(const std::function<void(TPlayerSettings&)>& change) {
  State& state = Settings();
  const TPlayerSettings before = state.current;
  change(state.current);
  SetSoundLevel(state.current.Muted, state.current.Volume);
  if (state.current == before || state.file.empty()) return;
  CopyChanged(before, state.current, state.remembered, state.changed);
  // Only what the player changed in this run goes into the file, read
  // again now: a line the player edited meanwhile stays theirs. Not being
  // able to remember a setting is no reason to stop a game.
  WriteSettingsFile(state.file, state.remembered, state.changed);
}
