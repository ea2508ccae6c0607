/*
 * Runs each fatal-report path in a child process, then checks the child's standard output, its
 * exit status and whether a signal ended it. RuntimeError, UncaughtException, an exception thrown
 * through a noexcept frame after InstallUncaughtErrorReport, and SIGSEGV, SIGILL or SIGFPE raised
 * after InstallFatalSignalHandlers must each print one fixed report line and exit with status 255.
 * None of them may end by the signal itself. Running in a child keeps each case's handlers and its
 * exit away from the test runner.
 */
#include "platform/runtime_error.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>

#include "child_process.h"

namespace platform {
namespace {

TEST(RuntimeErrorTest, ReportsGoToStandardOutputAndExitWithMinusOne) {
  struct Case {
    const char* name;
    std::function<void()> body;
    std::string output;
  };
  const Case cases[] = {
      {"message", [] { RuntimeError("App has already been created"); },
       "Mallowin Runtime Error : App has already been created\n\n"},
      {"uncaught", [] { UncaughtException(); },
       "Mallowin Runtime Error : Uncaught Mallowin Exception\n"},
      {"thrown where nothing catches it",
       [] {
         // The installed report runs ahead of the standard one, so its line comes first in the
         // expected output.
         InstallUncaughtErrorReport([] { std::fputs("shut down\n", stdout); });
         // A noexcept frame stands for the window system's C callbacks.
         void (*volatile thrower)() = [] { throw std::runtime_error("lost"); };
         [thrower]() noexcept { thrower(); }();
       },
       "shut down\nMallowin Runtime Error : Uncaught Mallowin Exception\n"},
      {"segv",
       [] {
         InstallFatalSignalHandlers();
         std::raise(SIGSEGV);
       },
       "Mallowin Runtime Error : Memory access violation\n\n"},
      {"ill",
       [] {
         InstallFatalSignalHandlers();
         std::raise(SIGILL);
       },
       "Mallowin Runtime Error : Illegal instruction\n\n"},
      {"fpe",
       [] {
         InstallFatalSignalHandlers();
         std::raise(SIGFPE);
       },
       "Mallowin Runtime Error : Floating point exception\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildResult result = RunInChild(c.body);
    EXPECT_EQ(result.signal, 0);
    // An exit value of -1 shows up as 255, the low eight bits of the status.
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(result.output, c.output);
  }
}

TEST(RuntimeErrorTest, OutputPrintedBeforeTheReportStaysInFront) {
  const ChildResult result = RunInChild([] {
    // Written but not yet flushed. The report must not overtake it, so the order of the two lines
    // is what is checked.
    std::fputs("before\n", stdout);
    RuntimeError("late");
  });
  EXPECT_EQ(result.output, "before\nMallowin Runtime Error : late\n\n");
}

TEST(RuntimeErrorTest, OtherSignalsKeepTheirDefaultAction) {
  const ChildResult result = RunInChild([] {
    InstallFatalSignalHandlers();
    std::raise(SIGTERM);
  });
  // SIGTERM is left to its default action: the child dies by the signal and prints no report.
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(result.output, "");
}

}  // namespace
}  // namespace platform
