/*
 * Reports fatal conditions on standard output and ends the process with status -1: RuntimeError
 * for a given message, the terminate handler after an optional shutdown hook, and FatalSignal for
 * SIGSEGV, SIGILL and SIGFPE once InstallFatalSignalHandlers has run.
 */
#include "platform/runtime_error.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace platform {

namespace {

// Async-signal-safe: straight to the descriptor, no stdio buffer.
void WriteOut(const char* text) {
  std::size_t left = std::strlen(text);
  // write may take fewer bytes than asked, so the rest is retried; a zero or failed write ends the
  // report instead of looping.
  while (left > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

extern "C" void FatalSignal(int signal) {
  // Any other signal reads as a floating point exception, which covers SIGFPE, the only other one
  // installed.
  const char* message = signal == SIGSEGV  ? "Memory access violation"
                        : signal == SIGILL ? "Illegal instruction"
                                           : "Floating point exception";
  WriteOut("Mallowin Runtime Error : ");
  WriteOut(message);
  WriteOut("\n\n");
  ::_exit(-1);
}

}  // namespace

void RuntimeError(std::string_view message) {
  std::fwrite(kRuntimeErrorPrefix.data(), 1, kRuntimeErrorPrefix.size(), stdout);
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fputs("\n\n", stdout);
  std::fflush(stdout);
  std::exit(-1);
}

void UncaughtException() {
  std::fputs("Mallowin Runtime Error : Uncaught Mallowin Exception\n", stdout);
  std::fflush(stdout);
  std::exit(-1);
}

namespace {
// Set before std::set_terminate is called, so the capture-free lambda finds the hook when it runs.
void (*uncaughtShutdown)() = nullptr;
}  // namespace

void InstallUncaughtErrorReport(void (*shutdown)()) {
  uncaughtShutdown = shutdown;
  std::set_terminate([] {
    if (uncaughtShutdown) uncaughtShutdown();
    UncaughtException();
  });
}

void InstallFatalSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = FatalSignal;
  sigemptyset(&action.sa_mask);
  // A fault inside the report itself falls back to the system's default.
  action.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGSEGV, SIGILL, SIGFPE}) sigaction(signal, &action, nullptr);
}

}  // namespace platform
