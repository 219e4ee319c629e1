// Prints every offset at which a sound's bytes occur in a recorded output,
// one per line. A play's last byte is never mixed, so it is left out of the
// search. A recording that is missing or empty is an error (status 2), not
// a recording in which nothing was heard.
//   sound_positions OUTPUT SOUND
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

// The whole file; false when it cannot be read.
static bool ReadAll(const char* path, std::vector<char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

static int Refuse(const char* path, const char* why) {
  std::fprintf(stderr, "sound_positions: %s %s\n", path, why);
  return 2;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sound_positions OUTPUT SOUND\n");
    return 2;
  }
  std::vector<char> output, sound;
  if (!ReadAll(argv[1], output)) return Refuse(argv[1], "cannot be read");
  if (output.empty()) return Refuse(argv[1], "is empty: nothing was recorded");
  if (!ReadAll(argv[2], sound)) return Refuse(argv[2], "cannot be read");
  if (sound.size() < 2) return Refuse(argv[2], "is too short");
  sound.pop_back();
  auto at = output.begin();
  while ((at = std::search(at, output.end(), sound.begin(), sound.end())) != output.end()) {
    std::printf("%ld\n", static_cast<long>(at - output.begin()));
    ++at;
  }
  return 0;
}
