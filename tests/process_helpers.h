// Process ids for tests of what the file layer does with other processes'
// files: one that has ended, one that is running.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace testfiles {

// The id of a process that has ended and been reaped. The kernel hands ids
// out in increasing order, so it is not reused within a test.
inline pid_t DeadPid() {
  const pid_t pid = ::fork();
  if (pid == 0) std::_Exit(0);
  if (pid < 0) std::abort();
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// A child that waits until the object is destroyed: another running
// instance, as far as the files can tell.
class LiveProcess {
 public:
  LiveProcess() : pid_(::fork()) {
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test run that is killed
      for (;;) ::pause();
    }
    if (pid_ < 0) std::abort();
  }
  ~LiveProcess() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

}  // namespace testfiles
