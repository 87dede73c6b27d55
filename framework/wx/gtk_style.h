// The look of the GTK widgets under the framework's windows: one font for
// menus, bars, dialogs and message boxes, and controls as compact as the
// classic dialog layouts expect, so that a control gets the size its
// template gives it and draws its text inside it.
#pragma once

class wxFont;
class wxWindow;

namespace fw::wx {

// Makes font the font of every GTK widget and installs the compact control
// style. Call once, after the toolkit started and before any window exists.
void applyWidgetStyle(const wxFont& font);

// What the widget needs to draw its contents (text, border, indicator)
// uncut, as GTK measures them in the widget's own font: the least width
// (a label that may wrap needs only its longest word), the width that shows
// the text on one line, and the height at the widget's present width.
struct NeededSize {
  int minWidth = 0;
  int oneLineWidth = 0;
  int height = 0;
};
NeededSize neededSize(wxWindow& widget);

}  // namespace fw::wx
