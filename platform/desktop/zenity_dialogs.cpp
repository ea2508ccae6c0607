#include "platform/desktop/zenity_dialogs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace platform {

namespace {

struct ChildResult {
  bool started = false;
  int exitCode = -1;  // -1 when it did not exit normally
  std::string output;
};

// Runs zenity with an argument vector (never through a shell) and waits for
// it: the dialogs are modal. Its standard output is collected; its standard
// error, where GTK talks about transient parents and the like, is dropped.
ChildResult RunZenity(const std::vector<std::string>& args) {
  ChildResult result;

  // Everything the child needs is built before the fork.
  std::vector<std::string> argStorage;
  argStorage.reserve(args.size() + 1);
  argStorage.push_back("zenity");
  argStorage.insert(argStorage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStorage) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Without a session bus, GSettings would print dconf warnings.
  std::string gsettings = "GSETTINGS_BACKEND=memory";
  std::vector<char*> envp;
  for (char** e = environ; e && *e; ++e) {
    if (std::strncmp(*e, "GSETTINGS_BACKEND=", 18) != 0) envp.push_back(*e);
  }
  envp.push_back(gsettings.data());
  envp.push_back(nullptr);

  int out[2];
  int execError[2];  // close-on-exec: silent when the exec succeeds
  if (::pipe2(out, O_CLOEXEC) != 0) return result;
  if (::pipe2(execError, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return result;
  }

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
    ::execvpe("zenity", argv.data(), envp.data());
    const int err = errno;
    [[maybe_unused]] const ssize_t n = ::write(execError[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(execError[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(execError[0]);
    return result;
  }

  int err = 0;
  ssize_t n;
  do {
    n = ::read(execError[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(execError[0]);
  result.started = n == 0;

  char buffer[4096];
  for (;;) {
    n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (!result.started) {
    std::fprintf(stderr,
                 "The dialogs need zenity, which was not found (install the zenity package).\n");
  }
  return result;
}

// "SongData:dat" -> "SongData | *.dat"; several extensions may be given as "a,b".
std::string ZenityFilter(const std::string& filter) {
  const std::size_t colon = filter.find(':');
  if (colon == std::string::npos) return std::string();
  std::string patterns;
  std::size_t start = colon + 1;
  while (start <= filter.size()) {
    std::size_t end = filter.find(',', start);
    if (end == std::string::npos) end = filter.size();
    if (end > start) {
      if (!patterns.empty()) patterns += ' ';
      patterns += "*." + filter.substr(start, end - start);
    }
    start = end + 1;
  }
  return filter.substr(0, colon) + " | " + patterns;
}

}  // namespace

ZenityDialogs::ZenityDialogs(std::filesystem::path dataFolder)
    : dataFolder_(std::move(dataFolder)) {}

std::vector<std::string> ZenityDialogs::ParentOptions() const {
  std::vector<std::string> options = {"--modal"};
  if (parentWindow_ != 0) options.push_back("--attach=" + std::to_string(parentWindow_));
  return options;
}

int ZenityDialogs::Confirm(const String& caption, const String& text, int serious) {
  std::vector<std::string> args = {
      "--question",    "--title=" + caption.ToUtf8(), "--text=" + text.ToUtf8(), "--no-markup",
      "--ok-label=OK", "--cancel-label=Cancel"};
  args.push_back(serious != 0 ? "--icon-name=dialog-warning" : "--icon-name=dialog-information");
  for (std::string& option : ParentOptions()) args.push_back(std::move(option));
  const ChildResult result = RunZenity(args);
  return result.started && result.exitCode == 0 ? 1 : 0;
}

String ZenityDialogs::OpenFile(const String& title, const String& filter,
                               const String& startFolder) {
  // The start folder is given as the program sees its data ("data/songs/").
  std::string folder = startFolder.ToUtf8();
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  for (const char* prefix : {"mallowin://data/", "data/"}) {
    if (folder.starts_with(prefix)) {
      folder.erase(0, std::strlen(prefix));
      break;
    }
  }
  std::filesystem::path start =
      folder.starts_with('/') ? std::filesystem::path(folder) : dataFolder_ / folder;
  std::string startArg = start.string();
  if (!startArg.ends_with('/')) startArg += '/';  // open inside the folder

  std::vector<std::string> args = {"--file-selection", "--title=" + title.ToUtf8(),
                                   "--filename=" + startArg};
  const std::string zenityFilter = ZenityFilter(filter.ToUtf8());
  if (!zenityFilter.empty()) {
    // The chooser opens with the first filter; the second lets the user see
    // files saved under a name without the extension.
    args.push_back("--file-filter=" + zenityFilter);
    args.push_back("--file-filter=All files | *");
  }
  for (std::string& option : ParentOptions()) args.push_back(std::move(option));

  const ChildResult result = RunZenity(args);
  if (!result.started || result.exitCode != 0) return String();
  std::string path = result.output;
  while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
  // The song loader finds the name after "songs\", so the path uses "\".
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return String::FromUtf8(path);
}

}  // namespace platform
