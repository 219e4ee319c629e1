/*
 * Splits the file's text into lines that each keep their own end, so joining them gives back the
 * same bytes. UpdateSettingsText walks them while tracking the current section and rewrites the
 * value of each matching key line in place. Settings it did not find are then added to their
 * section, or to a new one, with the first line's end.
 */
#include "options/SettingsText.h"

#include <strings.h>

#include <cstddef>

namespace {

struct Line {
  std::string text;  // without its end
  std::string end;   // "\n", "\r\n", or "" for a last line without one
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  // An empty text gives no lines, and a text ending in "\n" gives no empty last line.
  while (start < text.size()) {
    std::size_t newline = text.find('\n', start);
    if (newline == std::string::npos) {
      lines.push_back({text.substr(start), ""});
      break;
    }
    std::size_t end = newline;
    // A "\r" just before the newline goes with the end, not the text: "a=1\r\n" gives text "a=1"
    // and end "\r\n".
    if (end > start && text[end - 1] == '\r') --end;
    lines.push_back({text.substr(start, end - start), text.substr(end, newline + 1 - end)});
    start = newline + 1;
  }
  return lines;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool Same(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// "[name]" gives name; anything else nothing.
bool SectionOf(const std::string& line, std::string& section) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] != '[') return false;
  const std::size_t close = trimmed.find(']');
  if (close == std::string::npos) return false;
  section = Trim(trimmed.substr(1, close - 1));
  return true;
}

// The position of the "=" (or ":") of a key line, npos for a comment or a
// line that holds no key.
std::size_t SeparatorOf(const std::string& line) {
  const std::string trimmed = Trim(line);
  if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#' || trimmed[0] == '[')
    return std::string::npos;
  // The position is found in the untrimmed line so it indexes line directly; the first "=" or ":"
  // wins.
  return line.find_first_of("=:");
}

// The key's value put in place of the old one; the spaces after the
// separator and a comment after the value stay.
std::string WithValue(const std::string& line, std::size_t separator, const std::string& value) {
  std::size_t valueStart = line.find_first_not_of(" \t", separator + 1);
  if (valueStart == std::string::npos) valueStart = line.size();
  // A comment counts only when ";" follows a space or tab, so all of "scale=4;x" after the "=" is
  // replaced.
  std::size_t comment = line.find(" ;", valueStart);
  if (comment == std::string::npos) comment = line.find("\t;", valueStart);
  std::string tail = comment == std::string::npos ? "" : line.substr(comment);
  return line.substr(0, valueStart) + value + tail;
}

std::string UsualEnd(const std::vector<Line>& lines) {
  // Only the first line's end decides; an empty file, or one whose first line ends in "\n", gets
  // "\n".
  return !lines.empty() && lines.front().end == "\r\n" ? "\r\n" : "\n";
}

// Where a new key of the section goes: after its last line that is not
// blank; npos when the file has no such section.
std::size_t EndOfSection(const std::vector<Line>& lines, const std::string& wanted) {
  std::size_t found = std::string::npos;
  std::string section;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    if (SectionOf(lines[i].text, name)) {
      // A later block of the same section moves found onward, so a key is added after the last
      // [window] block, not the first.
      inside = Same(name, wanted);
      if (inside) found = i + 1;
    } else if (inside && !Trim(lines[i].text).empty()) {
      found = i + 1;
    }
  }
  return found;
}

void Insert(std::vector<Line>& lines, std::size_t at, const std::string& text,
            const std::string& end) {
  // A last line that had no end gets one first, so the inserted line does not run onto it.
  if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = end;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{text, end});
}

void AddMissing(std::vector<Line>& lines, const TSettingsLine& setting, const std::string& end) {
  const std::string text = setting.Key + "=" + setting.Value;
  const std::size_t at = EndOfSection(lines, setting.Section);
  if (at != std::string::npos) return Insert(lines, at, text, end);
  // A blank line separates a new section from the text before it, unless the file is empty or
  // already ends in a blank line.
  if (!lines.empty() && !Trim(lines.back().text).empty()) Insert(lines, lines.size(), "", end);
  Insert(lines, lines.size(), "[" + setting.Section + "]", end);
  Insert(lines, lines.size(), text, end);
}

}  // namespace

std::string UpdateSettingsText(const std::string& text,
                               const std::vector<TSettingsLine>& settings) {
  std::vector<Line> lines = SplitLines(text);
  const std::string end = UsualEnd(lines);
  std::vector<bool> found(settings.size(), false);
  std::string section;
  for (Line& line : lines) {
    // A header switches the section for the key lines after it; keys before any header are in the
    // empty section.
    if (SectionOf(line.text, section)) continue;
    const std::size_t separator = SeparatorOf(line.text);
    if (separator == std::string::npos) continue;
    const std::string key = Trim(line.text.substr(0, separator));
    for (std::size_t i = 0; i < settings.size(); ++i) {
      if (!Same(section, settings[i].Section) || !Same(key, settings[i].Key)) continue;
      line.text = WithValue(line.text, separator, settings[i].Value);
      found[i] = true;
    }
  }
  // Missing settings are added in the order given, each after any added before it in the same
  // section.
  for (std::size_t i = 0; i < settings.size(); ++i)
    if (!found[i]) AddMissing(lines, settings[i], end);
  std::string out;
  for (const Line& line : lines) out += line.text + line.end;
  return out;
}
