// The menu card's layout: one row per item, label left, accelerator hint
// right, lines for separators.
#include "framework/wx/menu_card.h"

#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace fw::wx {

// Draws a menu's items as static texts in a two-column grid inside a popup window, which picks up
// no choice itself. The two callbacks are asked only during construction, so a later change of an
// item's state does not show on the card.
MenuCard::MenuCard(wxWindow* parent, const MenuItem& popup, std::function<bool(const MenuItem&)> enabled,
                   std::function<bool(const MenuItem&)> checked)
    : wxPopupWindow(parent, wxBORDER_SIMPLE) {
  auto* panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
  panel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU));
  auto* rows = new wxFlexGridSizer(2, wxSize(24, 0));
  for (const MenuItem& item : popup.items) {
    if (item.kind == MenuItem::Kind::Separator) {
      // Each separator fills both cells of its row; a single line would push every later label
      // into the hint column.
      rows->Add(new wxStaticLine(panel), 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
      rows->Add(new wxStaticLine(panel), 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
      continue;
    }
    std::string hint;
    // "Open\tCtrl+O" gives the hint "Ctrl+O". Without a tab the hint stays empty, but its text is
    // still added to complete the row.
    if (auto tab = item.text.find('\t'); tab != std::string::npos) hint = item.text.substr(tab + 1);
    std::string label = menuItemLabel(item.text) + (item.kind == MenuItem::Kind::Popup ? "  >" : "");
    if (checked) label = (checked(item) ? "\u2713 " : "    ") + label;
    auto* left = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8(label));
    auto* right = new wxStaticText(panel, wxID_ANY, wxString::FromUTF8(hint));
    bool on = enabled ? enabled(item) : !item.grayed;
    left->Enable(on);
    right->Enable(on);
    rows->Add(left, 0, wxLEFT | wxTOP | wxBOTTOM, 5);
    rows->Add(right, 0, wxRIGHT | wxTOP | wxBOTTOM | wxALIGN_RIGHT, 5);
  }
  panel->SetSizerAndFit(rows);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(panel, 1, wxEXPAND);
  SetSizerAndFit(outer);
}

}  // namespace fw::wx
