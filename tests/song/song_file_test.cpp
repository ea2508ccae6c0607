#include "song/song_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "non_regular_files.h"
#include "platform/headless.h"
#include "song/note_codes.h"
#include "text_printer.h"

namespace song {
namespace {

namespace fs = std::filesystem;
using platform::DecodeText;
using testfiles::Bytes;
using testfiles::FileBytes;
using testfiles::FolderEntries;
using testfiles::WriteBytes;

Song NewSong() {
  Song song;
  song.columns = NewSongColumns();
  return song;
}

// A song whose every saved field differs from a new song's, with units that
// take one, two and three bytes.
// Empties every cell past the first p patterns.
void KeepPatterns(Song& song, int p) {
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    song.columns[k] =
        song.columns[k].Slice(0, 32 * p) + String::Repeat(EmptyCell(k), COLUMN_CELLS - 32 * p);
  }
}

Song BusySong() {
  Song song = NewSong();
  song.songLength = 99 * 32;
  song.speed = 16;
  for (int i = 0; i < POSITION_COUNT; ++i) song.positionList[i] = (i * 7) % 200;
  song.positionList[250] = 199;  // P = 200: written as two bytes
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    std::u16string cells(COLUMN_CELLS, EmptyCell(k));
    for (int i = 0; i < COLUMN_CELLS; ++i) {
      cells[i] = k < 4 ? NOTE_KEYS[(i * 3 + k) % NOTE_KEY_COUNT]
                       : static_cast<char16_t>(u'0' + (i + k) % 10);
    }
    cells[0] = static_cast<char16_t>(0x00FC);      // two bytes
    cells[1] = static_cast<char16_t>(0x20AC);      // three bytes
    cells[2] = static_cast<char16_t>(0xD800 + k);  // a lone surrogate
    cells[3] = static_cast<char16_t>(0xFFFF);
    cells[4] = u'\0';
    song.columns[k] = String(std::move(cells));
  }
  KeepPatterns(song, 200);
  for (int i = 0; i < INSTRUMENT_TABLE_SIZE; ++i) song.instrumentTable[i] = (i * 37) % 256;
  song.instrumentTable[7] = 0x7FF;
  song.instrumentTable[8] = 0x800;
  for (int i = 1; i < DESCRIPTION_COUNT; ++i) {
    song.descriptions[i] =
        String((u"Instr\u00fc\u00e4\u00f6 \u20ac" + std::u16string(i % 9, u'x')));
  }
  song.descriptions[31] = String(std::u16string(DESCRIPTION_LENGTH, u'Z'));
  return song;
}

Bytes Encoded(const String& text) {
  Bytes bytes;
  platform::EncodeText(text, bytes);
  return bytes;
}

class SongFileTest : public ::testing::Test {
 protected:
  fs::path Songs() const { return platform.dataFolder() / "songs"; }
  platform::Services& services() { return platform.services(); }
  String Load(Song& song, const String& dialogAnswer) {
    platform.dialogs.openAnswers.push_back(dialogAnswer);
    return LoadSong(song, history, services());
  }

  // A busy song named "before.dat" with an undo step, remembered for
  // ExpectKept: what a failed load must leave as it is, the name aside.
  Song SongToKeep() {
    Song song = BusySong();
    song.songName = "before.dat";
    PushUndo(history, song, 0);
    kept = song;
    keptHistory = history;
    return song;
  }
  void ExpectKept(const Song& song) const {
    EXPECT_EQ(song.columns, kept.columns);
    EXPECT_EQ(song.positionList, kept.positionList);
    EXPECT_EQ(song.instrumentTable, kept.instrumentTable);
    EXPECT_EQ(song.descriptions, kept.descriptions);
    EXPECT_EQ(song.speed, kept.speed);
    EXPECT_EQ(song.songLength, kept.songLength);
    EXPECT_EQ(history.undoIndex, keptHistory.undoIndex);
    EXPECT_EQ(history.undoRings, keptHistory.undoRings);
  }

  platform::HeadlessPlatform platform;
  UndoHistory history;
  Song kept;
  UndoHistory keptHistory;
};

TEST_F(SongFileTest, NewSongFileIsExactly1675Bytes) {
  const Song song = NewSong();
  EXPECT_EQ(SaveSong(song, "new.dat", 0, services()), "File Saved...");

  Bytes expected = {'K', 'O', 'V', '1', 1, 4, 1};
  for (int k = 0; k < COLUMN_COUNT; ++k) expected.insert(expected.end(), 32, k < 4 ? '.' : '0');
  expected.insert(expected.end(), 256 + 249, 0);
  expected.insert(expected.end(), 31 * 21, ' ');
  ASSERT_EQ(expected.size(), 1675u);
  EXPECT_EQ(FileBytes(Songs() / "new.dat"), expected);
  EXPECT_EQ(FolderEntries(Songs()), std::vector<std::string>{"new.dat"}) << "no temporary left";
}

TEST_F(SongFileTest, SaveThenLoadRestoresEveryUnit) {
  const Song saved = BusySong();
  ASSERT_EQ(SaveSong(saved, "busy.dat", 0, services()), "File Saved...");
  const int p = 200;
  EXPECT_EQ(DecodeText(FileBytes(Songs() / "busy.dat")).Length(), 1163 + 512 * p);

  Song loaded = NewSong();
  loaded.instrumentTable[249] = 11;  // past what the file carries: kept
  loaded.instrumentTable[254] = 12;
  ASSERT_EQ(Load(loaded, "C:\\tracker\\data\\songs\\busy.dat"), "File Loaded...");

  EXPECT_EQ(loaded.songName, "busy.dat");
  EXPECT_EQ(loaded.songLength, saved.songLength);
  EXPECT_EQ(loaded.speed, 16);
  EXPECT_EQ(loaded.positionList, saved.positionList);
  for (int i = 0; i < SAVED_TABLE_ENTRIES; ++i) {
    EXPECT_EQ(loaded.instrumentTable[i], saved.instrumentTable[i]) << i;
  }
  EXPECT_EQ(loaded.instrumentTable[249], 11);
  EXPECT_EQ(loaded.instrumentTable[254], 12);
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    ASSERT_EQ(loaded.columns[k].Length(), COLUMN_CELLS) << k;
    EXPECT_EQ(loaded.columns[k].Slice(0, 32 * p), saved.columns[k].Slice(0, 32 * p)) << k;
    // Patterns past P are not stored and come back empty.
    EXPECT_EQ(loaded.columns[k].Slice(32 * p, COLUMN_CELLS),
              String::Repeat(EmptyCell(k), COLUMN_CELLS - 32 * p))
        << k;
  }
  for (int i = 1; i <= SAVED_DESCRIPTIONS; ++i) {
    const int pad = DESCRIPTION_LENGTH - saved.descriptions[i].Length();
    EXPECT_EQ(loaded.descriptions[i], saved.descriptions[i] + String::Repeat(u' ', pad)) << i;
  }
  EXPECT_TRUE(loaded.descriptions[0].Empty());
  EXPECT_EQ(history.undoIndex, 1);
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    EXPECT_TRUE(history.undoRings[k][1].SharesBufferWith(loaded.columns[k])) << k;
  }
}

TEST_F(SongFileTest, LayoutDetails) {
  // Largest position entry 2 and no cells past it: P = 3, as the list says.
  Song song = NewSong();
  song.positionList[40] = 2;
  song.columns[0] = ReplaceChar(song.columns[0], 2 * 32 + 1, "q");
  song.descriptions[3] = "lead";
  ASSERT_EQ(SaveSong(song, "p3", 0, services()), "File Saved...");
  const String text = DecodeText(FileBytes(Songs() / "p3"));
  EXPECT_EQ(text.At(6), 3);
  EXPECT_EQ(text.Length(), 1163 + 512 * 3);

  Song loaded = NewSong();
  ASSERT_EQ(Load(loaded, "\\data\\songs\\p3"), "File Loaded...");
  EXPECT_EQ(loaded.columns, song.columns);
  EXPECT_EQ(loaded.descriptions[1], String::Repeat(u' ', 21));
  EXPECT_EQ(loaded.descriptions[2], String::Repeat(u' ', 21));
  EXPECT_EQ(loaded.descriptions[3], "lead                 ");

  // A position entry of 128 or more takes two bytes and reads back.
  song.positionList[0] = 128;
  ASSERT_EQ(SaveSong(song, "p128.dat", 0, services()), "File Saved...");
  ASSERT_EQ(Load(loaded, "\\data\\songs\\p128.dat"), "File Loaded...");
  EXPECT_EQ(loaded.positionList[0], 128);
  EXPECT_EQ(loaded.positionList[40], 2);
}

// A pattern that holds cells is saved even when no position plays it: a
// count from the position list alone dropped it while saying "File Saved...".
TEST_F(SongFileTest, EveryPatternThatIsNamedOrHoldsCellsIsSavedAndReadsBack) {
  // A note entry's four cells on a song row of channel 1.
  auto note = [](Song& song, int songRow, const char* key) {
    const char* cells[] = {key, "8", "1", "2"};
    for (int part = 0; part < 4; ++part) {
      String& column = song.columns[4 * part];
      column = ReplaceChar(column, songRow + 1, cells[part]);
    }
  };
  const struct {
    const char* what;
    std::function<void(Song&)> edit;
    int p;
  } cases[] = {
      {"notes in pattern 1, which no position plays (position 0 went back to pattern 0)",
       [&](Song& s) {
         note(s, 32, "q");
         note(s, 33, "w");
         note(s, 34, "e");
       },
       2},
      {"notes at position 0, and in pattern 1 whose position was deleted",
       [&](Song& s) {
         note(s, 0, "q");
         note(s, 32 + 5, "z");
       },
       2},
      {"a note in pattern 255, every position entry 0", [&](Song& s) { note(s, 8191, "p"); }, 256},
      {"only a volume digit in pattern 5",
       [](Song& s) { s.volumeColumn(3) = ReplaceChar(s.volumeColumn(3), 5 * 32 + 1, "9"); }, 6},
      {"only an octave digit in pattern 9",
       [](Song& s) { s.octaveColumn(4) = ReplaceChar(s.octaveColumn(4), 9 * 32 + 32, "3"); }, 10},
      {"an end cell alone in pattern 4",
       [](Song& s) { s.noteColumn(2) = ReplaceChar(s.noteColumn(2), 4 * 32 + 1, "-"); }, 5},
      // No pattern in use above the largest entry: the list gives P, as it
      // always has, and the file is the same byte for byte.
      {"notes in pattern 3, position entry 7",
       [&](Song& s) {
         s.positionList[200] = 7;
         note(s, 3 * 32, "q");
       },
       8},
      {"an empty song naming pattern 2", [](Song& s) { s.positionList[1] = 2; }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Song saved = NewSong();
    c.edit(saved);
    ASSERT_EQ(SaveSong(saved, "p.dat", 0, services()), "File Saved...");
    const String text = DecodeText(FileBytes(Songs() / "p.dat"));
    EXPECT_EQ(text.At(6), c.p);
    EXPECT_EQ(text.Length(), 1163 + 512 * c.p);
    EXPECT_EQ(text, BuildSongText(saved)) << "the play start's tmp.dat holds the same";

    Song loaded = NewSong();
    ASSERT_EQ(Load(loaded, "\\data\\songs\\p.dat"), "File Loaded...");
    EXPECT_EQ(loaded.columns, saved.columns);
    EXPECT_EQ(loaded.positionList, saved.positionList);
  }
}

TEST_F(SongFileTest, SpeedZeroReadsAsFive) {
  String text = BuildSongText(NewSong());
  text = ReplaceChar(text, 6, String(std::u16string(1, u'\0')));
  WriteBytes(Songs() / "slow.dat", Encoded(text));
  Song song = NewSong();
  ASSERT_EQ(Load(song, "\\songs\\slow.dat"), "File Loaded...");
  EXPECT_EQ(song.speed, 5);
}

// A path as the file dialog gives it: "\\" between the parts.
String DialogPath(const fs::path& path) {
  std::string text = path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return String::FromUtf8(text);
}

TEST_F(SongFileTest, TheNameIsTakenFromTheDialogPath) {
  fs::create_directories(Songs() / "sub");
  fs::create_directories(Songs() / "oldsongs");
  ASSERT_EQ(SaveSong(NewSong(), "a.dat", 0, services()), "File Saved...");
  ASSERT_EQ(SaveSong(NewSong(), "sub/b.dat", 0, services()), "File Saved...");
  // Two different songs of one name: the load must read the one picked.
  Song slow = NewSong();
  slow.speed = 9;
  ASSERT_EQ(SaveSong(NewSong(), "x.dat", 0, services()), "File Saved...");
  ASSERT_EQ(SaveSong(slow, "oldsongs/x.dat", 0, services()), "File Saved...");
  // The data folder reached through a link.
  fs::create_directory_symlink(platform.dataFolder(), platform.dataFolder() / "link");

  const std::string songs = DialogPath(Songs()).ToUtf8();
  const std::string linked = DialogPath(platform.dataFolder() / "link" / "songs").ToUtf8();
  const struct {
    std::string path;
    const char* name;
    const char* status;
    int speed;  // of the song after the load
  } cases[] = {
      {"C:\\Tracker\\data\\songs\\a.dat", "a.dat", "File Loaded...", 4},
      {"\\home\\me\\data\\songs\\sub\\b.dat", "sub\\b.dat", "File Loaded...", 4},
      {"\\home\\me\\oldsongs\\a.dat", "a.dat", "File Loaded...", 4},
      {"\\home\\me\\oldsongs\\x.dat", "x.dat", "File Loaded...", 4},
      {"\\home\\me\\Songs\\a.dat", "home\\me\\Songs\\a.dat", "Loading Failed!", 1},
      {"a.dat", ".dat", "Loading Failed!", 1},
      {"\\data\\songs\\missing.dat", "missing.dat", "Loading Failed!", 1},
      // Inside the data folder's songs folder: the path from there.
      {songs + "\\a.dat", "a.dat", "File Loaded...", 4},
      {songs + "\\sub\\b.dat", "sub\\b.dat", "File Loaded...", 4},
      {songs + "\\x.dat", "x.dat", "File Loaded...", 4},
      {songs + "\\oldsongs\\x.dat", "oldsongs\\x.dat", "File Loaded...", 9},
      {linked + "\\oldsongs\\x.dat", "oldsongs\\x.dat", "File Loaded...", 9},
  };
  for (const auto& c : cases) {
    Song song = NewSong();
    song.speed = 1;
    EXPECT_EQ(Load(song, String::FromUtf8(c.path)), c.status) << c.path;
    EXPECT_EQ(song.songName, c.name) << c.path;
    EXPECT_EQ(song.speed, c.speed) << c.path;
  }
}

TEST_F(SongFileTest, LoadAsksWithTitleFilterAndStartFolder) {
  Song song = NewSong();
  EXPECT_EQ(LoadSong(song, history, services()), "Loading Failed!");
  ASSERT_EQ(platform.dialogs.calls.size(), 1u);
  const auto& call = platform.dialogs.calls[0];
  EXPECT_EQ(call.kind, "open");
  EXPECT_EQ(call.a, "Select a File from DATA/SONGS/ to Load!");
  EXPECT_EQ(call.b, "SongData:dat");
  EXPECT_EQ(call.c, "data/songs/");
}

// The failure table of the writer and the reader.
TEST_F(SongFileTest, SaveStatuses) {
  Song song = NewSong();
  song.songName = "old";

  EXPECT_EQ(SaveSong(song, "", 1, services()), "Enter a Name...");
  EXPECT_TRUE(platform.dialogs.calls.empty()) << "no box for an empty name";

  platform.dialogs.confirmAnswers.push_back(0);
  EXPECT_EQ(SaveSong(song, "x.dat", 1, services()), "Save Failed...");
  ASSERT_EQ(platform.dialogs.calls.size(), 1u);
  EXPECT_EQ(platform.dialogs.calls[0].kind, "confirm");
  EXPECT_EQ(platform.dialogs.calls[0].a, "File Operation");
  EXPECT_EQ(platform.dialogs.calls[0].b,
            "There might be an existing File ! Do you really want to continue ?");
  EXPECT_EQ(platform.dialogs.calls[0].serious, 0);
  EXPECT_TRUE(FolderEntries(Songs()).empty());

  platform.dialogs.confirmAnswers.push_back(1);
  EXPECT_EQ(SaveSong(song, "x.dat", 1, services()), "File Saved...");
  EXPECT_EQ(FileBytes(Songs() / "x.dat").size(), 1675u);

  // Cannot be opened: no such folder, a folder in the way.
  EXPECT_EQ(SaveSong(song, "nofolder/x.dat", 0, services()), "Saving Failed!");
  fs::create_directories(Songs() / "dir.dat");
  EXPECT_EQ(SaveSong(song, "dir.dat", 0, services()), "Saving Failed!");
  EXPECT_EQ(SaveSong(song, "", 0, services()), "Saving Failed!");
  EXPECT_EQ(FolderEntries(Songs()), (std::vector<std::string>{"dir.dat", "x.dat"}));
  EXPECT_EQ(song.songName, "old");
}

TEST_F(SongFileTest, FailedWriteLeavesTheOldFileIntact) {
  const Song old = BusySong();
  ASSERT_EQ(SaveSong(old, "keep.dat", 0, services()), "File Saved...");
  const Bytes before = FileBytes(Songs() / "keep.dat");

  // Fails at the first byte, part-way, and at the last byte of the new file.
  for (std::size_t limit : {std::size_t{0}, std::size_t{100}, std::size_t{1674}}) {
    platform.files.FailWritesAfter(limit);
    EXPECT_EQ(SaveSong(NewSong(), "keep.dat", 0, services()), "Saving Failed!") << limit;
    EXPECT_EQ(FileBytes(Songs() / "keep.dat"), before) << limit;
    EXPECT_EQ(FolderEntries(Songs()), std::vector<std::string>{"keep.dat"}) << limit;
  }
  platform.files.FailWritesAfter(std::nullopt);
  EXPECT_EQ(SaveSong(NewSong(), "keep.dat", 0, services()), "File Saved...");
  EXPECT_EQ(FileBytes(Songs() / "keep.dat").size(), 1675u);
}

TEST_F(SongFileTest, NamesThatLeaveTheSongsFolderAreRefused) {
  fs::create_directories(Songs() / "sub");
  const fs::path outside = platform.dataFolder() / "outside.dat";
  for (const char* name :
       {"../outside.dat", "..\\outside.dat", "sub/../../outside.dat", "sub\\..\\..\\outside.dat",
        "..", "sub/..", "/tmp/nebb-escape.dat", "\\outside.dat"}) {
    EXPECT_EQ(SaveSong(NewSong(), name, 0, services()), "Saving Failed!") << name;
    platform.dialogs.confirmAnswers.push_back(1);
    EXPECT_EQ(SaveSong(NewSong(), name, 1, services()), "Saving Failed!") << name;
  }
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(fs::exists("/tmp/nebb-escape.dat"));
  EXPECT_EQ(FolderEntries(Songs()), std::vector<std::string>{"sub"});
  EXPECT_EQ(FolderEntries(platform.dataFolder()), (std::vector<std::string>{"songs", "wav"}));

  // Sub-folders, and names that merely contain dots, are fine.
  for (const char* name : {"sub/a.dat", "sub\\b.dat", "..a.dat", "a..dat", "./c.dat"}) {
    EXPECT_EQ(SaveSong(NewSong(), name, 0, services()), "File Saved...") << name;
  }
}

TEST_F(SongFileTest, FailedLoadsKeepTheSong) {
  Song song = SongToKeep();

  // Cancelled: nothing changes, the name included.
  EXPECT_EQ(LoadSong(song, history, services()), "Loading Failed!");
  EXPECT_EQ(song.songName, "before.dat");

  // Empty or missing file: the name changes, nothing else.
  WriteBytes(Songs() / "empty.dat", {});
  for (const char* name : {"empty.dat", "missing.dat"}) {
    EXPECT_EQ(Load(song, String("\\data\\songs\\") + name), "Loading Failed!");
    EXPECT_EQ(song.songName, name);
    ExpectKept(song);
  }
}

// A FIFO picked as a song would wait for a writer for good: what is not a
// regular file fails at once, as an unreadable file, and is not saved over.
TEST_F(SongFileTest, NonRegularFilesPickedAsSongsFailAtOnce) {
  Song song = SongToKeep();
  const auto nonRegular = testfiles::MakeNonRegularFiles(Songs(), ".dat");
  const std::vector<fs::path> fifos = {Songs() / nonRegular[0].name};

  for (const auto& file : nonRegular) {
    const String name = String::FromUtf8(file.name);
    String loaded;
    String saved;
    const bool returned = testfiles::ReturnsWithoutWaiting(fifos, [&] {
      loaded = Load(song, "\\data\\songs\\" + name);
      saved = SaveSong(NewSong(), name, 0, services());
    });
    EXPECT_TRUE(returned) << file.kind << " was waited on";
    EXPECT_EQ(loaded, "Loading Failed!") << file.kind;
    EXPECT_EQ(song.songName, name) << file.kind;
    ExpectKept(song);
    EXPECT_EQ(saved, "Saving Failed!") << file.kind;
  }
  EXPECT_TRUE(fs::is_fifo(Songs() / nonRegular[0].name));
  EXPECT_EQ(FolderEntries(Songs()).size(), nonRegular.size()) << "nothing written";
}

// The clean-up at the next start would delete a song named as a temporary of
// an ended process; no such name is saved, in any folder.
TEST_F(SongFileTest, NamesOfTemporariesAreNotSaved) {
  fs::create_directories(Songs() / "sub");
  for (const char* name : {".my.tmp-3999999-0", "sub\\.a.dat.tmp-1-12"}) {
    EXPECT_EQ(SaveSong(NewSong(), name, 0, services()), "Saving Failed!") << name;
  }
  EXPECT_EQ(FolderEntries(Songs()), std::vector<std::string>{"sub"});
  EXPECT_TRUE(FolderEntries(Songs() / "sub").empty());
  // Names merely like them save, also in a folder named as a temporary.
  fs::create_directories(Songs() / ".a.tmp-1-0");
  for (const char* name : {".my.tmp-3999999-0.dat", ".my.tmp-0-0", ".tmp-1-0", ".a.tmp-1-0\\x"}) {
    EXPECT_EQ(SaveSong(NewSong(), name, 0, services()), "File Saved...") << name;
  }
}

// A file picked by mistake (a disk image, a video) is refused before it is
// read, with the outcome of an unreadable file; a file of the limit loads.
TEST_F(SongFileTest, SongFilesOver64MiBAreRefusedUnread) {
  Song slow = NewSong();
  slow.speed = 9;
  ASSERT_EQ(SaveSong(slow, "song.dat", 0, services()), "File Saved...");
  Song song = SongToKeep();

  const struct {
    const char* name;
    std::uintmax_t size;
    const char* status;
  } cases[] = {
      {"over.dat", MAX_SONG_FILE_BYTES + 1, "Loading Failed!"},
      {"limit.dat", MAX_SONG_FILE_BYTES, "File Loaded..."},  // the largest that loads
  };
  for (const auto& c : cases) {
    // The saved song, then zeros up to the size: sparse, nothing of it on disk.
    fs::copy_file(Songs() / "song.dat", Songs() / c.name);
    fs::resize_file(Songs() / c.name, c.size);
    EXPECT_EQ(Load(song, String("\\data\\songs\\") + c.name), c.status) << c.name;
    EXPECT_EQ(song.songName, c.name);
    fs::remove(Songs() / c.name);
    if (c.size > MAX_SONG_FILE_BYTES) {
      ExpectKept(song);
    } else {
      EXPECT_EQ(song.speed, 9) << c.name;
      EXPECT_EQ(song.columns, slow.columns) << c.name;
    }
  }
}

// Damaged files: a text cut at every boundary of the layout is read without
// reading past its end; what is missing reads as 0 or takes only the units present.
TEST_F(SongFileTest, TruncatedFilesAtEveryLayoutBoundary) {
  Song saved = BusySong();
  saved.positionList.fill(0);
  saved.positionList[17] = 1;  // P = 2
  const int p = 2;
  KeepPatterns(saved, p);
  const String full = BuildSongText(saved);
  ASSERT_EQ(full.Length(), 1163 + 512 * p);

  std::vector<int> cuts = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int k = 0; k <= COLUMN_COUNT; ++k) {
    cuts.push_back(7 + 32 * p * k);
    cuts.push_back(7 + 32 * p * k + 1);
  }
  for (int base : {7 + 512 * p, 263 + 512 * p, 512 + 512 * p}) {
    cuts.push_back(base - 1);
    cuts.push_back(base + 1);
  }
  for (int i = 0; i <= SAVED_DESCRIPTIONS; ++i) cuts.push_back(512 + 512 * p + 21 * i);
  cuts.push_back(full.Length() - 1);

  for (int cut : cuts) {
    SCOPED_TRACE(cut);
    const String text = full.Slice(0, cut);
    WriteBytes(Songs() / "cut.dat", Encoded(text));
    Song song = NewSong();
    ASSERT_EQ(Load(song, "\\songs\\cut.dat"), "File Loaded...");
    auto unit = [&](int n) { return n < cut ? static_cast<int>(full.At(n)) : 0; };
    const int readP = unit(6);

    EXPECT_EQ(song.songLength, 32 * unit(4));
    EXPECT_EQ(song.speed, unit(5) == 0 ? 5 : unit(5));
    for (int k = 0; k < COLUMN_COUNT; ++k) {
      const int start = 7 + 32 * readP * k;
      const int present = std::clamp(cut - start, 0, 32 * readP);
      // Whatever is missing comes back as empty cells, up to the full 8192.
      const String expected =
          full.Slice(start, start + present) + String::Repeat(EmptyCell(k), 8192 - present);
      ASSERT_EQ(song.columns[k], expected) << k;
    }
    for (int i = 0; i < POSITION_COUNT; ++i) {
      ASSERT_EQ(song.positionList[i], unit(7 + 512 * readP + i)) << i;
    }
    for (int i = 0; i < SAVED_TABLE_ENTRIES; ++i) {
      ASSERT_EQ(song.instrumentTable[i], unit(263 + 512 * readP + i)) << i;
    }
    for (int i = 1; i <= SAVED_DESCRIPTIONS; ++i) {
      const int start = 512 + 512 * readP + 21 * (i - 1);
      ASSERT_EQ(song.descriptions[i], full.Slice(std::min(start, cut), std::min(start + 21, cut)))
          << i;
    }
  }

  // A cut inside a multi-byte unit is no longer this encoding: one unit per byte.
  const Bytes bytes = Encoded(full);
  WriteBytes(Songs() / "cut.dat", Bytes(bytes.begin(), bytes.begin() + 7 + 1));  // 0xC3 of "ü"
  Song song = NewSong();
  ASSERT_EQ(Load(song, "\\songs\\cut.dat"), "File Loaded...");
  EXPECT_EQ(KeyCode(song.columns[0], 0), 0);
  EXPECT_EQ(song.columns[0].At(0), 0xC3);
}

// A file of 256 patterns cut inside column 3: that column and every later one
// come back whole, so a cell written into a late row stays in that row and the
// next save writes what it would have written before the load.
TEST_F(SongFileTest, ColumnsCutShortAreFilledToTheirFullLength) {
  Song saved = BusySong();
  saved.positionList[0] = 255;  // P = 256: nothing is added for missing patterns
  const String full = BuildSongText(saved);
  const int cut = 7 + COLUMN_CELLS * 3 + 100;
  WriteBytes(Songs() / "cut.dat", Encoded(full.Slice(0, cut)));
  Song song = NewSong();
  ASSERT_EQ(Load(song, "\\songs\\cut.dat"), "File Loaded...");
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    SCOPED_TRACE(k);
    ASSERT_EQ(song.columns[k].Length(), COLUMN_CELLS);
    EXPECT_TRUE(song.columns[k].SharesBufferWith(history.undoRings[k][1]));
  }
  EXPECT_EQ(song.columns[3].Slice(0, 100), saved.columns[3].Slice(0, 100));
  EXPECT_EQ(song.columns[3].Slice(100, COLUMN_CELLS), String::Repeat(u'.', COLUMN_CELLS - 100));
  EXPECT_EQ(song.columns[9], String::Repeat(u'0', COLUMN_CELLS));

  song.positionList[0] = 255;  // the cut took the position list with it
  const String before = BuildSongText(song);
  song.columns[3] = ReplaceChar(song.columns[3], 5001, "q");
  EXPECT_EQ(song.columns[3].At(5000), u'q');
  EXPECT_EQ(song.columns[3].Length(), COLUMN_CELLS);
  const String after = BuildSongText(song);
  EXPECT_EQ(after.Length(), before.Length());
  EXPECT_EQ(after.At(7 + COLUMN_CELLS * 3 + 5000), u'q');
}

TEST_F(SongFileTest, PositionEntriesAbove255StoreAtMost256Patterns) {
  // Only a damaged file brings such entries; 0xFFFF once made a 33 MB file.
  for (const int entry : {256, 300, 0xFFFF}) {
    SCOPED_TRACE(entry);
    Song song = BusySong();
    song.positionList[5] = entry;
    ASSERT_EQ(SaveSong(song, "big.dat", 0, services()), "File Saved...");
    const String text = DecodeText(FileBytes(Songs() / "big.dat"));
    ASSERT_EQ(text.Length(), 1163 + 512 * PATTERN_COUNT);
    EXPECT_EQ(text.At(6), PATTERN_COUNT);

    Song loaded = NewSong();
    ASSERT_EQ(Load(loaded, "\\songs\\big.dat"), "File Loaded...");
    EXPECT_EQ(loaded.positionList, song.positionList) << "entries are written as they are";
    EXPECT_EQ(loaded.columns, song.columns);
    for (int i = 0; i < SAVED_TABLE_ENTRIES; ++i) {
      ASSERT_EQ(loaded.instrumentTable[i], song.instrumentTable[i]) << i;
    }
    EXPECT_EQ(loaded.descriptions[31], song.descriptions[31]);

    // Saving the loaded song again gives the same file.
    ASSERT_EQ(SaveSong(loaded, "big2.dat", 0, services()), "File Saved...");
    EXPECT_EQ(FileBytes(Songs() / "big2.dat"), FileBytes(Songs() / "big.dat"));
  }
}

TEST_F(SongFileTest, AForeignPatternCountAbove256ReadsLongerColumns) {
  const int p = 257;  // no writer of ours stores it
  std::u16string units = u"KOV1";
  units += {1, 4, static_cast<char16_t>(p)};
  for (int k = 0; k < COLUMN_COUNT; ++k) units.append(32 * p, static_cast<char16_t>(u'a' + k));
  units.append(256, u'\x07');
  units.append(249 + 31 * 21, u' ');
  const SongFileData data = ParseSongText(String(units));
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    EXPECT_EQ(data.columns[k], String::Repeat(static_cast<char16_t>(u'a' + k), 32 * p)) << k;
  }
  EXPECT_EQ(data.positionList[255], 7);
}

TEST_F(SongFileTest, PatternCountZeroGivesEmptyColumns) {
  const Bytes bytes = {'K', 'O', 'V', '1', 2, 3, 0, 9, 8};
  WriteBytes(Songs() / "zero.dat", bytes);
  Song song = BusySong();
  ASSERT_EQ(Load(song, "\\songs\\zero.dat"), "File Loaded...");
  EXPECT_EQ(song.columns, NewSongColumns());
  EXPECT_EQ(song.positionList[0], 9);
  EXPECT_EQ(song.positionList[1], 8);
  EXPECT_EQ(song.positionList[2], 0);
  EXPECT_EQ(song.songLength, 64);
  EXPECT_EQ(song.speed, 3);
  EXPECT_EQ(song.descriptions[1], "");
}

TEST_F(SongFileTest, TheMagicIsNotChecked) {
  String text = BuildSongText(BusySong());
  text = String("ABCD") + text.Slice(4, text.Length());
  WriteBytes(Songs() / "magic.dat", Encoded(text));
  Song song = NewSong();
  EXPECT_EQ(Load(song, "\\songs\\magic.dat"), "File Loaded...");
  EXPECT_EQ(song.speed, 16);
}

}  // namespace
}  // namespace song
