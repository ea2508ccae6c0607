// The platform's services, as the song library, the player and the editor
// see them. One Services object gathers them and is handed to each at
// construction; there are no hidden globals. Two implementations stand
// behind it: the desktop one (GLFW, OpenGL, OpenAL, zenity) and the headless
// one (recorded audio, scripted dialogs, a temporary data folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/media.h"
#include "platform/text.h"

namespace platform {

class Canvas;
struct InputState;

// Errors of the file layer: one table, returned as values, never thrown.
enum class FileError { kNone, kOpenFailed, kWriteFailed, kCommitFailed };
const char* FileErrorMessage(FileError error);

// A song file being written. The bytes go to a temporary file beside the
// target, named ".NAME.tmp-PID-N"; Close() flushes, syncs and renames it over
// the target and then syncs the folder, so a write that fails part-way leaves
// the previous file as it was and a committed one survives a power cut.
class FileStream {
 public:
  virtual ~FileStream() = default;
  // Writes the text with the "utf8" encoding table (each unit on its own,
  // one to three bytes). A failure is remembered and reported by Close().
  virtual FileError WriteText(const String& text) = 0;
  // Commits the file; on any earlier or present failure the temporary file is
  // removed and the target is left untouched. A stream not closed is discarded.
  virtual FileError Close() = 0;
};

// Files of the data folder. A path that begins with "mallowin://data/", and
// a path without a scheme, name a file in the data folder; "\" and "/" both
// separate folders.
class Files {
 public:
  virtual ~Files() = default;
  virtual std::filesystem::path Resolve(const String& path) const = 0;
  // Every read names the largest file it takes: whatever lies in the data
  // folder, a file over the bound is refused before anything is read, so no
  // file decides how much memory a read takes.
  //
  // The whole file decoded to 16-bit units (see DecodeText); the empty text
  // when the file is missing, unreadable, empty, not a regular file (refused
  // without waiting), larger than maxBytes, or when memory for it runs out.
  virtual String ReadText(const String& path, std::uint64_t maxBytes) = 0;
  // The file's bytes; nothing when it cannot be read, is not a regular file,
  // is larger than maxBytes or does not fit in memory.
  virtual std::optional<std::vector<std::uint8_t>> ReadBytes(const String& path,
                                                             std::uint64_t maxBytes) = 0;
  // Null when the file cannot be opened for writing: also when something
  // other than a regular file has the name, or the name is one that
  // RemoveLeftoverTemporaries would take.
  virtual std::unique_ptr<FileStream> OpenWrite(const String& path) = 0;

  // A path picked in a file dialog ("\" as separator) relative to a folder of
  // the data folder, with "\" between its parts; the empty text when the
  // picked file does not lie inside that folder.
  virtual String NameInFolder(const String& folder, const String& pickedPath) const = 0;
  // Removes the temporary files that a write killed before its commit left in
  // a folder of the data folder: only those named exactly as OpenWrite names
  // them and whose process is no longer running. Everything else stays.
  virtual void RemoveLeftoverTemporaries(const String& folder) = 0;
};

// Byte-level codecs of the text files.
String DecodeText(const std::vector<std::uint8_t>& bytes);
void EncodeText(const String& text, std::vector<std::uint8_t>& out);

// Modal dialogs; nothing runs until they close.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // 1 for OK, 0 for Cancel.
  virtual int Confirm(const String& caption, const String& text, int serious) = 0;
  // The chosen path with "\" as separator, or the empty text when cancelled.
  // filter is "Description:extension", e.g. "SongData:dat".
  virtual String OpenFile(const String& title, const String& filter,
                          const String& startFolder) = 0;
};

// Sample channels 0 to 31. Gain and rate act at once, stay on the channel
// across plays and stops, and may be set on an idle channel.
class SampleChannels {
 public:
  static constexpr int kChannelCount = 32;
  virtual ~SampleChannels() = default;
  // Stops what plays and starts the sample from its beginning. An empty sound plays nothing.
  virtual void Play(const Sound& sound, int channel, bool loop) = 0;
  // Stops the channel if it plays; an idle channel is left alone.
  virtual void Stop(int channel) = 0;
  virtual void SetGain(int channel, float gain) = 0;  // linear; above 1.0 is passed on
  virtual void SetRate(int channel, float rate) = 0;  // 1.0 = the sample's own speed
};

// The frame loop's update timing.
class UpdateTimer {
 public:
  virtual ~UpdateTimer() = default;
  // Stores the rate and restarts the timing at the next pass; an update that
  // calls this ends its pass.
  virtual void SetUpdateRate(int updatesPerSecond) = 0;
};

struct Services {
  Files& files;
  Dialogs& dialogs;
  SampleChannels& channels;
  Canvas& canvas;
  InputState& input;
  UpdateTimer& timer;
};

}  // namespace platform
