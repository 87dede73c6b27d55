// The record of open menus' item states (menu_states.h).
#include "framework/wx/menu_states.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>

#include "framework/dialog.h"
#include "framework/wx/peers.h"
#include "framework/wx/resources_wx.h"

namespace fw::wx {

namespace {

const char* recordFile() {
  static const char* file = std::getenv("QZ_MENU_STATES");
  return file && *file ? file : nullptr;
}

// The menu open now; its entry is written only while it still is, and its
// close only after its entry.
wxMenu* g_open = nullptr;
wxMenu* g_written = nullptr;
// An item highlighted as the menu opened, before its entry was written.
unsigned g_pendingHighlight = 0;

void append(const std::string& text) {
  if (FILE* f = std::fopen(recordFile(), "a")) {
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
}

// The item's state as GTK holds it: the widget's sensitivity.
bool shownEnabled(wxMenuItem& item) {
  GtkWidget* widget = item.GetMenuItem();
  return widget ? gtk_widget_get_sensitive(widget) : item.IsEnabled();
}

}  // namespace

void noteMenuOpened(wxMenu& menu, const std::string& kind, const std::string& title,
                    std::function<bool(unsigned)> routed) {
  if (!recordFile() || !wxTheApp) return;
  g_open = &menu;
  g_pendingHighlight = 0;
  wxMenu* which = &menu;
  wxTheApp->CallAfter([which, kind, title, routed] {
    if (g_open != which) return;
    // Where the toolkit put the menu's window: the tests click its title
    // (just above it) and find its items from there.
    int x = 0, y = 0;
    if (GtkWidget* top = which->m_menu ? gtk_widget_get_toplevel(which->m_menu) : nullptr)
      if (GdkWindow* window = gtk_widget_get_window(top)) gdk_window_get_origin(window, &x, &y);
    std::string text = "open " + kind + " \"" + title + "\" at " + std::to_string(x) + "," + std::to_string(y) + "\n";
    for (wxMenuItem* item : which->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      std::string label = item->GetItemLabel().utf8_string();
      if (item->IsSubMenu()) {
        text += "  popup \"" + label + "\"\n";
        continue;
      }
      unsigned id = commandOf(item->GetId());
      text += "  item " + std::to_string(id) + " \"" + label + "\" shown=" +
              (shownEnabled(*item) ? "enabled" : "greyed") + " routed=" + (routed(id) ? "enabled" : "greyed") + "\n";
    }
    if (g_pendingHighlight) text += "  highlight " + std::to_string(g_pendingHighlight) + "\n";
    append(text);
    g_written = which;
  });
}

void noteDialogShown(const Dialog& dialog, wxTopLevelWindow& widget) {
  if (!recordFile()) return;
  // Inside the dialog: the window manager may still move it.
  std::string text = "dialog \"" + dialog.GetWindowText() + "\"\n";
  for (const Window* child : dialog.children()) {
    WxPeer* peer = WxPeer::of(child);
    if (!peer || !peer->widget() || !child->isShown()) continue;
    wxRect r = peer->widget()->GetScreenRect();
    r.SetPosition(widget.ScreenToClient(r.GetPosition()));
    text += "  control " + std::to_string(child->GetDlgCtrlID()) + " " + peer->kindName() + " at " +
            std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
            std::to_string(r.height) + "\n";
  }
  append(text);
}

void noteMenuHighlight(unsigned id) {
  if (!recordFile() || !id) return;
  if (g_written && g_written == g_open)
    append("  highlight " + std::to_string(id) + "\n");
  else if (g_open)
    g_pendingHighlight = id;
}

void noteMenuClosed(wxMenu& menu) {
  if (!recordFile()) return;
  if (g_open == &menu) g_open = nullptr;
  if (g_written == &menu) {
    g_written = nullptr;
    append("close\n");
  }
}

}  // namespace fw::wx
