// The drawn layout of a dialog built from its template: texts given room,
// and the measuring of what still does not fit.
#pragma once

#include <string>
#include <vector>

namespace fw {
class Dialog;
}

namespace fw::wx {

// A label, button, check box or group box whose text is wider than its
// control grows into the free room beside it (left-aligned texts to the
// right, right-aligned to the left, centred ones both ways), never over
// another control, out of the group box that holds it or past the dialog's
// edge. Runs once the dialog is initialised, before it is shown.
void giveTextsRoom(Dialog& dialog);

// Combo boxes are drawn as high as the dialog's one-line edits (the most
// common height among them; 14 dialog units when there are none).
void matchOneLineHeights(Dialog& dialog);

// One line per control that is drawn too small for what it shows, or a
// one-line edit or combo box not drawn at its one-line height.
std::vector<std::string> layoutProblems(Dialog& dialog);

}  // namespace fw::wx
