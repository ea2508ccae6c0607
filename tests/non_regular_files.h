// Files that are not regular ones, for tests that the file layer refuses them
// without waiting: opening a FIFO for reading waits for a writer, for good.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace testfiles {

struct NonRegularFile {
  std::string name;
  const char* kind;
};

// In folder, each name ending in extension: a FIFO, a link to it, a folder
// and a character device through a link, in that order.
inline std::vector<NonRegularFile> MakeNonRegularFiles(const std::filesystem::path& folder,
                                                       const std::string& extension) {
  namespace fs = std::filesystem;
  std::vector<NonRegularFile> files = {{"fifo" + extension, "a FIFO"},
                                       {"fifo-link" + extension, "a link to a FIFO"},
                                       {"folder" + extension, "a folder"},
                                       {"device-link" + extension, "a character device, linked"}};
  fs::create_directories(folder);
  if (::mkfifo((folder / files[0].name).c_str(), 0666) != 0) std::abort();
  fs::create_symlink(files[0].name, folder / files[1].name);
  fs::create_directory(folder / files[2].name);
  fs::create_symlink("/dev/null", folder / files[3].name);
  return files;
}

// Runs call on a thread of its own; false when it had not returned after a
// bound far beyond any file operation. A call that waits on one of fifos is
// then released by opening a writer, so that the test fails and goes on
// instead of hanging.
inline bool ReturnsWithoutWaiting(const std::vector<std::filesystem::path>& fifos,
                                  const std::function<void()>& call) {
  using namespace std::chrono_literals;
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(10s) == std::future_status::ready) {
    done.get();
    return true;
  }
  std::vector<int> writers;
  while (done.wait_for(100ms) != std::future_status::ready) {
    for (const auto& fifo : fifos) {
      // Succeeds only while a reader waits in its open.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) writers.push_back(fd);
    }
  }
  for (const int fd : writers) ::close(fd);
  done.get();
  return false;
}

}  // namespace testfiles
