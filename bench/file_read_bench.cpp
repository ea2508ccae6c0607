// Peak memory of whole-file reads: a 256 MiB file (sparse, so it costs no
// disk) read by ReadBytes and by ReadText in a child process, which reports
// how far its resident size rose above where it stood before the read. The
// counter peak_MiB is that rise; the time holds the fork and the read.
// Target: the bytes once for ReadBytes, bytes plus 16-bit units for ReadText.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/disk_files.h"

namespace {

constexpr std::uintmax_t FILE_BYTES = 256u << 20;

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM").
long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(field) + ":";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return 0;
}

template <typename Read>
void PeakOfRead(benchmark::State& state, Read read) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("nebb-read-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "big.dat").put('K');
  std::filesystem::resize_file(folder / "big.dat", FILE_BYTES);
  platform::DiskFiles files(folder);

  double peakMiB = 0;
  for (auto _ : state) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The heap keeps nothing of a freed 256 MiB block, so this is the rise.
      const long before = StatusKiB("VmRSS");
      const bool ok = read(files);
      const long rise = ok ? StatusKiB("VmHWM") - before : -1;
      [[maybe_unused]] const ssize_t n = ::write(fds[1], &rise, sizeof rise);
      std::_Exit(0);
    }
    ::close(fds[1]);
    long rise = -1;
    [[maybe_unused]] const ssize_t n = ::read(fds[0], &rise, sizeof rise);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    if (rise < 0) {
      state.SkipWithError("the read failed");
      break;
    }
    peakMiB = static_cast<double>(rise) / 1024.0;
  }
  state.counters["peak_MiB"] = peakMiB;
  state.counters["file_MiB"] = static_cast<double>(FILE_BYTES >> 20);
  std::filesystem::remove_all(folder);
}

void BM_ReadBytesPeak(benchmark::State& state) {
  PeakOfRead(state, [](platform::DiskFiles& files) {
    const auto bytes = files.ReadBytes("big.dat", FILE_BYTES);
    return bytes && bytes->size() == FILE_BYTES;
  });
}
BENCHMARK(BM_ReadBytesPeak)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadTextPeak(benchmark::State& state) {
  PeakOfRead(state, [](platform::DiskFiles& files) {
    return static_cast<std::uintmax_t>(files.ReadText("big.dat", FILE_BYTES).Length()) ==
           FILE_BYTES;
  });
}
BENCHMARK(BM_ReadTextPeak)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
