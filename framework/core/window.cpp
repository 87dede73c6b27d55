// window.cpp - the neutral window: tree of children, state, geometry, focus
// and message delivery.
#include "framework/window.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/backend.h"
#include "framework/frame.h"
#include "framework/message_box.h"

namespace fw {

namespace {
// Implements a window as plain state in a parent-child tree, with an optional peer that mirrors it
// in the backend. Setters update the fields first and then call notifyPeer. Input enters at
// dispatchInput, while control events climb through notifyParent and OnNotify to OnCommand. The
// focus is one pointer shared by all windows, so destruction has to clear it. Parent and child
// links do not own their targets.
Window* g_focus = nullptr;
}

Window::~Window() {
  // Derived parts are already gone here, so virtual hooks run in Window's own version. A derived
  // class that needs its cleanup must have DestroyWindow called earlier.
  if (m_created) DestroyWindow();
  // Children may outlive this object and must not keep a pointer to it.
  for (Window* child : m_children) child->m_parent = nullptr;
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (g_focus == this) g_focus = nullptr;
}

bool Window::CreateWindowAs(Window* parent, unsigned id, const std::string& text, unsigned style, const Rect& rect) {
  if (m_created) return false;
  m_parent = parent;
  if (parent) parent->m_children.push_back(this);
  m_id = id;
  m_text = text;
  m_style = style;
  m_rect = rect;
  m_enabled = (style & 0x08000000u) == 0;  // ws::Disabled
  m_visible = (style & 0x10000000u) != 0;  // ws::Visible
  // Set before afterCreate so that the hook sees a live window. The peer comes last and starts
  // from the finished state; until then notifyPeer does nothing.
  m_created = true;
  afterCreate();
  attachPeer();
  return true;
}

void Window::attachPeer() {
  // Without a backend m_peer stays null and the window works as state alone.
  if (hasBackend()) m_peer = backend().createPeer(*this);
}

void Window::DestroyWindow() {
  if (!m_created) return;
  OnDestroy();
  // Works on a copy, because each child removes itself from m_children while it is destroyed.
  std::vector<Window*> children = m_children;
  for (Window* child : children) child->DestroyWindow();
  for (Window* child : m_children) child->m_parent = nullptr;
  m_children.clear();
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
  }
  if (g_focus == this) g_focus = nullptr;
  m_peer.reset();
  // The peer and the created flag go before afterDestroy, so cleanup there sends no changes. The
  // object itself remains and can be created again.
  m_created = false;
  afterDestroy();
}

Window* Window::GetDlgItem(unsigned id) const {
  for (Window* child : m_children)
    if (child->m_id == id) return child;
  return nullptr;
}

void Window::SetWindowText(const std::string& text) {
  if (m_text == text) return;
  m_text = text;
  notifyPeer(ChangeKind::Text);
}

void Window::ModifyStyle(unsigned remove, unsigned add) {
  m_style = (m_style & ~remove) | add;
  notifyPeer(ChangeKind::Style);
}

void Window::ModifyStyleEx(unsigned remove, unsigned add) {
  m_exStyle = (m_exStyle & ~remove) | add;
  notifyPeer(ChangeKind::Style);
}

void Window::EnableWindow(bool enable) {
  if (m_enabled == enable) return;
  m_enabled = enable;
  notifyPeer(ChangeKind::Enabled);
}

bool Window::IsWindowEnabled() const { return m_created && m_enabled; }

void Window::ShowWindow(int command) {
  bool visible = command != sw::Hide;
  if (m_visible == visible) return;
  m_visible = visible;
  notifyPeer(ChangeKind::Shown);
}

bool Window::IsWindowVisible() const {
  if (!m_created || !m_visible) return false;
  // A child needs its whole parent chain visible, except that a dialog parent counts as visible
  // even while hidden.
  return m_parent ? m_parent->IsWindowVisible() || m_parent->kind() == WindowKind::Dialog : true;
}

Rect Window::GetClientRect() const { return Rect{0, 0, m_rect.Width(), m_rect.Height()}; }

Rect Window::GetWindowRect() const {
  Point origin{0, 0};
  ClientToScreen(origin);
  return Rect{origin.x, origin.y, origin.x + m_rect.Width(), origin.y + m_rect.Height()};
}

void Window::MoveWindow(const Rect& rect, bool repaint) {
  bool resized = rect.Width() != m_rect.Width() || rect.Height() != m_rect.Height();
  m_rect = rect;
  notifyPeer(ChangeKind::Geometry);
  // A pure move tells the peer but does not call OnSize.
  if (resized) OnSize(0, rect.Width(), rect.Height());
}

// Each rect is relative to its parent, so the offsets add up: (0, 0) in a child at (10, 5) of a
// top window at (100, 50) becomes (110, 55).
void Window::ClientToScreen(Point& p) const {
  for (const Window* w = this; w; w = w->m_parent) {
    p.x += w->m_rect.left;
    p.y += w->m_rect.top;
  }
}

void Window::ScreenToClient(Point& p) const {
  for (const Window* w = this; w; w = w->m_parent) {
    p.x -= w->m_rect.left;
    p.y -= w->m_rect.top;
  }
}

void Window::Invalidate(bool) { notifyPeer(ChangeKind::ItemsReset); }
void Window::UpdateWindow() {}

Window* Window::SetFocus() {
  Window* previous = g_focus;
  if (previous == this) return previous;
  // Changed before anyone is told, so HasFocus and GetFocus already give the new answer in the
  // handlers.
  g_focus = this;
  if (previous) previous->notifyPeer(ChangeKind::Focus);
  notifyPeer(ChangeKind::Focus);
  if (previous && previous->m_created) previous->OnKillFocus(this);
  // OnKillFocus may have moved the focus on; the nested call has then told the new owner, and this
  // window must not claim it.
  if (g_focus == this) OnSetFocus(previous);
  return previous;
}

Window* Window::GetFocus() { return g_focus; }

bool Window::SendMessage(Message message) {
  message.target = this;
  return OnMessage(message);
}

int Window::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  return ShowMessageBox(this, text, caption, style);
}

bool Window::PreTranslateMessage(Message&) { return false; }

bool Window::OnCommand(std::uintptr_t wParam, std::intptr_t) {
  // The low 16 bits carry the command id: 0x10064 gives 0x64, which is 100.
  return OnCmdMsg(static_cast<unsigned>(wParam & 0xFFFFu), nullptr);
}

bool Window::OnNotify(Notification& n) {
  // An entry in the command table wins. Otherwise a click becomes a command with the control's id,
  // so a button can share a menu item's handler.
  if (const auto* e = commandTable().findNotify(n.controlId, n.code)) {
    e->notifier(*this, n);
    return true;
  }
  if (n.code == NotifyCode::Clicked) return OnCommand(n.controlId, 0);
  return false;
}

void Window::OnContextMenu(Window* window, Point screen) {
  if (m_parent) m_parent->OnContextMenu(window, screen);
}

void Window::notifyPeer(ChangeKind kind, std::intptr_t item) const {
  if (m_peer) m_peer->changed(Change{kind, item});
}

bool Window::notifyParent(Notification& n) {
  if (!m_parent) return false;
  // Fills in the sender, so callers set just the event fields. The parent answers in n itself,
  // which is why it is passed by reference.
  n.controlId = m_id;
  n.control = this;
  return m_parent->OnNotify(n);
}

bool dispatchInput(Message message) {
  Window* target = message.target;
  if (!target || !target->HasWindow()) return false;
  Window* frame = theApp() ? theApp()->GetMainWnd() : nullptr;
  bool frameSeen = false;
  bool inDialog = false;
  // Each window from the target up to the top may take the message before the target handles it.
  for (Window* w = target; w; w = w->GetParent()) {
    if (w == frame) frameSeen = true;
    if (w->kind() == WindowKind::Dialog) inDialog = true;
    if (w->PreTranslateMessage(message)) return true;
  }
  // A modal dialog has its own loop: the frame's accelerators do not apply.
  if (frame && !frameSeen && !inDialog && frame->PreTranslateMessage(message)) return true;
  // A PreTranslateMessage call may have destroyed the target; the message then counts as handled.
  if (!target->HasWindow()) return true;
  if (target->OnMessage(message)) return true;
  bool key = message.kind == MessageKind::KeyDown || message.kind == MessageKind::KeyUp || message.kind == MessageKind::Char;
  // Only keys climb to the parents. A mouse point is in the target's coordinates and would be
  // wrong for them.
  if (!key) return false;
  for (Window* w = target->GetParent(); w; w = w->GetParent())
    if (w->OnMessage(message)) return true;
  return false;
}

}  // namespace fw
