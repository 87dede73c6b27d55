// Input from wxWidgets into the neutral windows: key codes, and the walk of
// PreTranslateMessage up the neutral parents (view, then frame, ...).
#pragma once

#include "framework/window.h"

class wxKeyEvent;

namespace fw::wx {

// The key code of a wx key event (0 when it has none).
unsigned keyCodeOf(const wxKeyEvent& event);

// Offers a key-down to the PreTranslateMessage of target and its parents;
// true when one of them took it.
bool preTranslateKey(Window* target, const wxKeyEvent& event);

}  // namespace fw::wx
