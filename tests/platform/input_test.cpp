/*
 * Exercises InputState on its own. The tests cover how key and button presses become hits and the
 * caps of 32 hits and 32 queued characters per update interval. They also cover the range check on
 * key codes, what EndUpdate clears, and how the wheel value and the mouse position respond to
 * scrolls, moves and button presses.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(InputState, APressCountsOnlyWhenTheKeyWasUp) {
  InputState input;
  input.PressKey('A');
  input.PressKey('A');  // the system's key repeat
  input.PressKey('A');
  // Repeated presses of a held key count only once.
  EXPECT_EQ(input.KeyHit('A'), 1);
  EXPECT_TRUE(input.KeyDown('A'));

  input.ReleaseKey('A');
  EXPECT_FALSE(input.KeyDown('A'));
  input.PressKey('A');
  // Hits add up across the interval. A release does not reset the count, so a new press after it
  // makes 2.
  EXPECT_EQ(input.KeyHit('A'), 2);
}

TEST(InputState, AtMost32PressesCountInOneInterval) {
  InputState input;
  for (int code = 200; code < 240; ++code) input.PressKey(code);
  int counted = 0;
  for (int code = 200; code < 240; ++code) counted += input.KeyHit(code);
  EXPECT_EQ(counted, 32);
  // Codes 200 to 231 are the first 32 presses and count; 232 onward are over the cap.
  EXPECT_EQ(input.KeyHit(231), 1);
  EXPECT_EQ(input.KeyHit(232), 0);  // lost, but the key is down all the same
  EXPECT_TRUE(input.KeyDown(239));

  input.EndUpdate();
  // 232 is still held, so it must be released before a new press can count; EndUpdate has reset
  // the cap.
  input.ReleaseKey(232);
  input.PressKey(232);
  EXPECT_EQ(input.KeyHit(232), 1);
}

TEST(InputState, KeyCodesOutsideTheTableAreIgnored) {
  InputState input;
  // Codes below zero or from kKeyCount up record nothing on a press, and pressesThisUpdate stays
  // 0.
  for (int code : {-1, InputState::kKeyCount, 100000}) {
    input.PressKey(code);
    EXPECT_EQ(input.KeyHit(code), 0);
    EXPECT_FALSE(input.KeyDown(code));
    input.ReleaseKey(code);
  }
  EXPECT_EQ(input.pressesThisUpdate, 0);
}

TEST(InputState, TheQueueHoldsAtMost32CharactersInOrder) {
  InputState input;
  // The first 32 characters are kept and later ones are discarded.
  for (int i = 0; i < 40; ++i) input.TypeChar('a' + i);
  ASSERT_EQ(input.chars.size(), 32u);
  EXPECT_EQ(input.TakeChar(), 'a');
  EXPECT_EQ(input.TakeChar(), 'b');
  EXPECT_EQ(input.chars.back(), 'a' + 31);

  input.TypeChar(InputState::kSpecialKeyBase + 38);  // room again after taking
  // The expected value shows kSpecialKeyBase is 65536.
  EXPECT_EQ(input.chars.back(), 65536 + 38);

  input.EndUpdate();
  // Once EndUpdate has emptied the queue, TakeChar gives 0.
  EXPECT_EQ(input.TakeChar(), 0);
}

TEST(InputState, EndUpdateClearsHitsAndQueueOnly) {
  InputState input;
  input.PressKey(40);
  // Buttons share the key table, so button 1 is checked through KeyHit(1) and KeyDown(1).
  input.PressButton(1, 10.5f, 20.25f);
  input.Scroll(-2.0f, 11.0f, 21.0f);
  input.TypeChar('x');
  input.EndUpdate();

  EXPECT_EQ(input.KeyHit(40), 0);
  EXPECT_EQ(input.KeyHit(1), 0);
  EXPECT_TRUE(input.chars.empty());
  EXPECT_EQ(input.pressesThisUpdate, 0);
  EXPECT_TRUE(input.KeyDown(40));
  EXPECT_TRUE(input.KeyDown(1));
  // The position and wheel stay as the last scroll set them.
  EXPECT_EQ(input.mouseX, 11.0f);
  EXPECT_EQ(input.mouseY, 21.0f);
  EXPECT_EQ(input.wheel, -2.0f);
}

TEST(InputState, WheelKeepsTheLatestScrollUntilAMoveOrButtonPress) {
  InputState input;
  input.Scroll(1.0f);
  // A scroll replaces the wheel value rather than adding to it.
  input.Scroll(-3.0f);
  EXPECT_EQ(input.wheel, -3.0f);
  input.ReleaseKey(1);  // a release leaves the wheel
  EXPECT_EQ(input.wheel, -3.0f);
  input.MoveMouse(100.5f, 200.75f);
  EXPECT_EQ(input.wheel, 0.0f);
  EXPECT_EQ(input.mouseX, 100.5f);
  EXPECT_EQ(input.mouseY, 200.75f);

  input.Scroll(2.0f, 7.0f, 8.0f);
  EXPECT_EQ(input.wheel, 2.0f);
  EXPECT_EQ(input.mouseX, 7.0f);
  input.PressButton(2, 9.0f, 10.0f);
  EXPECT_EQ(input.wheel, 0.0f);
  EXPECT_EQ(input.mouseY, 10.0f);
  EXPECT_EQ(input.KeyHit(2), 1);
}

TEST(InputState, OnlyButtonsOneToThreeAreMouseButtons) {
  InputState input;
  input.Scroll(1.0f);
  // Codes outside 1 to 3 are ignored entirely: they count no hit, reset no wheel and move nothing.
  for (int code : {0, 4, 8}) input.PressButton(code, 50.0f, 60.0f);
  EXPECT_EQ(input.pressesThisUpdate, 0);
  EXPECT_EQ(input.wheel, 1.0f);
  EXPECT_EQ(input.mouseX, 0.0f);

  for (int code : {1, 2, 3}) input.PressButton(code);
  EXPECT_EQ(input.KeyHit(1) + input.KeyHit(2) + input.KeyHit(3), 3);
  input.PressButton(1);  // still held: no second hit
  EXPECT_EQ(input.KeyHit(1), 1);
}

}  // namespace
}  // namespace platform
