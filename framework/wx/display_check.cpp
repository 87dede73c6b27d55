// Opens and closes the X display once to see whether the toolkit can.
#include "framework/wx/display_check.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace fw::wx {

std::string displayProblem(const std::string& programName) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
    return programName + ": cannot open a window: no display is set (DISPLAY is empty); "
                         "run with --script FILE to work without a screen";
  Display* display = XOpenDisplay(name);
  if (!display)
    return programName + ": cannot open the display \"" + name +
           "\" (no X server there, or access refused); run with --script FILE to work without a screen";
  XCloseDisplay(display);
  return {};
}

}  // namespace fw::wx
