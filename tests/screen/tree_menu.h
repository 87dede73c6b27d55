// tree_menu.h - the context menu of a screen test's view whose client area a
// class tree fills: the item under the pointer is selected and sub-menu 0 of
// a menu resource opens there; beside the items, nothing opens.
#pragma once

#include "framework/menu.h"
#include "framework/styles.h"
#include "framework/tree_control.h"
#include "framework/view.h"

inline void openTreeContextMenu(fw::View& view, fw::TreeControl& tree, fw::Point screen, unsigned menuId) {
  fw::Point p = screen;
  view.ScreenToClient(p);
  const fw::TreeItem item = tree.HitTest(p);
  if (!item) return;
  tree.SelectItem(item);
  fw::Menu menu;
  menu.LoadMenu(menuId);
  menu.GetSubMenu(0)->TrackPopupMenu(fw::tpm::RightButton, screen.x, screen.y, &view);
}
