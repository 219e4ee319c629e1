#pragma once
// Names a file below a folder as the system writes paths: the folder as it
// is, then each part of the name below it after the system's own separator
// (a backslash on Windows, a slash elsewhere). Every path the program puts
// together from its folders is made here, so that what it shows the player
// (an error box) or hands on (the media player, the wave loader, the score
// file) reads as the system's own tools write it.
#include <initializer_list>
#include <string>
#include <string_view>

// PathUnder("C:\\Games\\mofron", {"cg", "3.bmp"}) is
// "C:\\Games\\mofron\\cg\\3.bmp" on Windows; "/opt/mofron/cg/3.bmp" from
// "/opt/mofron" elsewhere. A folder that already ends in a separator gets
// no second one; an empty folder leaves the name relative.
std::string PathUnder(const std::string& folder, std::initializer_list<std::string_view> parts);

// The same with the separator given, so that either system's rule can be
// tried anywhere. A slash separates on every system: one at the folder's
// end counts as its separator, and with a backslash as the separator the
// folder's own slashes become backslashes too.
std::string PathUnder(const std::string& folder, std::initializer_list<std::string_view> parts,
                      char separator);
