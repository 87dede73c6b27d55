// The record of open menus' item states (menu_states.h).
#include "framework/wx/menu_states.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/menu.h>

#include <cstdio>
#include <cstdlib>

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
  wxMenu* which = &menu;
  wxTheApp->CallAfter([which, kind, title, routed] {
    if (g_open != which) return;
    std::string text = "open " + kind + " \"" + title + "\"\n";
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
    append(text);
    g_written = which;
  });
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
