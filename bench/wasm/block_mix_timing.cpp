// The mixer's block mix (one 4096-byte block from 8 overlapping plays at
// 44100 Hz), timed over many blocks and printed as nanoseconds per block,
// with a plain copy of the block as this machine's yardstick in the same
// run. Built natively, for WebAssembly, and for WebAssembly with ASYNCIFY
// as the page has it; bench/wasm/compare.sh runs all three and prints the
// ratios.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "mixer/Mixer.h"
#include "platform/TestSeams.h"
#include "platform/virtual/Virtual.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace {

constexpr int kBlock = 4096;
constexpr int kPlays = 8;
constexpr int kRounds = 20000;

template <class Step>
double NanosecondsPerRound(Step step) {
  step();  // warmed up
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) step();
  const auto spent = std::chrono::steady_clock::now() - start;
  return std::chrono::duration<double, std::nano>(spent).count() / kRounds;
}

}  // namespace

int Measure() {
#ifdef MOFRON_BENCH_ASYNCIFY
  // With ASYNCIFY, a program that waits as the page does: every function
  // that may reach a wait (through an indirect call, say) is instrumented.
  emscripten_sleep(0);
#endif
  std::vector<std::vector<std::uint8_t>> sources(kPlays, std::vector<std::uint8_t>(kBlock));
  for (int k = 0; k < kPlays; ++k)
    for (int i = 0; i < kBlock; ++i) sources[k][i] = static_cast<std::uint8_t>(i * (k + 3) + k);

  ResetMixerUnitForTests();
  UseVirtualBackend();
  ResetWindowsForTests();
  MixConfig config{10, MixConfigRate, 1, 44};
  MixSession* session = MixerInitConfigured(&config);
  MixerActivate(session, true);
  MixerReserveChannels(session, 0, MixChannelAll);
  for (int k = 0; k < kPlays; ++k) {
    MixQueueEntry* play = TakeQueueEntry();
    *play = MixQueueEntry{};
    play->Length = kBlock;
    play->Start = 0;
    play->End = MixNever;
    play->Data = sources[k].data();
    session->ChannelQueue[k] = play;
  }
  MixBlock* block = TakeFreeBlock();
  volatile std::uint8_t sink = 0;
  const double mix = NanosecondsPerRound([&] {
    session->MixPosition = 0;
    MixNextBlock(block, false);
    sink = sink + block->Samples[kBlock / 2];
  });
  std::vector<std::uint8_t> copy(kBlock);
  const double memcpyNs = NanosecondsPerRound([&] {
    std::memcpy(copy.data(), sources[sink & 7].data(), kBlock);
    sink = sink + copy[kBlock / 3];
  });
  std::printf("block mix %.0f ns, copy %.0f ns\n", mix, memcpyNs);
  ResetMixerUnitForTests();
  return 0;
}

// The mixer reports a refused set-up by throwing: say what it was.
int main() {
  try {
    return Measure();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "block_mix_timing: %s\n", error.what());
    return 1;
  }
}
