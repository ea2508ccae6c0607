#include "platform/input.h"

namespace platform {

namespace {

bool IsKeyCode(int code) { return code >= 0 && code < InputState::kKeyCount; }
bool IsMouseButton(int code) { return code >= 1 && code <= 3; }

}  // namespace

void InputState::PressKey(int code) {
  if (!IsKeyCode(code)) return;
  // Only a change from up to down is a press, so the system's key repeat adds
  // no hits; the down flag follows every press, counted or not.
  const bool wasUp = !down[code];
  down[code] = true;
  if (wasUp && pressesThisUpdate < kMaxPressesPerUpdate) {
    ++hits[code];
    ++pressesThisUpdate;
  }
}

void InputState::ReleaseKey(int code) {
  if (IsKeyCode(code)) down[code] = false;
}

void InputState::TypeChar(int code) {
  if (static_cast<int>(chars.size()) < kMaxQueuedChars) chars.push_back(code);
}

void InputState::MoveMouse(float x, float y) {
  mouseX = x;
  mouseY = y;
  wheel = 0.0f;
}

void InputState::PressButton(int code) {
  if (!IsMouseButton(code)) return;
  PressKey(code);
  wheel = 0.0f;
}

void InputState::Scroll(float offset) { wheel = offset; }

void InputState::PressButton(int code, float x, float y) {
  if (!IsMouseButton(code)) return;
  mouseX = x;
  mouseY = y;
  PressButton(code);
}

void InputState::Scroll(float offset, float x, float y) {
  mouseX = x;
  mouseY = y;
  Scroll(offset);
}

int InputState::TakeChar() {
  if (chars.empty()) return 0;
  const int code = chars.front();
  chars.erase(chars.begin());
  return code;
}

void InputState::EndUpdate() {
  hits.fill(0);
  chars.clear();
  pressesThisUpdate = 0;
}

}  // namespace platform
