// WxBackend: the framework on screen with wxWidgets 3.2 (GTK). Registered as
// "wx"; programs run on it when started without --script, or with --script
// and --backend wx (QZ_BACKEND=wx), which plays the script on screen.
//
// At each modal point the window is shown first; with a driver (a scripted
// session) it is photographed when QZ_SCREENSHOT_DIR is set and then the
// driver's answer is applied, otherwise the person at the screen answers.
#pragma once

#include <wx/gdicmn.h>

#include <map>
#include <string>

#include "framework/backend.h"

class wxTopLevelWindow;

namespace fw::wx {

class WxBackend : public Backend {
public:
  std::string name() const override { return "wx"; }
  bool onScreen() const override { return true; }
  bool initialise(int& argc, char** argv) override;
  std::unique_ptr<WindowPeer> createPeer(Window& window) override;
  int run(Application& app, SessionPlan& plan) override;
  void runModalDialog(Dialog& dialog, UserDriver* driver) override;
  int messageBox(const MessageBoxRequest& request, UserDriver* driver) override;
  std::optional<std::string> fileDialog(const FileDialogRequest& request, UserDriver* driver) override;
  unsigned popupMenu(const PopupMenuRequest& request, UserDriver* driver) override;
  bool printDialog(const PrintRequest& request, UserDriver* driver) override;
  bool setClipboardText(const std::string& text) override;
  void printPreview(View& view, PrintInfo& info, UserDriver* driver) override;
  Size dialogBaseUnits(const std::string& fontName, int pointSize) const override;
  std::optional<std::vector<std::string>> measureDialog(Dialog& dialog) override;
  void photograph(Window& window) override;

  // Where the pointer was at the last right click, for the popup menu that
  // may follow (neutral coordinates are the framework's own).
  static void rememberPointer(wxPoint screen);
  static wxPoint lastPointer();

  // Photographs the main frame and logs its menus, bars and view.
  static void recordFrame(Application& app);
  // Photographs a top-level window and logs the neutral window's controls.
  static void recordWindow(wxTopLevelWindow& widget, const std::string& kind, const Window* neutral,
                           const std::string& title = "", bool raise = true);

private:
  mutable std::map<std::pair<std::string, int>, Size> m_baseUnits;
};

}  // namespace fw::wx
