/*
 * Gives the headless platform a data folder of its own under the system's temporary directory,
 * with empty songs and wav subfolders, which the destructor deletes with everything in it.
 * InstallAssetsFrom copies a built data folder into it. dataFolder_ is read from files, so files
 * must be declared, and thus initialised, before dataFolder_.
 */
#include "platform/headless.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace platform {

namespace {

std::filesystem::path MakeTemporaryDataFolder() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  // The name combines the process id, a per-process counter and a random number; when
  // create_directory fails (for instance, because the name exists), the loop tries the next
  // counter value.
  for (;;) {
    auto dir = base / ("nebb-data-" + std::to_string(::getpid()) + "-" +
                       std::to_string(counter++) + "-" + std::to_string(rd() % 100000));
    std::error_code ec;
    if (std::filesystem::create_directory(dir, ec)) {
      std::filesystem::create_directory(dir / "songs");
      std::filesystem::create_directory(dir / "wav");
      return dir;
    }
  }
}

}  // namespace

HeadlessPlatform::HeadlessPlatform()
    : files(MakeTemporaryDataFolder()),
      dataFolder_(files.DataFolder()),
      services_{files, dialogs, channels, canvas, input, timer} {}

HeadlessPlatform::~HeadlessPlatform() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(dataFolder_, ec);
}

void HeadlessPlatform::InstallAssetsFrom(const std::filesystem::path& builtDataFolder) {
  std::error_code ec;
  // Errors are dropped into ec; files already in the folder are overwritten.
  std::filesystem::copy(builtDataFolder, dataFolder_,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing,
                        ec);
}

}  // namespace platform
