// MIDI through the MCI sequencer, Windows' own synthesizer: what the class
// library's media player uses. A machine with no MIDI device fails the open
// or the play, and the game plays on without its tunes.
#include <windows.h>
// After <windows.h>, which it needs.
#include <mmsystem.h>

#include "platform/win32/Native.h"
#include "platform/win32/NativeInternal.h"
#include "platform/win32/WideText.h"

namespace {

constexpr const wchar_t* kAlias = L"mofron_tune";
bool opened = false;

MCIERROR Send(const std::wstring& command) {
  return mciSendStringW(command.c_str(), nullptr, 0, nullptr);
}

std::string Words(MCIERROR code) {
  wchar_t text[256] = L"";
  if (!mciGetErrorStringW(code, text, 256)) return "MCI error " + std::to_string(code);
  return Utf8FromWide(text);
}

}  // namespace

bool NativeMusicOpen(const std::string& path, std::string& error) {
  NativeMusicClose();
  const MCIERROR code =
      Send(L"open \"" + WideFromUtf8(path) + L"\" type sequencer alias " + kAlias);
  if (code != 0) {
    error = Words(code);
    return false;
  }
  opened = true;
  return true;
}

void NativeMusicPlay() {
  if (opened) Send(std::wstring(L"play ") + kAlias + L" from 0");
}

void NativeMusicStop() {
  if (opened) Send(std::wstring(L"stop ") + kAlias);
}

void NativeMusicClose() {
  if (opened) Send(std::wstring(L"close ") + kAlias);
  opened = false;
}
