#pragma once
// The score file: five lines (name, best score, flag, score, misses), each
// ended by CR LF, the text taken byte for byte.
#include <string>

#include "game/GameState.h"

// Where the shipped score file lies, below the data folder.
inline constexpr const char* kScoreFolder = "dat";
inline constexpr const char* kScoreFileName = "my.dat";

// The score file the game reads and writes: beside the executable in the
// build tree or a portable folder, else in the player's own data folder
// (created from the shipped one the first time). Every load and save of the
// score goes through here.
std::string ScoreFilePath();

// Fills record from the file field by field; raises EInOutError when the file
// cannot be read or a number does not parse (the fields read before keep
// their new values). A file that ends early leaves the rest at 0.
void ReadScoreFile(const std::string& path, tmy& record);
// Writes the record to a new file beside path and renames it over path, so
// that a failed write leaves the old file as it was. Raises EInOutError.
void WriteScoreFile(const std::string& path, const tmy& record);
// The exact bytes WriteScoreFile writes.
std::string FormatScoreFile(const tmy& record);
