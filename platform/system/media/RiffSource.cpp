/*
 * Serves reads of an open RIFF reader from either the memory image or the disk file. ReadAt clips
 * each request to the source's size, then copies from the image directly or passes the file case
 * to ReadFile. ReadFile answers small reads from an 8192-byte window that FillWindow reloads on a
 * miss, and sends larger ones straight to the file. The window is allocated on first use and lives
 * until the destructor, which also closes the file.
 */
#include "platform/system/media/RiffSource.h"

#include <algorithm>
#include <cstring>

TMmioFile::~TMmioFile() {
  if (file) std::fclose(file);
}

std::size_t TMmioFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
  // An offset at or past the end, which a seek may leave in position, yields 0 bytes rather than
  // an error.
  if (offset >= size || count == 0) return 0;
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset));
  auto* out = static_cast<std::uint8_t*>(buffer);
  if (!file) {
    std::memcpy(out, image + offset, wanted);
    return wanted;
  }
  return ReadFile(offset, out, wanted);
}

// Small reads are served from the window; a read larger than the window
// (a whole data chunk) goes straight to the file.
std::size_t TMmioFile::ReadFile(std::uint64_t offset, std::uint8_t* out, std::size_t count) {
  if (count >= kWindowBytes) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return 0;
    return std::fread(out, 1, count, file);
  }
  std::size_t copied = 0;
  while (copied < count) {
    const std::uint64_t at = offset + copied;
    // A miss reloads the window starting at the wanted byte: a 12-byte read at 8190 with the
    // window over 0..8191 copies 2 bytes, then reloads from 8192 for the other 10. A failed reload
    // stops the loop and returns the short count.
    if (at < windowStart || at >= windowStart + windowFill) {
      if (!FillWindow(at)) break;
    }
    const std::size_t inWindow = static_cast<std::size_t>(windowStart + windowFill - at);
    const std::size_t take = std::min(count - copied, inWindow);
    std::memcpy(out + copied, window.get() + (at - windowStart), take);
    copied += take;
  }
  return copied;
}

bool TMmioFile::FillWindow(std::uint64_t offset) {
  if (!window) window = std::make_unique<std::uint8_t[]>(kWindowBytes);
  windowStart = offset;
  windowFill = 0;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
  windowFill = std::fread(window.get(), 1, kWindowBytes, file);
  return windowFill > 0;
}
