// menu.h - a menu loaded from a menu resource, used as a context menu.
//
//   fw::Menu menu;
//   menu.LoadMenu(139);
//   menu.GetSubMenu(0)->TrackPopupMenu(fw::tpm::RightButton, x, y, this);
//
// TrackPopupMenu hands the popup to the user (on screen) or the session's
// driver; the chosen command is then sent to the owner's OnCommand. An item
// is greyed when the resource greys it or when the owner's update routing
// (inside the main frame: view, document, frame, application) disables it;
// an item no routing table lists stays enabled, since the owner's OnCommand
// receives it directly.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/resources.h"

namespace fw {

class Window;

namespace tpm {
constexpr unsigned LeftAlign = 0x0000;
constexpr unsigned LeftButton = 0x0000;
constexpr unsigned RightButton = 0x0002;   // items are chosen with the right button too
constexpr unsigned ReturnCmd = 0x0100;     // return the chosen id instead of sending it
}  // namespace tpm

class Menu {
public:
  Menu() = default;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  // Loads menu resource id; false when the program has none.
  bool LoadMenu(unsigned resourceId);
  void DestroyMenu();
  bool IsLoaded() const { return m_item != nullptr; }

  // The popup at position pos of this menu (a loaded resource's top-level
  // popups, or a popup's sub-popups); nullptr when pos holds none. The
  // sub-menu object belongs to this menu.
  Menu* GetSubMenu(int pos);
  int GetMenuItemCount() const;
  unsigned GetMenuItemID(int pos) const;  // 0 for separators and popups
  std::string GetMenuString(int pos) const;

  // Shows the menu at screen position x,y for owner. Without tpm::ReturnCmd
  // the chosen command goes to owner->OnCommand and the result is true when
  // one was chosen; with it the result is the chosen id (0 when dismissed).
  unsigned TrackPopupMenu(unsigned flags, int x, int y, Window* owner);

  // The popup this menu stands for (a MenuItem of kind Popup).
  const MenuItem* item() const { return m_item; }

  // The popup with each item's greyed flag as the user meets it (above).
  static MenuItem shownTo(const MenuItem& popup, Window* owner);

private:
  MenuItem m_root;                       // a loaded resource as one popup
  const MenuItem* m_item = nullptr;
  std::vector<std::unique_ptr<Menu>> m_subMenus;
};

}  // namespace fw
