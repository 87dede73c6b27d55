// Where a person's top-level windows (the frame, print preview) open: where
// they were when last closed, as the settings keep it, moved and shrunk to
// lie inside the screen; centred on the screen the first time.
#pragma once

#include <string>

class wxTopLevelWindow;
class wxRect;
class wxSize;

namespace fw::wx {

// Gives window its place before it is shown; section names it in the
// settings ("Frame", "Print Preview").
void placeWindow(wxTopLevelWindow& window, const std::string& section, const wxSize& firstSize);
// Keeps window's place in the settings (written when the program ends).
void rememberPlace(const wxTopLevelWindow& window, const std::string& section);

// place moved and shrunk to lie inside area.
wxRect keptInside(const wxRect& place, const wxRect& area);

}  // namespace fw::wx
