/*
 * Translates GLFW key, character, mouse button, cursor and scroll events into InputState calls.
 * Keys map to a code set of their own: letters and digits keep GLFW's codes, F1 to F12 become 112
 * to 123, and the arrows become 37 to 40. Editing and navigation keys also put a code in the
 * typed-character queue, and navigation codes there are offset by InputState::kSpecialKeyBase.
 * Mouse buttons become codes 1 to 3 and are released through ReleaseKey, the same call that
 * releases keys.
 */
#include "platform/desktop/window_events.h"

#include <GLFW/glfw3.h>

namespace platform {

// 0 means the key has no code, and callers ignore it. Example: F5 gives 112 + 4 = 116. This relies
// on GLFW numbering F1 to F12 consecutively.
int KeyCodeOfGlfwKey(int key) {
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return key;  // GLFW uses the upper-case codes
  if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return key;
  if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return 112 + (key - GLFW_KEY_F1);
  switch (key) {
    case GLFW_KEY_BACKSPACE:
      return 8;
    case GLFW_KEY_TAB:
      return 9;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
      return 13;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT:
      return 16;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL:
      return 17;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT:
      return 18;
    case GLFW_KEY_ESCAPE:
      return 27;
    case GLFW_KEY_SPACE:
      return 32;
    case GLFW_KEY_PAGE_UP:
      return 33;
    case GLFW_KEY_PAGE_DOWN:
      return 34;
    case GLFW_KEY_END:
      return 35;
    case GLFW_KEY_HOME:
      return 36;
    case GLFW_KEY_LEFT:
      return 37;
    case GLFW_KEY_UP:
      return 38;
    case GLFW_KEY_RIGHT:
      return 39;
    case GLFW_KEY_DOWN:
      return 40;
    case GLFW_KEY_INSERT:
      return 45;
    case GLFW_KEY_DELETE:
      return 46;
    default:
      return 0;
  }
}

// Delete queues 127 rather than its key code 46. Navigation keys queue kSpecialKeyBase plus their
// key code, so Left queues kSpecialKeyBase + 37. Printable characters arrive through
// ApplyCharEvent instead.
int QueuedCodeOfGlfwKey(int key) {
  switch (key) {
    case GLFW_KEY_BACKSPACE:
      return 8;
    case GLFW_KEY_TAB:
      return 9;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
      return 13;
    case GLFW_KEY_ESCAPE:
      return 27;
    case GLFW_KEY_DELETE:
      return 127;
    case GLFW_KEY_PAGE_UP:
    case GLFW_KEY_PAGE_DOWN:
    case GLFW_KEY_END:
    case GLFW_KEY_HOME:
    case GLFW_KEY_LEFT:
    case GLFW_KEY_UP:
    case GLFW_KEY_RIGHT:
    case GLFW_KEY_DOWN:
    case GLFW_KEY_INSERT:
      return InputState::kSpecialKeyBase + KeyCodeOfGlfwKey(key);
    default:
      return 0;
  }
}

int KeyCodeOfGlfwButton(int button) {
  switch (button) {
    case GLFW_MOUSE_BUTTON_LEFT:
      return 1;
    case GLFW_MOUSE_BUTTON_RIGHT:
      return 2;
    case GLFW_MOUSE_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

void ApplyKeyEvent(InputState& input, int key, int action) {
  const int code = KeyCodeOfGlfwKey(key);
  // Releasing a key without a code is dropped.
  if (action == GLFW_RELEASE) {
    if (code != 0) input.ReleaseKey(code);
    return;
  }
  // The system's key repeat adds no hit, but the editing keys repeat in the queue.
  if (action == GLFW_PRESS && code != 0) input.PressKey(code);
  if (action == GLFW_PRESS || action == GLFW_REPEAT) {
    if (const int queued = QueuedCodeOfGlfwKey(key); queued != 0) input.TypeChar(queued);
  }
}

void ApplyCharEvent(InputState& input, unsigned codepoint) {
  input.TypeChar(static_cast<int>(codepoint));
}

void ApplyMouseButtonEvent(InputState& input, int button, int action, double x, double y) {
  const int code = KeyCodeOfGlfwButton(button);
  if (code == 0) return;
  // Only a press records the position; a release carries no coordinates.
  if (action == GLFW_PRESS) {
    input.PressButton(code, static_cast<float>(x), static_cast<float>(y));
  } else if (action == GLFW_RELEASE) {
    input.ReleaseKey(code);
  }
}

void ApplyCursorEvent(InputState& input, double x, double y) {
  input.MoveMouse(static_cast<float>(x), static_cast<float>(y));
}

void ApplyScrollEvent(InputState& input, double yOffset, double x, double y) {
  input.Scroll(static_cast<float>(yOffset), static_cast<float>(x), static_cast<float>(y));
}

}  // namespace platform
