#pragma once
// The INI reader's interface (the same calls as the inih library that the
// Linux build links), for Windows, where that library is not at hand. File
// names are UTF-8.
#include <cstdio>

typedef int (*ini_handler)(void* user, const char* section, const char* name, const char* value);

// Each returns 0 when every line parsed, the number of the first bad line,
// or -1 when the file cannot be opened.
int ini_parse(const char* filename, ini_handler handler, void* user);
int ini_parse_file(std::FILE* file, ini_handler handler, void* user);
