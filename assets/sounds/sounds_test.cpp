// Tests of the note-list reader and MIDI writer, and of the finished sound
// and music files that the build put into dat/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "notelist.h"
#include "smf.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each case is a MIDI variable-length quantity: seven bits a byte, most significant group first,
// with the top bit set on every byte but the last. For example, 0x2000 is 64 × 128 + 0, so it
// becomes 0x40|0x80 = 0xC0 and then 0x00; 0x0FFFFFFF is the largest value that fits in four bytes.
TEST(MidiWriter, VariableLengthQuantities) {
  const struct {
    uint32_t value;
    Bytes bytes;
  } cases[] = {
      {0, {0x00}},
      {0x40, {0x40}},
      {0x7F, {0x7F}},
      {0x80, {0x81, 0x00}},
      {0x2000, {0xC0, 0x00}},
      {0x3FFF, {0xFF, 0x7F}},
      {0x4000, {0x81, 0x80, 0x00}},
      {0x100000, {0xC0, 0x80, 0x00}},
      {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const auto& c : cases) {
    Bytes out;
    smf::AppendVarLen(out, c.value);
    EXPECT_EQ(out, c.bytes) << "value " << c.value;
  }
}

TEST(MidiWriter, WritesATinySongByteForByte) {
  const auto song = notelist::ParseNoteList(
      "title t\n"
      "tempo 120\n"
      "time 2/4\n"
      "track lead channel 2 program 1 volume 100 pan 64 velocity 100 gate 50\n"
      "C4:4 r:4 |\n",
      "tiny.notes");
  // Worked numbers: the chunk lengths 25 and 33 count the event bytes that follow each header.
  // 0x07A120 is 500000, which is 60,000,000 / 120. The lead's note ends after 0x81 0x70 = 240
  // ticks, half of 480 for gate 50. Its end comes 0x85 0x50 = 720 ticks later, and the first track
  // ends at 0x87 0x40 = 960. Channel 2 shows as the low nibble 1 in 0xC1, 0xB1 and 0x91.
  const Bytes expected = {
      // Header: format 1, two tracks, 480 ticks a quarter note.
      'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xE0,
      // The first track: name, time signature 2/4, 500000 us a quarter, and
      // its end at the end of the song (960 ticks).
      'M', 'T', 'r', 'k', 0, 0, 0, 25,                 //
      0x00, 0xFF, 0x03, 0x01, 't',                     //
      0x00, 0xFF, 0x58, 0x04, 0x02, 0x02, 0x18, 0x08,  //
      0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        //
      0x87, 0x40, 0xFF, 0x2F, 0x00,                    //
      // The lead on channel 2: name, program 1 (byte 0), volume, pan, then
      // middle C held for half its quarter, then a quarter's rest.
      'M', 'T', 'r', 'k', 0, 0, 0, 33,             //
      0x00, 0xFF, 0x03, 0x04, 'l', 'e', 'a', 'd',  //
      0x00, 0xC1, 0x00,                            //
      0x00, 0xB1, 0x07, 100,                       //
      0x00, 0xB1, 0x0A, 64,                        //
      0x00, 0x91, 60, 100,                         //
      0x81, 0x70, 0x81, 60, 64,                    //
      0x85, 0x50, 0xFF, 0x2F, 0x00,                //
  };
  EXPECT_EQ(smf::WriteSong(song), expected);
  // 960 ticks at 480 a quarter are two quarters, each 0.5 s at tempo 120.
  EXPECT_DOUBLE_EQ(song.Seconds(), 1.0);
}

// Traced at 480 ticks a quarter, with 1920-tick bars. A dotted quarter is 720. The pattern's Bb4
// keeps the previous :16 (120). The triplet eighth is 160, and C8 keeps it. D-1 is key 2 and C8 is
// key 108, each raised by transpose 12. v30 holds for every later note, including those in the
// repeat. A4:2+8 is 960 + 240 = 1200, and with r:4. it fills one bar, played at 1920 and 3840. The
// final r:1 bar ends the track at 7680.
TEST(NoteList, ReadsNotesChordsLengthsRepeatsAndPatterns) {
  const auto song = notelist::ParseNoteList(
      "tempo 100 # a comment\n"
      "pattern two F#4:16 Bb4\n"
      "track a channel 1 velocity 80 gate 100 transpose 12\n"
      "C4,E4:4. $two D-1:8t C8 v30 B3 r:4 |\n"
      "repeat 2\n"
      "A4:2+8 r:4.\n"
      "end\n"
      "| r:1 |\n"
      "track beat channel 10\n"
      "kick:1 | r:1 | r:1 | hat,snare:2 r |\n",
      "t.notes");
  ASSERT_EQ(song.tracks.size(), 2u);
  const auto& a = song.tracks[0];
  struct N {
    uint32_t start, length;
    int key, velocity;
  };
  const N expected[] = {
      {0, 720, 60 + 12, 80},    {0, 720, 64 + 12, 80},     {720, 120, 66 + 12, 80},
      {840, 120, 70 + 12, 80},  {960, 160, 2 + 12, 80},    {1120, 160, 108 + 12, 80},
      {1280, 160, 59 + 12, 30}, {1920, 1200, 69 + 12, 30}, {3840, 1200, 69 + 12, 30},
  };
  ASSERT_EQ(a.notes.size(), std::size(expected));
  for (size_t i = 0; i < a.notes.size(); ++i) {
    EXPECT_EQ(a.notes[i].start, expected[i].start) << i;
    EXPECT_EQ(a.notes[i].length, expected[i].length) << i;
    EXPECT_EQ(a.notes[i].key, expected[i].key) << i;
    EXPECT_EQ(a.notes[i].velocity, expected[i].velocity) << i;
  }
  // Four bars: one of notes, two from the repeat and one of rest.
  EXPECT_EQ(a.end, 4u * 1920);
  const auto& beat = song.tracks[1];
  // Channel 10 in the text is stored zero-based as 9.
  EXPECT_EQ(beat.channel, 9);
  ASSERT_EQ(beat.notes.size(), 3u);
  EXPECT_EQ(beat.notes[0].key, 36);
  EXPECT_EQ(beat.notes[1].start, 3u * 1920);
  EXPECT_EQ(beat.notes[1].key, 38);  // notes of a chord in key order
  EXPECT_EQ(beat.notes[2].key, 42);
  // Four bars of four beats at 100 beats a minute gives 9.6 s.
  EXPECT_DOUBLE_EQ(song.Seconds(), 4 * 4 * 60.0 / 100);
}

TEST(NoteList, RefusesMistakesNamingFileAndLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"C4:4\n", "f.notes:1: 'C4:4' is not a heading command, and music needs a track first"},
      {"tempo 100\n", "f.notes:1: the note list has no tracks"},
      {"tempo 10\n", "f.notes:1: tempo must be a whole number from 20 to 400, not '10'"},
      {"time 3/5\n", "f.notes:1: time signature '3/5' is not like 3/4 or 6/8"},
      {"track a\n", "f.notes:1: track 'a' needs a channel"},
      {"track a channel 17\n", "f.notes:1: channel must be a whole number from 1 to 16, not '17'"},
      {"track a channel 1 program 0\n", "program must be a whole number from 1 to 128"},
      {"track a channel 1 colour 3\n", "f.notes:1: unknown track setting 'colour'"},
      {"track a channel 1 volume\n", "f.notes:1: track setting 'volume' needs a value"},
      {"track a channel 1\nC4:4\ntempo 90\n", "f.notes:3: 'tempo' belongs before the first track"},
      {"track a channel 1\n\nC4:4 H4\n", "f.notes:3: 'H4' in 'H4' is neither a note nor a drum"},
      {"track a channel 1\nC10:4\n", "f.notes:2: note 'C10' needs an octave from -1 to 9"},
      {"track a channel 1\nG#9:4\n", "f.notes:2: note 'G#9' is outside MIDI's range"},
      {"track a channel 1\nC4:3\n", "f.notes:2: length in 'C4:3' is not one of 1 2 4 8 16 32"},
      {"track a channel 1\nC4:4+\n", "f.notes:2: length in 'C4:4+'"},
      {"track a channel 1\nC4,E4,C4:4\n", "f.notes:2: the same note twice in 'C4,E4,C4:4'"},
      {"track a channel 1\nv200 C4:4\n", "f.notes:2: velocity 'v200' must be v1 to v127"},
      {"track a channel 1\nkick:4\n",
       "f.notes:2: drum 'kick' on track 'a', which is not on channel 10"},
      {"track a channel 1\nC4:4 |\n", "f.notes:2: bar line 1 beats into bar 1 of track 'a'"},
      {"track a channel 1\nrepeat 2\nC4:1\n", "f.notes:2: repeat without end"},
      {"track a channel 1\nC4:1\nend\n", "f.notes:3: end without repeat"},
      {"track a channel 1\n$riff\n", "f.notes:2: no pattern named 'riff'"},
      {"pattern x C4:1\npattern x D4:1\n", "f.notes:2: pattern 'x' is defined twice"},
      {"pattern x\n", "f.notes:1: pattern needs a name and music words"},
      {"track a channel 1\nr:1\n", "f.notes:1: track 'a' has no notes"},
      {"track a channel 1\nC4:1\ntrack a channel 2\n", "f.notes:3: there is already a track named"},
      {"track a channel 1\nC4:1\ntrack b channel 1\n",
       "f.notes:3: channel 1 is already used by track 'a'"},
      {"track a channel 1\nrepeat 64\nrepeat 64\nrepeat 64\nrepeat 64\nC4:16\nend\nend\nend\nend\n",
       "f.notes:10: the track grows beyond 1000000 words"},
      {"track a channel 1\nrepeat 64\nrepeat 64\nC4:1+1+1+1+1+1+1+1\nend\nend\n",
       "f.notes:4: track 'a' is longer than a MIDI file can time"},
      {"track a channel 1\nC4:1\ntrack b channel 2\nC4:2\n",
       "f.notes:3: track 'b' lasts 0.5 bars, but track 'a' 1"},
  };
  for (const auto& c : cases) {
    try {
      notelist::ParseNoteList(c.text, "f.notes");
      // Reaching this line means no NoteListError was thrown for invalid text.
      ADD_FAILURE() << "accepted:\n" << c.text;
    } catch (const notelist::NoteListError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << "for:\n"
          << c.text << "got: " << e.what();
    }
  }
}

// --- The finished files in dat/ ---

Bytes ReadFile(const std::string& path) {
  // A file that cannot be opened yields an empty vector, which the later size checks and Measure
  // treat as missing.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Reads n bytes little-endian, so the bytes 0x44 0xAC give 0xAC44 = 44100. b.at throws
// std::out_of_range on a short buffer.
uint32_t Le(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

// Reads big-endian, as MIDI stores numbers: the bytes 0x01 0xE0 give 480.
uint32_t Be(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b.at(at + i);
  return v;
}

std::string Tag(const Bytes& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

// Where the "data" chunk's header starts, or past the end if there is none.
size_t DataChunkAt(const Bytes& b) {
  size_t at = 12;
  while (at + 8 <= b.size() && Tag(b, at) != "data") at += 8 + ((Le(b, at + 4, 4) + 1) & ~1u);
  return at;
}

// One sample in -1..1, from unsigned 8-bit or signed 16-bit PCM.
double Sample(const Bytes& b, size_t at, int bits) {
  // An unsigned 8-bit byte of 0 gives -1 and 128 gives 0. A 16-bit word is reinterpreted as
  // int16_t, so 0x8000 gives -1.
  return bits == 8 ? (int(b[at]) - 128) / 128.0 : int16_t(Le(b, at, 2)) / 32768.0;
}

double Decibels(double level) {
  // The floor of 1e-9 maps silence to -180 dB, the same value Loudness starts with.
  return 20 * std::log10(std::max(level, 1e-9));
}

// How loud a sound is as the default mono session hears it: the channels
// averaged, the peak, and the RMS over its loudest 100 ms (a window that
// slides over the samples, and over silence after a shorter sound), all in
// dBFS. The same measure as loudness.sh beside the recipes.
struct Loudness {
  // These defaults are what Measure returns for an unreadable file; seconds stays 0 so the caller
  // can tell.
  double peak_db = -180, body_db = -180, seconds = 0;
};

Loudness Measure(const Bytes& b) {
  Loudness l;
  // The fixed offsets below assume the "fmt " chunk sits right after the RIFF header, as the
  // format test requires.
  if (b.size() < 36 || Tag(b, 12) != "fmt ") return l;
  const int channels = int(Le(b, 22, 2)), rate = int(Le(b, 24, 4)), bits = int(Le(b, 34, 2));
  const size_t at = DataChunkAt(b);
  if (channels < 1 || rate < 10 || (bits != 8 && bits != 16) || at + 8 > b.size()) return l;
  // A frame holds one sample per channel; 16-bit stereo is 4 bytes.
  const size_t frame = size_t(channels * bits / 8);
  // The data size is clamped to the bytes actually present.
  const size_t end = std::min<size_t>(b.size(), at + 8 + Le(b, at + 4, 4));
  std::vector<double> squares;
  double peak = 0;
  for (size_t i = at + 8; i + frame <= end; i += frame) {
    double sum = 0;
    for (int c = 0; c < channels; ++c) sum += Sample(b, i + size_t(c * bits / 8), bits);
    const double v = sum / channels;
    peak = std::max(peak, std::fabs(v));
    squares.push_back(v * v);
  }
  // One tenth of a second in frames: 4410 at 44100 Hz and 1102 at 11025 Hz.
  const size_t window = size_t(rate / 10);
  double in_window = 0, loudest = 0;
  // Keeps a running sum of the last `window` squares by adding the new one and dropping the one
  // that fell out. A sound shorter than the window never drops any, so its whole energy is later
  // divided by the full window, as if silence followed.
  for (size_t i = 0; i < squares.size(); ++i) {
    in_window += squares[i];
    if (i >= window) in_window -= squares[i - window];
    loudest = std::max(loudest, in_window);
  }
  l.peak_db = Decibels(peak);
  // RMS over the loudest window, always divided by the full window length.
  l.body_db = Decibels(std::sqrt(loudest / double(window)));
  l.seconds = double(squares.size()) / rate;
  return l;
}

// Expected layout per file: channel count, sample rate, bits and a range of durations in seconds.
TEST(GeneratedSounds, ArePlainPcmWavesOfTheirLengthAndLoudness) {
  const struct {
    const char* name;
    int channels, rate, bits;
    double min_seconds, max_seconds;
  } cases[] = {
      {"1.wav", 1, 11025, 8, 0.02, 0.08},     {"start.wav", 2, 44100, 16, 0.8, 1.3},
      {"time.wav", 1, 22050, 16, 0.05, 0.15}, {"good.wav", 2, 44100, 16, 0.5, 0.8},
      {"gya1.wav", 1, 11025, 8, 0.3, 0.5},    {"lv.wav", 2, 44100, 16, 1.0, 1.5},
      {"katan.wav", 1, 22050, 16, 0.4, 0.6},  {"yatta.wav", 1, 22050, 16, 0.35, 0.9},
  };
  std::set<int> formats;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes b = ReadFile(std::string(SOUNDS_DAT) + "/" + c.name);
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    // The RIFF size excludes the 8 bytes of the RIFF tag and the size itself.
    EXPECT_EQ(Le(b, 4, 4) + 8, b.size());
    EXPECT_EQ(Tag(b, 8), "WAVE");
    // The "fmt " chunk comes first and is the plain 16-byte PCM one.
    ASSERT_EQ(Tag(b, 12), "fmt ");
    // A size of 16 is the plain PCM form with no extension bytes, and 1 below is the PCM format
    // tag.
    ASSERT_EQ(Le(b, 16, 4), 16u);
    EXPECT_EQ(Le(b, 20, 2), 1u);
    EXPECT_EQ(Le(b, 22, 2), uint32_t(c.channels));
    EXPECT_EQ(Le(b, 24, 4), uint32_t(c.rate));
    const int align = c.channels * c.bits / 8;
    // Byte rate is rate × block align; for 44100 Hz 16-bit stereo that is 176400.
    EXPECT_EQ(Le(b, 28, 4), uint32_t(c.rate * align));
    EXPECT_EQ(Le(b, 32, 2), uint32_t(align));
    EXPECT_EQ(Le(b, 34, 2), uint32_t(c.bits));
    // Packs each format into one number, for example 2·1000000 + 44100·10 + 2 = 2441002, so the
    // set counts the distinct formats.
    formats.insert(c.channels * 1000000 + c.rate * 10 + c.bits / 8);
    const size_t at = DataChunkAt(b);
    ASSERT_LE(at + 8, b.size()) << "no data chunk";
    const uint32_t size = Le(b, at + 4, 4);
    ASSERT_LE(at + 8 + size, b.size());
    // Data bytes ÷ bytes per frame ÷ frames per second.
    const double seconds = double(size) / align / c.rate;
    EXPECT_GE(seconds, c.min_seconds);
    EXPECT_LE(seconds, c.max_seconds);
    // Peaks near -6 dBFS, never above about -5.5: two effects summed in 8
    // bits stay clear. The miss and the tick are softer, but not silent.
    double peak = 0;
    // Steps one sample at a time, so stereo channels are checked separately here rather than
    // averaged as in Measure.
    for (size_t i = at + 8; i + c.bits / 8 <= at + 8 + size; i += c.bits / 8) {
      peak = std::max(peak, std::fabs(Sample(b, i, c.bits)));
    }
    // 0.53 is about -5.5 dBFS and 0.25 is about -12 dBFS.
    EXPECT_LE(peak, 0.53);
    EXPECT_GE(peak, 0.25);
  }
  EXPECT_EQ(formats.size(), 3u) << "the effects should use three source formats";
}

// The hit and the level-up are the most rewarding sounds and the loudest;
// the miss is clearly softer and shorter than the hit; the tick, heard every
// second of a game, is the quietest. LOUDNESS.md holds the targets.
TEST(GeneratedSounds, RewardsAreLoudestMissSofterTickQuietest) {
  const char* names[] = {"1.wav",    "start.wav", "time.wav",  "good.wav",
                         "gya1.wav", "lv.wav",    "katan.wav", "yatta.wav"};
  std::map<std::string, Loudness> level;
  for (const char* name : names) {
    level[name] = Measure(ReadFile(std::string(SOUNDS_DAT) + "/" + name));
    // Zero seconds means the file was missing or had no usable data chunk.
    ASSERT_GT(level[name].seconds, 0) << name << " is missing or holds no samples";
    ASSERT_GT(level[name].body_db, -60) << name << " is silent";
  }
  const auto body = [&](const std::string& name) { return level[name].body_db; };
  // Every file other than the two named here must be at least 1 dB quieter than each of them.
  for (const char* reward : {"good.wav", "lv.wav"}) {
    for (const char* other : names) {
      if (std::string(other) == "good.wav" || std::string(other) == "lv.wav") continue;
      EXPECT_GE(body(reward), body(other) + 1) << reward << " against " << other;
    }
  }
  EXPECT_GE(body("good.wav"), body("gya1.wav") + 3);
  EXPECT_LT(level["gya1.wav"].seconds, level["good.wav"].seconds);
  for (const char* other : names) {
    if (std::string(other) != "time.wav") {
      // time.wav must be at least 1.5 dB below every other file.
      EXPECT_LE(body("time.wav"), body(other) - 1.5) << "against " << other;
    }
  }
}

struct MidiFacts {
  // format stays -1 when the header was not read. Channels are stored zero-based, as in the status
  // byte.
  int format = -1, tracks = 0, division = 0;
  double seconds = 0;
  std::set<int> note_channels, program_channels;
  int notes = 0;
};

// A small reader of Standard MIDI Files, enough to check what the game
// plays: one tempo, notes, program changes, meta and system events.
MidiFacts ReadMidi(const Bytes& b) {
  MidiFacts f;
  // A valid header is "MThd" with a length of exactly 6.
  if (b.size() < 14 || Tag(b, 0) != "MThd" || Be(b, 4, 4) != 6) return f;
  f.format = int(Be(b, 8, 2));
  f.division = int(Be(b, 12, 2));
  const int count = int(Be(b, 10, 2));
  // Only the last tempo event read is kept and applied to the whole song; 500000 µs a quarter is
  // the MIDI default.
  uint32_t tempo = 500000, end_tick = 0;
  size_t at = 14;
  for (int t = 0; t < count; ++t) {
    if (at + 8 > b.size() || Tag(b, at) != "MTrk") return f;
    // Each chunk's end comes from its declared length; a chunk running past the file stops the
    // read and leaves tracks short.
    const size_t end = at + 8 + Be(b, at + 4, 4);
    if (end > b.size()) return f;
    size_t p = at + 8;
    uint32_t tick = 0;
    uint8_t status = 0;
    bool ended = false;
    while (p < end && !ended) {
      uint32_t delta = 0;
      // Decodes the delta time seven bits at a time until a byte without its top bit.
      do delta = delta << 7 | (b.at(p) & 0x7F);
      while (b.at(p++) & 0x80);
      tick += delta;
      // A data byte here means running status: the previous status byte is reused.
      if (b.at(p) & 0x80) status = b.at(p++);
      const int kind = status >> 4, ch = status & 15;
      if (status == 0xFF) {
        const uint8_t type = b.at(p++);
        // The meta length is taken as a single byte, so this reader expects meta events shorter
        // than 128 bytes.
        const uint32_t len = b.at(p++);
        if (type == 0x51) tempo = Be(b, p, 3);
        if (type == 0x2F) ended = true;
        p += len;
      } else if (status == 0xF0 || status == 0xF7) {
        p += b.at(p) + 1;
      } else if (kind == 0xC || kind == 0xD) {
        if (kind == 0xC) f.program_channels.insert(ch);
        p += 1;
      } else {
        // A note-on with velocity 0 acts as a note-off and is not counted.
        if (kind == 0x9 && b.at(p + 1) > 0) {
          f.note_channels.insert(ch);
          ++f.notes;
        }
        p += 2;
      }
    }
    // A track counts only if its end-of-track event falls exactly at its chunk's end; otherwise
    // the facts read so far are returned.
    if (!ended || p != end) return f;
    end_tick = std::max(end_tick, tick);
    ++f.tracks;
    at = end;
  }
  // For example, 960 ticks ÷ 480 × 500000 µs ÷ 1e6 = 1.0 s, using the longest track's end.
  f.seconds = double(end_tick) / f.division * tempo / 1e6;
  return f;
}

TEST(GeneratedTunes, AreFormatOneFilesWithDrumsAndTheirLengths) {
  const struct {
    const char* name;
    double min_seconds, max_seconds;
  } cases[] = {
      {"mofro.mid", 28, 32},
      {"T_ssix05.mid", 50, 54},
      {"rei.mid", 18, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MidiFacts f = ReadMidi(ReadFile(std::string(SOUNDS_DAT) + "/" + c.name));
    EXPECT_EQ(f.format, 1);
    EXPECT_GE(f.tracks, 5);  // the tempo track, melody, chords, bass, drums
    EXPECT_EQ(f.division, 480);
    EXPECT_GE(f.seconds, c.min_seconds);
    EXPECT_LE(f.seconds, c.max_seconds);
    // Zero-based channel 9 is MIDI channel 10.
    EXPECT_TRUE(f.note_channels.count(9)) << "no drums on channel 10";
    EXPECT_GE(f.note_channels.size(), 4u);
    EXPECT_GE(f.notes, 100);
    for (int ch : f.note_channels) {
      if (ch != 9) {
        // ch + 1 reports the channel one-based, as the note list writes it.
        EXPECT_TRUE(f.program_channels.count(ch)) << "channel " << ch + 1 << " has no instrument";
      }
    }
  }
}

}  // namespace
