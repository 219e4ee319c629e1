// Dialogs as Windows' own message boxes (NativeDialog.cpp), which show the
// Japanese text in the system's UI font, centred on the main window.
#include "platform/classes/Dialogs.h"
#include "platform/win32/Native.h"
#include "platform/win32/Win32Backend.h"

namespace {

int dialogsUp = 0;

void* Open(TDialogKind kind, const std::string& caption, const std::string& text) {
  ++dialogsUp;
  return OpenNativeMessageBox(kind == TDialogKind::Error, caption, text);
}

bool Dismissed(void* dialog) {
  return NativeMessageBoxDismissed(static_cast<NativeMessageBox*>(dialog));
}

void Close(void* dialog) {
  CloseNativeMessageBox(static_cast<NativeMessageBox*>(dialog));
  --dialogsUp;
}

}  // namespace

bool Win32DialogUp() {
  return dialogsUp > 0;
}

void UseWin32Dialogs() {
  SetDialogOps({Open, Dismissed, Close});
}
