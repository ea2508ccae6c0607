#include "editor/hit_tests.h"
#include "editor/sound_engine.h"
#include "player/nebb_play.h"

namespace editor {

namespace {

constexpr int KEY_TAB = 9;
constexpr int KEY_PAGE_UP = 33;
constexpr int KEY_PAGE_DOWN = 34;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;

constexpr int LAST_POSITION = song::POSITION_COUNT - 1;
constexpr int CURSOR_COLUMNS = 8;  // note and volume column of each channel

}  // namespace

// Neither position button moves the position itself; the list keeps its 256
// entries, the last one dropped or doubled.
void SoundEngine::InsertPosition() {
  if (!RegionHit(services.input, RegionId::kInsertPosition)) return;
  auto& list = song.positionList;
  for (int i = LAST_POSITION; i > position; --i) list[i] = list[i - 1];
  list[position] = 0;
}

void SoundEngine::DeletePosition() {
  if (!RegionHit(services.input, RegionId::kDeletePosition)) return;
  auto& list = song.positionList;
  for (int i = position; i < LAST_POSITION; ++i) list[i] = list[i + 1];
}

// Only these keys of the navigation stop the sample channels.
void SoundEngine::MoveCursorColumn() {
  const platform::InputState& input = services.input;
  const struct {
    int key;
    int step;
  } moves[] = {{KEY_TAB, 2}, {KEY_RIGHT, 1}, {KEY_LEFT, -1}};
  for (const auto& move : moves) {
    if (input.KeyHit(move.key) == 0) continue;
    cursorColumn += move.step;
    player::StopAllChannels(services.channels);
  }
  if (cursorColumn < 1) cursorColumn = CURSOR_COLUMNS;
  if (cursorColumn > CURSOR_COLUMNS) cursorColumn = 1;
}

// The wheel counts only at exactly one notch.
void SoundEngine::PreviousPosition() {
  if (services.input.KeyHit(KEY_PAGE_UP) == 0 && wheelDelta != 1.0f) return;
  if (position <= 0) return;
  position -= 1;
  rowBase = song.positionList[position] * song::PAGE_ROWS;
}

void SoundEngine::NextPosition() {
  if (services.input.KeyHit(KEY_PAGE_DOWN) == 0 && wheelDelta != -1.0f) return;
  if (position >= LAST_POSITION) return;
  position += 1;
  rowBase = song.positionList[position] * song::PAGE_ROWS;
}

// A press moves once; held, the key moves again from its 13th update on, once
// per update. Up and Down held together cancel.
void SoundEngine::MoveCursorRow() {
  const platform::InputState& input = services.input;
  auto held = [&input](int key, int& count) {
    if (!input.KeyDown(key)) {
      count = 0;
      return 0;
    }
    count += 1;
    return count > KEY_REPEAT_DELAY ? 1 : 0;
  };
  cursorRow -= held(KEY_UP, upRepeatCount);
  cursorRow += held(KEY_DOWN, downRepeatCount);
  if (input.KeyHit(KEY_UP) != 0) cursorRow -= 1;
  if (input.KeyHit(KEY_DOWN) != 0) cursorRow += 1;
  // Also brings back a row of 33 that an entry on the last row left.
  if (cursorRow > song::PAGE_ROWS) cursorRow = 1;
  if (cursorRow < 1) cursorRow = song::PAGE_ROWS;
}

}  // namespace editor
