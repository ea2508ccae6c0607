// SoundEngine: the application object. It holds the whole editor: the song,
// the undo rings, the editor state, its font, button sheets and preview
// waveforms, and the current player. The platform calls Create once before
// the first frame (StartEditor), then Update at 50 per second (UpdateEditor)
// and Render once per frame (RenderEditor).
//
// The fields are public: the editor's operations live in several files by
// concern, and tests read the state directly.
#pragma once

#include <array>
#include <memory>

#include "platform/app.h"
#include "platform/media.h"
#include "platform/services.h"
#include "platform/text.h"
#include "player/nebb_play.h"
#include "player/waveform_set.h"
#include "song/song.h"
#include "song/undo.h"

namespace editor {

using platform::String;

enum EditorMode : int { MODE_EDITING = 0, MODE_PLAYING = 1, MODE_STANDBY = 2 };

constexpr int UPDATE_RATE = 50;

// The key preview's one voice: the editor's copy of the player's per-channel
// tick state.
struct PreviewVoice {
  int arpCounter = 0;
  int lfoCounter = 0;
  float envLevel = 0.0f;
  int noteTicks = 0;
  float e2pLevel = 0.0f;
  int e2p = 0;
  float arpOffset = 0.0f;
  int lfoDirection = 0;
};

// ---- Text boxes and navigation (edit_input.cpp, navigation.cpp) ----
// Updates that Up or Down is held before it repeats, then once per update.
constexpr int KEY_REPEAT_DELAY = 12;
// What the two text boxes take: three umlauts, the space, lower-case letters,
// eleven signs and the digits; no upper case.
extern const String ALLOWED_CHARACTERS;
// "1" when code is one of ALLOWED_CHARACTERS, else the empty text.
String AllowedChar(int code);

class SoundEngine : public platform::App {
 public:
  // Every field takes its value before the start; nothing is loaded yet.
  explicit SoundEngine(platform::Services& services);
  ~SoundEngine() override;
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  int Create() override { return StartEditor(); }
  int Update() override { return UpdateEditor(); }
  int Render() override { return RenderEditor(); }

  // Sets the update rate, loads the assets, builds the new song, seeds the
  // undo rings and creates an idle player. Returns 0.
  int StartEditor();
  int UpdateEditor();
  int RenderEditor();

  // ---- Update cycle and playback control (update_cycle.cpp) ----
  void TickSequencer();
  void ToggleChannel(int channel);
  void ToggleFollow();
  void ToggleLayout();
  void ToggleEditMode();
  // A press on the UNDO word restores the previous snapshot, in every mode.
  void UndoEdit();
  void TogglePlayback();
  // The fifteen spinners, in their order, each writing its clamped result back.
  void RunSpinners();

  // ---- Text boxes, file commands (edit_input.cpp) and navigation (navigation.cpp) ----
  // Every step of the editing update, in order; editing and standby only.
  void HandleEditInput();
  void EditSongName();
  void EditDescription();
  void GoHome();
  void SaveCommand();
  void LoadCommand();
  void InsertPosition();
  void DeletePosition();
  void MoveCursorColumn();
  void PreviousPosition();
  void NextPosition();
  void MoveCursorRow();
  void FetchTypedChar();

  // ---- Cell editing (cell_editing.cpp) ----
  void EnterVolumeDigit();
  void TransposeDown();
  void TransposeUp();
  void DeleteRow();
  void InsertRow();
  void EnterNote();

  // ---- Blocks (blocks.cpp) ----
  // MarkBlock and the block end following the cursor.
  void MarkBlock();
  void CopyBlock();
  void PasteBlock();

  // ---- Key preview (preview.cpp) ----
  void SelectPreviewWaves();
  void ResetPreviewVoice();
  // Starts (or, for "<", stops) the typed character c on song channel k.
  void PreviewNote(const String& c, int k);
  void UpdatePreview();

  // ---- Screen (screen.cpp) and frame overlay (overlay.cpp) ----
  void DrawEditor();
  void DrawOverlay();
  // The overlay's status and channel lines, kept from frame to frame and
  // rebuilt only when what they show changes, so most frames allocate nothing.
  struct OverlayLines {
    String statusSource;       // the statusText that statusLine shows
    String statusLine;         // empty until first built
    int channelSwitches = -1;  // one bit per channel that channelLine shows on
    String followSource;       // the followText that channelLine shows
    String channelLine;
  };
  OverlayLines overlayLines;

  platform::Services& services;

  // Assets. An asset that cannot be loaded stays empty.
  platform::Font font;
  platform::Image buttonImage;
  platform::Image navRowImage;
  // The key preview's own waveforms, never the player's.
  player::WaveformSet waves;

  // The song: columns, positionList, songLength, speed, instrumentTable,
  // descriptions and songName.
  song::Song song;
  // undoRings and undoIndex.
  song::UndoHistory undo;

  int cursorColumn = 0;
  int cursorRow = 0;
  std::unique_ptr<player::nebbPlay> player;
  String statusText;
  int updateCount = 0;
  float wheelDelta = 0.0f;
  int mode = MODE_STANDBY;

  // The editor's sequencer counters; speed and songLength are the song's.
  int tick = 0;
  int row = 0;
  int position = 0;
  int rowBase = 0;

  std::array<float, song::CHANNEL_COUNT> channelEnable{1.0f, 1.0f, 1.0f, 1.0f};
  int follow = 1;
  String followText = "On";
  int layoutIndex = 0;
  String layoutText = "DE";

  int textEntryActive = 0;
  int currentInstrument = 1;
  int descriptionEntryActive = 0;

  // Point at two of `waves`, chosen by the current instrument.
  platform::Sound previewPrimary;
  platform::Sound previewSecondary;
  float previewPwm = 0.0f;

  int upRepeatCount = 0;
  int downRepeatCount = 0;

  int blockMarking = 0;
  int blockStart = 0;
  int blockEnd = 0;
  std::array<String, song::CHANNEL_COUNT> copyBuffer;
  std::array<String, song::CHANNEL_COUNT> insertBuffer;

  String lastNoteKey;
  int currentOctave = 2;
  PreviewVoice previewVoice;

  // The one typed character of this update, taken by FetchTypedChar after the
  // text boxes took theirs, for the later steps of the same HandleEditInput:
  // its code (0 when none, after the US swap) and as a one-unit text.
  int typedChar = 0;
  String typedText;

  std::array<String, song::CHANNEL_COUNT> channelStateText;
  std::array<int, song::CHANNEL_COUNT> meterLevel{};
};

}  // namespace editor
