#include "song/song_file.h"

#include <algorithm>
#include <new>
#include <string>

namespace song {

namespace {

constexpr int HEADER_UNITS = 7;

// The one unit that stands for a number: its low 16 bits.
char16_t Unit(int value) { return static_cast<char16_t>(value & 0xFFFF); }

// Unit n of the text; a unit past the end of a damaged file reads as 0.
int UnitAt(const String& text, long long n) {
  return n < text.Length() ? static_cast<int>(text.At(static_cast<int>(n))) : 0;
}

// A slice that never reaches past the end of the text.
String SliceAt(const String& text, long long from, long long count) {
  const long long n = text.Length();
  if (from >= n || count <= 0) return String();
  return text.Slice(static_cast<int>(from), static_cast<int>(std::min(n, from + count)));
}

// A typed name that would leave the songs folder: an absolute path or a ".."
// component. Sub-folders are fine.
bool LeavesSongsFolder(const String& name) {
  const std::u16string_view v = name.View();
  if (!v.empty() && (v[0] == u'/' || v[0] == u'\\')) return true;
  std::size_t start = 0;
  while (start <= v.size()) {
    std::size_t end = v.find_first_of(u"/\\", start);
    if (end == std::u16string_view::npos) end = v.size();
    if (v.substr(start, end - start) == u"..") return true;
    start = end + 1;
  }
  return false;
}

// The name of a path the file dialog chose. A file inside the songs folder is
// named by its path from there, so that a sub-folder whose own name ends in
// "songs" cannot stand in for the folder itself. Any other path: what follows
// the rightmost "\" that comes directly after "songs"; without one, the path
// minus its first unit.
String NameFromDialogPath(const String& path, const platform::Files& files) {
  const String inside = files.NameInFolder(SONGS_FOLDER, path);
  if (!inside.Empty()) return inside;
  const std::u16string_view v = path.View();
  for (std::size_t i = v.size(); i-- > 5;) {
    if (v[i] == u'\\' && v.substr(i - 5, 5) == u"songs") {
      return path.Slice(static_cast<int>(i) + 1, path.Length());
    }
  }
  return path.Slice(1, path.Length());
}

// The highest pattern whose cells differ from a new song's in any column; -1
// when every cell is still empty.
int HighestPatternInUse(const Song& song) {
  int highest = -1;
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    const std::u16string_view column = song.columns[k].View();
    const std::size_t last = column.substr(0, COLUMN_CELLS).find_last_not_of(EmptyCell(k));
    if (last != std::u16string_view::npos) {
      highest = std::max(highest, static_cast<int>(last) / PAGE_ROWS);
    }
  }
  return highest;
}

}  // namespace

SongFileData ParseSongText(const String& text) {
  SongFileData data;
  data.lengthPositions = UnitAt(text, 4);
  data.speed = UnitAt(text, 5);
  if (data.speed == 0) data.speed = 5;
  const long long p = UnitAt(text, 6);
  data.patternCount = static_cast<int>(p);

  const long long cells = PAGE_ROWS * p;
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    String column = SliceAt(text, HEADER_UNITS + cells * k, cells);
    // A song of fewer than 256 patterns gets its missing patterns back as
    // empty cells; a larger count (a damaged file) keeps what it read.
    if (p < PATTERN_COUNT) {
      column =
          column + String::Repeat(EmptyCell(k), (PATTERN_COUNT - static_cast<int>(p)) * PAGE_ROWS);
    }
    data.columns[k] = column;
  }

  const long long positions = HEADER_UNITS + cells * COLUMN_COUNT;
  for (int i = 0; i < POSITION_COUNT; ++i) data.positionList[i] = UnitAt(text, positions + i);
  const long long table = positions + POSITION_COUNT;
  for (int i = 0; i < SAVED_TABLE_ENTRIES; ++i) data.instrumentTable[i] = UnitAt(text, table + i);
  const long long descriptions = table + SAVED_TABLE_ENTRIES;
  for (int i = 0; i < SAVED_DESCRIPTIONS; ++i) {
    data.descriptions[i] = SliceAt(
        text, descriptions + static_cast<long long>(DESCRIPTION_LENGTH) * i, DESCRIPTION_LENGTH);
  }
  return data;
}

String BuildSongText(const Song& song) {
  int largest = 0;
  for (int entry : song.positionList) largest = std::max(largest, entry);
  // A pattern that holds notes is kept even when no position names it (yet):
  // the user may be writing it ahead, or took its position out; a count from
  // the position list alone silently dropped it. The readers take P from the
  // file, so such a file reads back whole anywhere.
  largest = std::max(largest, HighestPatternInUse(song));
  // The columns hold 256 patterns, so no more are stored. Only a damaged file
  // brings an entry above 255; it is still written as it is, and a reader
  // finds that position's cells outside the columns. Following such an entry
  // up to 65535 made every playback start write and read 33 MB.
  const int patterns = std::min(largest + 1, PATTERN_COUNT);
  const std::size_t cells =
      static_cast<std::size_t>(PAGE_ROWS) * static_cast<std::size_t>(patterns);

  std::u16string units;
  units.reserve(HEADER_UNITS + cells * COLUMN_COUNT + POSITION_COUNT + SAVED_TABLE_ENTRIES +
                SAVED_DESCRIPTIONS * DESCRIPTION_LENGTH);
  units.append(u"KOV1");
  units.push_back(Unit(song.songLength / PAGE_ROWS));
  units.push_back(Unit(song.speed));
  units.push_back(Unit(patterns));
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    const std::u16string_view column = song.columns[k].View();
    const std::size_t present = std::min(cells, column.size());
    units.append(column.substr(0, present));
    // A column cut short by a damaged file is filled up with empty cells, so
    // the file stays complete and readable.
    units.append(cells - present, EmptyCell(k));
  }
  for (int entry : song.positionList) units.push_back(Unit(entry));
  for (int i = 0; i < SAVED_TABLE_ENTRIES; ++i) units.push_back(Unit(song.instrumentTable[i]));
  for (int i = 1; i <= SAVED_DESCRIPTIONS; ++i) {
    // Fixed slots of 21 units keep the layout; the editor never types more.
    const std::u16string_view text = song.descriptions[i].View();
    const std::size_t present = std::min<std::size_t>(DESCRIPTION_LENGTH, text.size());
    units.append(text.substr(0, present));
    units.append(DESCRIPTION_LENGTH - present, u' ');
  }
  return String(std::move(units));
}

String SaveSong(const Song& song, const String& name, int askConfirm,
                platform::Services& services) {
  if (askConfirm != 0) {
    if (name.Empty()) return STATUS_ENTER_NAME;
    const int ok = services.dialogs.Confirm(
        "File Operation", "There might be an existing File ! Do you really want to continue ?", 0);
    if (ok == 0) return STATUS_SAVE_CANCELLED;
  }
  // Refused before any file is touched.
  if (LeavesSongsFolder(name)) return STATUS_SAVING_FAILED;

  // What a save killed before its commit left behind goes first.
  services.files.RemoveLeftoverTemporaries(SONGS_FOLDER);
  const std::size_t slash = name.View().find_last_of(u"/\\");
  if (slash != std::u16string_view::npos) {
    services.files.RemoveLeftoverTemporaries(SONGS_FOLDER +
                                             name.Slice(0, static_cast<int>(slash) + 1));
  }

  std::unique_ptr<platform::FileStream> stream = services.files.OpenWrite(SONGS_FOLDER + name);
  if (!stream) return STATUS_SAVING_FAILED;
  const platform::FileError written = stream->WriteText(BuildSongText(song));
  // Close commits only a stream that wrote everything; otherwise it discards
  // the temporary file and the previous song file stays as it was.
  const platform::FileError closed = stream->Close();
  if (written != platform::FileError::kNone || closed != platform::FileError::kNone) {
    return STATUS_SAVING_FAILED;
  }
  return STATUS_FILE_SAVED;
}

std::optional<SongFileData> ReadSongFile(platform::Files& files, const String& path) {
  const String text = files.ReadText(path, MAX_SONG_FILE_BYTES);
  if (text.Empty()) return std::nullopt;
  // The columns of a damaged file may be far longer than a song's: a text
  // that memory cannot hold as a song is as unreadable as a damaged one.
  try {
    return ParseSongText(text);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

String LoadSong(Song& song, UndoHistory& history, platform::Services& services) {
  const String path = services.dialogs.OpenFile("Select a File from DATA/SONGS/ to Load!",
                                                "SongData:dat", "data/songs/");
  if (path.Empty()) return STATUS_LOADING_FAILED;

  const String name = NameFromDialogPath(path, services.files);
  // The input line shows the chosen name even when the read then fails.
  song.songName = name;
  const std::optional<SongFileData> read = ReadSongFile(services.files, SONGS_FOLDER + name);
  if (!read) return STATUS_LOADING_FAILED;

  const SongFileData& data = *read;
  song.songLength = PAGE_ROWS * data.lengthPositions;
  song.speed = data.speed;
  for (int k = 0; k < COLUMN_COUNT; ++k) {
    // A column cut short by a damaged file gets its missing cells back as empty
    // ones (what the writer puts there anyway), so that a cell written later
    // lands in its own row and not at the end of the column.
    const int present = data.columns[k].Length();
    song.columns[k] = present < COLUMN_CELLS
                          ? data.columns[k] + String::Repeat(EmptyCell(k), COLUMN_CELLS - present)
                          : data.columns[k];
  }
  song.positionList = data.positionList;
  std::copy(data.instrumentTable.begin(), data.instrumentTable.end(), song.instrumentTable.begin());
  for (int i = 1; i <= SAVED_DESCRIPTIONS; ++i) song.descriptions[i] = data.descriptions[i - 1];
  PushUndo(history, song, 1);
  return STATUS_FILE_LOADED;
}

}  // namespace song
