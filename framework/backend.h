// backend.h - what a backend implements, and how backends are registered.
//
// A backend library registers a factory at static-initialisation time
// (BackendRegistration); it must therefore be linked so that its objects are
// kept (the CMake libraries are OBJECT libraries for that reason).
// runApplication picks one by name (see application.h).
//
// The framework core keeps all state and behaviour; a backend supplies peers
// that mirror neutral windows, the modal loops (each of which consults the
// application's driver first, see user_driver.h), font metrics for dialog
// units, and the session's main loop.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/geometry.h"
#include "framework/user_driver.h"

namespace fw {

class Application;
class Dialog;
class ScriptSession;
class View;
class Window;
class WindowPeer;
struct DialogTemplate;
struct PrintInfo;

// What the session is to do once start-up succeeded.
struct SessionPlan {
  ScriptSession* script = nullptr;             // step it until it is done
  std::function<int(Application&)> task;       // or run this
};

class Backend {
public:
  virtual ~Backend() = default;

  virtual std::string name() const = 0;
  virtual bool onScreen() const = 0;

  // Called once before InitInstance; false (with a message on standard
  // error) when the backend cannot start, e.g. no display.
  virtual bool initialise(int& argc, char** argv) { return true; }

  // A peer for a window that has just been created; nullptr for none.
  virtual std::unique_ptr<WindowPeer> createPeer(Window& window) = 0;

  // Runs the session after a successful start-up and returns the exit
  // status: the script's (ScriptSession::step until it returns false, which
  // also finishes the session; then ScriptSession::exitStatus), the task's
  // result, or the message loop's until Application::exitRequested().
  virtual int run(Application& app, SessionPlan& plan) = 0;

  // Modal points. Each returns only when the window is closed.
  // The dialog is created and initialised; return when it has ended
  // (Dialog::hasEnded). The driver, if any, acts first.
  virtual void runModalDialog(Dialog& dialog, UserDriver* driver) = 0;
  virtual int messageBox(const MessageBoxRequest& request, UserDriver* driver) = 0;
  // The raw name chosen, nullopt when cancelled.
  virtual std::optional<std::string> fileDialog(const FileDialogRequest& request, UserDriver* driver) = 0;
  // The chosen command, 0 when dismissed.
  virtual unsigned popupMenu(const PopupMenuRequest& request, UserDriver* driver) = 0;
  virtual bool printDialog(const PrintRequest& request, UserDriver* driver) = 0;
  // Shows the print preview of view's pages (the core has already run the
  // printing hooks for them); returns when the preview closes.
  virtual void printPreview(View& view, PrintInfo& info, UserDriver* driver) = 0;

  // Puts text on the system's clipboard; false when it cannot be had. A
  // backend without one keeps nothing and says yes.
  virtual bool setClipboardText(const std::string& text) { return true; }

  // Takes a picture of a window that is up (the main frame, or a dialog in
  // its modal showing) as its state is now, when the session records its
  // windows; headless backends take none.
  virtual void photograph(Window& window) {}
  // Pixels of a dialog unit for a dialog font: x = cx * base.cx / 4,
  // y = cy * base.cy / 8 (mapDialogUnits in dialog.h).
  virtual Size dialogBaseUnits(const std::string& fontName, int pointSize) const { return {6, 13}; }

  // Measures a dialog made with Dialog::Create as it is drawn: one line for
  // each control whose text or frame needs more room than the control has,
  // each one-line edit not drawn at its template's height, and each combo
  // box whose closed part is not one line high (comboLineHeight); empty
  // when everything fits. nullopt from a backend that
  // draws nothing.
  virtual std::optional<std::vector<std::string>> measureDialog(Dialog& dialog) { return std::nullopt; }
};

using BackendFactory = std::function<std::unique_ptr<Backend>()>;

struct BackendRegistration {
  BackendRegistration(const std::string& name, bool onScreen, BackendFactory factory);
};

// Registered backend names, on-screen ones first.
std::vector<std::string> registeredBackends();
bool backendIsOnScreen(const std::string& name);
std::unique_ptr<Backend> createBackend(const std::string& name);

// The backend of the running application. Tests may install one.
Backend& backend();
void setBackend(Backend* backend);
bool hasBackend();

}  // namespace fw
