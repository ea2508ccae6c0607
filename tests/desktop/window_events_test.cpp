/*
 * Checks how GLFW input becomes the editor's input: keys and mouse buttons map to key codes and
 * queued codes, and key, character, cursor, scroll and button events update an InputState's hits,
 * held keys, character queue, mouse position and wheel. Each test feeds a fresh InputState events
 * in the order GLFW would deliver them. The last test checks where a window is placed on a desktop
 * of a given size.
 */
#include "platform/desktop/window_events.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/desktop_platform.h"

namespace platform {
namespace {

// Navigation keys queue their key code offset by this base; for example, Page Up, code 33, queues
// kSpecial + 33.
constexpr int kSpecial = InputState::kSpecialKeyBase;

TEST(KeyMappingTest, GlfwKeysBecomeTheEditorsKeyCodes) {
  struct Case {
    int glfwKey;
    int code;
    // 0 means a press queues nothing: letters, digits and space reach the queue only through
    // character events.
    int queued;  // what a press adds to the typed-character queue
  };
  const Case cases[] = {
      {GLFW_KEY_A, 'A', 0},
      {GLFW_KEY_Z, 'Z', 0},
      {GLFW_KEY_0, '0', 0},
      {GLFW_KEY_9, '9', 0},
      {GLFW_KEY_BACKSPACE, 8, 8},
      {GLFW_KEY_TAB, 9, 9},
      {GLFW_KEY_ENTER, 13, 13},
      {GLFW_KEY_KP_ENTER, 13, 13},
      {GLFW_KEY_LEFT_SHIFT, 16, 0},
      {GLFW_KEY_RIGHT_SHIFT, 16, 0},
      {GLFW_KEY_ESCAPE, 27, 27},
      {GLFW_KEY_SPACE, 32, 0},
      {GLFW_KEY_PAGE_UP, 33, kSpecial + 33},
      {GLFW_KEY_PAGE_DOWN, 34, kSpecial + 34},
      {GLFW_KEY_END, 35, kSpecial + 35},
      {GLFW_KEY_HOME, 36, kSpecial + 36},
      {GLFW_KEY_LEFT, 37, kSpecial + 37},
      {GLFW_KEY_UP, 38, kSpecial + 38},
      {GLFW_KEY_RIGHT, 39, kSpecial + 39},
      {GLFW_KEY_DOWN, 40, kSpecial + 40},
      {GLFW_KEY_INSERT, 45, kSpecial + 45},
      {GLFW_KEY_DELETE, 46, 127},
      {GLFW_KEY_F1, 112, 0},
      {GLFW_KEY_F5, 116, 0},
      {GLFW_KEY_F12, 123, 0},
      // GLFW's codes for these are our Insert (45), End (35) and Delete (46):
      // unused keys must map to nothing rather than pass their value through.
      {GLFW_KEY_MINUS, 0, 0},
      {GLFW_KEY_APOSTROPHE, 0, 0},
      {GLFW_KEY_PERIOD, 0, 0},
      {GLFW_KEY_F13, 0, 0},
      {GLFW_KEY_UNKNOWN, 0, 0},
  };
  // Every key is checked against both mappings, so a key can have a code yet queue nothing, or the
  // reverse.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glfwKey);
    EXPECT_EQ(KeyCodeOfGlfwKey(c.glfwKey), c.code);
    EXPECT_EQ(QueuedCodeOfGlfwKey(c.glfwKey), c.queued);
  }
  EXPECT_EQ(KeyCodeOfGlfwButton(GLFW_MOUSE_BUTTON_LEFT), 1);
  EXPECT_EQ(KeyCodeOfGlfwButton(GLFW_MOUSE_BUTTON_RIGHT), 2);
  EXPECT_EQ(KeyCodeOfGlfwButton(GLFW_MOUSE_BUTTON_MIDDLE), 3);
  // Buttons past the middle one map to 0, which the button test below relies on.
  EXPECT_EQ(KeyCodeOfGlfwButton(GLFW_MOUSE_BUTTON_4), 0);
}

TEST(WindowEventsTest, KeyRepeatAddsNoHitsButRepeatsTheNavigationKeysInTheQueue) {
  InputState input;
  ApplyKeyEvent(input, GLFW_KEY_PAGE_DOWN, GLFW_PRESS);
  ApplyKeyEvent(input, GLFW_KEY_PAGE_DOWN, GLFW_REPEAT);
  ApplyKeyEvent(input, GLFW_KEY_PAGE_DOWN, GLFW_REPEAT);
  ApplyKeyEvent(input, GLFW_KEY_Q, GLFW_PRESS);
  ApplyCharEvent(input, 'q');
  ApplyKeyEvent(input, GLFW_KEY_Q, GLFW_REPEAT);
  ApplyCharEvent(input, 'q');
  // The press counts one hit and the repeats add none, yet each of the three Page Down events
  // queues kSpecial + 34; Q's repeat queues nothing itself, only its character event does.
  EXPECT_EQ(input.KeyHit(34), 1);
  EXPECT_EQ(input.KeyHit('Q'), 1);
  EXPECT_TRUE(input.KeyDown(34));
  EXPECT_EQ(input.chars, (std::vector<int>{kSpecial + 34, kSpecial + 34, kSpecial + 34, 'q', 'q'}));

  ApplyKeyEvent(input, GLFW_KEY_PAGE_DOWN, GLFW_RELEASE);
  EXPECT_FALSE(input.KeyDown(34));
  EXPECT_EQ(input.chars.size(), 5u) << "a release queues nothing";

  // After this, the queue holds only what follows, 127 and the code point, so EndUpdate empties
  // it.
  input.EndUpdate();
  ApplyKeyEvent(input, GLFW_KEY_DELETE, GLFW_PRESS);
  ApplyCharEvent(input, 0x00FC);  // a typed "ü" arrives as its code point
  EXPECT_EQ(input.KeyHit(46), 1);
  EXPECT_EQ(input.chars, (std::vector<int>{127, 0x00FC}));
}

TEST(WindowEventsTest, EitherShiftIsKeySixteen) {
  InputState input;
  ApplyKeyEvent(input, GLFW_KEY_RIGHT_SHIFT, GLFW_PRESS);
  EXPECT_TRUE(input.KeyDown(16));
  ApplyKeyEvent(input, GLFW_KEY_RIGHT_SHIFT, GLFW_RELEASE);
  ApplyKeyEvent(input, GLFW_KEY_LEFT_SHIFT, GLFW_PRESS);
  // Right press, right release, left press: two hits on key 16 within one update, and neither
  // shift queues anything.
  EXPECT_EQ(input.KeyHit(16), 2);
  EXPECT_TRUE(input.chars.empty());
}

TEST(WindowEventsTest, MouseEventsSetThePositionAsFloatsAndTheWheel) {
  InputState input;
  ApplyCursorEvent(input, 100.5, 200.25);
  EXPECT_FLOAT_EQ(input.mouseX, 100.5f);
  EXPECT_FLOAT_EQ(input.mouseY, 200.25f);

  // Arguments are the wheel delta, then the cursor position.
  ApplyScrollEvent(input, -1.0, 110.0, 210.0);
  EXPECT_FLOAT_EQ(input.wheel, -1.0f);
  EXPECT_FLOAT_EQ(input.mouseX, 110.0f) << "a scroll event carries the position too";

  ApplyMouseButtonEvent(input, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 120.75, 220.0);
  EXPECT_EQ(input.KeyHit(1), 1);
  EXPECT_TRUE(input.KeyDown(1));
  EXPECT_FLOAT_EQ(input.mouseX, 120.75f);
  EXPECT_FLOAT_EQ(input.wheel, 0.0f) << "a press clears the wheel";
  ApplyMouseButtonEvent(input, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 120.75, 220.0);
  EXPECT_FALSE(input.KeyDown(1));

  ApplyScrollEvent(input, 2.0, 120.75, 220.0);
  ApplyCursorEvent(input, 121.0, 220.0);
  EXPECT_FLOAT_EQ(input.wheel, 0.0f) << "a movement clears the wheel";

  // Button 5 maps to 0, so even its position is not applied.
  ApplyMouseButtonEvent(input, GLFW_MOUSE_BUTTON_5, GLFW_PRESS, 0.0, 0.0);
  EXPECT_FLOAT_EQ(input.mouseX, 121.0f) << "other buttons are ignored";
}

TEST(WindowPlacementTest, CentredOnTheDesktopRoundingTowardZero) {
  struct Case {
    int width, height, left, top;
  };
  // Each case is a desktop size centring the 640 x 475 canvas window: 1080 gives (1080 - 475) / 2
  // = 302.5, kept as 302, and 400 gives -37.5, kept as -37, not -38.
  for (const Case c : {Case{1920, 1080, 640, 302}, Case{1366, 768, 363, 146}, Case{640, 475, 0, 0},
                       Case{600, 400, -20, -37}}) {
    const WindowPosition position = CentredWindowPosition(c.width, c.height);
    EXPECT_EQ(position.left, c.left) << c.width;
    EXPECT_EQ(position.top, c.top) << c.height;
  }
}

}  // namespace
}  // namespace platform
