#pragma once
// What the operating system decides about files, in plain types: one
// implementation per system (platform/posix/, platform/win32/). Every path
// here is UTF-8, whatever the system's own encoding.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// std::fopen for a UTF-8 path.
std::FILE* OpenFile(const std::string& path, const char* mode);

// Renames `from` over `to`, replacing a file already there in one step.
// Empty when done, else the system's words for what went wrong.
std::string RenameOver(const std::string& from, const std::string& to);

// Whether this user may create files in the folder.
bool SystemFolderWritable(const std::string& folder);

// Where programs keep a user's data and configuration: $XDG_DATA_HOME and
// $XDG_CONFIG_HOME (or their defaults below the home folder) on Linux,
// %APPDATA% on Windows.
std::filesystem::path SystemUserDataBase();
std::filesystem::path SystemUserConfigBase();

// The running executable's full path, or false with a system error code.
bool SystemExecutablePath(std::string& path, std::uint32_t& error);

// Between UTF-8 strings and paths, the same on every system.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);
