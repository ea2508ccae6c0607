#include "editor/hit_tests.h"
#include "editor/sound_engine.h"
#include "page_cells.h"
#include "song/note_codes.h"

namespace editor {

namespace {

constexpr int KEY_SHIFT = 16;
constexpr int KEY_F9 = 120;
constexpr int KEY_F10 = 121;

// The buffer holds the block's first row and every row below it down to the
// first row of the following pattern; the paste decides how many go back.
constexpr int COPY_ROWS = song::PAGE_ROWS + 1;
// What a paste counts as the block end after a cancel left it at 0.
constexpr int CANCELLED_BLOCK_END = 31;

}  // namespace

void SoundEngine::MarkBlock() {
  if (services.input.KeyHit(KEY_SHIFT) != 0) {
    if (blockMarking == 1) {
      blockMarking = 0;
      blockStart = 0;
      blockEnd = 0;
    } else {
      blockMarking = 1;
      blockStart = cursorRow - 1;
      blockEnd = 0;
    }
  }
  // While marking, the end follows the cursor.
  if (blockMarking == 1) blockEnd = cursorRow;
}

void SoundEngine::CopyBlock() {
  const platform::InputState& input = services.input;
  if (input.KeyHit(KEY_F9) == 0 && !RegionHit(input, RegionId::kCopyLeft) &&
      !RegionHit(input, RegionId::kCopyRight)) {
    return;
  }
  // Ends marking with the block kept, or resumes it from the present start.
  blockMarking = blockMarking == 1 ? 0 : 1;
  const std::array<int, 4> columns = ChannelColumns(CursorChannel(cursorColumn));
  const int from = rowBase + row + blockStart;
  // Near the end of a column the slice holds only the cells there are.
  for (int i = 0; i < 4; ++i)
    copyBuffer[i] = song.columns[columns[i]].Slice(from, from + COPY_ROWS);
}

void SoundEngine::PasteBlock() {
  const platform::InputState& input = services.input;
  if (input.KeyHit(KEY_F10) == 0 && !RegionHit(input, RegionId::kPasteLeft) &&
      !RegionHit(input, RegionId::kPasteRight)) {
    return;
  }
  if (blockEnd == 0) blockEnd = CANCELLED_BLOCK_END;
  const int rows = blockEnd - blockStart;
  const std::array<int, 4> columns = ChannelColumns(CursorChannel(cursorColumn));
  const int pageStart = rowBase + row;
  // From the cursor row down, never past the page's last row; a buffer with
  // no cell for a row leaves that row's cell as it was.
  for (int j = 0; j <= ::song::PAGE_ROWS - cursorRow && j < rows; ++j) {
    for (int i = 0; i < 4; ++i) {
      WriteCell(song, columns[i], pageStart + cursorRow - 1 + j, ::song::CellAt(copyBuffer[i], j));
    }
  }
}

}  // namespace editor
