// Writes the fuzzing seed corpora, one folder per fuzz target, from the
// project's own writers and a few damaged files made by hand:
//   song_file/     songs as the editor saves them, and damaged ones
//   sample/        (the waveform generator fills it first) cut and lying WAVs, the Ogg files
//   ogg_resealed/  the Ogg files, and copies with damaged codebooks behind valid checksums
//   image/         (the image generator fills it first) small pictures, and damaged ones
// Usage: nebb-gen-fuzz-corpus <outdir> <file.ogg>...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "damaged_media.h"
#include "platform/media.h"
#include "platform/services.h"
#include "song/song.h"
#include "song/song_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Builds the fuzz seed files as byte vectors and writes them into four target folders. main reads
// the Ogg paths given after the output folder, creates the folders, checks that the waveform
// generator has already filled the sample folder, then runs the four writers in order, stopping at
// the first that fails. Each writer chains its writes with && so a failed write skips the rest and
// returns false. Songs come from the song writer, images from the PNG encoder, and the damaged
// files from the damaged_media helpers or from bytes changed here.
Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector rather than an error.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // good() is false if the file could not be opened or the write failed, so either case reports
  // failure.
  return out.good();
}

Bytes SongBytes(const song::Song& s) {
  Bytes bytes;
  platform::EncodeText(song::BuildSongText(s), bytes);
  return bytes;
}

bool WriteSongs(const fs::path& dir) {
  song::Song fresh;
  fresh.columns = song::NewSongColumns();
  song::Song busy = fresh;
  // Three pages of rows, filled on every third row: row 3 in channel 2 gets notes[(3 + 2) % 10],
  // the unit 'y'.
  busy.songLength = 3 * song::PAGE_ROWS;
  busy.speed = 6;
  busy.positionList[1] = 2;
  busy.positionList[2] = 1;
  const char16_t notes[] = u"qwertyuiop";
  for (int row = 0; row < 3 * song::PAGE_ROWS; row += 3) {
    for (int channel = 1; channel <= song::CHANNEL_COUNT; ++channel) {
      const auto set = [&](int column, char16_t unit) {
        song::String& text = busy.columns[column];
        // Slicing around index row replaces exactly one unit and keeps the column text the same
        // length.
        text = text.Slice(0, row) + song::String::FromUnits(&unit, 1) +
               text.Slice(row + 1, text.Length());
      };
      set(song::NoteColumnIndex(channel), notes[(row + channel) % 10]);
      set(song::VolumeColumnIndex(channel), u'9');
      set(song::InstrumentColumnIndex(channel), static_cast<char16_t>(u'0' + channel));
      set(song::OctaveColumnIndex(channel), u'2');
    }
  }
  // Spreads values across the byte range, e.g. i = 7 gives 259 % 256 = 3.
  for (int i = 0; i < 40; ++i) busy.instrumentTable[i] = (i * 37) % 256;
  busy.descriptions[1] = "Lead";
  busy.descriptions[31] = "Noise \xe9";  // a unit above 127 takes two bytes

  const Bytes whole = SongBytes(busy);
  // Integer division keeps the first third, e.g. 900 bytes give a 300-byte file that ends
  // mid-text.
  Bytes cut(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 3));
  // One position entry of 65535 claims 65536 patterns in a file of a few units.
  song::Song oneHugeEntry = fresh;
  oneHugeEntry.positionList[0] = 65535;
  Bytes huge = SongBytes(oneHugeEntry);
  // resize cuts the encoded text or pads it with zero bytes to this fixed length.
  huge.resize(1677);
  return Write(dir / "new.dat", SongBytes(fresh)) && Write(dir / "busy.dat", whole) &&
         Write(dir / "cut.dat", cut) && Write(dir / "huge_position.dat", huge) &&
         Write(dir / "kov1_only.dat", {'K', 'O', 'V', '1'});
}

bool WriteSamples(const fs::path& dir, const std::vector<Bytes>& oggs) {
  const Bytes wav = Read(dir / "ramp_64.wav");
  // A missing or short WAV fails here; the header bytes 40 to 43 changed below must exist.
  if (wav.size() < 44) return false;
  Bytes cut(wav.begin(), wav.begin() + 50);
  Bytes lying = wav;
  for (std::size_t i = 40; i < 44; ++i) lying[i] = 0xFF;  // the data chunk's size
  bool ok = Write(dir / "cut.wav", cut) && Write(dir / "lying_size.wav", lying);
  for (std::size_t i = 0; i < oggs.size(); ++i) {
    ok = ok && Write(dir / ("seed" + std::to_string(i) + ".ogg"), oggs[i]);
    // Halving each Ogg gives a stream that stops partway through its pages.
    const Bytes half(oggs[i].begin(), oggs[i].begin() + static_cast<long>(oggs[i].size() / 2));
    ok = ok && Write(dir / ("half" + std::to_string(i) + ".ogg"), half);
  }
  return ok;
}

bool WriteResealedOggs(const fs::path& dir, const std::vector<Bytes>& oggs) {
  bool ok = true;
  int n = 0;
  for (const Bytes& ogg : oggs) {
    // One counter across all Oggs and all kinds keeps every file name unique. For example, one Ogg
    // where both damages apply gives seed0, codebook1, codebook2 and lookup3.
    ok = ok && Write(dir / ("seed" + std::to_string(n++) + ".ogg"), ogg);
    for (const damaged::CodebookDamage& damage : damaged::CodebookDamages()) {
      const Bytes bytes = damaged::WithDamagedCodebook(ogg, damage);
      // An empty result means this damage did not apply to this Ogg; it is skipped and does not
      // count as a failure.
      if (!bytes.empty())
        ok = ok && Write(dir / ("codebook" + std::to_string(n++) + ".ogg"), bytes);
    }
    const Bytes huge = damaged::WithHugeLookupMinimum(ogg);
    if (!huge.empty()) ok = ok && Write(dir / ("lookup" + std::to_string(n++) + ".ogg"), huge);
  }
  return ok;
}

bool WriteImages(const fs::path& dir) {
  Bytes rgba;
  for (int i = 0; i < 5 * 3; ++i)
    rgba.insert(rgba.end(), {std::uint8_t(i * 17), 40, 200, std::uint8_t(i * 18)});
  return Write(dir / "small.png", platform::EncodePng(5, 3, rgba)) &&
         Write(dir / "one_pixel.png", platform::EncodePng(1, 1, {255, 0, 0, 128})) &&
         Write(dir / "empty_first_idat.png", damaged::PngWithEmptyFirstIdat(false)) &&
         Write(dir / "empty_then_pixels.png", damaged::PngWithEmptyFirstIdat(true)) &&
         Write(dir / "huge_idat.png", damaged::PngWithHugeChunkLength("IDAT")) &&
         Write(dir / "huge_text.png", damaged::PngWithHugeChunkLength("tEXt")) &&
         Write(dir / "too_wide.png", damaged::PngClaiming(4097, 1)) &&
         Write(dir / "largest_no_pixels.png", damaged::PngClaiming(4096, 4096)) &&
         Write(dir / "huge.tga", damaged::TgaWithHugeDimensions());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: nebb-gen-fuzz-corpus <outdir> <file.ogg>...\n");
    // Exit code 2 means a usage error; 1 means the run itself failed.
    return 2;
  }
  const fs::path out = argv[1];
  std::vector<Bytes> oggs;
  // Ogg paths are optional. A path that cannot be read still adds an empty entry.
  for (int i = 2; i < argc; ++i) oggs.push_back(Read(argv[i]));
  for (const char* target : {"song_file", "sample", "ogg_resealed", "image"}) {
    fs::create_directories(out / target);
  }
  // The check comes after the folders are created, so the waveform generator can be pointed at the
  // sample folder and this tool run again.
  if (!fs::exists(out / "sample" / "ramp_64.wav")) {
    std::fprintf(stderr, "nebb-gen-fuzz-corpus: run nebb-gen-waveforms into %s/sample first\n",
                 argv[1]);
    return 1;
  }
  // The || chain stops at the first writer that fails, so later folders may be left unfilled.
  if (!WriteSongs(out / "song_file") || !WriteSamples(out / "sample", oggs) ||
      !WriteResealedOggs(out / "ogg_resealed", oggs) || !WriteImages(out / "image")) {
    std::fprintf(stderr, "nebb-gen-fuzz-corpus: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
