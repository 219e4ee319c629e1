/*
 * Installs screen and dialog operations that draw nothing. Presents are counted; dialogs are
 * recorded and answered by the test's handler the first time Dismissed is asked. Mouse presses and
 * close requests are posted to the main form's window and dispatched at once. Both are dropped
 * when the form is not showing or while any dialog is open.
 */
#include "platform/virtual/VirtualScreen.h"

#include "platform/classes/Application.h"
#include "platform/classes/Screen.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/messages/WindowMessages.h"

namespace {

struct State {
  std::vector<VirtualDialog> dialogs;
  std::function<void(const VirtualDialog&)> handler;
  int openDialogs = 0;
  int presents = 0;
};
State state;

struct OpenDialog {
  VirtualDialog dialog;
  bool answered = false;
};

void ShowForm(TForm&) {}
void HideForm(TForm&) {}
void UpdateForm(TForm&) {}
void PresentForm(TForm&) {
  ++state.presents;
}

void* Open(TDialogKind kind, const std::string& caption, const std::string& text) {
  VirtualDialog dialog{kind, caption, text};
  state.dialogs.push_back(dialog);
  ++state.openDialogs;
  // The caller owns this handle until Close deletes it and decrements the open count.
  return new OpenDialog{dialog};
}

bool Dismissed(void* handle) {
  auto* dialog = static_cast<OpenDialog*>(handle);
  // The answered flag makes the handler run only once per dialog, however often the nested loop
  // polls it. Every poll then reports the dialog as dismissed.
  if (!dialog->answered) {
    dialog->answered = true;
    // A copy: the handler may let further dialogs be recorded meanwhile.
    auto handler = state.handler;
    if (handler) handler(dialog->dialog);
  }
  return true;
}

void Close(void* handle) {
  delete static_cast<OpenDialog*>(handle);
  --state.openDialogs;
}

HWND MainWindow() {
  TForm* form = Application.MainForm();
  // A hidden or absent main form gives null, and the input functions treat null as having no
  // target.
  return form && form->Showing() ? form->Handle() : nullptr;
}

}  // namespace

void UseVirtualScreen() {
  SetScreenOps({ShowForm, HideForm, UpdateForm, PresentForm});
  SetDialogOps({Open, Dismissed, Close});
}

void ResetVirtualScreen() {
  state = State{};
}

const std::vector<VirtualDialog>& VirtualDialogs() {
  return state.dialogs;
}
void SetVirtualDialogHandler(std::function<void(const VirtualDialog&)> handler) {
  state.handler = std::move(handler);
}
bool VirtualDialogOpen() {
  return state.openDialogs > 0;
}
int VirtualPresentCount() {
  return state.presents;
}
bool VirtualMainFormShown() {
  return MainWindow() != nullptr;
}

void VirtualMouseDown(int x, int y, TMouseButton button, TShiftState shift) {
  HWND window = MainWindow();
  if (!window || state.openDialogs > 0) return;
  static constexpr std::uint32_t kMessages[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr WPARAM kButtonKeys[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
  // The button indexes both tables, whose order is left, right, middle.
  WPARAM keys = kButtonKeys[button];
  if (shift & ssShift) keys |= MK_SHIFT;
  if (shift & ssCtrl) keys |= MK_CONTROL;
  if (shift & ssAlt) keys |= MK_ALT;
  PostMessageA(window, kMessages[button], keys, MakeMousePos(x, y));
  // Dispatching here means the form has already handled the press when this returns.
  ProcessMessages();
}

void VirtualCloseRequest() {
  HWND window = MainWindow();
  if (!window || state.openDialogs > 0) return;
  PostMessageA(window, WM_CLOSE, 0, 0);
  ProcessMessages();
}
