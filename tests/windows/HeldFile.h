#pragma once
// Holds a file open the way another program might: read access shared,
// deletion and renaming not. Kept apart from <windows.h>, whose names clash
// with the platform's stand-in headers.
#include <filesystem>

class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool IsHeld() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};
