#pragma once
// The bridge between the two sides of the Windows back end. The files that
// include <windows.h> (Native*.cpp) never include the platform's stand-in
// headers, whose names (PostMessageA, WAVEHDR, RGB...) are also Windows'
// own; the files that use the stand-ins (Win32*.cpp) reach Windows only
// through the plain types here.
#include <cstddef>
#include <cstdint>
#include <string>

// The GUI thread's waiting and waking.
std::uint32_t NativeNowMs();
void NativeWaitForEvents(std::uint32_t timeoutMs);
void NativeWake();  // from any thread
void NativeStartEvents();
// Logging off or shutting down: called on the GUI thread, once.
void SetNativeSessionEndHandler(void (*handler)());
// One pass of the program's own loop, run from a short timer while Windows
// runs a modal loop of its own on the GUI thread (a window being moved or
// sized, its system menu open), so that the game goes on meanwhile.
void SetNativeModalLoopPass(void (*pass)());

// A top-level window that shows a picture and reports what the player does.
struct NativeWindow;
// Its room on a display of a new DPI: the frame at that DPI and the
// display's work area.
struct NativeDpiChange {
  int oldDpi, newDpi;
  int frameWidth, frameHeight;
  int usableWidth, usableHeight;
};
struct NativeWindowEvents {
  void* owner;
  // button: 0 left (also touch and pen), 1 right, 2 middle; keys as the
  // mouse message's MK_ bits.
  void (*Press)(void* owner, int button, int x, int y, std::uint32_t keys);
  // A key pressed (its virtual-key code) and a character typed (UTF-8),
  // with the comfort keys' modifier bits held and whether the key was only
  // held down.
  void (*Key)(void* owner, std::uint32_t virtualKey, std::uint8_t modifiers, bool repeat);
  void (*Text)(void* owner, const std::string& text, std::uint8_t modifiers, bool repeat);
  void (*Close)(void* owner);
  // The client area was resized or must be drawn anew.
  void (*Exposed)(void* owner);
  // Moved to a display of another DPI: the client size it takes there.
  void (*DpiChanged)(void* owner, const NativeDpiChange& change, int& clientWidth,
                     int& clientHeight);
};
NativeWindow* OpenNativeWindow(const std::string& title, int clientWidth, int clientHeight,
                               bool centred, const NativeWindowEvents& events);
void CloseNativeWindow(NativeWindow* window);
void SetNativeWindowTitle(NativeWindow* window, const std::string& title);
void SetNativeWindowClientSize(NativeWindow* window, int width, int height);
void GetNativeWindowClientSize(NativeWindow* window, int& width, int& height);
// The desktop's own mode, the whole monitor; false when it could not change.
bool SetNativeFullscreen(NativeWindow* window, bool on);
// Pixels are 0x00RRGGBB, rows top to bottom, exactly the client's size.
void PutPixelsOnNativeWindow(NativeWindow* window, const std::uint32_t* pixels, int width,
                             int height);
// The work area of the monitor the window is on (the primary one without a
// window), and the frame a window adds around its client area there.
void NativeUsableArea(NativeWindow* window, int& width, int& height);
void NativeFrameSize(NativeWindow* window, int& width, int& height);
// Dialogs are centred on the main window.
void SetNativeMainWindow(NativeWindow* window);

// A message box on a thread of its own, owned by the main window: the GUI
// thread goes on running the program's loop while it is up.
struct NativeMessageBox;
NativeMessageBox* OpenNativeMessageBox(bool error, const std::string& caption,
                                       const std::string& text);
bool NativeMessageBoxDismissed(NativeMessageBox* box);
// Dismisses it if the player has not, and waits for its thread.
void CloseNativeMessageBox(NativeMessageBox* box);

// The wave device, pulled like a sound card: fill gives each period's
// bytes, on the device's own thread.
struct NativeWaveOut;
using NativeWaveFill = void (*)(void* user, std::uint8_t* out, std::size_t bytes);
std::uint32_t NativeWaveDeviceCount();
// The device's name in UTF-8; false for a device that is not there.
bool NativeWaveDeviceName(std::uint32_t id, std::string& name);
NativeWaveOut* OpenNativeWaveOut(std::uint32_t id, std::uint32_t samplesPerSec,
                                 std::uint16_t channels, NativeWaveFill fill, void* user);
void CloseNativeWaveOut(NativeWaveOut* device);

// The MCI sequencer: MIDI through Windows' own synthesizer.
bool NativeMusicOpen(const std::string& path, std::string& error);
void NativeMusicPlay();
void NativeMusicStop();
void NativeMusicClose();
