// The peer base: common state copied onto widgets, and the peer factory.
#include "framework/wx/peers.h"

#include <wx/toplevel.h>

#include <map>

#include "framework/controls.h"
#include "framework/wx/peer_kinds.h"

namespace fw::wx {

namespace {
// Ties neutral windows and widgets together through two process-wide maps, one keyed by each side,
// which the WxPeer constructor fills. Lookups from either side climb the parents where a window
// may have no peer of its own. A change to a neutral window goes through changed(), which copies
// the common state and then calls the kind's sync, all with m_syncing set. createPeerFor chooses
// the factory by window kind and may return null.
std::map<const Window*, WxPeer*>& peers() {
  static std::map<const Window*, WxPeer*> map;
  return map;
}
std::map<const wxWindow*, WxPeer*>& widgets() {
  static std::map<const wxWindow*, WxPeer*> map;
  return map;
}
}  // namespace

WxPeer::WxPeer(Window& window, wxWindow* widget) : m_window(window), m_widget(widget) {
  peers()[&window] = this;
  if (widget) widgets()[widget] = this;
}

WxPeer::~WxPeer() {
  // Comes first so that handlers bound with on() already skip the events that hiding or deleting
  // the widget may raise.
  m_alive.reset();
  peers().erase(&m_window);
  wxWindow* w = m_widget.get();
  if (!w) return;
  widgets().erase(w);
  if (w->IsTopLevel()) {
    w->Hide();
    w->Destroy();  // deferred by wx until its events are done
  } else {
    delete w;
  }
}

WxPeer* WxPeer::of(const Window* window) {
  auto it = peers().find(window);
  return it == peers().end() ? nullptr : it->second;
}

Window* WxPeer::neutralOf(wxWindow* widget) {
  for (wxWindow* w = widget; w; w = w->GetParent()) {
    auto it = widgets().find(w);
    if (it != widgets().end()) return &it->second->window();
    // The top-level widget itself has been looked up by now. Going further would credit a click in
    // a dialog to the frame that owns it.
    if (w->IsTopLevel()) break;
  }
  return nullptr;
}

wxWindow* WxPeer::parentWidget(const Window& window) {
  for (Window* p = window.GetParent(); p; p = p->GetParent())
    if (WxPeer* peer = of(p))
      if (peer->widget()) return peer->widget();
  return nullptr;
}

const char* WxPeer::kindName() const {
  switch (m_window.kind()) {
    case WindowKind::Frame: return "frame";
    case WindowKind::View: return "view";
    case WindowKind::Dialog: return "dialog";
    case WindowKind::Static: return "static";
    case WindowKind::Icon: return "icon";
    case WindowKind::Edit: return "edit";
    case WindowKind::Button: return "button";
    case WindowKind::CheckBox: return "checkbox";
    case WindowKind::GroupBox: return "group";
    case WindowKind::ComboBox: return "combo";
    case WindowKind::ListView: return "list";
    case WindowKind::TreeView: return "tree";
    case WindowKind::ToolBar: return "toolbar";
    case WindowKind::StatusBar: return "statusbar";
  }
  return "window";
}

std::string WxPeer::shownText() const {
  wxWindow* w = widget();
  return w ? w->GetLabel().utf8_string() : std::string();
}

void WxPeer::applyGeometry() {
  wxWindow* w = widget();
  // The rectangle is relative to the parent's client area, so it does not fit a top-level widget.
  if (!w || w->IsTopLevel()) return;
  Rect r = m_window.rectInParent();
  w->SetSize(r.left, r.top, r.Width(), r.Height());
}

void WxPeer::changed(const Change& change) {
  wxWindow* w = widget();
  if (!w) return;
  // Covers the kind's sync as well, so its handlers can tell these writes from the user's actions.
  // The old value is restored at the end, which makes nested scopes work.
  SyncScope scope(m_syncing);
  switch (change.kind) {
    case ChangeKind::Enabled: w->Enable(m_window.IsWindowEnabled()); break;
    case ChangeKind::Shown:
      if (!w->IsTopLevel()) w->Show(m_window.isShown());
      break;
    case ChangeKind::Geometry: applyGeometry(); break;
    case ChangeKind::Focus:
      // Focus is moved only if this window still holds it in the neutral model and its widget can
      // be seen.
      if (Window::GetFocus() == &m_window && w->IsShownOnScreen()) w->SetFocus();
      break;
    default: break;
  }
  sync(change);
}

std::unique_ptr<WindowPeer> createPeerFor(Window& window) {
  switch (window.kind()) {
    case WindowKind::Frame: return makeFramePeer(window);
    case WindowKind::View: return makeViewPeer(window);
    case WindowKind::Dialog: return makeDialogPeer(window);
    case WindowKind::ToolBar: return makeToolBarPeer(window);
    case WindowKind::StatusBar: return makeStatusBarPeer(window);
    case WindowKind::ListView: return makeListViewPeer(window);
    case WindowKind::TreeView: return makeTreePeer(window);
    case WindowKind::Edit:
      // The in-place label editor of a tree is the tree widget's own.
      if (static_cast<EditControl&>(window).labelEditOwner()) return nullptr;
      [[fallthrough]];
    default: return makeControlPeer(window);
  }
}

}  // namespace fw::wx
