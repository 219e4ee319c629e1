#pragma once
// Writing settings back into the text of settings.ini without losing what
// the player put there: only the lines of the keys given change (their
// value, nothing else on the line); every other line (comments, blank
// lines, unknown keys and sections, their order and line ends) stays as it
// was. A key the file lacks is added at the end of its section, a section
// the file lacks at the end of the file.
#include <string>
#include <vector>

struct TSettingsLine {
  std::string Section;  // as in the file, compared without regard to case
  std::string Key;
  std::string Value;
};

std::string UpdateSettingsText(const std::string& text, const std::vector<TSettingsLine>& lines);
