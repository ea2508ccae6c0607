// Every loader names the largest file it reads. Sparse files one byte over
// the bound and exactly at it: the first is refused without a byte read and
// gives what a damaged file gives; the second is read whole and decoded.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "child_process.h"
#include "file_helpers.h"
#include "platform/headless.h"
#include "platform/media.h"
#include "wav_fixtures.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::MakeWav;
using testing::Put32;
using testing::PutTag;

// Unread, a refused file costs no more than the loader's own bookkeeping.
constexpr std::uint64_t kUnread = 64 * 1024;

// A WAV whose last chunk is one the decoder passes over, sized so that the
// file ends exactly at `size` once it is extended with zeros.
Bytes WavPaddedTo(std::uint64_t size) {
  Bytes wav = MakeWav({});
  PutTag(wav, "JUNK");
  Put32(wav, static_cast<std::uint32_t>(size - wav.size() - 4));
  return wav;
}

Bytes Picture(int width) {
  return EncodePng(width, 2, Bytes(static_cast<std::size_t>(width) * 2 * 4, 0xFF));
}

void WriteSparse(const fs::path& file, const Bytes& front, std::uint64_t size) {
  testfiles::WriteBytes(file, front);
  fs::resize_file(file, size);
}

TEST(ReadBounds, AFileOverItsBoundIsRefusedUnreadAndOneAtItIsDecoded) {
  const struct {
    const char* kind;
    const char* path;
    std::uint64_t bound;
    std::function<Bytes(std::uint64_t)> front;  // the file's first bytes, for its size
    std::function<bool(Files&, const char*)> loads;
    bool decodesAtBound;
  } cases[] = {
      {"wav sample", "wav/big.wav", MAX_SAMPLE_FILE_BYTES, WavPaddedTo,
       [](Files& f, const char* p) { return LoadSound(f, p) != nullptr; }, true},
      // No Ogg stream is followed by zeros: the decoder gets the bytes and refuses them.
      {"ogg sample", "wav/big.ogg", MAX_SAMPLE_FILE_BYTES, [](std::uint64_t) { return Bytes{'O'}; },
       [](Files& f, const char* p) { return LoadSound(f, p) != nullptr; }, false},
      {"picture", "button1.png", MAX_IMAGE_FILE_BYTES, [](std::uint64_t) { return Picture(4); },
       [](Files& f, const char* p) { return LoadImage(f, p) != nullptr; }, true},
      {"font", "editorfont.png", MAX_IMAGE_FILE_BYTES, [](std::uint64_t) { return Picture(96); },
       [](Files& f, const char* p) { return LoadFont(f, p) != nullptr; }, true},
  };
  HeadlessPlatform hp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const fs::path file = hp.dataFolder() / c.path;
    bool loaded = true;

    WriteSparse(file, c.front(c.bound + 1), c.bound + 1);
    EXPECT_LT(testfiles::BytesReadBy([&] { loaded = c.loads(hp.files, c.path); }), kUnread);
    EXPECT_FALSE(loaded);

    WriteSparse(file, c.front(c.bound), c.bound);
    EXPECT_GE(testfiles::BytesReadBy([&] { loaded = c.loads(hp.files, c.path); }), c.bound);
    EXPECT_EQ(loaded, c.decodesAtBound);
    fs::remove(file);
  }
}

// Allocation fails here as it does where memory runs out: the read gives
// nothing and the program goes on. The sanitizers reserve address space of
// their own, so the limit cannot be set under them.
TEST(ReadBounds, AFileThatMemoryCannotHoldIsUnreadable) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit does not work under AddressSanitizer";
#endif
  HeadlessPlatform hp;
  constexpr std::uint64_t kFile = 1ull << 30;
  WriteSparse(hp.dataFolder() / "wav" / "big.wav", WavPaddedTo(kFile), kFile);
  WriteSparse(hp.dataFolder() / "songs" / "big.dat", {'K', 'O', 'V', '1'}, kFile);
  const ChildResult child = RunInChild([&] {
    // Room for what runs now, not for the file.
    std::uint64_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t limit = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (kFile / 4);
    const rlimit space{limit, limit};
    if (::setrlimit(RLIMIT_AS, &space) != 0) std::_Exit(2);
    const bool bytes = hp.files.ReadBytes("wav/big.wav", kFile).has_value();
    const bool text = !hp.files.ReadText("songs/big.dat", kFile).Empty();
    std::printf("%d%d", bytes, text);
  });
  EXPECT_EQ(child.exitStatus, 0);
  EXPECT_EQ(child.output, "00") << "bytes, text";
}

}  // namespace
}  // namespace platform
