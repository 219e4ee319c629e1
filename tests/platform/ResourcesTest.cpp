/*
 * Checks resource lookup against a table registered at start-up. A resource is found by its type
 * and by its name, which can be text, matched regardless of letter case, or a MAKEINTRESOURCEA
 * number. LoadResource, LockResource and SizeofResource then give its bytes and length. A miss
 * sets a last error that tells a missing name from a missing type.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/system/messages/Messages.h"
#include "platform/system/module/Resources.h"

namespace {

const unsigned char kTitle[] = {'B', 'M', 1, 2, 3};
const unsigned char kWave[] = {'R', 'I', 'F', 'F'};
const TResourceEntry kEntries[] = {
    {"TESTPIC", 0, "TITLE", 0, kTitle, sizeof kTitle},
    {"TESTWAVE", 0, nullptr, 101, kWave, sizeof kWave},
};
// The comma expression runs the registration during static initialisation, before any test, and
// leaves a flag that the test asserts on.
const bool registered = (RegisterResources(kEntries, 2), true);

struct Lookup {
  const char* name;
  const char* type;
  const unsigned char* expected;  // null: not found
  std::uint32_t error;            // GetLastError after a miss
};

TEST(ResourcesTest, FindsResourcesByTextOrNumber) {
  ASSERT_TRUE(registered);
  // The text "101" is expected to miss the entry numbered 101, because a number and its spelling
  // are different names.
  const Lookup cases[] = {
      {"TITLE", "TESTPIC", kTitle, 0},
      {"title", "testpic", kTitle, 0},  // letter case does not matter
      {MAKEINTRESOURCEA(101), "TESTWAVE", kWave, 0},
      {"101", "TESTWAVE", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEA(102), "TESTWAVE", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"TITLE", "TESTWAVE", nullptr, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"TITLE", "NOSUCHTYPE", nullptr, ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Lookup& c : cases) {
    // Clearing the error first means the check after a miss sees only this lookup's code.
    SetLastError(0);
    HRSRC found = FindResourceA(HInstance, c.name, c.type);
    // On a miss the null handle passes through both calls, and the expected result is null bytes.
    const void* bytes = LockResource(LoadResource(HInstance, found));
    EXPECT_EQ(bytes, c.expected) << c.type;
    if (c.expected) {
      // The sizes are those of the registered arrays: 5 bytes for the picture and 4 for the wave.
      EXPECT_EQ(SizeofResource(HInstance, found), c.expected == kTitle ? 5u : 4u);
    } else {
      EXPECT_EQ(GetLastError(), c.error) << c.type;
      EXPECT_EQ(SizeofResource(HInstance, found), 0u);
    }
  }
}

TEST(ResourcesTest, OtherModulesHaveNoResources) {
  // The address of a local int is a module handle other than HInstance.
  int other = 0;
  EXPECT_EQ(FindResourceA(&other, "TITLE", "TESTPIC"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

}  // namespace
