// Puts every platform service on the browser, for the game's page.
#include "platform/web/WebBackend.h"

#include "platform/Backend.h"
#include "platform/render/TextRender.h"
#include "platform/system/module/Module.h"
#include "platform/web/WebJs.h"

namespace {

// Where the page's data file puts the game's files (cg/, dat/, fonts/).
constexpr const char* kGameFolder = "/game";

// A private window, or site data switched off: the game plays as ever, and
// says once that the best score will be gone when the page is.
void SayIfScoreCannotBeKept() {
  if (!mofron_storage_refused()) return;
  mofron_notice("モフロンちゃん",
                "このブラウザでは ハイスコアを のこせません。\n"
                "This browser cannot keep the best score.");
}

}  // namespace

void UseSystemBackend() {
  SetExeFolder(kGameFolder);
  SetTextFontFile(std::string(kGameFolder) + "/fonts/game.ttf");
  mofron_start_page();
  UseWebEvents();
  UseWebScreen();
  UseWebDialogs();
  UseWebMedia();
  UseWebWaveOut();
  SayIfScoreCannotBeKept();
}

void ShutDownSystemBackend(int) {
  mofron_music_close();
}

// The file system in a page holds no lock against another tab, so the
// shared rule always lets the game start: nothing is ever handed over.
bool HandOverToRunningGame(long) {
  return false;
}
