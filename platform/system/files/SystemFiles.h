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
// Empty when done, else the system's words for what went wrong; held then
// says whether another program's hold on `to` is what stopped it (Windows
// refuses to replace a file that is open without sharing its deletion),
// which may pass in a moment.
std::string RenameOver(const std::string& from, const std::string& to, bool& held);

// Whether the system refuses to replace the file whatever its folder allows
// (Windows' read-only mark; no file is so on POSIX, where the folder alone
// decides). False for a file that is not there.
bool SystemRefusesToReplace(const std::string& path);

// Creates path, which must not be there yet, writes bytes to it and returns
// once they are on the disk. Empty when done, else the system's words for
// what went wrong; created says whether the file now exists all the same.
std::string WriteNewFileThrough(const std::string& path, const std::string& bytes, bool& created);

// Returns once a rename into the folder is on the disk (nothing to wait for
// where the rename itself waits).
void SyncFolder(const std::string& folder);

// This process's number, and whether the process with a number has ended.
unsigned long ThisProcessNumber();
bool ProcessHasEnded(unsigned long number);

// Whether this user may create files in the folder.
bool SystemFolderWritable(const std::string& folder);

// Where programs keep a user's data and configuration: $XDG_DATA_HOME and
// $XDG_CONFIG_HOME (or their defaults below the home folder) on Linux,
// %APPDATA% on Windows.
std::filesystem::path SystemUserDataBase();
std::filesystem::path SystemUserConfigBase();

// The folder that lives as long as the user's login, for what a running
// program keeps: $XDG_RUNTIME_DIR when set and absolute on Linux; empty
// where there is none (Windows has no such folder).
std::filesystem::path SystemUserRuntimeBase();

// The running executable's full path, or false with a system error code.
bool SystemExecutablePath(std::string& path, std::uint32_t& error);

// Between UTF-8 strings and paths, the same on every system.
std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);
