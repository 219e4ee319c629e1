#pragma once
// Hands the platform what the game's options decide, once the back end
// knows where the executable lies: where the game's files are read and
// written, the player's folder for MIXER.INI, and the answers to the
// comfort keys.
void UseGameOptions();
