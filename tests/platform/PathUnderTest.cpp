// Paths put together from a folder and the parts of a name below it, with
// either system's separator: what the player reads in an error box and
// what the media player and the wave loader are handed.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/system/files/PathUnder.h"

namespace {

// "Taro" and "Mofron-chan's folder" (with a space), in UTF-8.
#define TARO "\xE5\xA4\xAA\xE9\x83\x8E"
#define MOFRON_FOLDER \
  "\xE3\x83\xA2\xE3\x83\x95\xE3\x83\xAD\xE3\x83\xB3 \xE3\x81\xA1\xE3\x82\x83\xE3\x82\x93"

struct Join {
  char separator;
  const char* folder;
  std::initializer_list<std::string_view> parts;
  const char* expected;
};

const Join kJoins[] = {
    {'/', "/opt/mofron", {"cg", "3.bmp"}, "/opt/mofron/cg/3.bmp"},
    {'/', "/opt/mofron/", {"dat", "my.dat"}, "/opt/mofron/dat/my.dat"},
    {'/', "/", {"MIXER.INI"}, "/MIXER.INI"},
    {'/', "/opt/mofron", {"dat", "voices", "a.wav"}, "/opt/mofron/dat/voices/a.wav"},
    {'/',
     "/home/" TARO "/" MOFRON_FOLDER,
     {"dat", "mofro.mid"},
     "/home/" TARO "/" MOFRON_FOLDER "/dat/mofro.mid"},
    // A backslash is only a character in a name here.
    {'/', "/tmp/a\\b", {"cg", "1a.bmp"}, "/tmp/a\\b/cg/1a.bmp"},
    {'/', "", {"cg", "start.bmp"}, "cg/start.bmp"},

    {'\\', "C:\\Games\\mofron", {"cg", "3.bmp"}, "C:\\Games\\mofron\\cg\\3.bmp"},
    {'\\', "C:\\Games\\mofron\\", {"dat", "my.dat"}, "C:\\Games\\mofron\\dat\\my.dat"},
    {'\\', "C:\\", {"MIXER.INI"}, "C:\\MIXER.INI"},
    {'\\',
     "C:\\Games\\mofron",
     {"dat", "voices", "a.wav"},
     "C:\\Games\\mofron\\dat\\voices\\a.wav"},
    {'\\',
     "C:\\Users\\" TARO "\\" MOFRON_FOLDER,
     {"dat", "mofro.mid"},
     "C:\\Users\\" TARO "\\" MOFRON_FOLDER "\\dat\\mofro.mid"},
    {'\\', "\\\\server\\share\\mofron", {"dat", "1.wav"}, "\\\\server\\share\\mofron\\dat\\1.wav"},
    // A folder written with slashes, as some tools give it, trailing or not.
    {'\\', "Z:/tmp/mofron", {"cg", "3.bmp"}, "Z:\\tmp\\mofron\\cg\\3.bmp"},
    {'\\', "Z:/tmp/mofron/", {"cg", "3a.bmp"}, "Z:\\tmp\\mofron\\cg\\3a.bmp"},
    {'\\', "", {"cg", "start.bmp"}, "cg\\start.bmp"},
};

TEST(PathUnderTest, JoinsWithEitherSystemsSeparator) {
  for (const Join& join : kJoins) {
    EXPECT_EQ(PathUnder(join.folder, join.parts, join.separator), join.expected)
        << "'" << join.separator << "' after " << join.folder;
  }
}

TEST(PathUnderTest, UsesThisSystemsSeparator) {
#ifdef _WIN32
  const char* expected = "C:\\Games\\mofron\\dat\\mofro.mid";
#else
  const char* expected = "C:\\Games\\mofron/dat/mofro.mid";
#endif
  EXPECT_EQ(PathUnder("C:\\Games\\mofron", {"dat", "mofro.mid"}), expected);
}

}  // namespace
