// Dialog font mapping and dialog-unit arithmetic.
#include "framework/wx/dialog_units.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/fontenum.h>

#include <algorithm>
#include <cctype>

namespace fw::wx {

namespace {

// n * mul / div, rounded half away from zero, as dialog layout needs.
int scaleRounded(int n, int mul, int div) {
  long long p = static_cast<long long>(n) * mul;
  long long half = div / 2;
  return static_cast<int>(p >= 0 ? (p + half) / div : -((-p + half) / div));
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

int dialogUnitsToPixelsX(int x, const DialogBaseUnits& units) { return scaleRounded(x, units.avgWidth, 4); }

int dialogUnitsToPixelsY(int y, const DialogBaseUnits& units) { return scaleRounded(y, units.height, 8); }

bool isClassicDialogFace(const std::string& faceName) {
  std::string f = lower(faceName);
  return f == "ms sans serif" || f == "ms shell dlg" || f == "ms shell dlg 2" || f == "microsoft sans serif";
}

wxFont dialogFont(const std::string& faceName, int pointSize) {
  int points = pointSize > 0 ? pointSize : 8;
  if (!faceName.empty() && !isClassicDialogFace(faceName) &&
      wxFontEnumerator::IsValidFacename(wxString::FromUTF8(faceName))) {
    return wxFont(wxFontInfo(points).FaceName(wxString::FromUTF8(faceName)));
  }
  // The installed sans faces closest to the classic dialog font in width,
  // narrowest first; else the sans family fontconfig picks.
  static const char* const nearest[] = {"Liberation Sans", "Arimo", "FreeSans"};
  for (const char* face : nearest)
    if (wxFontEnumerator::IsValidFacename(face)) return wxFont(wxFontInfo(points).FaceName(face));
  return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS));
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
