#pragma once
// Hooks that only tests (and benchmarks) call, to put the platform's
// unit-wide state back as it was at start-up between cases. The program
// itself never calls them. The other layers keep theirs beside the state they
// reset: TApplication::ResetForTests (platform/classes/Application.h),
// ResetMixerUnitForTests (mixer/Mixer.h), ResetGameState (game/GameState.h)
// and the game's sound listener (game/SoundListener.h).

// Forgets every window and class, drops every posted message, clears the
// last error.
void ResetWindowsForTests();
// How many posted messages wait for dispatch.
int PendingMessageCount();
// Clears the end flag that TerminateApplication set.
void ResetTerminationForTests();
