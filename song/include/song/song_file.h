// The song file: one text of 16-bit units, every number one unit, each unit
// encoded on its own as one to three bytes. With P the pattern count:
//
//   unit offset     units      content
//   0               4          "KOV1" (written, never checked)
//   4               1          length in positions (songLength / 32)
//   5               1          speed
//   6               1          P, the pattern count, at most 256: 1 + the
//                              highest pattern that a positionList entry
//                              names or that holds a cell other than a
//                              new song's
//   7 + 32P*k       32P        column k, k = 0..15 in column order
//   7 + 512P        256        positionList
//   263 + 512P      249        instrumentTable entries 0..248
//   512 + 512P      31 * 21    descriptions of instruments 1..31, space-padded
//
// A complete file has 1163 + 512P units.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/services.h"
#include "song/song.h"
#include "song/undo.h"

namespace song {

// What a song file holds, as both readers take it. Units past the end of a
// damaged text read as 0; column and description slices take only the units
// present.
struct SongFileData {
  int lengthPositions = 0;  // unit 4
  int speed = 0;            // unit 5, 0 already read as 5
  int patternCount = 0;     // unit 6
  std::array<String, COLUMN_COUNT> columns;  // extended to 8192 cells when P < 256
  std::array<int, POSITION_COUNT> positionList{};
  std::array<int, SAVED_TABLE_ENTRIES> instrumentTable{};
  std::array<String, SAVED_DESCRIPTIONS> descriptions;  // instruments 1..31
};

// Reads a non-empty song text; never reads past its end.
SongFileData ParseSongText(const String& text);
// The units that SaveSong writes for a song.
String BuildSongText(const Song& song);

// The songs folder of the data folder; a song's name is its path from there.
inline constexpr const char* SONGS_FOLDER = "mallowin://data/songs/";

// The editor's load refuses a larger file before reading it. The writer stays
// under 0.5 MB, and no earlier build wrote more than 33.5 MB.
inline constexpr std::uint64_t MAX_SONG_FILE_BYTES = 64u * 1024u * 1024u;

// Status texts.
inline constexpr const char* STATUS_ENTER_NAME = "Enter a Name...";
inline constexpr const char* STATUS_SAVE_CANCELLED = "Save Failed...";
inline constexpr const char* STATUS_SAVING_FAILED = "Saving Failed!";
inline constexpr const char* STATUS_FILE_SAVED = "File Saved...";
inline constexpr const char* STATUS_LOADING_FAILED = "Loading Failed!";
inline constexpr const char* STATUS_FILE_LOADED = "File Loaded...";

// The song file at a path of the data folder, read and parsed, for the
// editor's load and the player alike; nothing when the file cannot be read,
// is empty, is larger than MAX_SONG_FILE_BYTES (refused unread) or does not
// fit in memory.
std::optional<SongFileData> ReadSongFile(platform::Files& files, const String& path);

// Writes "mallowin://data/songs/" + name; askConfirm != 0 asks first. Before
// writing, removes the temporaries of killed saves in the songs folder and in
// the name's own sub-folder.
String SaveSong(const Song& song, const String& name, int askConfirm, platform::Services& services);
// Asks for a file in the songs folder and reads it into the song; a file over
// MAX_SONG_FILE_BYTES fails as an unreadable one.
String LoadSong(Song& song, UndoHistory& history, platform::Services& services);

}  // namespace song
