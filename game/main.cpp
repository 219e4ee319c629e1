// The program entry: the application with its title, the main window, the
// message loop.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "game/Unit1.h"
#include "mixer/Mixer.h"
#include "options/CommandLine.h"
#include "options/GameOptions.h"
#include "options/UserFolders.h"
#include "platform/Backend.h"
#include "platform/classes/Application.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = TakeCommandLine(argc, argv)) return *status;
  int status = EXIT_SUCCESS;
  try {
    MixerStartUp();
    UseSystemBackend();
    EndIfAnotherGameRuns(OneGameLockFile().string());
    UseGameOptions();
    Application.Initialize();
    Application.Title = "モフロンちゃん";
    Application.CreateForm(Form1);
    Application.Run();
  } catch (const ENoDisplay& error) {
    // Nothing could be shown, and nobody may be there to see a box.
    std::fprintf(stderr, "%s\n", error.what());
    status = EXIT_FAILURE;
  } catch (...) {
    // Whatever escaped (above all, a form that could not be built) is
    // reported, and the program ends without a window.
    Application.DestroyForms();
    ReportUnhandledException(std::current_exception());
    status = EXIT_FAILURE;
  }
  ShutDownSystemBackend(status);
  return status;
}
