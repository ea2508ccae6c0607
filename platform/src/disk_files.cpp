// Files of a data folder on disk. Writes are atomic: the bytes go to a
// temporary file in the target's own folder, which is flushed, synced and then
// renamed over the target, and the folder is synced after the rename, so the
// old file survives any failure, a reader never sees a half-written file and a
// committed file survives a power cut. A process killed between the create and
// the rename leaves its temporary behind; RemoveLeftoverTemporaries clears
// those whose process is gone.
#include "platform/disk_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <new>
#include <string>
#include <string_view>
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

constexpr std::string_view TEMPORARY_MARK = ".tmp-";

// The temporary file of a write to target, the n-th of this process:
// ".NAME.tmp-PID-N". RemoveLeftoverTemporaries reads this naming back.
std::string TemporaryName(const std::filesystem::path& target, unsigned n) {
  std::string name = ".";
  name += target.filename().string();
  name += TEMPORARY_MARK;
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(n);
  return name;
}

// Strips a decimal number written as std::to_string writes it (no sign, no
// leading zero) from the end of s; false when there is none or it passes max.
bool StripNumber(std::string_view& s, long long max, long long& value) {
  std::size_t digits = 0;
  while (digits < s.size() && s[s.size() - 1 - digits] >= '0' && s[s.size() - 1 - digits] <= '9')
    ++digits;
  if (digits == 0 || digits > 10) return false;
  const std::string_view number = s.substr(s.size() - digits);
  if (number.size() > 1 && number[0] == '0') return false;
  value = std::stoll(std::string(number));
  if (value > max) return false;
  s.remove_suffix(digits);
  return true;
}

// The PID in a name made by TemporaryName, or 0 for any other name.
pid_t TemporaryPid(std::string_view name) {
  long long counter = 0;
  long long pid = 0;
  if (!name.starts_with('.') || !StripNumber(name, UINT_MAX, counter) || !name.ends_with('-')) {
    return 0;
  }
  name.remove_suffix(1);
  if (!StripNumber(name, INT_MAX, pid) || pid == 0 || !name.ends_with(TEMPORARY_MARK)) return 0;
  name.remove_suffix(TEMPORARY_MARK.size());
  return name.size() > 1 ? static_cast<pid_t>(pid) : 0;  // ".", then a name of its own
}

// A process that exists, also one of another user (EPERM). A PID that a new
// process has taken since counts as running: its temporary is only kept.
bool ProcessRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// Makes a rename in the folder durable. A file system that cannot sync a
// folder (EINVAL) has nothing more to offer and counts as synced.
bool SyncFolder(const std::filesystem::path& folder) {
  // Never waits: a FIFO put where the folder was is refused, not opened.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return synced;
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
    // The file is whole and in place; only its folder entry may still be in
    // memory. A save is reported done once that is on disk too.
    if (!SyncFolder(target_.parent_path())) return result_ = FileError::kCommitFailed;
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

std::optional<std::vector<std::uint8_t>> DiskFiles::ReadBytes(const String& path,
                                                              std::uint64_t maxBytes) {
  const std::filesystem::path file = Resolve(path);
  if (file.empty()) return std::nullopt;
  // Opening a FIFO waits for a writer and opening a terminal line for its
  // carrier, for good. What is not a regular file is refused unopened, and
  // the open itself never waits, should the name be swapped for such a file
  // between the check and the open; the check on the open file decides.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uint64_t>(st.st_size) > maxBytes ||
      // Reads of the regular file may wait again, as a file system that
      // passes the flag on (FUSE) could otherwise refuse a read with EAGAIN.
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  // One buffer of the size the file has when opened, never grown: a file that
  // grows meanwhile is read up to that size, one that shrinks up to its end.
  // A file that memory cannot hold is as unreadable as a damaged one.
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    ::close(fd);
    return std::nullopt;
  }
  std::size_t got = 0;
  while (got < bytes.size()) {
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
  bytes.resize(got);  // shrinking keeps the buffer
  return bytes;
}

String DiskFiles::ReadText(const String& path, std::uint64_t maxBytes) {
  const auto bytes = ReadBytes(path, maxBytes);
  if (!bytes) return String();
  try {
    return DecodeText(*bytes);
  } catch (const std::bad_alloc&) {
    return String();
  }
}

std::unique_ptr<FileStream> DiskFiles::OpenWrite(const String& path) {
  const std::filesystem::path target = Resolve(path);
  if (target.empty() || !target.has_filename() || target == dataFolder_) return nullptr;
  // A file named as our temporaries are would be taken by the next clean-up
  // once no process of its PID runs: such a name is refused, nothing written.
  if (TemporaryPid(target.filename().string()) != 0) return nullptr;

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
    const std::filesystem::path temporary = folder / TemporaryName(target, counter++);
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

namespace {

// file relative to folder when it lies inside it, compared by their names.
std::optional<std::filesystem::path> LexicallyInside(const std::filesystem::path& folder,
                                                     const std::filesystem::path& file) {
  std::filesystem::path base = folder.lexically_normal();
  if (!base.has_filename()) base = base.parent_path();  // "songs/" names "songs"
  const std::filesystem::path relative = file.lexically_normal().lexically_relative(base);
  if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
  return relative;
}

}  // namespace

String DiskFiles::NameInFolder(const String& folder, const String& pickedPath) const {
  const std::filesystem::path base = Resolve(folder);
  if (base.empty()) return String();
  std::string picked = pickedPath.ToUtf8();
  for (char& c : picked) {
    if (c == '\\') c = '/';
  }
  const std::filesystem::path file(picked);
  if (!file.is_absolute()) return String();
  std::optional<std::filesystem::path> relative = LexicallyInside(base, file);
  if (!relative) {
    // The same folder reached through a symbolic link.
    std::error_code baseError;
    std::error_code fileError;
    const auto realBase = std::filesystem::weakly_canonical(base, baseError);
    const auto realFile = std::filesystem::weakly_canonical(file, fileError);
    if (!baseError && !fileError) relative = LexicallyInside(realBase, realFile);
  }
  if (!relative) return String();
  std::string name;
  for (const auto& part : *relative) {
    if (!name.empty()) name += '\\';
    name += part.string();
  }
  return String::FromUtf8(name);
}

void DiskFiles::RemoveLeftoverTemporaries(const String& folder) {
  const std::filesystem::path dir = Resolve(folder);
  if (dir.empty()) return;
  std::error_code ec;
  std::vector<std::filesystem::path> leftovers;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t pid = TemporaryPid(name);
    if (pid == 0 || ProcessRunning(pid)) continue;
    // Only plain files: a link or folder of that name is nothing we wrote.
    std::error_code statusError;
    if (it->symlink_status(statusError).type() == std::filesystem::file_type::regular) {
      leftovers.push_back(it->path());
    }
  }
  for (const auto& file : leftovers) std::filesystem::remove(file, ec);
}

}  // namespace platform
