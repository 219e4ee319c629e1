// MIDI music through FluidSynth, rendered in an SDL audio callback of our
// own on a device of its own, so the music never passes through the wave
// mixer's device. The synthesiser and its sound font are loaded once.
#include <SDL.h>
#include <fluidsynth.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/classes/MediaPlayer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlMedia.h"
#include "platform/sdl/SdlOutput.h"
#include "platform/system/media/AudioMutex.h"
#include "platform/system/media/SoundLevel.h"
#include "platform/system/messages/Messages.h"

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kRate = 44100;
constexpr double kGain = 0.5;           // at full volume
constexpr Uint16 kPeriodFrames = 2048;  // 46 ms
constexpr int kServerBufferMs = 100;
constexpr std::uint32_t MM_MCINOTIFY = 0x3B9;  // "the media device has news"

struct MusicOutput {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  std::unique_ptr<SdlOutput> output;
  std::string startFailure;
  // The sound font loads on this thread from start-up. Until it is done, an
  // opened file waits here and starts as soon as the synthesiser is ready,
  // so the first frame on the screen never waits for the music.
  std::thread loader;
  bool loaderDone = false;
  HWND readyWindow = nullptr;
  std::string pendingPath;
  bool pendingPlay = false;
  // The audio thread renders while the GUI thread opens and stops files.
  AudioMutex lock;
} music;

// The synthesiser's own gain follows the player's mute and volume.
void FollowSoundLevel() {
  static double applied = -1;
  const double gain = kGain * SoundGainFactor();
  if (gain == applied) return;
  fluid_synth_set_gain(music.synth, static_cast<float>(gain));
  applied = gain;
}

// len is in bytes. The device is 16-bit stereo (see OpenOutputDevice), so a
// frame is 4 bytes and len / 4 frames are asked for: left samples at even
// positions, right ones at odd (offsets 0 and 1, stride 2 samples).
void Render(void*, Uint8* stream, int len) {
  std::lock_guard guard(music.lock);
  FollowSoundLevel();
  fluid_synth_write_s16(music.synth, len / 4, stream, 0, 2, stream, 1, 2);
}

// Under SDL's disk driver the device name is the output file: keep the
// music apart from the wave device's file.
std::string DeviceName() {
  if (KnownSdlOutputs().driver != "disk") return {};
  const char* file = std::getenv("SDL_DISKAUDIOFILE");
  return std::string(file ? file : "sdlaudio.raw") + ".music";
}

// The output never fails to open: where the sound system does not answer
// yet, its watcher opens it as soon as it does, as after a loss.
void OpenOutputDevice() {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  // Unlike a click, a tune need not be heard the instant it is asked for:
  // longer periods and a longer server buffer than the effects' wake SDL's
  // thread for the music about half as often (measured at the title
  // screen through PulseAudio), for a tune that starts or stops at most
  // about 0.15 s later.
  want.samples = kPeriodFrames;
  want.callback = Render;
  music.output = SdlOutput::Open(DeviceName(), want, kServerBufferMs);
}

// Loading the sound font takes a while; it runs on a thread of its own
// from start-up, beside the window's creation, and the first open waits
// for it. Only FluidSynth is touched there: SDL starts on the GUI thread.
void LoadSynth() {
  music.settings = new_fluid_settings();
  fluid_settings_setnum(music.settings, "synth.sample-rate", kRate);
  fluid_settings_setnum(music.settings, "synth.gain", kGain);
  // Our callback drives the synthesiser, so the player must follow its samples.
  fluid_settings_setstr(music.settings, "player.timing-source", "sample");
  music.synth = new_fluid_synth(music.settings);
  if (music.synth && fluid_synth_sfload(music.synth, kSoundFont, 1) != FLUID_FAILED) return;
  music.startFailure = std::string("No MIDI sound font at ") + kSoundFont;
}

void DeleteSynth() {
  if (music.synth) delete_fluid_synth(music.synth);
  if (music.settings) delete_fluid_settings(music.settings);
  music.synth = nullptr;
  music.settings = nullptr;
}

bool StartSynth(std::string& error) {
  if (music.output) return true;
  if (music.startFailure.empty()) {
    OpenOutputDevice();
    return true;
  }
  // A missing sound font stays missing.
  DeleteSynth();
  error = music.startFailure;
  return false;
}

void SilenceLocked() {
  if (music.player) {
    fluid_player_stop(music.player);
    delete_fluid_player(music.player);
    music.player = nullptr;
  }
  if (music.synth) fluid_synth_all_sounds_off(music.synth, -1);
}

void CloseMusic() {
  music.pendingPath.clear();
  music.pendingPlay = false;
  std::lock_guard guard(music.lock);
  SilenceLocked();
}

bool IsMidiFile(const std::string& path) {
  return std::ifstream(path) && fluid_is_midifile(path.c_str());
}

bool StartPlayer(const std::string& path, std::string& error) {
  if (!StartSynth(error)) return false;
  std::lock_guard guard(music.lock);
  music.player = new_fluid_player(music.synth);
  if (!music.player || fluid_player_add(music.player, path.c_str()) != FLUID_OK) {
    SilenceLocked();
    error = "Cannot open the MIDI file " + path;
    return false;
  }
  return true;
}

bool OpenMusic(const std::string& path, std::string& error) {
  CloseMusic();
  if (!IsMidiFile(path)) {
    error = "Cannot open the MIDI file " + path;
    return false;
  }
  if (!music.loaderDone) {
    music.pendingPath = path;
    return true;
  }
  return StartPlayer(path, error);
}

// Posted by the loader when the sound font is in: the file opened in the
// meantime starts now, if it was asked to play.
LRESULT SynthReady(HWND, std::uint32_t, WPARAM, LPARAM) {
  if (music.loader.joinable()) music.loader.join();
  music.loaderDone = true;
  std::string path = std::move(music.pendingPath);
  bool play = music.pendingPlay;
  music.pendingPath.clear();
  music.pendingPlay = false;
  std::string error;
  if (!path.empty() && StartPlayer(path, error) && play) {
    std::lock_guard guard(music.lock);
    fluid_player_play(music.player);
  }
  return 0;
}

void PlayMusic() {
  if (!music.pendingPath.empty()) music.pendingPlay = true;
  std::lock_guard guard(music.lock);
  if (music.player) fluid_player_play(music.player);
}

void StopMusic() {
  music.pendingPlay = false;
  std::lock_guard guard(music.lock);
  if (!music.player) return;
  fluid_player_stop(music.player);
  fluid_synth_all_sounds_off(music.synth, -1);
}

}  // namespace

void UseSdlMedia() {
  SetMediaOps({OpenMusic, PlayMusic, StopMusic, CloseMusic});
  if (music.readyWindow) return;
  music.readyWindow = CreateWindowWithProc(SynthReady);
  music.loader = std::thread([window = music.readyWindow] {
    LoadSynth();
    PostMessageA(window, MM_MCINOTIFY, 0, 0);
  });
}

void ShutDownSdlMedia() {
  if (music.loader.joinable()) music.loader.join();
  DestroyWindow(music.readyWindow);
  music.readyWindow = nullptr;
  music.output.reset();
  CloseMusic();
  DeleteSynth();
}
