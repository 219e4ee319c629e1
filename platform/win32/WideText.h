#pragma once
// UTF-8 to and from the UTF-16 of the Windows API. Plain types only, so that
// files on both sides of <windows.h> can use it.
#include <string>

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
