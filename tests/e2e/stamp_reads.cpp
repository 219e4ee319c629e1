// Copies a live recording from standard input to a file and notes, for
// every read, the wall-clock time it returned and how many bytes had come
// by then: "SECONDS BYTES" a line. A sample cannot have been heard later
// than the read that brought it, so the reads that came with the least
// delay tell when each part of the recording was heard; a single reference
// (the moment the recorder was stopped, say) is off by whatever the
// recorder dropped or held back at that moment.
//   parec ... | stamp_reads RECORDING STAMPS
#include <unistd.h>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stamp_reads RECORDING STAMPS < live-recording\n");
    return 2;
  }
  std::FILE* recording = std::fopen(argv[1], "wb");
  std::FILE* stamps = std::fopen(argv[2], "w");
  if (recording == nullptr || stamps == nullptr) {
    std::perror("stamp_reads");
    return 1;
  }
  char buffer[4096];
  long long total = 0;
  for (;;) {
    ssize_t got = read(0, buffer, sizeof buffer);
    if (got <= 0) break;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    total += got;
    std::fwrite(buffer, 1, static_cast<size_t>(got), recording);
    std::fprintf(stamps, "%lld.%09ld %lld\n", static_cast<long long>(now.tv_sec), now.tv_nsec,
                 total);
  }
  return std::fclose(recording) == 0 && std::fclose(stamps) == 0 ? 0 : 1;
}
