// Files of the data folder: path mapping, whole-file reads and atomic writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "non_regular_files.h"
#include "platform/disk_files.h"
#include "platform/headless.h"
#include "process_helpers.h"
#include "text_printer.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testfiles::Bytes;
using testfiles::FileBytes;
using testfiles::FolderEntries;
using testfiles::WriteBytes;

// Larger than every file these tests read.
constexpr std::uint64_t kBound = 1 << 20;

// Gives each test a HeadlessPlatform whose data folder holds the files under test; Data() is that
// folder and files() its DiskFiles.
class DiskFilesTest : public ::testing::Test {
 protected:
  fs::path Data() const { return platform.dataFolder(); }
  DiskFiles& files() { return platform.files; }
  HeadlessPlatform platform;
};

TEST_F(DiskFilesTest, PathsNameFilesInTheDataFolder) {
  const struct {
    const char* path;
    const char* relative;  // nullptr: names nothing
  } cases[] = {
      {"mallowin://data/songs/a.dat", "songs/a.dat"},
      {"songs/tmp.dat", "songs/tmp.dat"},
      {"mallowin://data/songs/sub\\b.dat", "songs/sub/b.dat"},
      {"wav\\ramp_64.wav", "wav/ramp_64.wav"},
      {"/songs/a.dat", "songs/a.dat"},
      {"\\\\songs\\a.dat", "songs/a.dat"},
      {"editorfont.png", "editorfont.png"},
      {"http://example.org/a.dat", nullptr},
      {"mallowin://other/a.dat", nullptr},
  };
  for (const auto& c : cases) {
    const fs::path resolved = files().Resolve(c.path);
    if (c.relative) {
      EXPECT_EQ(resolved, Data() / c.relative) << c.path;
    } else {
      EXPECT_TRUE(resolved.empty()) << c.path;
    }
  }
  // The bare root names the data folder itself, and a non-ASCII unit comes out as its UTF-8 path.
  EXPECT_EQ(files().Resolve("mallowin://data/"), Data());
  EXPECT_EQ(files().Resolve(String(std::u16string(u"\u00e4.dat"))),
            Data() / fs::path(u8"\u00e4.dat"));
}

// ReadText decodes with the codec's table, so C3 BC becomes the single unit FC, and CR LF is kept
// as written.
TEST_F(DiskFilesTest, ReadsWholeFiles) {
  fs::create_directories(Data() / "songs" / "sub");
  WriteBytes(Data() / "songs" / "sub" / "a.dat", {'K', 0xC3, 0xBC, '\r', '\n'});
  WriteBytes(Data() / "songs" / "empty.dat", {});

  EXPECT_EQ(files().ReadText("mallowin://data/songs/sub\\a.dat", kBound).View(),
            std::u16string_view(u"K\u00fc\r\n"));
  EXPECT_EQ(files().ReadBytes("songs/sub/a.dat", kBound), (Bytes{'K', 0xC3, 0xBC, '\r', '\n'}));
  // An empty file gives an empty vector, not nullopt; only a path that cannot be read gives no
  // value.
  EXPECT_TRUE(files().ReadText("songs/empty.dat", kBound).Empty());
  EXPECT_EQ(files().ReadBytes("songs/empty.dat", kBound), Bytes{});
  // A missing file, a folder, a path under a folder and a foreign scheme all give empty text and
  // no bytes.
  for (const char* nothing : {"songs/missing.dat", "songs", "songs/sub", "http://x/a.dat"}) {
    EXPECT_TRUE(files().ReadText(nothing, kBound).Empty()) << nothing;
    EXPECT_FALSE(files().ReadBytes(nothing, kBound).has_value()) << nothing;
  }
}

// The limit is inclusive: the 4-byte file reads whole with a limit of 4 and is refused outright
// with 3 or 0, never cut short.
TEST_F(DiskFilesTest, ReadsRefuseFilesOverTheirLimitUnread) {
  WriteBytes(Data() / "songs" / "four.dat", {'K', 'O', 'V', '1'});
  EXPECT_EQ(files().ReadBytes("songs/four.dat", 4), (Bytes{'K', 'O', 'V', '1'}));
  EXPECT_EQ(files().ReadText("songs/four.dat", 4), "KOV1");
  EXPECT_FALSE(files().ReadBytes("songs/four.dat", 3).has_value());
  EXPECT_TRUE(files().ReadText("songs/four.dat", 3).Empty());
  EXPECT_EQ(files().ReadBytes("songs/four.dat", 0), std::nullopt);
}

// Leftovers of writes killed between the create and the rename. A name that
// the clean-up would take once its process has ended is refused for writing.
TEST_F(DiskFilesTest, LeftoverTemporariesGoOnlyWhenTheirProcessHasEnded) {
  const fs::path songs = Data() / "songs";
  fs::create_directories(songs / "sub");
  fs::create_directories(songs / "written");
  const std::string dead = std::to_string(testfiles::DeadPid());
  const testfiles::LiveProcess live;
  const std::string alive = std::to_string(live.pid());
  // Going by these cases, the clean-up takes a name only when it has a leading dot, a non-empty
  // name, ".tmp-", a process number without leading zeros, "-" and a counter without leading
  // zeros, and only when that process has ended. Process 0, 99999999999, a missing part, a suffix
  // or a different word are left alone.
  const struct {
    std::string name;
    bool removed;
    bool temporaryName;  // so no write may make a file of that name
  } cases[] = {
      {".a.dat.tmp-" + dead + "-0", true, true},
      {".a.dat.tmp-" + dead + "-17", true, true},
      {".a b.tmp-1-2.tmp-" + dead + "-3", true, true},
      {".a.dat.tmp-" + alive + "-0", false, true},  // a running instance's save
      {".a.dat.tmp-" + std::to_string(::getpid()) + "-0", false, true},
      {".hidden", false, false},
      {"a.dat", false, false},
      {"a.dat.tmp-" + dead + "-0", false, false},
      {".a.dat.tmp-" + dead + "-0.bak", false, false},
      {".a.dat.tmp-0" + dead + "-0", false, false},
      {".a.dat.tmp-" + dead + "-01", false, false},
      {".a.dat.tmp-" + dead + "-", false, false},
      {".a.dat.tmp--0", false, false},
      {".a.dat.tmp-0-0", false, false},
      {".a.dat.tmp-99999999999-0", false, false},
      {".tmp-" + dead + "-0", false, false},
      {".a.dat.temp-" + dead + "-0", false, false},
  };
  std::vector<std::string> kept = {"sub", "written"};
  std::vector<std::string> written;
  for (const auto& c : cases) {
    WriteBytes(songs / c.name, {'x'});
    if (!c.removed) kept.push_back(c.name);

    // Opening a write under the same name in written must fail for exactly the names the clean-up
    // could match, live process or dead, so no save makes a file a later clean-up might delete.
    auto stream = files().OpenWrite(String::FromUtf8("songs/written/" + c.name));
    EXPECT_EQ(stream == nullptr, c.temporaryName) << c.name;
    if (stream) {
      EXPECT_EQ(stream->WriteText("x"), FileError::kNone) << c.name;
      EXPECT_EQ(stream->Close(), FileError::kNone) << c.name;
      written.push_back(c.name);
    }
  }
  std::sort(written.begin(), written.end());
  // A refused open must not leave a temporary or an empty file behind.
  EXPECT_EQ(FolderEntries(songs / "written"), written) << "a refused name writes nothing";

  // Only plain files: a folder or a link of such a name is not ours.
  const std::string folder = ".f.dat.tmp-" + dead + "-0";
  const std::string link = ".l.dat.tmp-" + dead + "-0";
  fs::create_directory(songs / folder);
  fs::create_symlink("a.dat", songs / link);
  kept.insert(kept.end(), {folder, link});
  const std::string inSub = ".b.dat.tmp-" + dead + "-0";
  WriteBytes(songs / "sub" / inSub, {'x'});

  // The clean-up works on one folder only and does not descend into sub. It passes over the folder
  // and the link although their names match.
  files().RemoveLeftoverTemporaries("mallowin://data/songs/");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(FolderEntries(songs), kept);
  EXPECT_EQ(FolderEntries(songs / "sub"), std::vector<std::string>{inSub}) << "one folder only";
  // A backslash separator names the same sub folder, and a missing folder is passed over without
  // error.
  files().RemoveLeftoverTemporaries("mallowin://data/songs/sub\\");
  EXPECT_TRUE(FolderEntries(songs / "sub").empty());
  files().RemoveLeftoverTemporaries("mallowin://data/songs/missing/");  // nothing to do
  // The files the streams wrote survive every clean-up, since none of their names matched.
  EXPECT_EQ(FolderEntries(songs / "written"), written);
}

// Opening a FIFO for reading waits for a writer: reads, writes and the
// clean-up refuse or pass over whatever is not a regular file, at once.
TEST_F(DiskFilesTest, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
  const fs::path songs = Data() / "songs";
  const auto nonRegular = testfiles::MakeNonRegularFiles(songs, ".dat");
  const fs::path fifo = songs / nonRegular[0].name;
  // A FIFO named as a dead process's temporary, and one where a folder is looked for.
  const std::string temporaryFifo = ".a.dat.tmp-" + std::to_string(testfiles::DeadPid()) + "-0";
  ASSERT_EQ(::mkfifo((songs / temporaryFifo).c_str(), 0666), 0);
  // With "sub" made a FIFO, "songs/sub/a.dat" leads through a FIFO where a folder is expected.
  ASSERT_EQ(::mkfifo((songs / "sub").c_str(), 0666), 0);
  const std::vector<fs::path> fifos = {fifo, songs / temporaryFifo, songs / "sub"};
  const std::vector<std::string> before = FolderEntries(songs);

  for (const auto& file : nonRegular) {
    const String path = String::FromUtf8("songs/" + file.name);
    // Each non-regular kind must be refused by the byte read, the text read and the open for
    // writing. The whole block must return without waiting on any FIFO in fifos.
    const bool returned = testfiles::ReturnsWithoutWaiting(fifos, [&] {
      EXPECT_FALSE(files().ReadBytes(path, kBound).has_value()) << file.kind;
      EXPECT_TRUE(files().ReadText(path, kBound).Empty()) << file.kind;
      EXPECT_EQ(files().OpenWrite(path), nullptr) << file.kind;
    });
    EXPECT_TRUE(returned) << file.kind << " was waited on";
  }
  // The FIFO named like a dead process's temporary must be passed over, not removed, as the
  // unchanged listing below shows.
  const bool returned = testfiles::ReturnsWithoutWaiting(fifos, [&] {
    files().RemoveLeftoverTemporaries("songs/");
    files().RemoveLeftoverTemporaries("songs/sub\\");
    EXPECT_EQ(files().OpenWrite("songs/sub/a.dat"), nullptr);
    EXPECT_FALSE(files().ReadBytes("songs/sub/a.dat", kBound).has_value());
  });
  EXPECT_TRUE(returned) << "the clean-up or a path through a FIFO waited";
  EXPECT_EQ(FolderEntries(songs), before);
  EXPECT_TRUE(fs::is_fifo(fifo));

  // A link to a regular file still reads.
  WriteBytes(songs / "song.dat", {'K', 'O', 'V', '1'});
  // Only the target has to be a regular file: a symbolic link to one reads like the file itself.
  fs::create_symlink("song.dat", songs / "song-link.dat");
  EXPECT_EQ(files().ReadBytes("songs/song-link.dat", kBound), (Bytes{'K', 'O', 'V', '1'}));
  EXPECT_EQ(files().ReadText("songs/song-link.dat", kBound), "KOV1");
}

// NameInFolder turns a backslash path picked in a dialog into a backslash name relative to the
// given folder, after resolving ".", ".." and links. The folder itself, a path that leaves it, a
// sibling with a longer name, or anything outside the data folder gives an empty name.
TEST_F(DiskFilesTest, APickedPathIsNamedFromAFolderOfTheDataFolder) {
  fs::create_directories(Data() / "songs" / "oldsongs");
  // A link inside the data folder that points back to it checks that a path reached through a link
  // still matches.
  fs::create_directory_symlink(Data(), Data() / "link");
  std::string data = Data().string();
  // Picked paths arrive with backslashes, so the data folder is rewritten the same way before the
  // cases are built.
  std::replace(data.begin(), data.end(), '/', '\\');
  const std::string linked = data + "\\link";
  const struct {
    std::string picked;
    const char* name;  // "" when outside the songs folder
  } cases[] = {
      {data + "\\songs\\a.dat", "a.dat"},
      {data + "\\songs\\oldsongs\\x.dat", "oldsongs\\x.dat"},
      {data + "\\songs\\new\\deeper\\x.dat", "new\\deeper\\x.dat"},
      {data + "\\songs\\.\\sub\\..\\a.dat", "a.dat"},
      {linked + "\\songs\\oldsongs\\x.dat", "oldsongs\\x.dat"},
      {data + "\\songs", ""},
      {data + "\\songs\\", ""},
      {data + "\\songs\\..\\a.dat", ""},
      {data + "\\songsx\\a.dat", ""},
      {data + "\\a.dat", ""},
      {"\\home\\me\\data\\songs\\a.dat", ""},
      {"C:\\data\\songs\\a.dat", ""},
      {"songs\\a.dat", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files().NameInFolder("mallowin://data/songs/", String::FromUtf8(c.picked)), c.name)
        << c.picked;
  }
  EXPECT_EQ(files().NameInFolder("mallowin://data/", String::FromUtf8(data + "\\songs\\a.dat")),
            "songs\\a.dat");
  // A folder with a foreign scheme names nothing.
  EXPECT_TRUE(files().NameInFolder("http://x/", "\\x\\a.dat").Empty());
}

// The stream writes into a hidden temporary in the target's folder, and only Close puts it in the
// target's place. A second Close succeeds again, and a write after Close fails.
TEST_F(DiskFilesTest, WritesCommitOnCloseOnly) {
  auto stream = files().OpenWrite("mallowin://data/songs/a.dat");
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->WriteText("KOV1"), FileError::kNone);
  // Text is written in the file encoding: FC as C3 BC and 20AC as E2 82 AC, so the file ends up 4
  // + 2 + 3 = 9 bytes.
  EXPECT_EQ(stream->WriteText(String(std::u16string{0xFC, 0x20AC})), FileError::kNone);
  EXPECT_FALSE(fs::exists(Data() / "songs" / "a.dat")) << "nothing shows before the commit";
  ASSERT_EQ(FolderEntries(Data() / "songs").size(), 1u);
  EXPECT_EQ(FolderEntries(Data() / "songs")[0].front(), '.') << "the temporary file is hidden";
  EXPECT_EQ(stream->Close(), FileError::kNone);
  EXPECT_EQ(stream->Close(), FileError::kNone);
  EXPECT_EQ(FileBytes(Data() / "songs" / "a.dat"),
            (Bytes{'K', 'O', 'V', '1', 0xC3, 0xBC, 0xE2, 0x82, 0xAC}));
  EXPECT_EQ(stream->WriteText("late"), FileError::kWriteFailed);
  EXPECT_EQ(FolderEntries(Data() / "songs"), std::vector<std::string>{"a.dat"});

  // A stream dropped without Close leaves no trace and the old file as it was.
  {
    // Destroying this stream without Close must remove its temporary and leave the 9-byte file
    // from before.
    auto dropped = files().OpenWrite("songs/a.dat");
    ASSERT_TRUE(dropped);
    dropped->WriteText("other");
  }
  EXPECT_EQ(FileBytes(Data() / "songs" / "a.dat").size(), 9u);
  EXPECT_EQ(FolderEntries(Data() / "songs"), std::vector<std::string>{"a.dat"});
}

TEST_F(DiskFilesTest, ReplacingAFileKeepsItsMode) {
  const fs::path file = Data() / "songs" / "mode.dat";
  WriteBytes(file, {'o', 'l', 'd'});
  // The replacement must carry over the old file's 0640 rather than get the mode a new file would.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  auto stream = files().OpenWrite("songs/mode.dat");
  ASSERT_TRUE(stream);
  stream->WriteText("new");
  ASSERT_EQ(stream->Close(), FileError::kNone);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(FileBytes(file), (Bytes{'n', 'e', 'w'}));

  // A new file gets the usual mode, less the umask.
  const mode_t mask = ::umask(022);
  auto fresh = files().OpenWrite("songs/fresh.dat");
  ASSERT_TRUE(fresh);
  ASSERT_EQ(fresh->Close(), FileError::kNone);
  ::umask(mask);
  ASSERT_EQ(::stat((Data() / "songs" / "fresh.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// Opening fails when the parent folder is missing, when the target is a folder, for the songs and
// data folders themselves, for a foreign scheme, and when a file stands where a folder is needed.
// None of these leaves anything in songs.
TEST_F(DiskFilesTest, OpenFailures) {
  fs::create_directories(Data() / "songs" / "folder.dat");
  for (const char* path : {"songs/nofolder/a.dat", "songs/folder.dat", "songs/", "mallowin://data/",
                           "http://x/a.dat", "editorfont.png/x"}) {
    EXPECT_EQ(files().OpenWrite(path), nullptr) << path;
  }
  EXPECT_EQ(FolderEntries(Data() / "songs"), std::vector<std::string>{"folder.dat"});
}

// FailWritesAfter(limit) lets at most limit bytes through. With 0 or 3 the first four-byte write
// already fails, and with 7 only the second one does, at byte 8. After a failure the stream stays
// failed, Close reports kWriteFailed, and the old file and folder stay as they were.
TEST_F(DiskFilesTest, InjectedWriteFailureKeepsTheOldFile) {
  const fs::path file = Data() / "songs" / "keep.dat";
  WriteBytes(file, {'o', 'l', 'd'});
  for (std::size_t limit : {0u, 3u, 7u}) {
    files().FailWritesAfter(limit);
    auto stream = files().OpenWrite("songs/keep.dat");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->WriteText("1234"), limit >= 4 ? FileError::kNone : FileError::kWriteFailed);
    EXPECT_EQ(stream->WriteText("5678"), FileError::kWriteFailed) << limit;
    EXPECT_EQ(stream->Close(), FileError::kWriteFailed) << limit;
    EXPECT_EQ(FileBytes(file), (Bytes{'o', 'l', 'd'})) << limit;
    EXPECT_EQ(FolderEntries(Data() / "songs"), std::vector<std::string>{"keep.dat"}) << limit;
  }
  // With a limit of 8, writing exactly 8 bytes passes: the limit is the count allowed, not the
  // byte that fails.
  files().FailWritesAfter(8);
  auto exact = files().OpenWrite("songs/keep.dat");
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->WriteText("12345678"), FileError::kNone) << "the limit itself still fits";
  EXPECT_EQ(exact->Close(), FileError::kNone);
  EXPECT_EQ(FileBytes(file).size(), 8u);
}

// The data folder must be the "data" folder beside the executable that /proc/self/exe names, even
// with the working directory moved elsewhere.
TEST(DataFolder, IsBesideTheExecutableWhateverTheWorkingDirectory) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const fs::path before = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  const fs::path found = DataFolderBesideExecutable();
  // The working directory is restored before the check so that later tests start where they
  // expect.
  fs::current_path(before);
  EXPECT_EQ(found, exe.parent_path() / "data");
}

}  // namespace
}  // namespace platform
