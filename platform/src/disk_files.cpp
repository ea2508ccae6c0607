// Files of a data folder on disk. Writes are atomic: the bytes go to a
// temporary file in the target's own folder, which is flushed, synced and then
// renamed over the target, so the old file survives any failure and a reader
// never sees a half-written file.
#include "platform/disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

namespace platform {

namespace {

constexpr std::u16string_view DATA_SCHEME = u"mallowin://data/";

// True for "name://..." with a scheme other than ours.
bool HasOtherScheme(std::u16string_view v) {
  const std::size_t colon = v.find(u"://");
  if (colon == std::u16string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char16_t c = v[i];
    const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                            (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    if (!schemeChar) return false;
  }
  return true;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

class DiskFileStream : public FileStream {
 public:
  DiskFileStream(int fd, std::filesystem::path temporary, std::filesystem::path target,
                 std::optional<std::size_t> failAfter)
      : fd_(fd),
        temporary_(std::move(temporary)),
        target_(std::move(target)),
        failAfter_(failAfter) {}

  ~DiskFileStream() override {
    if (!closed_) Discard();
  }

  FileError WriteText(const String& text) override {
    if (closed_) return FileError::kWriteFailed;
    if (error_ != FileError::kNone) return error_;
    buffer_.clear();
    EncodeText(text, buffer_);
    std::size_t count = buffer_.size();
    bool refused = false;
    if (failAfter_ && written_ + count > *failAfter_) {
      // The injected full disk: what fits is written, the rest is refused.
      count = *failAfter_ > written_ ? *failAfter_ - written_ : 0;
      refused = true;
    }
    if (!WriteAll(fd_, buffer_.data(), count)) refused = true;
    written_ += count;
    if (refused) error_ = FileError::kWriteFailed;
    return error_;
  }

  FileError Close() override {
    if (closed_) return result_;
    closed_ = true;
    if (error_ != FileError::kNone) {
      Discard();
      return result_ = error_;
    }
    // The data must be on disk before the rename makes it the song file.
    const bool synced = ::fsync(fd_) == 0;
    const bool shut = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !shut || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
      ::unlink(temporary_.c_str());
      return result_ = FileError::kCommitFailed;
    }
    return result_ = FileError::kNone;
  }

 private:
  void Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
  }

  int fd_;
  std::filesystem::path temporary_;
  std::filesystem::path target_;
  std::optional<std::size_t> failAfter_;
  std::size_t written_ = 0;
  std::vector<std::uint8_t> buffer_;
  FileError error_ = FileError::kNone;
  FileError result_ = FileError::kNone;
  bool closed_ = false;
};

}  // namespace

std::filesystem::path DataFolderBesideExecutable() {
  // The program's own path, not the working directory, so that it finds its
  // data wherever it is started from.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec) / "data";
  return exe.parent_path() / "data";
}

DiskFiles::DiskFiles(std::filesystem::path dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::filesystem::path DiskFiles::Resolve(const String& path) const {
  std::u16string_view v = path.View();
  if (v.starts_with(DATA_SCHEME)) {
    v.remove_prefix(DATA_SCHEME.size());
  } else if (HasOtherScheme(v)) {
    return {};  // names nothing in the data folder
  }
  std::string relative = String::FromUnits(v.data(), v.size()).ToUtf8();
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  // Every path names a file in the data folder, a leading separator included.
  const std::size_t first = relative.find_first_not_of('/');
  relative.erase(0, first == std::string::npos ? relative.size() : first);
  return relative.empty() ? dataFolder_ : dataFolder_ / relative;
}

std::optional<std::vector<std::uint8_t>> DiskFiles::ReadBytes(const String& path) {
  const std::filesystem::path file = Resolve(path);
  if (file.empty()) return std::nullopt;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  for (;;) {
    if (got == bytes.size()) bytes.resize(bytes.size() + 4096);  // the file may have grown
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

String DiskFiles::ReadText(const String& path) {
  const auto bytes = ReadBytes(path);
  return bytes ? DecodeText(*bytes) : String();
}

std::unique_ptr<FileStream> DiskFiles::OpenWrite(const String& path) {
  const std::filesystem::path target = Resolve(path);
  if (target.empty() || !target.has_filename() || target == dataFolder_) return nullptr;

  // A file that exists must be one we may write; the new file keeps its mode.
  mode_t mode = 0666;  // less the umask, for a new file
  bool keepMode = false;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0) return nullptr;
    mode = st.st_mode & 07777;
    keepMode = true;
  }
  const std::filesystem::path folder = target.parent_path();
  struct stat folderStat {};
  if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) return nullptr;

  // A hidden name in the same folder, so the rename stays on one file system.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".";
    name += target.filename().string();
    name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const std::filesystem::path temporary = folder / name;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    if (keepMode) ::fchmod(fd, mode);
    return std::make_unique<DiskFileStream>(fd, temporary, target, failAfter_);
  }
  return nullptr;
}

}  // namespace platform
