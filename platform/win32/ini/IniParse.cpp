// Reads INI text line by line the way the inih library does with its default
// options: "[section]", "name = value" or "name: value", whole-line comments
// after ';' or '#', an inline comment after whitespace and ';', a line that
// starts with whitespace continuing the previous value, a UTF-8 byte order
// mark skipped, and every bad line counted without stopping.
#include <cctype>
#include <cstring>
#include <string>

#include "platform/system/files/SystemFiles.h"
#include "platform/win32/ini/ini.h"

namespace {

constexpr int kMaxLine = 200;
constexpr std::size_t kMaxName = 50;

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string Trimmed(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Where one of `chars` (or, with none, the end) or an inline comment starts.
std::size_t FindCharsOrComment(const std::string& text, std::size_t from, const char* chars) {
  bool afterSpace = false;
  std::size_t at = from;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (chars != nullptr && std::strchr(chars, c) != nullptr) break;
    if (afterSpace && c == ';') break;
    afterSpace = IsSpace(c);
  }
  return at;
}

struct Reader {
  ini_handler handler;
  void* user;
  std::string section;
  std::string previousName;
  int firstError = 0;

  void Error(int lineNumber) {
    if (firstError == 0) firstError = lineNumber;
  }

  void Line(std::string raw, int lineNumber) {
    if (lineNumber == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    const bool indented = !raw.empty() && IsSpace(raw[0]);
    const std::string line = Trimmed(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    if (indented && !previousName.empty()) {
      const std::string value = Trimmed(line.substr(0, FindCharsOrComment(line, 0, nullptr)));
      if (!handler(user, section.c_str(), previousName.c_str(), value.c_str())) Error(lineNumber);
      return;
    }
    if (line[0] == '[') return Section(line, lineNumber);
    Pair(line, lineNumber);
  }

  void Section(const std::string& line, int lineNumber) {
    const std::size_t end = FindCharsOrComment(line, 1, "]");
    if (end >= line.size() || line[end] != ']') return Error(lineNumber);
    section = line.substr(1, std::min(end - 1, kMaxName - 1));
    previousName.clear();
  }

  void Pair(const std::string& line, int lineNumber) {
    const std::size_t end = FindCharsOrComment(line, 0, "=:");
    if (end >= line.size() || (line[end] != '=' && line[end] != ':')) return Error(lineNumber);
    const std::string name = Trimmed(line.substr(0, end));
    std::string value = line.substr(end + 1);
    value = Trimmed(value.substr(0, FindCharsOrComment(value, 0, nullptr)));
    previousName = name.substr(0, kMaxName - 1);
    if (!handler(user, section.c_str(), name.c_str(), value.c_str())) Error(lineNumber);
  }
};

}  // namespace

int ini_parse_file(std::FILE* file, ini_handler handler, void* user) {
  Reader reader{handler, user, {}, {}, 0};
  char buffer[kMaxLine];
  int lineNumber = 0;
  while (std::fgets(buffer, kMaxLine, file) != nullptr) reader.Line(buffer, ++lineNumber);
  return reader.firstError;
}

int ini_parse(const char* filename, ini_handler handler, void* user) {
  std::FILE* file = OpenFile(filename, "r");
  if (file == nullptr) return -1;
  const int result = ini_parse_file(file, handler, user);
  std::fclose(file);
  return result;
}
