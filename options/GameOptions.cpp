/*
 * Once the executable's folder is known, decides where game files lie, where the player profile
 * goes, and the comfort keys' answers.
 */
#include "options/GameOptions.h"

#include "options/Comfort.h"
#include "options/GameFiles.h"
#include "options/UserFolders.h"
#include "platform/system/module/Module.h"
#include "platform/system/module/Profile.h"

void UseGameOptions() {
  UseGameFiles(LocateGameFiles(GetExeFolder()));
  SetPlayerProfileFolder(UserConfigFolder().string());
  SetComfortOps(GameComfortOps());
}
