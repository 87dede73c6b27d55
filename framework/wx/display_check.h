// Before the toolkit starts: can this process open its X display at all?
// GTK aborts the process when it cannot, so the on-screen backend asks first
// and the program ends with a message instead.
#pragma once

#include <string>

namespace fw::wx {

// Empty when the display named by DISPLAY opens; otherwise the message to
// show, naming the program and the display.
std::string displayProblem(const std::string& programName);

// Exit status of a program that could not open its display.
constexpr int NoDisplayExitStatus = 2;

}  // namespace fw::wx
