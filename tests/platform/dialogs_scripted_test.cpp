/*
 * Checks the headless platform's scripted dialogs: each Confirm and OpenFile call takes the next
 * queued answer of its kind and falls back to 0 or an empty path once that queue is empty. Every
 * call is recorded in order in calls, with its kind and arguments.
 */
#include <gtest/gtest.h>

#include "platform/headless.h"
#include "text_printer.h"

namespace platform {
namespace {

TEST(ScriptedDialogs, AnswersInOrderThenCancel) {
  ScriptedDialogs dialogs;
  dialogs.confirmAnswers = {1, 0};
  dialogs.openAnswers = {"C:\\songs\\a.dat"};
  EXPECT_EQ(dialogs.Confirm("cap", "text", 0), 1);
  EXPECT_EQ(dialogs.Confirm("cap", "text", 1), 0);
  // Both confirm answers are used up, so this third call gets 0 whatever its serious argument.
  EXPECT_EQ(dialogs.Confirm("cap", "text", 0), 0);
  EXPECT_EQ(dialogs.OpenFile("title", "SongData:dat", "data/songs/"), "C:\\songs\\a.dat");
  EXPECT_EQ(dialogs.OpenFile("title", "SongData:dat", "data/songs/"), "");
  ASSERT_EQ(dialogs.calls.size(), 5u);
  EXPECT_EQ(dialogs.calls[1].kind, "confirm");
  EXPECT_EQ(dialogs.calls[1].serious, 1);
  EXPECT_EQ(dialogs.calls[3].kind, "open");
  EXPECT_EQ(dialogs.calls[3].a, "title");
  EXPECT_EQ(dialogs.calls[3].b, "SongData:dat");
  EXPECT_EQ(dialogs.calls[3].c, "data/songs/");
}

}  // namespace
}  // namespace platform
