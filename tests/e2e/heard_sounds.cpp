// Finds the game's sounds in a recording of what a sound server played:
// 16-bit signed at 44100 Hz, as parec records a sink's monitor, mono or,
// with --stereo first, two channels interleaved (a stereo sink recorded in
// mono has its channels summed, which clips where both are loud). Sounds
// are given as the mixer holds them (8-bit unsigned mono at 11025 Hz, from
// convert_wave); the recording is brought down to that rate by averaging
// every four frames (and the channels). Times are milliseconds from the
// recording's start.
//   heard_sounds [--stereo] MODE ...
//   heard_sounds find REC SOUND [MIN-SCORE]   each place SOUND begins: "ms score"
//   heard_sounds intact REC SOUND AT-MS       SOUND plays on from AT-MS without a
//                                             drop-out: no 5-ms window where it
//                                             is loud is less than half as loud
//                                             in the recording
//   heard_sounds onsets REC [LEVEL]           each start of sound after 100 ms
//                                             of quiet: "ms"
//   heard_sounds loud REC FROM-MS TO-MS       percentage of 20-ms windows that
//                                             are above the noise floor
//   heard_sounds level REC SOUND AT-MS FLOOR  how loud and how long SOUND is
//                                             heard from AT-MS, over the
//                                             sound's length: "rms end-ms",
//                                             the RMS (full scale 1) and the
//                                             end of the last 5-ms window
//                                             whose RMS reaches FLOOR
//   heard_sounds fullscale REC                each run of 5 ms or more of one
//                                             channel at full scale (|sample|
//                                             >= 32000), the sound of a click:
//                                             "ms length-ms channel"; fails
//                                             when there is one
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr double kRecordRate = 44100;
constexpr double kRate = 11025;  // the rate everything is compared at
constexpr std::size_t kTemplateSamples = 2048;
constexpr std::size_t kWindowSamples = 55;  // 5 ms
constexpr int kFullScale = 32000;
constexpr std::size_t kFullScaleRun = 221;  // 5 ms at the recording's rate

using Signal = std::vector<float>;

std::vector<char> ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "heard_sounds: cannot read %s\n", path);
    std::exit(2);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::int16_t> ReadSamples(const char* path) {
  std::vector<char> bytes = ReadAll(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Every four frames become one sample, the mean of their samples, so two
// loud channels add up without clipping.
Signal ReadRecording(const std::vector<std::int16_t>& samples, std::size_t channels) {
  const std::size_t group = 4 * channels;
  Signal out(samples.size() / group);
  for (std::size_t i = 0; i < out.size(); ++i) {
    float sum = 0;
    for (std::size_t k = 0; k < group; ++k) sum += samples[group * i + k];
    out[i] = sum / (static_cast<float>(group) * 32768.0f);
  }
  return out;
}

Signal ReadSound(const char* path) {
  std::vector<char> bytes = ReadAll(path);
  Signal out;
  for (char byte : bytes) out.push_back((static_cast<unsigned char>(byte) - 128) / 128.0f);
  if (out.size() < 16) {
    std::fprintf(stderr, "heard_sounds: %s is too short\n", path);
    std::exit(2);
  }
  return out;
}

double Energy(const float* x, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += double(x[i]) * x[i];
  return sum;
}

// Normalised cross-correlation of `part` with the recording at `at`: 1 for
// the same shape at any loudness, near 0 for anything unrelated.
double Score(const Signal& rec, std::size_t at, const float* part, std::size_t n,
             double partEnergy) {
  if (at + n > rec.size()) return 0;
  double dot = 0;
  for (std::size_t i = 0; i < n; ++i) dot += double(rec[at + i]) * part[i];
  double energy = Energy(&rec[at], n) * partEnergy;
  return energy > 0 ? dot / std::sqrt(energy) : 0;
}

double Ms(std::size_t sample) {
  return sample * 1000.0 / kRate;
}

int Find(const Signal& rec, const Signal& sound, double minScore) {
  std::size_t n = std::min(sound.size(), kTemplateSamples);
  double partEnergy = Energy(sound.data(), n);
  std::size_t at = 0;
  while (at + n <= rec.size()) {
    if (Score(rec, at, sound.data(), n, partEnergy) < minScore) {
      ++at;
      continue;
    }
    // The best match lies within one template length of the first good one.
    std::size_t best = at;
    double bestScore = 0;
    for (std::size_t t = at; t < at + n && t + n <= rec.size(); ++t) {
      double score = Score(rec, t, sound.data(), n, partEnergy);
      if (score > bestScore) bestScore = score, best = t;
    }
    std::printf("%.1f %.3f\n", Ms(best), bestScore);
    // One channel plays one sound at a time: the next can only follow this one.
    at = best + sound.size();
  }
  return 0;
}

double Rms(const float* x, std::size_t n) {
  return std::sqrt(Energy(x, n) / n);
}

// A drop-out is a hole in the sound: wherever the sound is loud, the
// recording placed over it must be loud too, window by window. The sound's
// loudness in the recording is taken from the whole sound (least squares),
// so a server that plays it softer or louder passes; a hole fails, whatever
// the pitch. Meant for recordings without other sound beside it.
int Intact(const Signal& rec, const Signal& sound, double atMs) {
  auto start = static_cast<std::size_t>(std::lround(atMs * kRate / 1000));
  if (start + sound.size() > rec.size()) {
    std::fprintf(stderr, "heard_sounds: the recording ends before the sound\n");
    return 1;
  }
  const float* heard = &rec[start];
  double dot = 0;
  for (std::size_t i = 0; i < sound.size(); ++i) dot += double(heard[i]) * sound[i];
  double gain = dot / Energy(sound.data(), sound.size());
  double loudest = 0;
  for (std::size_t at = 0; at + kWindowSamples <= sound.size(); at += kWindowSamples)
    loudest = std::max(loudest, Rms(&sound[at], kWindowSamples));
  std::size_t windows = 0, holes = 0;
  double worst = 1e9, worstAt = 0;
  for (std::size_t at = 0; at + kWindowSamples <= sound.size(); at += kWindowSamples) {
    double expected = Rms(&sound[at], kWindowSamples);
    if (expected < 0.1 * loudest) continue;  // quiet here: a hole would not show
    double ratio = Rms(&heard[at], kWindowSamples) / (gain * expected);
    ++windows;
    if (ratio < 0.5) ++holes;
    if (ratio < worst) worst = ratio, worstAt = Ms(at);
  }
  if (windows == 0 || gain < 0.1) {
    std::fprintf(stderr, "heard_sounds: the sound is not at %.1f ms (gain %.3f)\n", atMs, gain);
    return 1;
  }
  std::printf(
      "gain %.2f, %zu loud windows of 5 ms, %zu holes, the quietest %.2f of the sound at "
      "+%.0f ms\n",
      gain, windows, holes, worst, worstAt);
  return holes == 0 ? 0 : 1;
}

// A sound played softer keeps its shape: the same RMS times the volume,
// and the same tail down to a floor times the volume.
int Level(const Signal& rec, const Signal& sound, double atMs, double floor) {
  auto start = static_cast<std::size_t>(std::lround(atMs * kRate / 1000));
  if (start + sound.size() > rec.size()) {
    std::fprintf(stderr, "heard_sounds: the recording ends before the sound\n");
    return 1;
  }
  const float* heard = &rec[start];
  double endMs = 0;
  for (std::size_t at = 0; at + kWindowSamples <= sound.size(); at += kWindowSamples)
    if (Rms(&heard[at], kWindowSamples) >= floor) endMs = Ms(at + kWindowSamples);
  std::printf("%.6f %.0f\n", Rms(heard, sound.size()), endMs);
  return 0;
}

int Onsets(const Signal& rec, double level) {
  const auto quiet = static_cast<std::size_t>(kRate / 10);
  std::size_t silentFor = quiet;
  for (std::size_t i = 0; i < rec.size(); ++i) {
    if (std::fabs(rec[i]) < level) {
      ++silentFor;
      continue;
    }
    if (silentFor >= quiet) std::printf("%.1f\n", Ms(i));
    silentFor = 0;
  }
  return 0;
}

int Loud(const Signal& rec, double fromMs, double toMs) {
  const auto window = static_cast<std::size_t>(kRate / 50);
  std::size_t loud = 0, windows = 0;
  for (auto at = static_cast<std::size_t>(fromMs * kRate / 1000);
       at + window <= rec.size() && Ms(at + window) <= toMs; at += window) {
    ++windows;
    if (std::sqrt(Energy(&rec[at], window) / window) > 0.003) ++loud;
  }
  if (windows == 0) {
    std::fprintf(stderr, "heard_sounds: the recording does not cover %.0f..%.0f ms\n", fromMs,
                 toMs);
    return 1;
  }
  std::printf("%.0f\n", 100.0 * loud / windows);
  return 0;
}

int FullScale(const std::vector<std::int16_t>& samples, std::size_t channels) {
  const std::size_t frames = samples.size() / channels;
  if (frames == 0) {
    std::fprintf(stderr, "heard_sounds: the recording is empty\n");
    return 2;
  }
  std::size_t runs = 0;
  for (std::size_t c = 0; c < channels; ++c) {
    std::size_t from = 0, length = 0;
    for (std::size_t i = 0; i <= frames; ++i) {
      if (i < frames && std::abs(int{samples[i * channels + c]}) >= kFullScale) {
        if (length++ == 0) from = i;
        continue;
      }
      if (length >= kFullScaleRun) {
        std::printf("%.1f %.1f %zu\n", from * 1000.0 / kRecordRate, length * 1000.0 / kRecordRate,
                    c);
        ++runs;
      }
      length = 0;
    }
  }
  return runs == 0 ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: heard_sounds [--stereo] find REC SOUND [MIN-SCORE] |\n"
               "       intact REC SOUND AT-MS | onsets REC [LEVEL] | loud REC FROM-MS TO-MS |\n"
               "       level REC SOUND AT-MS FLOOR | fullscale REC\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t channels = 1;
  if (argc > 1 && std::strcmp(argv[1], "--stereo") == 0) channels = 2, --argc, ++argv;
  if (argc < 3) return Usage();
  std::string mode = argv[1];
  std::vector<std::int16_t> samples = ReadSamples(argv[2]);
  std::fprintf(stderr, "heard_sounds: %s holds %.3f s\n", argv[2],
               samples.size() / channels / kRecordRate);
  if (mode == "fullscale" && argc == 3) return FullScale(samples, channels);
  Signal rec = ReadRecording(samples, channels);
  if (mode == "find" && (argc == 4 || argc == 5))
    return Find(rec, ReadSound(argv[3]), argc == 5 ? std::atof(argv[4]) : 0.5);
  if (mode == "intact" && argc == 5) return Intact(rec, ReadSound(argv[3]), std::atof(argv[4]));
  if (mode == "level" && argc == 6)
    return Level(rec, ReadSound(argv[3]), std::atof(argv[4]), std::atof(argv[5]));
  if (mode == "onsets" && (argc == 3 || argc == 4))
    return Onsets(rec, argc == 4 ? std::atof(argv[3]) : 0.01);
  if (mode == "loud" && argc == 5) return Loud(rec, std::atof(argv[3]), std::atof(argv[4]));
  return Usage();
}
