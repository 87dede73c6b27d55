// clipboard.h - putting text on the clipboard.
#pragma once

#include <string>

namespace fw {

// Puts text on the clipboard (on screen the system's; a script's transcript
// records it); false when the clipboard cannot be had.
bool SetClipboardText(const std::string& text);

}  // namespace fw
