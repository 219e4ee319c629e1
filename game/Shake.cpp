// The trembling of the picture area: every frame reaches the screen through
// one shaken copy of the back buffer (the jitter itself is ShakeCopyOnto, in
// game/Frame.cpp, beside the other jittered copies). During a game and on the
// result screen Timer1's tick makes that copy; on the title screen Timer2
// does, 50 times a second, so the title picture trembles while it waits.
#include "game/Frame.h"
#include "game/Unit1.h"

void TForm1::ShakeCopy() {
  ShakeCopyOnto(cg->Picture(), bak->Picture());
}

// The back buffer holds the title picture while the title screen waits.
void TForm1::Timer2Timer(TObject*) {
  ShakeCopy();
}
