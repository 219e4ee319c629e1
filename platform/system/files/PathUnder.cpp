/*
 * Joins a folder and name parts with one separator each, turning the folder's slashes into the
 * chosen separator first.
 */
#include "platform/system/files/PathUnder.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr char kSystemSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

bool EndsInSeparator(const std::string& path, char separator) {
  return !path.empty() && (path.back() == separator || path.back() == '/');
}

}  // namespace

std::string PathUnder(const std::string& folder, std::initializer_list<std::string_view> parts) {
  return PathUnder(folder, parts, kSystemSeparator);
}

std::string PathUnder(const std::string& folder, std::initializer_list<std::string_view> parts,
                      char separator) {
  std::string path = folder;
  // With a slash as separator this changes nothing.
  std::replace(path.begin(), path.end(), '/', separator);
  for (std::string_view part : parts) {
    // An empty path gets no separator, so {"a","b"} under "" gives "a/b" with a slash separator; a
    // trailing slash or separator also gets none.
    if (!path.empty() && !EndsInSeparator(path, separator)) path += separator;
    path += part;
  }
  return path;
}
