// The game's dialogs as overlays in the page; the nested loop that waits
// for the answer is the platform's own.
#include "platform/classes/Dialogs.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebJs.h"

namespace {

void* Open(TDialogKind kind, const std::string& caption, const std::string& text) {
  const int id = mofron_dialog_open(kind == TDialogKind::Error, caption.c_str(), text.c_str());
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}
int IdOf(void* dialog) {
  return static_cast<int>(reinterpret_cast<std::intptr_t>(dialog));
}
bool Dismissed(void* dialog) {
  return mofron_dialog_dismissed(IdOf(dialog)) != 0;
}
void Close(void* dialog) {
  mofron_dialog_close(IdOf(dialog));
}

}  // namespace

void UseWebDialogs() {
  SetDialogOps({Open, Dismissed, Close});
}
