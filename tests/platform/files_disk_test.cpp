// Files of the data folder: path mapping, whole-file reads and atomic writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/disk_files.h"
#include "platform/headless.h"
#include "file_helpers.h"
#include "text_printer.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testfiles::Bytes;
using testfiles::FileBytes;
using testfiles::FolderEntries;
using testfiles::WriteBytes;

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
  EXPECT_EQ(files().Resolve("mallowin://data/"), Data());
  EXPECT_EQ(files().Resolve(String(std::u16string(u"\u00e4.dat"))),
            Data() / fs::path(u8"\u00e4.dat"));
}

TEST_F(DiskFilesTest, ReadsWholeFiles) {
  fs::create_directories(Data() / "songs" / "sub");
  WriteBytes(Data() / "songs" / "sub" / "a.dat", {'K', 0xC3, 0xBC, '\r', '\n'});
  WriteBytes(Data() / "songs" / "empty.dat", {});

  EXPECT_EQ(files().ReadText("mallowin://data/songs/sub\\a.dat").View(),
            std::u16string_view(u"K\u00fc\r\n"));
  EXPECT_EQ(files().ReadBytes("songs/sub/a.dat"), (Bytes{'K', 0xC3, 0xBC, '\r', '\n'}));
  EXPECT_TRUE(files().ReadText("songs/empty.dat").Empty());
  EXPECT_EQ(files().ReadBytes("songs/empty.dat"), Bytes{});
  for (const char* nothing : {"songs/missing.dat", "songs", "songs/sub", "http://x/a.dat"}) {
    EXPECT_TRUE(files().ReadText(nothing).Empty()) << nothing;
    EXPECT_FALSE(files().ReadBytes(nothing).has_value()) << nothing;
  }
}

TEST_F(DiskFilesTest, WritesCommitOnCloseOnly) {
  auto stream = files().OpenWrite("mallowin://data/songs/a.dat");
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->WriteText("KOV1"), FileError::kNone);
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

TEST_F(DiskFilesTest, OpenFailures) {
  fs::create_directories(Data() / "songs" / "folder.dat");
  for (const char* path : {"songs/nofolder/a.dat", "songs/folder.dat", "songs/", "mallowin://data/",
                           "http://x/a.dat", "editorfont.png/x"}) {
    EXPECT_EQ(files().OpenWrite(path), nullptr) << path;
  }
  EXPECT_EQ(FolderEntries(Data() / "songs"), std::vector<std::string>{"folder.dat"});
}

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
  files().FailWritesAfter(8);
  auto exact = files().OpenWrite("songs/keep.dat");
  ASSERT_TRUE(exact);
  EXPECT_EQ(exact->WriteText("12345678"), FileError::kNone) << "the limit itself still fits";
  EXPECT_EQ(exact->Close(), FileError::kNone);
  EXPECT_EQ(FileBytes(file).size(), 8u);
}

TEST(DataFolder, IsBesideTheExecutableWhateverTheWorkingDirectory) {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const fs::path before = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  const fs::path found = DataFolderBesideExecutable();
  fs::current_path(before);
  EXPECT_EQ(found, exe.parent_path() / "data");
}

}  // namespace
}  // namespace platform
