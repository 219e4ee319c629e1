/*
 * Implements the shared mixer test fixture. SetUp resets the mixer unit, switches to the virtual
 * backend and windows, sets the virtual time to zero and points profile reads at a fresh folder;
 * TearDown undoes the unit and folder state. Helpers let tests write MIXER.INI and build an active
 * session with every channel reserved. Others push hand-made queue entries straight onto a
 * channel, advance the virtual device and dispatch its messages, and read back the blocks the
 * mixer has in the device.
 */
#include "MixerFixture.h"

#include <fstream>

#include "platform/TestSeams.h"
#include "platform/system/messages/MessageLoop.h"
#include "platform/system/messages/Messages.h"
#include "platform/system/module/Profile.h"
#include "platform/virtual/Virtual.h"
#include "platform/virtual/VirtualEvents.h"
#include "platform/virtual/VirtualWaveOut.h"
#include "tests/common/TestFolder.h"

void MixerTest::SetUp() {
  ResetMixerUnitForTests();
  UseVirtualBackend();
  ResetWindowsForTests();
  VirtualSetTime(0);
  // Profile reads go to a folder made fresh for each test, so a test's WriteIni is the only
  // configuration it sees.
  folder_ = FreshTestFolder("mixer");
  SetProfileFolder(folder_.string());
}

void MixerTest::TearDown() {
  ResetMixerUnitForTests();
  SetProfileFolder("");
  std::filesystem::remove_all(folder_);
}

void MixerTest::WriteIni(const std::string& text) {
  // Replaces the whole file on each call; the temporary stream is flushed and closed at the end of
  // the statement.
  std::ofstream(folder_ / "MIXER.INI") << text;
}

MixSession* MixerTest::ActiveSessionWithChannels() {
  MixSession* session = MixerInit();
  MixerActivate(session, true);
  MixerReserveChannels(session, 0, MixChannelAll);
  return session;
}

// Bypasses MixerPlay: the entry is filled by hand and appended to the channel's list, so no start
// position is computed and no remix happens. The samples are kept in waves_ so that Data outlives
// the call. A current session and an open channel are needed.
MixQueueEntry* MixerTest::Queue(int channel, const std::vector<std::uint8_t>& data,
                                std::int32_t start, std::int32_t end, std::uint16_t loops,
                                HWND notify, MixWave* wave) {
  MixSession& session = *MixerUnit.CurrentSession;
  waves_.push_back(data);
  MixQueueEntry* entry = TakeQueueEntry();
  entry->Request = {};
  entry->Request.Session = &session;
  entry->Request.Channel = channel;
  entry->Request.Wave = wave;
  entry->Request.NotifyWindow = notify;
  entry->Request.Loops = loops;
  entry->Wave = wave;
  entry->Length = static_cast<std::int32_t>(data.size());
  entry->Data = waves_.back().data();
  entry->Start = start;
  entry->End = end;
  // Walking to the last link keeps entries queued on one channel in call order.
  MixQueueEntry** link = &session.ChannelQueue[channel];
  while (*link != nullptr) link = &(*link)->Link;
  *link = entry;
  return entry;
}

void MixerTest::PlayAndDispatch(std::size_t bytes) {
  VirtualWaveOutPlay(bytes);
  // The mixer responds to the played blocks only when the posted messages are dispatched, so both
  // steps are needed for refilling and retiring.
  ProcessMessages();
}

std::vector<std::uint8_t> MixerTest::QueuedBlockBytes() const {
  std::vector<std::uint8_t> bytes;
  // Each block holds BlockLength bytes, so the result is the device's queued blocks in order,
  // joined end to end.
  std::size_t length = static_cast<std::size_t>(MixerUnit.CurrentSession->BlockLength);
  for (MixBlock* b = MixerUnit.InDeviceHead; b != nullptr; b = b->NextInDevice) {
    bytes.insert(bytes.end(), b->Samples, b->Samples + length);
  }
  return bytes;
}

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t value) {
  return std::vector<std::uint8_t>(count, value);
}

std::vector<std::uint8_t> Ramp(std::size_t count, std::uint8_t first) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}
