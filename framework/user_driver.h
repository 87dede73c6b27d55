// user_driver.h - who plays the user at the modal points of a session.
//
// Every backend calls the application's driver (Application::driver()), when
// there is one, at each modal point: a dialog once it is initialised, a
// message box, a file dialog, a print dialog, a context menu. On screen the
// backend shows the window first (and may take a screenshot), then applies
// the driver's answer; without a driver the person at the screen answers.
//
// An answer of "none" (false / nullopt) means the driver has nothing for this
// window: the framework then closes it as Cancel would (dialog IdCancel,
// message box its cancel button, file dialog cancelled, menu dismissed, print
// cancelled), so nothing ever blocks; the driver records the failure itself.
#pragma once

#include <optional>
#include <string>

#include "framework/geometry.h"

namespace fw {

class Dialog;
class Window;
struct MenuItem;

struct MessageBoxRequest {
  Window* owner = nullptr;
  std::string text;
  std::string caption;
  unsigned style = 0;  // mb:: buttons and icon
};

struct FileDialogRequest {
  Window* owner = nullptr;
  bool open = true;
  std::string filter;
  std::string defaultExt;
  std::string initialName;
  unsigned flags = 0;
};

struct PopupMenuRequest {
  Window* owner = nullptr;
  const MenuItem* menu = nullptr;  // a Popup item; its items are the choices
  Point screen;
  unsigned flags = 0;
};

struct PrintRequest {
  std::string documentTitle;
  bool pageSetup = false;  // Print Setup: the page-setup dialog, not the print dialog
  int minPage = 1;
  int maxPage = 1;
};

class UserDriver {
public:
  virtual ~UserDriver() = default;

  // The dialog is up and initialised. Act on it (the controls' user*
  // operations, Dialog::EndDialog through its buttons) until it has ended.
  // Returns false when there is no answer for it; a dialog still open when
  // the driver returns is then cancelled.
  virtual bool answerDialog(Dialog& dialog) = 0;
  // The button pressed (IdOk, IdYes, ...).
  virtual std::optional<int> answerMessageBox(const MessageBoxRequest& request) = 0;
  // The raw name typed (the framework completes it), or "" to cancel.
  virtual std::optional<std::string> answerFileDialog(const FileDialogRequest& request) = 0;
  // The chosen command id, or 0 to dismiss the menu.
  virtual std::optional<unsigned> answerPopupMenu(const PopupMenuRequest& request) = 0;
  // true prints, false cancels.
  virtual std::optional<bool> answerPrintDialog(const PrintRequest& request) = 0;

  // Things worth a line in a transcript that need no answer (pages printed,
  // a preview shown, the completed name of a file dialog).
  virtual void note(const std::string& line) {}
  // Text the program put on the clipboard (SetClipboardText).
  virtual void clipboardText(const std::string& text) {}
};

}  // namespace fw
