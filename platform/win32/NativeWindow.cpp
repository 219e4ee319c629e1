// The program's windows on the Windows API: a fixed-size frame around a
// client area that shows the picture as it was composed, pixel for pixel.
#include <windows.h>
// After <windows.h>, which it needs.
#include <windowsx.h>

#include <vector>

#include "platform/win32/Native.h"
#include "platform/win32/NativeInternal.h"
#include "platform/win32/WideText.h"

struct NativeWindow {
  HWND handle = nullptr;
  NativeWindowEvents events{};
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  bool fullscreen = false;
  WINDOWPLACEMENT windowed{};
  LONG_PTR windowedExStyle = 0;
  HICON icon = nullptr;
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

NativeKey KeyOf(WPARAM key) {
  switch (key) {
    case VK_F11:
      return NativeKey::F11;
    case VK_OEM_PLUS:
    case VK_ADD:
      return NativeKey::Plus;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      return NativeKey::Minus;
    case 'M':
      return NativeKey::M;
    case '0':
    case VK_NUMPAD0:
      return NativeKey::Zero;
    default:
      return NativeKey::Other;
  }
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
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (lParam & (1 << 30)) return false;  // held down: a repeat
      window.events.Key(
          window.events.owner, KeyOf(wParam), GetKeyState(VK_CONTROL) < 0,
          message == WM_SYSKEYDOWN || GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0);
      return message == WM_KEYDOWN;
    case WM_CLOSE:
      return window.events.Close(window.events.owner), true;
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

LRESULT CALLBACK WindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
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

RECT WorkArea(HWND beside) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR monitor = beside ? MonitorFromWindow(beside, MONITOR_DEFAULTTONEAREST)
                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  GetMonitorInfoW(monitor, &info);
  return info.rcWork;
}

SIZE OuterSize(int clientWidth, int clientHeight) {
  RECT rect{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&rect, kWindowedStyle, FALSE, 0);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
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
  const SIZE outer = OuterSize(clientWidth, clientHeight);
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
  if (centred) {
    const RECT work = WorkArea(nullptr);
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
  if (window->icon) DestroyIcon(window->icon);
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
    MONITORINFO info{};
    info.cbSize = sizeof info;
    window->windowed.length = sizeof window->windowed;
    if (!GetWindowPlacement(handle, &window->windowed) ||
        !GetMonitorInfoW(MonitorFromWindow(handle, MONITOR_DEFAULTTONEAREST), &info))
      return false;
    const RECT& whole = info.rcMonitor;
    // No edge of any kind: the client area is the whole monitor.
    window->windowedExStyle = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    SetWindowLongPtrW(handle, GWL_EXSTYLE,
                      window->windowedExStyle & ~static_cast<LONG_PTR>(kEdges));
    SetWindowLongPtrW(handle, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    SetWindowPos(handle, HWND_TOP, whole.left, whole.top, whole.right - whole.left,
                 whole.bottom - whole.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    SetWindowLongPtrW(handle, GWL_EXSTYLE, window->windowedExStyle);
    SetWindowLongPtrW(handle, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
    SetWindowPlacement(handle, &window->windowed);
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  window->fullscreen = on;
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
  const RECT work = WorkArea(window ? window->handle : nullptr);
  width = work.right - work.left;
  height = work.bottom - work.top;
}

void NativeFrameSize(int& width, int& height) {
  const SIZE outer = OuterSize(0, 0);
  width = outer.cx;
  height = outer.cy;
}

void SetNativeWindowIcon(NativeWindow* window, const std::uint32_t* pixels, int width, int height) {
  HBITMAP colour = CreateBitmap(width, height, 1, 32, pixels);
  std::vector<std::uint8_t> zeros(static_cast<std::size_t>((width + 15) / 16 * 2) * height, 0);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, zeros.data());
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(colour);
  DeleteObject(mask);
  if (icon == nullptr) return;
  SendMessageW(window->handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(window->handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  if (window->icon) DestroyIcon(window->icon);
  window->icon = icon;
}

std::string NativeExeFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return Utf8FromWide(slash == std::wstring::npos ? L"." : path.substr(0, slash));
}
