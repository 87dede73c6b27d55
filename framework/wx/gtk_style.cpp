// GTK settings and style sheet for the framework's widgets.
#include "framework/wx/gtk_style.h"

#include <gtk/gtk.h>
#include <wx/font.h>
#include <wx/window.h>

#include <cstdio>
#include <string>

namespace fw::wx {

namespace {

// Paddings and least sizes of the theme made small: a 14-unit edit, combo
// or button of a dialog template is 22 or 23 pixels high, which the theme's
// own minimum heights (34 pixels) would exceed. A read-only edit (class
// qz-read-only) that has the focus shows no caret and no focus frame:
// nothing typed goes in.
const char* const compactStyle = R"css(
button { padding: 1px 4px; min-height: 0; min-width: 0; }
entry { padding: 1px 3px; min-height: 0; }
combobox entry, combobox button { padding-top: 0; padding-bottom: 0; min-height: 0; }
combobox box.linked > button.combo { padding: 0 4px; }
checkbutton, radiobutton { padding: 0; min-height: 0; }
checkbutton check, radiobutton radio { margin: 0 4px 0 0; min-width: 13px; min-height: 13px; }
entry.qz-read-only { caret-color: transparent; }
entry.qz-read-only:focus { border-color: @borders; box-shadow: none; }
)css";

}  // namespace

void applyWidgetStyle(const wxFont& font) {
  if (GtkSettings* settings = gtk_settings_get_default()) {
    char size[32];
    std::snprintf(size, sizeof size, "%g", font.GetFractionalPointSize());
    std::string name = font.GetFaceName().utf8_string() + " " + size;
    g_object_set(settings, "gtk-font-name", name.c_str(), nullptr);
  }
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  GtkCssProvider* provider = gtk_css_provider_new();
  GError* error = nullptr;
  if (!gtk_css_provider_load_from_data(provider, compactStyle, -1, &error)) {
    std::fprintf(stderr, "framework: the widget style sheet does not load: %s\n", error ? error->message : "?");
    if (error) g_error_free(error);
  } else {
    gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  g_object_unref(provider);
}

NeededSize neededSize(wxWindow& widget) {
  NeededSize size;
  auto* gtk = static_cast<GtkWidget*>(widget.GetHandle());
  if (!gtk) return size;
  gint minimum = 0, natural = 0;
  gtk_widget_get_preferred_width(gtk, &minimum, &natural);
  size.minWidth = minimum;
  size.oneLineWidth = natural;
  gtk_widget_get_preferred_height_for_width(gtk, widget.GetSize().GetWidth(), &minimum, &natural);
  size.height = minimum;
  return size;
}

}  // namespace fw::wx
