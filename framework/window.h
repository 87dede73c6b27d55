// window.h - the backend-neutral window: identity, tree of children, text,
// style, geometry, focus, messages, and the peer through which a backend
// mirrors it on screen.
//
// The neutral object keeps the state; the peer is told of every change
// (WindowPeer::changed) and draws it. User input, from the script driver or
// from a backend's widgets, enters through the neutral objects' user*
// operations and key/mouse messages, so the programs see the same sequence of
// calls on every backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/command.h"
#include "framework/geometry.h"

namespace fw {

class Window;

// What changed in a neutral object; item is a list index or tree item.
enum class ChangeKind {
  Text, Style, Enabled, Shown, Geometry, Focus,
  ItemsReset, ItemInserted, ItemDeleted, ItemChanged,  // lists, combos, trees
  Selection, LabelEditBegun, LabelEditEnded, Expanded, ImageList,
  PaneText,                                             // status bar
};

struct Change {
  ChangeKind kind = ChangeKind::Text;
  std::intptr_t item = -1;
};

// A backend's mirror of one neutral window. Created when the window is
// created, destroyed with it. The headless backend needs none.
class WindowPeer {
public:
  virtual ~WindowPeer() = default;
  virtual void changed(const Change& change) = 0;
};

enum class MessageKind {
  KeyDown, KeyUp, Char,
  LeftButtonDown, LeftButtonUp, LeftDoubleClick,
  RightButtonDown, RightButtonUp, RightDoubleClick,
  MouseMove,  // the pointer moved while the left button is held on a view
};

// An input message on its way to a window. PreTranslateMessage sees it first
// (the view, then the frame), then the target window's own handling runs.
struct Message {
  MessageKind kind = MessageKind::KeyDown;
  Window* target = nullptr;
  unsigned key = 0;      // key code (key::)
  unsigned keyData = 0;  // repeat count and flags, passed on unchanged
  Point point;           // client coordinates of target (mouse messages)
  unsigned modifiers = 0;  // accel::Shift, Control, Alt held (resources.h)
};

enum class WindowKind {
  Frame, View, Dialog,
  Static, Icon, Edit, Button, CheckBox, GroupBox, ComboBox, ListView, TreeView,
  ToolBar, StatusBar,
};

// ShowWindow commands.
namespace sw {
constexpr int Hide = 0;
constexpr int ShowNormal = 1;
constexpr int Show = 5;
}  // namespace sw

// Delivers a user's input message to message.target: PreTranslateMessage of
// the target and each ancestor (innermost first) and then of the main frame
// may stop it; otherwise the target handles it, and a key it leaves
// unhandled goes to its ancestors' OnMessage in turn. Returns whether some
// window handled it.
bool dispatchInput(Message message);

class Window : public CommandTarget {
public:
  explicit Window(WindowKind kind) : m_kind(kind) {}
  ~Window() override;

  WindowKind kind() const { return m_kind; }

  // Creates the window as a child of parent (nullptr for a top-level
  // window). The rectangle is in the parent's client coordinates. Returns
  // false when it exists already.
  bool CreateWindowAs(Window* parent, unsigned id, const std::string& text, unsigned style, const Rect& rect);
  // Whether the window exists (created and not destroyed).
  bool HasWindow() const { return m_created; }
  void DestroyWindow();

  unsigned GetDlgCtrlID() const { return m_id; }
  Window* GetParent() const { return m_parent; }
  Window* GetDlgItem(unsigned id) const;  // a direct child with this id
  const std::vector<Window*>& children() const { return m_children; }

  std::string GetWindowText() const { return m_text; }
  virtual void SetWindowText(const std::string& text);

  unsigned GetStyle() const { return m_style; }
  unsigned GetExStyle() const { return m_exStyle; }
  void ModifyStyle(unsigned remove, unsigned add);
  void ModifyStyleEx(unsigned remove, unsigned add);

  void EnableWindow(bool enable = true);
  bool IsWindowEnabled() const;
  void ShowWindow(int command);
  bool IsWindowVisible() const;  // shown, and every parent too
  bool isShown() const { return m_created && m_visible; }  // this window's own flag

  // Geometry. The client rectangle starts at 0,0; screen coordinates add the
  // positions of all parents.
  Rect GetClientRect() const;
  Rect GetWindowRect() const;  // screen coordinates
  Rect rectInParent() const { return m_rect; }
  void MoveWindow(const Rect& rect, bool repaint = true);
  void MoveWindow(int x, int y, int cx, int cy, bool repaint = true) { MoveWindow(Rect{x, y, x + cx, y + cy}, repaint); }
  void ClientToScreen(Point& p) const;
  void ScreenToClient(Point& p) const;
  void Invalidate(bool erase = true);
  void UpdateWindow();

  // Keyboard focus: one window of the process at a time.
  Window* SetFocus();
  static Window* GetFocus();
  bool HasFocus() const { return GetFocus() == this; }

  // Delivers an input message to this window's own handling (no
  // PreTranslateMessage). Returns whether it was handled.
  bool SendMessage(Message message);

  // Message-box with this window as owner (see message_box.h).
  int MessageBox(const std::string& text, const std::string& caption, unsigned style);

  // ---- overridables ----
  // Sees every input message for this window or its descendants before the
  // target handles it; return true to stop it.
  virtual bool PreTranslateMessage(Message& message);
  // A command sent to this window (menu, accelerator, button, context menu).
  // wParam is the command id (notification code in the high 16 bits);
  // the default routes it through OnCmdMsg. Returns whether it was handled.
  virtual bool OnCommand(std::uintptr_t wParam, std::intptr_t lParam);
  // A notification from a child control; the default runs the table's
  // onNotify entry for (control id, code) and, for Clicked without one,
  // OnCommand(control id).
  virtual bool OnNotify(Notification& notification);
  // The window's client size changed.
  virtual void OnSize(unsigned type, int cx, int cy) {}
  // A context menu was asked for at a screen position (-1,-1 from the
  // keyboard); window is where the request arose. The default passes it to
  // the parent.
  virtual void OnContextMenu(Window* window, Point screen);
  // The window is about to go away; its children still exist.
  virtual void OnDestroy() {}

  // The window's own handling of an input message (controls override).
  virtual bool OnMessage(Message& message) { return false; }
  // The focus has moved from this window to newFocus (may be nullptr).
  virtual void OnKillFocus(Window* newFocus) {}
  // The focus has moved to this window from oldFocus (may be nullptr).
  virtual void OnSetFocus(Window* oldFocus) {}

  // ---- backend side ----
  WindowPeer* peer() const { return m_peer.get(); }
  void notifyPeer(ChangeKind kind, std::intptr_t item = -1) const;
  // Sends a notification to the parent (controls use it); the parent's
  // handled and result flags come back in notification.
  bool notifyParent(Notification& notification);

protected:
  // Called after the window exists, before the peer is created.
  virtual void afterCreate() {}
  // Called when the window has gone; controls drop their contents so that a
  // later creation starts empty, as a new window would.
  virtual void afterDestroy() {}

private:
  void attachPeer();

  WindowKind m_kind;
  bool m_created = false;
  Window* m_parent = nullptr;
  std::vector<Window*> m_children;
  unsigned m_id = 0;
  std::string m_text;
  unsigned m_style = 0;
  unsigned m_exStyle = 0;
  Rect m_rect;
  bool m_enabled = true;
  bool m_visible = false;
  std::unique_ptr<WindowPeer> m_peer;
};

}  // namespace fw
