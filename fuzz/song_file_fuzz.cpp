// The song file, read both ways a file is read: the player's (ReadSongFile)
// and the editor's (LoadSong through the file dialog). Whatever
// the editor loads must survive saving: its length, speed and positions come
// back, and save, load and save again gives the same text.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/headless.h"
#include "platform/input.h"
#include "platform/services.h"
#include "song/song_file.h"
#include "song/undo.h"

namespace {

using platform::String;

// Every path reads as the one text under test.
class OneTextFiles : public platform::Files {
 public:
  std::filesystem::path Resolve(const String& path) const override { return path.ToUtf8(); }
  String ReadText(const String&, std::uint64_t) override { return text; }
  std::optional<std::vector<std::uint8_t>> ReadBytes(const String&, std::uint64_t) override {
    return {};
  }
  std::unique_ptr<platform::FileStream> OpenWrite(const String&) override { return nullptr; }
  String NameInFolder(const String&, const String&) const override { return {}; }
  void RemoveLeftoverTemporaries(const String&) override {}
  String text;
};

struct Editor {
  OneTextFiles files;
  platform::ScriptedDialogs dialogs;
  platform::RecordingChannels channels;
  platform::Canvas canvas;
  platform::InputState input;
  platform::RecordingTimer timer;
  platform::Services services{files, dialogs, channels, canvas, input, timer};

  // The song the editor holds after loading text, or nothing when it refuses.
  std::unique_ptr<song::Song> Load(const String& text) {
    files.text = text;
    dialogs.openAnswers = {"C:\\data\\songs\\fuzz.dat"};
    auto song = std::make_unique<song::Song>();
    song->columns = song::NewSongColumns();
    auto history = std::make_unique<song::UndoHistory>();
    const bool loaded = song::LoadSong(*song, *history, services) == song::STATUS_FILE_LOADED;
    dialogs.calls.clear();  // kept, the record would grow with every run
    return loaded ? std::move(song) : nullptr;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Editor editor;
  const String text = platform::DecodeText(std::vector<std::uint8_t>(data, data + size));
  editor.files.text = text;
  song::ReadSongFile(editor.files, "songs/tmp.dat");

  const auto loaded = editor.Load(text);
  if (!loaded) return 0;
  const String saved = song::BuildSongText(*loaded);
  const auto reloaded = editor.Load(saved);
  // What the header and the position list held comes back exactly; the rest
  // (cut descriptions, columns of a file claiming more patterns than it
  // uses) is normalised by the first save, so a second save writes the same.
  if (!reloaded || reloaded->positionList != loaded->positionList ||
      reloaded->songLength != loaded->songLength || reloaded->speed != loaded->speed ||
      !(song::BuildSongText(*reloaded) == saved)) {
    std::abort();
  }
  return 0;
}
