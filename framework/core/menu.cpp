// menu.cpp - context menus from menu resources.
#include "framework/menu.h"

#include "framework/application.h"
#include "framework/backend.h"
#include "framework/frame.h"
#include "framework/window.h"

namespace fw {

// Builds a menu tree from a resource and shows it as a context menu. LoadMenu copies the popups
// under an unnamed root that the Menu owns, while GetSubMenu hands out Menu objects that merely
// point at a node of that tree. Those objects are held in m_subMenus, so DestroyMenu or another
// LoadMenu ends them and callers must not keep them longer.
bool Menu::LoadMenu(unsigned resourceId) {
  DestroyMenu();
  Application* app = theApp();
  const MenuResource* res = app ? app->resources().findMenu(resourceId) : nullptr;
  if (!res) return false;
  m_root = menuPopup("", res->popups);
  m_item = &m_root;
  return true;
}

void Menu::DestroyMenu() {
  m_subMenus.clear();
  m_item = nullptr;
  m_root = MenuItem{};
}

Menu* Menu::GetSubMenu(int pos) {
  if (!m_item || pos < 0 || pos >= static_cast<int>(m_item->items.size())) return nullptr;
  const MenuItem& sub = m_item->items[static_cast<std::size_t>(pos)];
  if (sub.kind != MenuItem::Kind::Popup) return nullptr;
  auto menu = std::make_unique<Menu>();
  // The new Menu borrows the node and leaves its own root empty.
  menu->m_item = &sub;
  m_subMenus.push_back(std::move(menu));
  return m_subMenus.back().get();
}

int Menu::GetMenuItemCount() const { return m_item ? static_cast<int>(m_item->items.size()) : -1; }

unsigned Menu::GetMenuItemID(int pos) const {
  if (!m_item || pos < 0 || pos >= GetMenuItemCount()) return 0;
  const MenuItem& it = m_item->items[static_cast<std::size_t>(pos)];
  return it.kind == MenuItem::Kind::Command ? it.id : 0;
}

std::string Menu::GetMenuString(int pos) const {
  if (!m_item || pos < 0 || pos >= GetMenuItemCount()) return {};
  return m_item->items[static_cast<std::size_t>(pos)].text;
}

MenuItem Menu::shownTo(const MenuItem& popup, Window* owner) {
  Application* app = theApp();
  FrameWindow* frame = app ? app->GetMainWnd() : nullptr;
  bool inFrame = false;
  for (Window* w = owner; w && frame; w = w->GetParent()) inFrame = inFrame || w == frame;
  MenuItem shown = popup;
  for (MenuItem& item : shown.items) {
    if (item.kind == MenuItem::Kind::Popup) item = shownTo(item, owner);
    if (item.kind != MenuItem::Kind::Command || item.grayed) continue;
    if (inFrame) {
      item.grayed = !frame->commandLive(item.id, true);
    } else if (owner) {
      CommandUI ui(item.id);
      item.grayed = owner->OnCmdMsg(item.id, &ui) && !ui.enabled();
    }
  }
  return shown;
}

unsigned Menu::TrackPopupMenu(unsigned flags, int x, int y, Window* owner) {
  if (!m_item) return 0;
  const MenuItem shown = shownTo(*m_item, owner);
  PopupMenuRequest request;
  request.owner = owner;
  request.menu = &shown;
  request.screen = Point{x, y};
  request.flags = flags;
  Application* app = theApp();
  unsigned chosen = backend().popupMenu(request, app ? app->driver() : nullptr);
  if (flags & tpm::ReturnCmd) return chosen;
  if (chosen && owner) owner->OnCommand(chosen, 0);
  return chosen != 0;
}

}  // namespace fw
