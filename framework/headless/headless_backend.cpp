// headless_backend.cpp - the backend without a screen: no peers, modal
// points answered by the session's driver (or closed as Cancel without one),
// the session driven by its script or task.
#include <memory>

#include "framework/application.h"
#include "framework/backend.h"
#include "framework/dialog.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/script_session.h"

namespace fw {
namespace {

class HeadlessBackend : public Backend {
public:
  std::string name() const override { return "headless"; }
  bool onScreen() const override { return false; }

  std::unique_ptr<WindowPeer> createPeer(Window&) override { return nullptr; }

  int run(Application& app, SessionPlan& plan) override {
    if (plan.script) {
      while (!app.exitRequested() && plan.script->step(app)) {
      }
      plan.script->finish(app);
      return plan.script->exitStatus();
    }
    if (plan.task) return plan.task(app);
    return 0;  // nobody to play the user: start-up was the whole session
  }

  void runModalDialog(Dialog& dialog, UserDriver* driver) override {
    if (driver) driver->answerDialog(dialog);
    if (!dialog.hasEnded()) dialog.EndDialog(IdCancel);
  }

  int messageBox(const MessageBoxRequest& request, UserDriver* driver) override {
    if (driver)
      if (std::optional<int> answer = driver->answerMessageBox(request); answer && styleHasButton(request.style, *answer))
        return *answer;
    return cancelButton(request.style);
  }

  std::optional<std::string> fileDialog(const FileDialogRequest& request, UserDriver* driver) override {
    if (!driver) return std::nullopt;
    std::optional<std::string> name = driver->answerFileDialog(request);
    if (!name || name->empty()) return std::nullopt;
    return name;
  }

  unsigned popupMenu(const PopupMenuRequest& request, UserDriver* driver) override {
    return driver ? driver->answerPopupMenu(request).value_or(0) : 0;
  }

  bool printDialog(const PrintRequest& request, UserDriver* driver) override {
    return driver ? driver->answerPrintDialog(request).value_or(false) : false;
  }

  void printPreview(View&, PrintInfo&, UserDriver*) override {}
};

const BackendRegistration g_registration("headless", false, [] { return std::make_unique<HeadlessBackend>(); });

}  // namespace
}  // namespace fw
