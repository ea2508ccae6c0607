// The zenity dialogs, without opening a real dialog: a stand-in "zenity" on
// PATH records its arguments and environment and answers as told; an empty
// PATH shows the missing-zenity path.
#include "platform/desktop/zenity_dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "text_printer.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Each test gets a HeadlessPlatform data folder with a bin directory, and SetUp makes that
// directory the whole of PATH, so zenity is found only once a test calls InstallFakeZenity.
class ZenityDialogsTest : public ::testing::Test {
 protected:
  // PATH holds nothing but bin_, so no zenity installed on the machine can answer.
  // GSETTINGS_BACKEND is set to dconf so that the log's "memory" line shows ZenityDialogs replaces
  // the value for the child instead of passing the test's own value on.
  void SetUp() override {
    bin_ = platform_.dataFolder() / "bin";
    fs::create_directories(bin_);
    log_ = platform_.dataFolder() / "zenity.log";
    // getenv returns null when PATH is unset; an empty string is kept then, so TearDown always has
    // a value to restore.
    const char* path = ::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", bin_.c_str(), 1);
    ::setenv("NEBB_FAKE_ZENITY_LOG", log_.c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "dconf", 1);  // the child must get "memory" instead
  }
  // Only PATH is restored; the other variables stay set, and the next test's SetUp and Answer
  // overwrite them.
  void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }

  // A stand-in zenity: logs one argument per line and the GSettings backend,
  // talks on standard error, prints NEBB_FAKE_OUTPUT and exits NEBB_FAKE_EXIT.
  void InstallFakeZenity() {
    // The script opens the log with '>', so each run replaces it and Logged shows only the latest
    // call. The line on standard error lets the tests check that zenity's own messages never end
    // up in the returned answer.
    const fs::path script = bin_ / "zenity";
    std::ofstream(script) << "#!/bin/sh\n"
                             "printf '%s\\n' \"$@\" > \"$NEBB_FAKE_ZENITY_LOG\"\n"
                             "printf 'GSETTINGS_BACKEND=%s\\n' \"$GSETTINGS_BACKEND\" >> "
                             "\"$NEBB_FAKE_ZENITY_LOG\"\n"
                             "echo 'Gtk-Message: noise' >&2\n"
                             "printf '%s' \"$NEBB_FAKE_OUTPUT\"\n"
                             "exit \"$NEBB_FAKE_EXIT\"\n";
    // owner_all includes the execute bit; without it the script could not be run and every call
    // would take the missing-zenity path.
    fs::permissions(script, fs::perms::owner_all);
  }
  // Both values are environment variables, so the zenity child inherits them and the next call
  // uses them until Answer is called again.
  void Answer(int exitCode, const std::string& output = "") {
    ::setenv("NEBB_FAKE_EXIT", std::to_string(exitCode).c_str(), 1);
    ::setenv("NEBB_FAKE_OUTPUT", output.c_str(), 1);
  }
  // One entry per line: the arguments in order, then the GSETTINGS_BACKEND line last.
  std::vector<std::string> Logged() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  HeadlessPlatform platform_;
  fs::path bin_;
  fs::path log_;
  std::string oldPath_;
};

// Exit 0 maps to 1 (OK); exit 1 and any other nonzero code, such as 5, map to 0.
TEST_F(ZenityDialogsTest, ConfirmRunsAQuestionWithOkAndCancel) {
  InstallFakeZenity();
  ZenityDialogs dialogs(platform_.dataFolder());
  const struct {
    int exitCode;
    int answer;
  } cases[] = {{0, 1}, {1, 0}, {5, 0}};
  for (const auto& c : cases) {
    Answer(c.exitCode);
    EXPECT_EQ(
        dialogs.Confirm("File Operation",
                        "There might be an existing File ! Do you really want to continue ?", 0),
        c.answer)
        << c.exitCode;
  }
  // Only the last of the three calls is in the log; with the last argument 0 the icon is
  // dialog-information.
  EXPECT_EQ(Logged(),
            (std::vector<std::string>{
                "--question", "--title=File Operation",
                "--text=There might be an existing File ! Do you really want to continue ?",
                "--no-markup", "--ok-label=OK", "--cancel-label=Cancel",
                "--icon-name=dialog-information", "--modal", "GSETTINGS_BACKEND=memory"}));

  // Arguments reach zenity as they are: no shell ever reads them.
  Answer(0);
  // The last argument 1 selects dialog-warning; index 6 is the icon because the flags come in the
  // order question, title, text, no-markup, ok-label, cancel-label, icon.
  EXPECT_EQ(dialogs.Confirm("a'b $(touch x) \"c\"", "<b>*</b>; `ls`", 1), 1);
  const auto logged = Logged();
  ASSERT_GE(logged.size(), 3u);
  EXPECT_EQ(logged[1], "--title=a'b $(touch x) \"c\"");
  EXPECT_EQ(logged[2], "--text=<b>*</b>; `ls`");
  EXPECT_EQ(logged[6], "--icon-name=dialog-warning");
}

// The chooser opens with the song filter (the first one given); "All files"
// is there to switch to, for songs saved without ".dat".
TEST_F(ZenityDialogsTest, OpenFileStartsInTheSongsFolderAndReturnsBackslashes) {
  InstallFakeZenity();
  ZenityDialogs dialogs(platform_.dataFolder());
  // zenity prints a UTF-8 path with forward slashes and a trailing newline. The result drops the
  // newline, turns each '/' into '\\', and comes back as UTF-16.
  Answer(0, "/home/me/data/songs/sub/\xc3\xa4.dat\n");
  const String path =
      dialogs.OpenFile("Select a File from DATA/SONGS/ to Load!", "SongData:dat", "data/songs/");
  EXPECT_EQ(path.View(), std::u16string_view(u"\\home\\me\\data\\songs\\sub\\\u00e4.dat"));
  // The folder "data/songs/" resolves to dataFolder()/songs with a trailing '/'. The filter
  // "SongData:dat" becomes "SongData | *.dat".
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "--file-selection", "--title=Select a File from DATA/SONGS/ to Load!",
                          "--filename=" + (platform_.dataFolder() / "songs").string() + "/",
                          "--file-filter=SongData | *.dat", "--file-filter=All files | *",
                          "--modal", "GSETTINGS_BACKEND=memory"}));

  // A cancelled chooser (exit 1) yields an empty String.
  Answer(1);
  EXPECT_TRUE(dialogs.OpenFile("t", "SongData:dat", "data/songs/").Empty());
}

TEST_F(ZenityDialogsTest, AttachedDialogsStayAboveTheTrackerWindow) {
  InstallFakeZenity();
  ZenityDialogs dialogs(platform_.dataFolder());
  // The window id 0x3a00007 is passed as the decimal 60817415.
  dialogs.AttachTo(0x3a00007);
  Answer(0);
  EXPECT_EQ(dialogs.Confirm("File Operation", "text", 0), 1);
  auto logged = Logged();
  ASSERT_GE(logged.size(), 3u);
  // end()-3 to end()-1 picks the last two arguments and skips the GSETTINGS_BACKEND line, so
  // --attach comes right after --modal.
  EXPECT_EQ(std::vector<std::string>(logged.end() - 3, logged.end() - 1),
            (std::vector<std::string>{"--modal", "--attach=60817415"}));
  Answer(0, "/d/songs/a.dat\n");
  EXPECT_EQ(dialogs.OpenFile("t", "SongData:dat", "data/songs/"), String("\\d\\songs\\a.dat"));
  logged = Logged();
  ASSERT_GE(logged.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(logged.end() - 3, logged.end() - 1),
            (std::vector<std::string>{"--modal", "--attach=60817415"}));
}

TEST_F(ZenityDialogsTest, MissingZenityAnswersCancelWithOneLine) {
  // InstallFakeZenity is not called, so bin_ is empty and the PATH lookup fails.
  ZenityDialogs dialogs(platform_.dataFolder());  // PATH holds no zenity
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dialogs.Confirm("File Operation", "text", 0), 0);
  const std::string confirmErr = ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(dialogs.OpenFile("t", "SongData:dat", "data/songs/").Empty());
  const std::string openErr = ::testing::internal::GetCapturedStderr();
  // Each failed call writes exactly one stderr line that mentions zenity, and returns the cancel
  // values 0 and an empty String.
  for (const std::string& err : {confirmErr, openErr}) {
    EXPECT_NE(err.find("zenity"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

}  // namespace
}  // namespace platform
