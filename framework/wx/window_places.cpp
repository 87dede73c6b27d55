// Top-level windows' places on the screen (window_places.h).
#include "framework/wx/window_places.h"

#include <wx/display.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <algorithm>
#include <memory>

#include "framework/application.h"

namespace fw::wx {

namespace {

// The screen's usable area: the display the pointer is on.
wxRect screenArea() {
  int index = wxDisplay::GetFromPoint(wxGetMousePosition());
  wxDisplay display(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
  return display.GetClientArea();
}

// The place is given before the window is shown and again once it is: a
// window manager may place a new window itself at its mapping.
void applyPlace(wxTopLevelWindow& window, const wxRect& place) {
  window.SetSize(place);
  wxWeakRef<wxTopLevelWindow> alive(&window);
  auto once = std::make_shared<bool>(false);
  window.Bind(wxEVT_SHOW, [alive, place, once](wxShowEvent& e) {
    e.Skip();
    if (!e.IsShown() || !alive || *once) return;
    *once = true;
    // The toolkit may still believe the place it was given: moved off it
    // and back, so that the move reaches the window manager.
    alive->CallAfter([alive, place] {
      if (!alive) return;
      alive->Move(place.GetPosition() + wxPoint(1, 1));
      alive->Move(place.GetPosition());
    });
  });
}

}  // namespace

wxRect keptInside(const wxRect& place, const wxRect& area) {
  wxRect r = place;
  r.width = std::min(r.width, area.width);
  r.height = std::min(r.height, area.height);
  r.x = std::clamp(r.x, area.x, area.x + area.width - r.width);
  r.y = std::clamp(r.y, area.y, area.y + area.height - r.height);
  return r;
}

void placeWindow(wxTopLevelWindow& window, const std::string& section, const wxSize& firstSize) {
  Application* app = theApp();
  const wxRect area = screenArea();
  const Settings* settings = app && !app->settings().filePath().empty() ? &app->settings() : nullptr;
  const int width = settings ? settings->GetProfileInt(section, "Width", 0) : 0;
  const int height = settings ? settings->GetProfileInt(section, "Height", 0) : 0;
  if (width > 0 && height > 0) {
    const wxRect last(settings->GetProfileInt(section, "Left", area.x), settings->GetProfileInt(section, "Top", area.y),
                      width, height);
    applyPlace(window, keptInside(last, area));
    return;
  }
  wxRect first(0, 0, firstSize.GetWidth(), firstSize.GetHeight());
  first = keptInside(first, area);
  first.x = area.x + (area.width - first.width) / 2;
  first.y = area.y + (area.height - first.height) / 2;
  applyPlace(window, first);
}

void rememberPlace(const wxTopLevelWindow& window, const std::string& section) {
  Application* app = theApp();
  if (!app || app->settings().filePath().empty() || window.IsIconized() || window.IsMaximized()) return;
  const wxRect place = window.GetRect();
  Settings& settings = app->settings();
  settings.WriteProfileInt(section, "Left", place.x);
  settings.WriteProfileInt(section, "Top", place.y);
  settings.WriteProfileInt(section, "Width", place.width);
  settings.WriteProfileInt(section, "Height", place.height);
}

}  // namespace fw::wx
