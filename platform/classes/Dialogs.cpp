#include "platform/classes/Dialogs.h"

#include <cstdio>

#include "platform/classes/ApplicationHooks.h"
#include "platform/system/messages/MessageLoop.h"

namespace {

// Without a back end a dialog can only be written out; it counts as
// answered at once.
void* PrintDialog(TDialogKind, const std::string& caption, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  return nullptr;
}
bool AlwaysDismissed(void*) {
  return true;
}
void NoClose(void*) {}

DialogOps currentOps{PrintDialog, AlwaysDismissed, NoClose};

}  // namespace

void SetDialogOps(const DialogOps& ops) {
  currentOps = ops;
}
const DialogOps& GetDialogOps() {
  return currentOps;
}
bool DialogsHaveABackEnd() {
  return currentOps.Open != PrintDialog;
}

// The nested loop keeps going after the application was told to end: the
// user still has to see and answer what the dialog says. Only when the
// desktop ends the program is nobody left to answer: the dialog goes, and
// one asked for from then on is only written out.
void RunModalDialog(TDialogKind kind, const std::string& caption, const std::string& text) {
  if (ApplicationHooks().DesktopEndsSession()) {
    PrintDialog(kind, caption, text);
    return;
  }
  const DialogOps ops = currentOps;
  void* dialog = ops.Open(kind, caption, text);
  while (!ops.Dismissed(dialog) && !ApplicationHooks().DesktopEndsSession()) {
    try {
      if (ProcessMessages() > 0) continue;
    } catch (...) {
      ApplicationHooks().ReportException(nullptr);
      continue;
    }
    WaitForEventsOrNextTimer();
  }
  ops.Close(dialog);
}

void ShowMessage(const std::string& text) {
  RunModalDialog(TDialogKind::Message, ApplicationHooks().AppTitle(), text);
}

void ShowErrorBox(const std::string& caption, const std::string& text) {
  RunModalDialog(TDialogKind::Error, caption, text);
}
