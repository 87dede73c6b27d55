// Dialog font mapping and the measuring of its base units.
#include "framework/wx/dialog_units.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/fontenum.h>

#include <algorithm>

#include "support/text.h"

namespace fw::wx {

bool isClassicDialogFace(const std::string& faceName) {
  const std::string f = support::lowerCase(faceName);
  return f == "ms sans serif" || f == "ms shell dlg" || f == "ms shell dlg 2" || f == "microsoft sans serif";
}

wxFont dialogFont(const std::string& faceName, int pointSize) {
  int points = pointSize > 0 ? pointSize : 8;
  if (!faceName.empty() && !isClassicDialogFace(faceName) &&
      wxFontEnumerator::IsValidFacename(wxString::FromUTF8(faceName))) {
    return wxFont(wxFontInfo(points).FaceName(wxString::FromUTF8(faceName)));
  }
  // The installed sans faces closest to the classic dialog font, narrowest
  // first; else the sans family fontconfig picks. Their letters are wider
  // than the classic font's at the same size: at 15/16 of it their texts are
  // as wide, and 8 points keep the classic base units of 6 by 13 pixels, so
  // labels fit the controls their templates were drawn for.
  double standIn = points * 15.0 / 16.0;
  static const char* const nearest[] = {"Liberation Sans", "Arimo", "FreeSans"};
  for (const char* face : nearest)
    if (wxFontEnumerator::IsValidFacename(face)) return wxFont(wxFontInfo(standIn).FaceName(face));
  return wxFont(wxFontInfo(standIn).Family(wxFONTFAMILY_SWISS));
}

DialogBaseUnits measureDialogUnits(const wxFont& font) {
  wxBitmap canvas(8, 8);
  wxMemoryDC dc(canvas);
  dc.SetFont(font);
  static const wxString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  wxCoord width = 0, height = 0;
  dc.GetTextExtent(letters, &width, &height);
  DialogBaseUnits units;
  units.avgWidth = std::max(1, static_cast<int>((width / 26 + 1) / 2));
  units.height = std::max(1, static_cast<int>(height));
  return units;
}

}  // namespace fw::wx
