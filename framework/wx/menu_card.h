// MenuCard: what an open menu shows - its items, greyed ones grey, with
// their accelerator hints - as a window that stays up while it is
// photographed. (A real popup menu grabs the pointer until it is dismissed,
// and a menu bar's menus cannot be opened from the program.)
#pragma once

#include <wx/popupwin.h>

#include <functional>

#include "framework/resources.h"

namespace fw::wx {

class MenuCard : public wxPopupWindow {
public:
  // enabled says whether an item is drawn enabled; by default the item's own
  // greyed flag decides.
  // enabled and checked say how each item is drawn (greyed, with a check
  // mark); without them items are drawn as their resource says.
  MenuCard(wxWindow* parent, const MenuItem& popup, std::function<bool(const MenuItem&)> enabled = {},
           std::function<bool(const MenuItem&)> checked = {});
};

}  // namespace fw::wx
