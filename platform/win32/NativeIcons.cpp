// The mascot's icon from the executable's own icon group, which holds it
// drawn at several sizes with its transparency: Windows picks the drawing
// nearest the size asked for.
#include <windows.h>

#include "platform/win32/NativeInternal.h"

namespace {
// The resource number of the icon group (packaging/windows/mofron.rc.in).
constexpr WORD kIconGroup = 1;
}  // namespace

HICON LoadNativeIcon(int size) {
  return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconGroup),
                                       IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}
