// A started editor on the headless platform, driven one update at a time the
// way the frame loop does: input first, then UpdateEditor, then the hits and
// typed characters are cleared.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "editor/mouse_regions.h"
#include "editor/sound_engine.h"
#include "platform/headless.h"

namespace editor {

// Key codes of the platform's input.
enum Key : int {
  kLeftButton = 1,
  kBackspace = 8,
  kTab = 9,
  kEnter = 13,
  kSpace = 32,
  kPageUp = 33,
  kPageDown = 34,
  kLeft = 37,
  kUp = 38,
  kRight = 39,
  kDown = 40,
  kDelete = 46,
  kF1 = 112,
  kF2 = 113,
  kF5 = 116,
  kF11 = 122,
  kF12 = 123,
};

// A point well inside a region: a word's, small button's or text box's middle,
// or the middle of a spinner's minus (plus = false) or plus half.
inline std::pair<float, float> Inside(RegionId id, bool plus = false) {
  const Region& r = RegionOf(id);
  switch (r.shape) {
    case HitShape::kWord:
      return {r.x + 27.0f, r.y + 10.0f};
    case HitShape::kSmall:
      return {r.x + 16.0f, r.y + 8.0f};
    case HitShape::kTextBox:
      return {r.x + 190.0f, r.y + 9.0f};
    case HitShape::kSpinner:
      return {r.x + (plus ? 24.0f : 8.0f), r.y + 8.0f};
  }
  return {0.0f, 0.0f};
}

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() : engine(headless.services()) {
    headless.InstallAssetsFrom(NEBB_DATA_DIR);
    engine.StartEditor();
  }

  platform::InputState& input() { return headless.input; }

  // One update of the frame loop.
  void Update() {
    engine.UpdateEditor();
    input().EndUpdate();
  }
  void Updates(int n) {
    for (int i = 0; i < n; ++i) Update();
  }
  // Keys pressed (and released again) in one update.
  void Keys(std::initializer_list<int> codes) {
    for (int code : codes) input().PressKey(code);
    Update();
    for (int code : codes) input().ReleaseKey(code);
  }
  void Key(int code) { Keys({code}); }
  // A left-button press at a point, in one update.
  void ClickAt(float x, float y) {
    input().MoveMouse(x, y);
    Key(kLeftButton);
  }
  void Click(RegionId id, bool plus = false) {
    const auto [x, y] = Inside(id, plus);
    ClickAt(x, y);
  }
  // Characters typed within one update.
  void Type(std::initializer_list<int> codes) {
    for (int code : codes) input().TypeChar(code);
    Update();
  }

  // How often all eight sample channels were stopped, in the order 1, 2, 3,
  // 4, 6, 5, 8, 7, since the last call.
  int StopAllsSinceLast() {
    const std::vector<int> order = {1, 2, 3, 4, 6, 5, 8, 7};
    int count = 0;
    auto& ops = headless.channels.ops;
    for (std::size_t i = 0; i + order.size() <= ops.size(); ++i) {
      bool all = true;
      for (std::size_t k = 0; k < order.size() && all; ++k) {
        all = ops[i + k].kind == platform::ChannelOp::Kind::kStop && ops[i + k].channel == order[k];
      }
      if (all) ++count;
    }
    ops.clear();
    return count;
  }

  platform::HeadlessPlatform headless;
  SoundEngine engine;
};

}  // namespace editor
