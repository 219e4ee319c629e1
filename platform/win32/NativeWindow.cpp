// The program's windows on the Windows API: a fixed-size frame around a
// client area that shows the picture as it was composed, pixel for pixel.
#include <windows.h>
// After <windows.h>, which it needs.
#include <windowsx.h>
// After <windows.h>, which it needs.
#include <imm.h>

#include <vector>

#include "platform/win32/Native.h"
#include "platform/win32/NativeInternal.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsKeys.h"

static_assert(windows_keys::kOemPlus == VK_OEM_PLUS && windows_keys::kOemMinus == VK_OEM_MINUS &&
              windows_keys::kAdd == VK_ADD && windows_keys::kSubtract == VK_SUBTRACT &&
              windows_keys::kNumpad0 == VK_NUMPAD0 && windows_keys::kF11 == VK_F11);

struct NativeWindow {
  HWND handle = nullptr;
  NativeWindowEvents events{};
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  bool fullscreen = false;
  WINDOWPLACEMENT windowed{};
  LONG_PTR windowedExStyle = 0;
  UINT dpi = 0;  // of the monitor it is on
  HICON bigIcon = nullptr, smallIcon = nullptr;
};

namespace {

constexpr const wchar_t* kClassName = L"MofronWindow";
constexpr DWORD kWindowedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kEdges =
    WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME | WS_EX_STATICEDGE;
NativeWindow* mainWindow = nullptr;

void Paint(NativeWindow& window, HDC dc) {
  if (window.pixels.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = window.width;
  info.bmiHeader.biHeight = -window.height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, window.width, window.height, 0, 0, 0, window.height,
                    window.pixels.data(), &info, DIB_RGB_COLORS);
}

std::uint8_t HeldModifiers() {
  using namespace comfort_modifiers;
  auto held = [](int key) { return GetKeyState(key) < 0; };
  return static_cast<std::uint8_t>((held(VK_SHIFT) ? kShift : 0) | (held(VK_CONTROL) ? kCtrl : 0) |
                                   (held(VK_MENU) ? kAlt : 0) |
                                   (held(VK_LWIN) || held(VK_RWIN) ? kSystemKey : 0));
}

bool Repeated(LPARAM keyFlags) {
  return (keyFlags & (1 << 30)) != 0;
}

void Key(NativeWindow& window, WPARAM virtualKey, LPARAM flags) {
  window.events.Key(window.events.owner, static_cast<std::uint32_t>(virtualKey), HeldModifiers(),
                    Repeated(flags));
}

void Character(NativeWindow& window, WPARAM unit, LPARAM flags) {
  using namespace comfort_modifiers;
  // Half of a character outside the basic plane: no comfort key types one.
  if (unit >= 0xD800 && unit <= 0xDFFF) return;
  std::uint8_t modifiers = HeldModifiers();
  // AltGr, which Windows reports as Ctrl and Alt, types a plain character.
  if ((modifiers & (kCtrl | kAlt)) == (kCtrl | kAlt))
    modifiers = static_cast<std::uint8_t>(modifiers & ~(kCtrl | kAlt));
  window.events.Text(window.events.owner, Utf8FromWide(std::wstring(1, static_cast<wchar_t>(unit))),
                     modifiers, Repeated(flags));
}

void Press(NativeWindow& window, int button, LPARAM position, WPARAM keys) {
  window.events.Press(window.events.owner, button, GET_X_LPARAM(position), GET_Y_LPARAM(position),
                      static_cast<std::uint32_t>(keys));
}

// A touch screen or a pen: a left press where it touched, at once (the
// mouse message Windows would make of it comes only when the finger lifts).
void PointerDown(NativeWindow& window, LPARAM position) {
  POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  ScreenToClient(window.handle, &at);
  window.events.Press(window.events.owner, 0, at.x, at.y, MK_LBUTTON);
}

void DpiChanged(NativeWindow& window, UINT dpi, const RECT& suggested);
void DisplayChanged(NativeWindow& window);

bool Handle(NativeWindow& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      return Press(window, 0, lParam, wParam), true;
    case WM_RBUTTONDOWN:
      return Press(window, 1, lParam, wParam), true;
    case WM_MBUTTONDOWN:
      return Press(window, 2, lParam, wParam), true;
    case WM_POINTERDOWN:
      return PointerDown(window, lParam), true;
    // The size keys go by key, the volume keys by the character typed.
    case WM_KEYDOWN:
      return Key(window, wParam, lParam), true;
    case WM_SYSKEYDOWN:
      // Alt's own keys (Alt+F4, the menu) stay Windows'.
      return Key(window, wParam, lParam), false;
    case WM_CHAR:
      return Character(window, wParam, lParam), true;
    case WM_CLOSE:
      return window.events.Close(window.events.owner), true;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) window.events.Exposed(window.events.owner);
      return true;
    case WM_DPICHANGED:
      return DpiChanged(window, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam)), true;
    case WM_DISPLAYCHANGE:
      return DisplayChanged(window), true;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
      NativeModalLoopEntered(window.handle);
      return false;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
      NativeModalLoopLeft(window.handle);
      return false;
    case WM_TIMER:
      if (wParam != kModalPassTimer) return false;
      RunNativeModalLoopPass();
      return true;
    case WM_SYSCOMMAND:
      // Alt or F10 alone would put the window in the menu bar's loop, where
      // it waits, looking frozen, for a menu it does not have; Alt+Space
      // still opens the system menu.
      return (wParam & 0xFFF0) == SC_KEYMENU && lParam == 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window.handle, &paint);
      Paint(window, dc);
      EndPaint(window.handle, &paint);
      return true;
    }
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_QUERYENDSESSION:
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      // Windows may end the process as soon as this returns: the score is
      // saved now, with no dialog waiting.
      if (wParam) NativeEndSession();
      return true;
    default:
      return false;
  }
}

LRESULT Respond(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* window = reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
  LRESULT result = 0;
  if (window != nullptr && window->handle != nullptr &&
      Handle(*window, message, wParam, lParam, result))
    return result;
  return DefWindowProcW(handle, message, wParam, lParam);
}

LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return Respond(handle, message, wParam, lParam);
  } catch (...) {
    KeepWindowProcedureException(std::current_exception());
    return 0;
  }
}

void RegisterClassOnce() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
  registered = true;
}

MONITORINFO MonitorOf(HWND beside) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR monitor = beside ? MonitorFromWindow(beside, MONITOR_DEFAULTTONEAREST)
                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  GetMonitorInfoW(monitor, &info);
  return info;
}

SIZE OuterSize(int clientWidth, int clientHeight, UINT dpi, DWORD exStyle = 0) {
  RECT rect{0, 0, clientWidth, clientHeight};
  NativeAdjustWindowRect(rect, kWindowedStyle, exStyle, dpi);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The title bar's and the taskbar's icons at the sizes for the window's DPI.
void SetIcons(NativeWindow& window) {
  HICON big = LoadNativeIcon(NativeSystemMetric(SM_CXICON, window.dpi));
  HICON small = LoadNativeIcon(NativeSystemMetric(SM_CXSMICON, window.dpi));
  SendMessageW(window.handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(window.handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (window.bigIcon) DestroyIcon(window.bigIcon);
  if (window.smallIcon) DestroyIcon(window.smallIcon);
  window.bigIcon = big;
  window.smallIcon = small;
}

// Fullscreen: the whole monitor, no edge of any kind.
void CoverMonitor(NativeWindow& window, HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return;
  const RECT& whole = info.rcMonitor;
  SetWindowPos(window.handle, HWND_TOP, whole.left, whole.top, whole.right - whole.left,
               whole.bottom - whole.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
}

// Moved to a monitor of another scale, or the scale changed: the picture
// takes the factor for the new DPI and the window the frame at it, where
// Windows suggests; in fullscreen it covers the monitor it went to.
void DpiChanged(NativeWindow& window, UINT dpi, const RECT& suggested) {
  const UINT oldDpi = window.dpi;
  window.dpi = dpi;
  HMONITOR monitor = MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST);
  if (window.fullscreen) {
    CoverMonitor(window, monitor);
  } else {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(window.handle, GWL_EXSTYLE));
    const SIZE frame = OuterSize(0, 0, dpi, exStyle);
    const NativeDpiChange change{static_cast<int>(oldDpi),
                                 static_cast<int>(dpi),
                                 frame.cx,
                                 frame.cy,
                                 info.rcWork.right - info.rcWork.left,
                                 info.rcWork.bottom - info.rcWork.top};
    int width = 0, height = 0;
    window.events.DpiChanged(window.events.owner, change, width, height);
    const SIZE outer = OuterSize(width, height, dpi, exStyle);
    SetWindowPos(window.handle, nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetIcons(window);
  window.events.Exposed(window.events.owner);
}

// A new resolution: fullscreen covers the monitor as it is now.
void DisplayChanged(NativeWindow& window) {
  if (!window.fullscreen) return;
  CoverMonitor(window, MonitorFromWindow(window.handle, MONITOR_DEFAULTTONEAREST));
  window.events.Exposed(window.events.owner);
}

}  // namespace

HWND NativeMainWindowHandle() {
  return mainWindow ? mainWindow->handle : nullptr;
}

void SetNativeMainWindow(NativeWindow* window) {
  mainWindow = window;
}

NativeWindow* OpenNativeWindow(const std::string& title, int clientWidth, int clientHeight,
                               bool centred, const NativeWindowEvents& events) {
  RegisterClassOnce();
  auto* window = new NativeWindow;
  window->events = events;
  const SIZE outer = OuterSize(clientWidth, clientHeight, NativeWindowDpi(nullptr));
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (centred) {
    const RECT work = MonitorOf(nullptr).rcWork;
    x = work.left + ((work.right - work.left) - outer.cx) / 2;
    y = work.top + ((work.bottom - work.top) - outer.cy) / 2;
  }
  HWND handle =
      CreateWindowExW(0, kClassName, WideFromUtf8(title).c_str(), kWindowedStyle, x, y, outer.cx,
                      outer.cy, nullptr, nullptr, GetModuleHandleW(nullptr), window);
  if (handle == nullptr) {
    delete window;
    return nullptr;
  }
  window->handle = handle;
  window->dpi = NativeWindowDpi(handle);
  // No input method: M, minus and plus reach the game as keys and
  // characters in a Japanese keyboard's hiragana mode too.
  ImmAssociateContextEx(handle, nullptr, 0);
  SetIcons(*window);
  SetNativeWindowClientSize(window, clientWidth, clientHeight);
  ShowWindow(handle, SW_SHOW);
  UpdateWindow(handle);
  return window;
}

void CloseNativeWindow(NativeWindow* window) {
  if (window == nullptr) return;
  if (mainWindow == window) mainWindow = nullptr;
  SetWindowLongPtrW(window->handle, GWLP_USERDATA, 0);
  DestroyWindow(window->handle);
  if (window->bigIcon) DestroyIcon(window->bigIcon);
  if (window->smallIcon) DestroyIcon(window->smallIcon);
  delete window;
}

void SetNativeWindowTitle(NativeWindow* window, const std::string& title) {
  SetWindowTextW(window->handle, WideFromUtf8(title).c_str());
}

void SetNativeWindowClientSize(NativeWindow* window, int width, int height) {
  if (window->fullscreen) return;
  // The frame as the window really has it (styles the system adds, a
  // theme's borders), so that the client area comes out exactly this size.
  RECT outer{}, client{};
  if (!GetWindowRect(window->handle, &outer) || !GetClientRect(window->handle, &client)) return;
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  SetWindowPos(window->handle, nullptr, 0, 0, width + frameWidth, height + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void GetNativeWindowClientSize(NativeWindow* window, int& width, int& height) {
  RECT client{};
  GetClientRect(window->handle, &client);
  width = client.right - client.left;
  height = client.bottom - client.top;
}

bool SetNativeFullscreen(NativeWindow* window, bool on) {
  if (on == window->fullscreen) return true;
  HWND handle = window->handle;
  if (on) {
    window->windowed.length = sizeof window->windowed;
    if (!GetWindowPlacement(handle, &window->windowed)) return false;
    // No edge of any kind: the client area is the whole monitor.
    window->windowedExStyle = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    SetWindowLongPtrW(handle, GWL_EXSTYLE,
                      window->windowedExStyle & ~static_cast<LONG_PTR>(kEdges));
    SetWindowLongPtrW(handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    window->fullscreen = true;
    CoverMonitor(*window, MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST));
    return true;
  }
  window->fullscreen = false;
  SetWindowLongPtrW(handle, GWL_EXSTYLE, window->windowedExStyle);
  SetWindowLongPtrW(handle, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
  SetWindowPlacement(handle, &window->windowed);
  SetWindowPos(handle, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  return true;
}

void PutPixelsOnNativeWindow(NativeWindow* window, const std::uint32_t* pixels, int width,
                             int height) {
  window->pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height);
  window->width = width;
  window->height = height;
  HDC dc = GetDC(window->handle);
  Paint(*window, dc);
  ReleaseDC(window->handle, dc);
}

void NativeUsableArea(NativeWindow* window, int& width, int& height) {
  const RECT work = MonitorOf(window ? window->handle : nullptr).rcWork;
  width = work.right - work.left;
  height = work.bottom - work.top;
}

void NativeFrameSize(NativeWindow* window, int& width, int& height) {
  const SIZE outer =
      window ? OuterSize(0, 0, window->dpi,
                         static_cast<DWORD>(GetWindowLongPtrW(window->handle, GWL_EXSTYLE)))
             : OuterSize(0, 0, NativeWindowDpi(nullptr));
  width = outer.cx;
  height = outer.cy;
}
