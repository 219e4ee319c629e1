// The media player in the browser: a tune the game opens as dat/NAME.mid
// was rendered at build time to music/NAME.mp3 beside the page.
#include <filesystem>

#include "platform/classes/MediaPlayer.h"
#include "platform/system/media/SoundLevel.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebJs.h"

namespace {

double shownGain = -1;  // the level last given to the outputs

bool Open(const std::string& path, std::string& error) {
  mofron_music_close();
  const std::filesystem::path file(path);
  if (file.extension() != ".mid") {
    error = "Cannot open " + path + ": only MIDI tunes are played";
    return false;
  }
  const std::string url = "music/" + file.stem().string() + ".mp3";
  if (!mofron_music_open(url.c_str())) {
    error = "Cannot open " + url;
    return false;
  }
  return true;
}
void Play() {
  mofron_music_play(SoundGainFactor());
}
void Stop() {
  mofron_music_stop();
}
void Close() {
  mofron_music_close();
}

}  // namespace

void FollowSoundLevel() {
  const double gain = SoundGainFactor();
  if (gain == shownGain) return;
  shownGain = gain;
  mofron_music_volume(gain);
  mofron_audio_gain(gain);
}

void UseWebMedia() {
  SetMediaOps({Open, Play, Stop, Close});
}
