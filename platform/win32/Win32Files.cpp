// Files on Windows: every path goes to the wide ("W") functions, so that a
// user name in Japanese or a folder with spaces works whatever the system's
// code page.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

#include "platform/system/files/SystemFiles.h"
#include "platform/win32/WideText.h"

namespace {

std::string SystemWords(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  DWORD length =
      FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = length != 0 ? std::wstring(text, length) : std::wstring();
  LocalFree(text);
  while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' '))
    words.pop_back();
  if (words.empty()) return "error " + std::to_string(code);
  return Utf8FromWide(words);
}

// %APPDATA% as the session sets it; the shell's own answer when it is unset
// or not absolute (a service, a stripped environment).
std::filesystem::path RoamingAppData() {
  if (const wchar_t* value = _wgetenv(L"APPDATA")) {
    std::filesystem::path set(value);
    if (set.is_absolute()) return set;
  }
  wchar_t* known = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known))) folder = known;
  CoTaskMemFree(known);
  return folder;
}

}  // namespace

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

// A plain rename fails on Windows when the target exists; this one replaces
// it in one step and returns only once the move is on the disk. A program
// that has the target open without sharing its deletion makes it fail with
// a sharing or lock violation, or with access denied, which a read-only
// target also gives: that one is no hold.
std::string RenameOver(const std::string& from, const std::string& to, bool& held) {
  held = false;
  if (MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  const DWORD error = GetLastError();
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      held = true;
      break;
    case ERROR_ACCESS_DENIED:
      held = !SystemRefusesToReplace(to);
      break;
  }
  return SystemWords(error);
}

bool SystemRefusesToReplace(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string WriteNewFileThrough(const std::string& path, const std::string& bytes, bool& created) {
  HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  created = file != INVALID_HANDLE_VALUE;
  if (!created) return SystemWords(GetLastError());
  std::size_t done = 0;
  DWORD error = 0;
  while (done < bytes.size() && error == 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
      error = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    done += written;
  }
  if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == 0) error = GetLastError();
  return error == 0 ? std::string() : SystemWords(error);
}

// MOVEFILE_WRITE_THROUGH already returns once the rename is on the disk.
void SyncFolder(const std::string&) {}

unsigned long ThisProcessNumber() {
  return GetCurrentProcessId();
}

bool ProcessHasEnded(unsigned long number) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(number));
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// Windows decides by access lists, which no attribute shows: the only sure
// answer is to create a file there and remove it again.
bool SystemFolderWritable(const std::string& folder) {
  const std::wstring probe = WideFromUtf8(folder) + L"\\.mofron-write-probe";
  HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_EXISTS;
  CloseHandle(file);
  return true;
}

std::filesystem::path SystemUserDataBase() {
  return RoamingAppData();
}

std::filesystem::path SystemUserConfigBase() {
  return RoamingAppData();
}

std::filesystem::path SystemUserRuntimeBase() {
  return {};
}

bool SystemExecutablePath(std::string& path, std::uint32_t& error) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) {
      error = GetLastError();
      return false;
    }
    if (length < size) {
      buffer.resize(length);
      path = Utf8FromWide(buffer);
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}
