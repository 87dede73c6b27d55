// Dialog units on screen: the dialog font a template names, mapped to an
// installed font, and the font's base units (mapDialogUnits in
// framework/dialog.h turns template coordinates into pixels with them).
//
// A horizontal dialog unit is a quarter of the font's average character
// width, a vertical one an eighth of its height.
#pragma once

#include <string>

class wxFont;

namespace fw::wx {

struct DialogBaseUnits {
  int avgWidth = 0;  // average width of the font's Latin letters, pixels
  int height = 0;    // line height of the font, pixels
};

// True for the face names of the classic dialog fonts ("MS Sans Serif",
// "MS Shell Dlg", "Microsoft Sans Serif"), which no Linux desktop has.
bool isClassicDialogFace(const std::string& faceName);

// The font a dialog template asks for: an installed face of that name at
// that size, or for the classic dialog faces and unknown names the nearest
// installed sans font at the size where its texts are as wide as the
// classic font's (15/16 of the size asked for).
wxFont dialogFont(const std::string& faceName, int pointSize);

// Measures font: the average of the widths of "A".."Z" and "a".."z", and
// the text height.
DialogBaseUnits measureDialogUnits(const wxFont& font);

}  // namespace fw::wx
