// A started editor on the headless platform, for the editing steps: the test
// sets the typed character, key hits and mouse presses of one update directly
// and runs the editing steps in the order the editing update runs them.
#pragma once

#include <gtest/gtest.h>

#include <iomanip>
#include <ostream>
#include <string>

#include "editor/sound_engine.h"
#include "platform/headless.h"
#include "song/note_codes.h"
#include "song/song.h"
#include "text_printer.h"

namespace platform {

inline void PrintTo(const ChannelOp& op, std::ostream* os) {
  static const char* const kinds[] = {"play", "stop", "gain", "rate"};
  *os << kinds[static_cast<int>(op.kind)] << ' ' << op.channel;
  if (op.kind == ChannelOp::Kind::kPlay) *os << ' ' << op.sound << (op.loop ? "" : " once");
  if (op.kind == ChannelOp::Kind::kGain || op.kind == ChannelOp::Kind::kRate) {
    *os << ' ' << std::setprecision(17) << op.value;
  }
}

}  // namespace platform

namespace editor_test {

using editor::SoundEngine;
using platform::ChannelOp;
using platform::String;

constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_SHIFT = 16;
constexpr int KEY_INSERT = 45;
constexpr int KEY_F3 = 114;
constexpr int KEY_F4 = 115;
constexpr int KEY_F9 = 120;
constexpr int KEY_F10 = 121;
constexpr int KEY_DELETE_CHAR = 127;  // what the Delete key types

inline String Unit(char16_t unit) { return String::FromUnits(&unit, 1); }

class EditingTest : public ::testing::Test {
 protected:
  EditingTest() : engine(headless.services()) {
    headless.InstallAssetsFrom(NEBB_DATA_DIR);
    engine.StartEditor();
    headless.channels.ops.clear();
  }

  // What the typed-character fetch hands on for this update (0: nothing typed).
  void Type(int code) {
    engine.typedChar = code;
    engine.typedText = Unit(static_cast<char16_t>(code & 0xFFFF));
  }
  void Hit(int key) { headless.input.hits[static_cast<std::size_t>(key)] += 1; }
  void Click(float x, float y) {
    headless.input.mouseX = x;
    headless.input.mouseY = y;
    Hit(1);
  }

  // The preview's wave choice and every step after the typed-character fetch,
  // in the editing update's order; then the input of the update is cleared.
  void EditSteps() {
    engine.SelectPreviewWaves();
    engine.EnterVolumeDigit();
    engine.TransposeDown();
    engine.TransposeUp();
    engine.MarkBlock();
    engine.CopyBlock();
    engine.PasteBlock();
    engine.DeleteRow();
    engine.InsertRow();
    engine.EnterNote();
    engine.UpdatePreview();
    headless.input.EndUpdate();
    Type(0);
  }

  // An instrument as the panel would leave it: WAV 1 and ENV 1 unless given.
  struct Params {
    int wav = 1, pwm = 0, rpt = 0, e2p = 0, swp = 0, amt = 0, env = 1, spd = 0, step1 = 0,
        step2 = 0;
  };
  void SetInstrument(int i, const Params& p) {
    const int values[] = {p.wav,   p.pwm,  p.rpt * 16 + p.e2p, p.swp * 16 + p.amt, p.env, p.spd,
                          p.step1, p.step2};
    for (int k = 0; k < 8; ++k)
      engine.song.instrumentTable[static_cast<std::size_t>(8 * i + k)] = values[k];
  }

  // The note, volume, instrument and octave cells of a channel at a song row.
  std::u16string Cells(int channel, int songRow) const {
    std::u16string cells;
    for (int k : {song::NoteColumnIndex(channel), song::VolumeColumnIndex(channel),
                  song::InstrumentColumnIndex(channel), song::OctaveColumnIndex(channel)}) {
      cells += engine.song.columns[static_cast<std::size_t>(k)].At(songRow);
    }
    return cells;
  }
  void SetCells(int channel, int songRow, std::u16string_view four) {
    const int columns[] = {song::NoteColumnIndex(channel), song::VolumeColumnIndex(channel),
                           song::InstrumentColumnIndex(channel), song::OctaveColumnIndex(channel)};
    for (int i = 0; i < 4; ++i) {
      String& column = engine.song.columns[static_cast<std::size_t>(columns[i])];
      column = song::ReplaceChar(column, songRow + 1, Unit(four[static_cast<std::size_t>(i)]));
    }
  }
  // Distinct cells in every row of a channel from a song row on: note key,
  // hexadecimal volume, instrument digit and octave differ from row to row.
  void FillRows(int channel, int firstSongRow, int count, int seed = 0) {
    for (int r = 0; r < count; ++r) {
      const int n = r + seed;
      const char16_t four[] = {song::NOTE_KEYS[n % song::NOTE_KEY_COUNT],
                               static_cast<char16_t>(u"123456789ABCDEF"[n % 15]),
                               static_cast<char16_t>(u"123456789ABCDEF"[(n + 7) % 15]),
                               static_cast<char16_t>(u'0' + n % 4)};
      SetCells(channel, firstSongRow + r, std::u16string_view(four, 4));
    }
  }

  platform::HeadlessPlatform headless;
  SoundEngine engine;
};

}  // namespace editor_test
