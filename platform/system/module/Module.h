#pragma once
// Where the running executable lies; set by the back end at start-up (tests
// point it at a folder of their own).
#include <string>

void SetExeFolder(const std::string& folder);
const std::string& GetExeFolder();

// The folder the game's content (cg/, dat/) is read from, when the program
// chose one at start-up; else the executable's folder.
void SetDataFolder(const std::string& folder);
std::string GetDataFolder();
