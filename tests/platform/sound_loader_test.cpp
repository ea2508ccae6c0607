// Sample loading: WAV files built byte by byte here, Ogg Vorbis fixtures in
// sound_fixtures/ (made with sox: "sox -n -r 22050 -c 1 sine_mono.ogg synth
// 0.25 sine 441 vol 0.5" and "sox -n -r 44100 -c 2 sine_stereo.ogg synth 0.1
// sine 441 sine 882 vol 0.5"). Damaged files must give no sample, quietly,
// and never read outside their bytes (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "damaged_media.h"
#include "file_helpers.h"
#include "non_regular_files.h"
#include "platform/headless.h"
#include "platform/media.h"
#include "wav_fixtures.h"

namespace platform {
namespace {

using testing::Bytes;
using testing::MakeWav;
using testing::WavLayout;

// Fixtures are found through NEBB_TEST_SOURCE_DIR in the source tree, so the test does not depend
// on the working directory.
Bytes ReadFixture(const char* name) {
  return testfiles::FileBytes(std::filesystem::path(NEBB_TEST_SOURCE_DIR) / "platform" /
                              "sound_fixtures" / name);
}

TEST(DecodeWav, ReadsPcmOfEachWidthAndLayout) {
  WavLayout mono16;
  // The default layout's data bytes 00 10 FF EF read little-endian as 4096 and -4097.
  Sound s = DecodeWav(MakeWav(mono16), "a.wav");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->name, "a.wav");
  EXPECT_EQ(s->sampleRate, 8372);
  EXPECT_EQ(s->channelCount, 1);
  EXPECT_EQ(s->samples, (std::vector<std::int16_t>{4096, -4097}));

  // 8-bit data is unsigned: byte b becomes (b - 128) * 256, so 0, 128 and 255 give -32768, 0 and
  // 32512. Three bytes make the chunk odd, so MakeWav adds a pad byte.
  WavLayout mono8{.rate = 11025, .bits = 8, .data = {0, 128, 255}};
  s = DecodeWav(MakeWav(mono8), "b.wav");  // an odd data size with its pad byte
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->samples, (std::vector<std::int16_t>{-32768, 0, 32512}));

  // Five 16-bit samples over two channels make two whole frames and a half, so only 1, 2, 3 and 4
  // remain.
  WavLayout stereo16{.channels = 2, .rate = 96000, .data = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0}};
  s = DecodeWav(MakeWav(stereo16), "c.wav");  // a half frame at the end is dropped
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->channelCount, 2);
  EXPECT_EQ(s->FrameCount(), 2);
  EXPECT_EQ(s->samples, (std::vector<std::int16_t>{1, 2, 3, 4}));

  // Bytes 128 and 129 give 0 and 256, one stereo frame, found only if the decoder steps over the
  // padded odd LIST chunk ahead of fmt.
  WavLayout stereo8{.channels = 2, .bits = 8, .data = {128, 129}, .oddChunkFirst = true};
  s = DecodeWav(MakeWav(stereo8), "d.wav");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->samples, (std::vector<std::int16_t>{0, 256}));

  // The extensible format, carrying its 22-byte extension with a PCM sub-format, decodes like
  // plain PCM: the default four bytes give two mono frames.
  WavLayout extensible{.format = 0xFFFE, .fmtSize = 40};
  s = DecodeWav(MakeWav(extensible), "e.wav");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->FrameCount(), 2);

  // An 18-byte fmt chunk carries two extra zero bytes after the PCM fields. They must be skipped,
  // not refused.
  WavLayout longFmt{.fmtSize = 18};
  EXPECT_NE(DecodeWav(MakeWav(longFmt), "f.wav"), nullptr);
}

TEST(DecodeWav, RefusesMalformedAndUnsupportedFiles) {
  struct Case {
    const char* what;
    WavLayout layout;
  };
  // Each case changes one field of the default valid file, so a refusal points at that field.
  const Case cases[] = {
      {"IEEE float", {.format = 3, .bits = 32}},
      {"ADPCM", {.format = 2}},
      {"no channels", {.channels = 0}},
      {"three channels", {.channels = 3, .data = {0, 0, 0, 0, 0, 0}}},
      {"24-bit", {.bits = 24, .data = {0, 0, 0}}},
      {"12-bit", {.bits = 12}},
      {"rate 0", {.rate = 0}},
      {"absurd rate", {.rate = 0xFFFFFFFFu}},
      {"block align lies", {.blockAlign = 7}},
      {"fmt chunk too small", {.fmtSize = 14}},
      {"extensible without its extension", {.format = 0xFFFE, .fmtSize = 16}},
      {"data before fmt", {.dataFirst = true}},
      {"no whole frame", {.data = {1}}},
      {"empty data", {.data = {}}},
      {"data larger than the file", {.dataSize = 1000}},
      {"data size at the 32-bit limit", {.dataSize = -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WavLayout layout = c.layout;
    Bytes file = MakeWav(layout);
    // -2 is only a marker: MakeWav still writes the real data size, so the size bytes are
    // rewritten below.
    if (layout.dataSize == -2) {
      // Patch the data chunk's size to 0xFFFFFFFF: offsets must not wrap.
      for (std::size_t i = 0; i + 8 <= file.size(); ++i) {
        if (std::equal(file.begin() + static_cast<long>(i), file.begin() + static_cast<long>(i) + 4,
                       "data")) {
          // The four bytes after the tag are the chunk's little-endian size.
          for (int k = 4; k < 8; ++k) file[i + static_cast<std::size_t>(k)] = 0xFF;
        }
      }
    }
    EXPECT_EQ(DecodeWav(file, "x.wav"), nullptr);
  }
  using namespace std::string_literals;  // keeps the embedded NULs
  // Header-level cases: no bytes, a lone RIFF tag, a RIFF form with no chunks, the big-endian RIFX
  // form, and a RIFF form of another type.
  for (const std::string& text :
       {""s, "RIFF"s, "RIFF\x04\0\0\0WAVE"s, "RIFX\0\0\0\0WAVEfmt "s, "RIFF\0\0\0\0AVI LIST"s}) {
    EXPECT_EQ(DecodeWav(Bytes(text.begin(), text.end()), "x.wav"), nullptr) << text.size();
  }
}

TEST(DecodeWav, EveryTruncationIsRefusedAndDamageNeverReadsOutside) {
  WavLayout layout{.channels = 2, .data = Bytes(400, 0x55), .oddChunkFirst = true};
  const Bytes file = MakeWav(layout);
  ASSERT_NE(DecodeWav(file, "whole.wav"), nullptr);
  // Every prefix, from empty up to one byte short, must be refused. The data chunk comes last, so
  // any cut leaves some chunk shorter than its stated size.
  for (std::size_t n = 0; n < file.size(); ++n) {
    EXPECT_EQ(DecodeWav(Bytes(file.begin(), file.begin() + static_cast<long>(n)), "cut.wav"),
              nullptr)
        << n;
  }
  // A fixed seed makes every damaged file reproducible from run to run.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    Bytes damaged = file;
    for (int k = 0; k < 3; ++k) {
      // Damage stays in the first 60 bytes. With a RIFF header of 12 bytes, a LIST chunk of 12,
      // fmt of 24 and a data header of 8, that span covers every header byte and the first four
      // data bytes.
      damaged[random() % 60] = static_cast<std::uint8_t>(random());
    }
    const Sound s = DecodeWav(damaged, "damaged.wav");
    if (s) {
      // A damaged file that still decodes may not give more 16-bit samples than its bytes could
      // hold.
      EXPECT_LE(s->samples.size() * 2, damaged.size());
    }
  }
}

TEST(DecodeOggVorbis, DecodesMonoAndStereo) {
  const Sound mono = DecodeOggVorbis(ReadFixture("sine_mono.ogg"), "m.ogg");
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono->name, "m.ogg");
  EXPECT_EQ(mono->sampleRate, 22050);
  EXPECT_EQ(mono->channelCount, 1);
  // 0.25 s at 22050 Hz is 5512.5 frames, so 5512 whole frames come out.
  EXPECT_EQ(mono->FrameCount(), 5512);
  int peak = 0;
  for (std::int16_t v : mono->samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
  // vol 0.5 puts the peak near half of 32768. 1200 leaves room for lossy coding.
  EXPECT_NEAR(peak, 16384, 1200);

  const Sound stereo = DecodeOggVorbis(ReadFixture("sine_stereo.ogg"), "s.ogg");
  ASSERT_NE(stereo, nullptr);
  EXPECT_EQ(stereo->sampleRate, 44100);
  EXPECT_EQ(stereo->channelCount, 2);
  // 0.1 s at 44100 Hz is 4410 frames.
  EXPECT_EQ(stereo->FrameCount(), 4410);
}

TEST(DecodeOggVorbis, TruncatedAndDamagedFilesGiveNoSampleAndNoFault) {
  const Bytes file = ReadFixture("sine_stereo.ogg");
  ASSERT_GT(file.size(), 1000u);
  // Prefixes in steps of 37 bytes, starting with the empty one, cover every page boundary region
  // at a bounded cost. Each must be refused.
  for (std::size_t n = 0; n < file.size(); n += 37) {
    EXPECT_EQ(DecodeOggVorbis(Bytes(file.begin(), file.begin() + static_cast<long>(n)), "cut.ogg"),
              nullptr)
        << n;
  }
  Bytes trailing = file;
  // One stray byte after the last page is enough to refuse the whole file.
  trailing.push_back(0);
  EXPECT_EQ(DecodeOggVorbis(trailing, "trailing.ogg"), nullptr);
  const std::string junk = "OggS this is not a stream";
  EXPECT_EQ(DecodeOggVorbis(Bytes(junk.begin(), junk.end()), "junk.ogg"), nullptr);
  // A valid WAV handed to the Ogg decoder is refused, as any other non-Ogg input is.
  EXPECT_EQ(DecodeOggVorbis(MakeWav(WavLayout{}), "wav.ogg"), nullptr);

  // Damage anywhere breaks a page checksum: refused before decoding.
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = file;
    // XOR with a value from 1 to 255 always changes the byte, so every round carries real damage.
    damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
    EXPECT_EQ(DecodeOggVorbis(damaged, "damaged.ogg"), nullptr);
  }
}

using damaged::ResealOggPages;

TEST(DecodeOggVorbis, DamageBehindValidChecksumsDecodesWithoutFault) {
  for (const char* name : {"sine_mono.ogg", "sine_stereo.ogg"}) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFixture(name);
    Bytes resealed = file;
    ResealOggPages(resealed);
    ASSERT_EQ(resealed, file);  // the checksum is the one Ogg uses

    // A comment header whose vendor length is 2^32 - 1: the decoder would
    // allocate length + 1 bytes, which wraps.
    Bytes vendor = file;
    // The comment header begins with packet type 3 and "vorbis". The 32-bit vendor length is the
    // four bytes just after those seven.
    const std::size_t comment =
        std::search(vendor.begin() + 30, vendor.end(), "\x03vorbis", "\x03vorbis" + 7) -
        vendor.begin();
    // If the header is not found, std::search returns end(), which would leave comment equal to
    // the size.
    ASSERT_LT(comment, vendor.size());
    for (std::size_t k = 7; k < 11; ++k) vendor[comment + k] = 0xFF;
    // Resealing makes the checksums pass again, so it is the decoder itself that meets the wrapped
    // length.
    ResealOggPages(vendor);
    EXPECT_EQ(DecodeOggVorbis(vendor, "vendor.ogg"), nullptr);

    std::mt19937 random(5);
    for (int round = 0; round < 600; ++round) {
      Bytes damaged = file;
      // One to three bytes are changed, then the pages are resealed, so the damage reaches the
      // decoder rather than being stopped by a checksum.
      const int changes = 1 + static_cast<int>(random() % 3);
      for (int k = 0; k < changes; ++k) {
        damaged[random() % file.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
      }
      ResealOggPages(damaged);
      const Sound s = DecodeOggVorbis(damaged, "damaged.ogg");
      if (s) {
        // Whatever damage lets through must still have one or two channels.
        EXPECT_LE(s->channelCount, 2);
      }
    }
  }
}

// Setup headers the decoder once turned into undefined behaviour, behind
// valid page checksums: silence, or for damage the decoder can play through,
// a well-formed sample (the sanitizer build checks that nothing faults).
TEST(DecodeOggVorbis, ABadCodebookSetupGivesSilenceOrAPlayableSample) {
  // Well formed means one or two channels and a sample count made only of whole frames.
  const auto wellFormed = [](const Sound& s) {
    return (s->channelCount == 1 || s->channelCount == 2) &&
           s->samples.size() % static_cast<std::size_t>(s->channelCount) == 0;
  };
  for (const char* name : {"sine_mono.ogg", "sine_stereo.ogg"}) {
    for (const damaged::CodebookDamage& damage : damaged::CodebookDamages()) {
      SCOPED_TRACE(std::string(name) + ": " + damage.what);
      const Bytes file = damaged::WithDamagedCodebook(ReadFixture(name), damage);
      ASSERT_FALSE(file.empty());
      const Sound s = DecodeOggVorbis(file, "codebook.ogg");
      // Each damage entry says whether it must decode. Those that decode must also be well formed;
      // the rest must give no sample.
      if (damage.decodes) {
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(wellFormed(s));
      } else {
        EXPECT_EQ(s, nullptr);
      }
    }
    // The decoder bounds the exponent of a stated minimum: the values come
    // out large, never overflowing.
    SCOPED_TRACE(std::string(name) + ": a lookup minimum of 2^255");
    const Bytes huge = damaged::WithHugeLookupMinimum(ReadFixture(name));
    ASSERT_FALSE(huge.empty());
    const Sound s = DecodeOggVorbis(huge, "codebook.ogg");
    // A huge lookup minimum must still decode, since the decoder bounds its exponent.
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(wellFormed(s));
  }
}

TEST(LoadSound, ChoosesTheDecoderByExtensionAndFailsQuietly) {
  HeadlessPlatform platform;
  const auto write = [&](const char* name, const Bytes& bytes) {
    testfiles::WriteBytes(platform.dataFolder() / "wav" / name, bytes);
  };
  const Bytes wav = MakeWav(WavLayout{});
  const Bytes ogg = ReadFixture("sine_mono.ogg");
  write("a.wav", wav);
  // The extension is matched without regard to case.
  write("B.WAV", wav);
  write("c.ogg", ogg);
  // Contents that disagree with their extension fail, because the decoder is chosen by the name
  // and not by the bytes.
  write("wav-named.ogg", wav);
  write("ogg-named.wav", ogg);
  write("d.mp3", wav);
  write("noext", wav);

  const Sound a = LoadSound(platform.files, "wav/a.wav");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name, "wav/a.wav");
  EXPECT_NE(LoadSound(platform.files, "wav/B.WAV"), nullptr);
  EXPECT_NE(LoadSound(platform.files, "mallowin://data/wav/c.ogg"), nullptr);
  for (const char* path : {"wav/wav-named.ogg", "wav/ogg-named.wav", "wav/d.mp3", "wav/noext",
                           "wav/missing.wav", "wav", ""}) {
    EXPECT_EQ(LoadSound(platform.files, path), nullptr) << path;
  }
}

// A sample that is not a regular file is silence, as a damaged one, and
// never waits for a writer.
TEST(LoadSound, WhatIsNotARegularFileGivesNoSampleAtOnce) {
  HeadlessPlatform platform;
  const auto nonRegular = testfiles::MakeNonRegularFiles(platform.dataFolder() / "wav", ".wav");
  for (const auto& file : nonRegular) {
    // Starting non-null means a null afterwards can only come from LoadSound having returned.
    Sound sound = std::make_shared<SampleData>();  // until the load answers
    const bool returned = testfiles::ReturnsWithoutWaiting(
        {platform.dataFolder() / "wav" / nonRegular[0].name},
        [&] { sound = LoadSound(platform.files, String::FromUtf8("wav/" + file.name)); });
    EXPECT_TRUE(returned) << file.kind << " was waited on";
    EXPECT_EQ(sound, nullptr) << file.kind;
  }
}

}  // namespace
}  // namespace platform
