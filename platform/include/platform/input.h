// The polled input state that the window events fill and each update reads.
// Key codes: 1-3 mouse buttons, 8 Backspace, 9 Tab, 13 Enter, 16 Shift,
// 32 Space, 33-40 Page Up/Down, End, Home, arrows, 45 Insert, 46 Delete,
// 112-123 F1-F12; letters and digits as their upper-case ASCII codes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

struct InputState {
  static constexpr int kKeyCount = 512;
  static constexpr int kMaxPressesPerUpdate = 32;
  static constexpr int kMaxQueuedChars = 32;
  // Queue entries for special keys are this plus the key code.
  static constexpr int kSpecialKeyBase = 65536;

  std::array<int, kKeyCount> hits{};   // presses since the previous update
  std::array<bool, kKeyCount> down{};  // changed only by press and release
  std::vector<int> chars;              // typed-character queue, at most 32
  float mouseX = 0.0f;
  float mouseY = 0.0f;
  float wheel = 0.0f;  // latest scroll offset; the editor takes it
  int pressesThisUpdate = 0;

  int KeyHit(int code) const { return code >= 0 && code < kKeyCount ? hits[code] : 0; }
  bool KeyDown(int code) const { return code >= 0 && code < kKeyCount && down[code]; }

  // Event entry points, used by the window callbacks and by scripted tests.
  void PressKey(int code);  // counts a hit only when the key was up
  void ReleaseKey(int code);
  void TypeChar(int code);           // dropped when the queue is full
  void MoveMouse(float x, float y);  // also sets the wheel to 0
  // Mouse buttons are codes 1-3 (left, right, middle); other codes are ignored.
  void PressButton(int code);  // mouse button: a key press that also sets the wheel to 0
  void Scroll(float offset);
  // The window reports the cursor with button and scroll events too: these
  // also move the mouse to (x, y), without the wheel reset of MoveMouse.
  void PressButton(int code, float x, float y);
  void Scroll(float offset, float x, float y);
  // Takes the oldest queued character; 0 when the queue is empty.
  int TakeChar();
  // After every update: hits and the queue are cleared.
  void EndUpdate();
};

}  // namespace platform
