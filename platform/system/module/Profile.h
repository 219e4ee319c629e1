#pragma once
// Integer settings from INI files. Section and key names compare without
// regard to case; a missing file, section or key gives the default; the
// first matching key counts. A value is read as a signed decimal number from
// its start (leading spaces skipped); a value with no digits reads 0.
#include <string>

// A bare file name (no directory part) resolves inside the folder that
// SetProfileFolder chose; without one, beside the executable when the file
// is there, else in the player's folder (SetPlayerProfileFolder).
int GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                          const char* fileName);

// For tests; empty puts the lookup beside the executable, then in the user
// configuration folder, back.
void SetProfileFolder(const std::string& folder);

// The player's own configuration folder, given by the program at start-up;
// unset, a bare name is looked for beside the executable only.
void SetPlayerProfileFolder(const std::string& folder);
