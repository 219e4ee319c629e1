// The media player's tunes through the MCI sequencer (NativeMusic.cpp).
#include "platform/classes/MediaPlayer.h"
#include "platform/win32/Native.h"
#include "platform/win32/Win32Backend.h"

void UseWin32Media() {
  SetMediaOps({NativeMusicOpen, NativeMusicPlay, NativeMusicStop, NativeMusicClose});
}
