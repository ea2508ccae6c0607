// Fatal error reports. The platform prints them on standard output and ends
// the process with exit code -1 (status 255); nothing is shown in the window.
#pragma once

#include <string_view>

namespace platform {

inline constexpr std::string_view kRuntimeErrorPrefix = "Mallowin Runtime Error : ";

// Prints "Mallowin Runtime Error : <message>", a line break and an empty
// line, then exits with -1.
[[noreturn]] void RuntimeError(std::string_view message);

// For an error object that nothing caught; the caller shuts the window
// system down first. Prints "Mallowin Runtime Error : Uncaught Mallowin
// Exception" and exits with -1.
[[noreturn]] void UncaughtException();

// Makes an error object that no handler catches (std::terminate) end with the
// UncaughtException report, after calling shutdown (may be null).
void InstallUncaughtErrorReport(void (*shutdown)());

// Installs the report of segmentation faults ("Memory access violation"),
// illegal instructions ("Illegal instruction") and floating-point exception
// signals ("Floating point exception").
void InstallFatalSignalHandlers();

}  // namespace platform
