// MenuStates: when QZ_MENU_STATES names a file, every menu that opens on
// screen (a menu bar's menu or a context menu) appends its items to it as
// the toolkit holds them while the menu is open, beside what the update
// routing says of each:
//
//   open bar "&Library"             (a context menu: open popup "at X,Y")
//     item 32777 "&New..." shown=enabled routed=enabled
//   close
//
// Screen tests read it to compare the two and to see which menus opened.
#pragma once

#include <functional>
#include <string>

class wxMenu;

namespace fw::wx {

// Called when menu has opened and its items have their states; routed(id)
// is what the update routing says of command id. The entry is written a
// moment later, while the menu is still open.
void noteMenuOpened(wxMenu& menu, const std::string& kind, const std::string& title,
                    std::function<bool(unsigned)> routed);
void noteMenuClosed(wxMenu& menu);

}  // namespace fw::wx
