/*
 * Converts between UTF-8 strings and paths by copying the bytes through std::u8string, so no
 * locale or code page takes part.
 */
#include "platform/system/files/SystemFiles.h"

std::filesystem::path PathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}
