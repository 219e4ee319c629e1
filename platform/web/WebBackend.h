#pragma once
// Shared by the parts of the web back end.

void UseWebEvents();
void UseWebScreen();
void UseWebDialogs();
void UseWebWaveOut();
void UseWebMedia();

// Gives the music and the wave outputs the sound level the comfort keys
// set last.
void FollowSoundLevel();
