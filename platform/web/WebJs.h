#pragma once
// The browser's side of the web back end: functions of our own JavaScript
// library (platform/web/library.js), called from the back end's C++.
#include <cstdint>

extern "C" {
// Waits until the time is up or mofron_wake is called, letting the browser
// run meanwhile (the game's own loops stay as they are).
void mofron_wait(std::uint32_t timeoutMs);
void mofron_wake();
double mofron_now_ms();

// Sets up the page: the picture's input, the keys, the fullscreen control.
void mofron_start_page();
// Puts the box (x, y, w, h) of the width x height RGBA picture on the
// canvas, whose other pixels are as the last picture put there.
void mofron_present(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h);
// Asks the browser for fullscreen (within the key's own handler) or out of it.
void mofron_fullscreen(int on);
// The title is on the page: tests may look now.
void mofron_ready();

int mofron_dialog_open(int error, const char* caption, const char* text);
// Whether a dialog or notice is up over the picture.
int mofron_dialog_up();
int mofron_dialog_dismissed(int dialog);
void mofron_dialog_close(int dialog);

// The wave output: a Web Audio output at the device's rate and channels
// whose player holds the bytes pushed to it and tells how many it has
// played since the last reset (MofronAudioHeard).
int mofron_audio_open(void* device, int samplesPerSec, int channels);
void mofron_audio_push(void* device, const std::uint8_t* bytes, int count);
void mofron_audio_pause(void* device, int paused);
// Drops what the player holds beyond the first `keep` bytes since the last
// reset; the bytes pushed next follow those, and the count starts again.
void mofron_audio_reset(void* device, int keep);
// The level of every wave output, 0..1 (mute and volume).
void mofron_audio_gain(double level);
void mofron_audio_close(void* device);

int mofron_music_open(const char* url);
void mofron_music_play(double volume);  // 0..1
void mofron_music_volume(double volume);
void mofron_music_stop();
void mofron_music_close();
}

extern "C" {
// A box with an OK button that nothing waits for.
void mofron_notice(const char* caption, const char* text);
// Whether the browser refused to keep the player's files.
int mofron_storage_refused();
}
