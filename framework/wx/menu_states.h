// MenuStates: when QZ_MENU_STATES names a file, every menu that opens on
// screen (a menu bar's menu or a context menu) appends its items to it as
// the toolkit holds them while the menu is open, beside what the update
// routing says of each, and where the menu's window is on the screen:
//
//   open bar "Library" at 402,340    (a context menu: open popup "")
//     item 32772 "New" shown=enabled routed=enabled
//     highlight 32773               (the item the keys or the pointer are on)
//   close
//
// A modal dialog that opens adds where each of its controls is inside it,
// so tests can click them:
//
//   dialog "New Element"
//     control 1001 edit at 120,22 152x24
//
// Screen tests read it to compare the two and to see which menus opened.
#pragma once

#include <functional>
#include <string>

class wxMenu;
class wxTopLevelWindow;

namespace fw {
class Dialog;
}

namespace fw::wx {

// dialog is up on screen as widget.
void noteDialogShown(const Dialog& dialog, wxTopLevelWindow& widget);

// Called when menu has opened and its items have their states; routed(id)
// is what the update routing says of command id. The entry is written a
// moment later, while the menu is still open.
void noteMenuOpened(wxMenu& menu, const std::string& kind, const std::string& title,
                    std::function<bool(unsigned)> routed);
void noteMenuClosed(wxMenu& menu);
// The open menu's item of command id is highlighted.
void noteMenuHighlight(unsigned id);

}  // namespace fw::wx
