// The dialog peer: a wxDialog of the template's caption and client size, in
// the template's font, ended when the neutral dialog ends.
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/button.h>
#include <wx/tglbtn.h>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/resources.h"
#include "framework/wx/dialog_units.h"
#include "framework/wx/input.h"
#include "framework/wx/peer_kinds.h"
#include "framework/wx/peers.h"

namespace fw::wx {

namespace {

// Shows a neutral dialog as a wxDialog and keeps the wx modal loop in step with it. The widget's
// parent is the top-level window of the nearest ancestor with a widget, searched upward from the
// dialog's owner or, without one, from the main window. The close box and the Enter and Escape
// keys are passed to the neutral dialog, which decides whether it ends. endIfDone then carries
// that decision over to wxWidgets; idle events and Shown changes check it too, so an end reached
// by another path is also noticed.
wxWindow* ownerWidget(Dialog& dialog) {
  Window* owner = dialog.ownerWindow();
  if (!owner)
    if (Application* app = theApp()) owner = app->GetMainWnd();
  for (Window* w = owner; w; w = w->GetParent())
    if (WxPeer* peer = WxPeer::of(w))
      if (peer->widget()) return wxGetTopLevelParent(peer->widget());
  return nullptr;
}

class DialogPeer : public WxPeer {
public:
  explicit DialogPeer(Dialog& d)
      : WxPeer(d, new wxDialog(ownerWidget(d), wxID_ANY, wxString::FromUTF8(d.GetWindowText()), wxDefaultPosition,
                               wxDefaultSize, wxDEFAULT_DIALOG_STYLE)) {
    auto* dlg = static_cast<wxDialog*>(widget());
    if (const DialogTemplate* t = d.dialogTemplate()) dlg->SetFont(dialogFont(t->fontName, t->fontSize));
    Rect r = d.rectInParent();
    dlg->SetClientSize(r.Width(), r.Height());
    dlg->CentreOnParent();
    on(dlg, wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
      e.Veto();
      dialog().OnCommand(IdCancel, 0);
      endIfDone();
    });
    on(dlg, wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) { onKey(e); });
    on(dlg, wxEVT_IDLE, [this](wxIdleEvent& e) {
      endIfDone();
      // A script plays the dialog's idle work itself (`idle`).
      if (dialog().isOpen() && !dialog().hasEnded() && !theApp()->driver() && dialog().OnIdle()) e.RequestMore();
      e.Skip();
    });
  }

  // Ends the wx modal loop once the neutral dialog has ended.
  void endIfDone() {
    auto* dlg = static_cast<wxDialog*>(widget());
    // Often called when nothing has ended. EndModal is valid only inside ShowModal, hence the
    // IsModal test.
    if (dlg && dialog().hasEnded() && dlg->IsModal()) dlg->EndModal(dialog().result());
  }

protected:
  void applyGeometry() override {}
  void sync(const Change& c) override {
    if (c.kind == ChangeKind::Text) static_cast<wxDialog*>(widget())->SetTitle(wxString::FromUTF8(window().GetWindowText()));
    if (c.kind == ChangeKind::Shown) endIfDone();
  }

private:
  Dialog& dialog() const { return static_cast<Dialog&>(window()); }

  // Enter presses the default button and Escape cancels, through the neutral
  // dialog, unless a multi-line edit or a focused button takes the key.
  void onKey(wxKeyEvent& e) {
    Window* focus = Window::GetFocus();
    if (preTranslateKey(focus ? focus : &dialog(), e)) return;
    int k = e.GetKeyCode();
    if (k != WXK_RETURN && k != WXK_NUMPAD_ENTER && k != WXK_ESCAPE) {
      e.Skip();
      return;
    }
    wxWindow* w = wxWindow::FindFocus();
    // Escape skips these tests, so it cancels even from a multi-line edit. A skipped Enter goes on
    // to the focused widget, as a new line or a press of that button.
    if (k != WXK_ESCAPE) {
      if (auto* t = dynamic_cast<wxTextCtrl*>(w); t && t->IsMultiLine()) {
        e.Skip();
        return;
      }
      if (dynamic_cast<wxButton*>(w) || dynamic_cast<wxToggleButton*>(w)) {
        e.Skip();
        return;
      }
    }
    Message m;
    m.kind = MessageKind::KeyDown;
    m.key = k == WXK_ESCAPE ? key::Escape : key::Return;
    m.keyData = 1;
    dialog().SendMessage(m);
    endIfDone();
  }
};

}  // namespace

// The cast is unchecked: window must be a Dialog.
std::unique_ptr<WindowPeer> makeDialogPeer(Window& window) {
  return std::make_unique<DialogPeer>(static_cast<Dialog&>(window));
}

}  // namespace fw::wx
