// Peers of the frame, its view, toolbar and status bar.
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "framework/application.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/view.h"
#include "framework/wx/input.h"
#include "framework/wx/menu_states.h"
#include "framework/wx/peer_kinds.h"
#include "framework/wx/peers.h"
#include "framework/wx/resources_wx.h"
#include "framework/wx/window_places.h"

namespace fw::wx {

namespace {

// Builds the top-level frame, its menu bar, toolbar and status bar, and the view inside it, and
// routes menu, key and mouse input to the neutral objects. Commands run through runCommand or the
// toolbar's userClick, and queryCommand supplies the enabled and checked states. Much of the
// display is refreshed by polling: the frame's idle handler updates check marks, toolbar and
// status panes, and leaves the main loop once an exit is requested. The frame widget has to exist
// before the bars, whose factories return null without a wxFrame parent. g_scrollLocked is toggled
// by the frame's key handler and read by the status bar.
wxString u8(const std::string& s) { return wxString::FromUTF8(s); }

// X keyboards seldom keep a Scroll Lock state of their own: the frame counts
// the key's presses.
bool g_scrollLocked = false;

// The frame widget: status prompts come from the neutral frame, not from
// wxWidgets' own help texts.
class FrameWidget : public wxFrame {
public:
  FrameWidget(const wxString& title, const wxSize& size) : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, size) {}
  void DoGiveHelp(const wxString&, bool) override {}
};

class ToolBarPeer;
class StatusBarPeer;

class FramePeer : public WxPeer {
public:
  explicit FramePeer(Window& w) : WxPeer(w, new FrameWidget(u8(w.GetWindowText()), sizeOf(w))) {
    buildMenuBar();
    on(widget(), wxEVT_MENU, [this](wxCommandEvent& e) { onMenu(e); });
    on(widget(), wxEVT_MENU_OPEN, [this](wxMenuEvent& e) { onMenuOpen(e); });
    on(widget(), wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& e) {
      // commandOf gives 0 for a menu id that stands for no command, and such items leave the
      // prompt as it is.
      if (unsigned id = commandOf(e.GetMenuId())) {
        noteMenuHighlight(id);
        frame().showPrompt(id);
      }
    });
    on(widget(), wxEVT_MENU_CLOSE, [this](wxMenuEvent& e) {
      if (e.GetMenu()) noteMenuClosed(*e.GetMenu());
      frame().showIdleMessage();
    });
    on(widget(), wxEVT_TOOL_ENTER, [this](wxCommandEvent& e) {
      // wxWidgets sends the id of the tool under the pointer in GetSelection, and -1 when the
      // pointer leaves the tools; without a command the idle message comes back.
      if (unsigned id = commandOf(e.GetSelection()))
        frame().showPrompt(id);
      else
        frame().showIdleMessage();
    });
    on(widget(), wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      // Counted before the key is translated, so a press is noted even when a handler takes the
      // key.
      if (e.GetKeyCode() == WXK_SCROLL) g_scrollLocked = !g_scrollLocked;
      // The key goes to the focused window, else to the active view, else to the frame itself.
      // Skip is called only if nobody took it, so a handled key does not also reach the widget.
      Window* target = Window::GetFocus();
      if (!target) target = frame().GetActiveView();
      if (!preTranslateKey(target ? target : &frame(), e)) e.Skip();
    });
    on(widget(), wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
      // The veto keeps wxWidgets from destroying the frame. Closing becomes the ordinary exit
      // command, and the main loop ends later, in onIdle, once exitRequested is true.
      e.Veto();
      frame().OnCommand(cmd::AppExit, 0);
    });
    on(widget(), wxEVT_IDLE, [this](wxIdleEvent& e) {
      onIdle();
      e.Skip();
    });
    // A person's frame opens where it was last closed, or in the middle of
    // the screen; a script's stays where the toolkit puts it.
    if (Application* app = theApp(); app && !app->driver())
      placeWindow(*static_cast<wxFrame*>(widget()), "Frame", sizeOf(w));
    if (w.isShown()) widget()->Show();
  }

  // Each side falls back on its own: a neutral rectangle of width 0 and height 480 gives 800 by
  // 480.
  static wxSize sizeOf(const Window& w) {
    Rect r = w.rectInParent();
    return wxSize(r.Width() > 0 ? r.Width() : 800, r.Height() > 0 ? r.Height() : 600);
  }

  std::string shownText() const override { return static_cast<wxFrame*>(widget())->GetTitle().utf8_string(); }

protected:
  // The neutral rectangle only supplies the starting size; later changes to it do not move or
  // resize the frame.
  void applyGeometry() override {}
  void sync(const Change& c) override {
    auto* f = static_cast<wxFrame*>(widget());
    if (c.kind == ChangeKind::Text) f->SetTitle(u8(window().GetWindowText()));
    if (c.kind == ChangeKind::Shown) {
      f->Show(window().isShown());
    }
  }

private:
  FrameWindow& frame() const { return static_cast<FrameWindow&>(window()); }

  void buildMenuBar() {
    const MenuResource& menu = frame().menuBar();
    if (menu.popups.empty()) return;
    auto* bar = new wxMenuBar;
    for (const MenuItem& popup : menu.popups) {
      auto* m = new wxMenu;
      // wxWidgets fixes whether an item can carry a check mark when it is created, so queryCommand
      // is already asked here, during the peer's construction.
      appendMenuItems(*m, popup, [this](unsigned id) { return frame().queryCommand(id).checkable; });
      bar->Append(m, menuLabel(popup.text));
    }
    // The frame widget takes ownership of the bar, and the bar owns its menus, so the plain new
    // calls need no matching delete.
    static_cast<wxFrame*>(widget())->SetMenuBar(bar);
  }

  void onMenu(wxCommandEvent& e) {
    unsigned id = commandOf(e.GetId());
    if (!id) return;
    // A toolbar click arrives as the same event type as a menu choice and is told apart by its
    // sender. It goes through the neutral toolbar, so that it takes the path of a user's click
    // there.
    if (dynamic_cast<wxToolBar*>(e.GetEventObject())) {
      if (ToolBar* bar = frame().toolBar()) {
        bar->userClick(id);
        return;
      }
    }
    frame().runCommand(id);
  }

  // Update handlers decide each item's state when a menu of the bar opens
  // (a context menu has its states from its owner, Menu::shownTo).
  void onMenuOpen(wxMenuEvent& e) {
    wxMenu* menu = e.GetMenu();
    if (!menu || e.IsPopup()) return;
    // Must come before the loop, as it destroys and inserts items of the menu that the loop walks
    // over.
    fillRecentFiles(*menu);
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator() || item->IsSubMenu()) continue;
      unsigned id = commandOf(item->GetId());
      // Recent-file items are left out: fillRecentFiles has just set them up, and the placeholder
      // has to stay disabled.
      if (!id || (id >= cmd::FileMruFirst && id <= cmd::FileMruLast)) continue;
      CommandState state = frame().queryCommand(id);
      item->Enable(state.enabled);
      if (item->IsCheckable()) item->Check(state.checked != 0);
    }
    noteMenuOpened(*menu, "bar", barTitleOf(*menu), [this](unsigned id) {
      if (id >= cmd::FileMruFirst && id <= cmd::FileMruLast) {
        Application* app = theApp();
        // The offset from the first id is the index into the list. With three recent files,
        // offsets 0 to 2 count as enabled and 3 does not.
        return app && id - cmd::FileMruFirst < app->recentFiles().entries().size();
      }
      return frame().queryCommand(id).enabled;
    });
  }

  std::string barTitleOf(wxMenu& menu) const {
    wxMenuBar* bar = static_cast<wxFrame*>(widget())->GetMenuBar();
    // Menus are matched by address. One that does not sit directly on the bar, such as a submenu,
    // falls back to its own title.
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i)
      if (bar->GetMenu(i) == &menu) return bar->GetMenuLabel(i).utf8_string();
    return menu.GetTitle().utf8_string();
  }

  // The recent-file list replaces its placeholder item while it has entries.
  void fillRecentFiles(wxMenu& menu) {
    Application* app = theApp();
    if (!app) return;
    int at = wxNOT_FOUND;
    size_t pos = 0;
    for (wxMenuItem* item : menu.GetMenuItems()) {
      unsigned id = commandOf(item->GetId());
      if (id >= cmd::FileMruFirst && id <= cmd::FileMruLast) {
        // Remembers the first recent-file item. pos counts separators too, because Insert expects
        // a position among all items.
        if (at == wxNOT_FOUND) at = static_cast<int>(pos);
      }
      ++pos;
    }
    if (at == wxNOT_FOUND) return;
    // Only items at or after the remembered position are removed, so that position stays valid for
    // the insertions below.
    for (unsigned id = cmd::FileMruFirst; id <= cmd::FileMruLast; ++id)
      if (menu.FindItem(wxIdOf(id))) menu.Destroy(wxIdOf(id));
    const auto& entries = app->recentFiles().entries();
    if (entries.empty()) {
      // The placeholder also marks the spot: without an item in this id range, the next call would
      // find nowhere to insert and return early.
      menu.Insert(static_cast<size_t>(at), wxIdOf(cmd::FileMruFirst), "Recent File")->Enable(false);
      return;
    }
    // Stops at the end of the id range even if the list is longer. Entry 0 gets the label "&1 "
    // followed by its path, and the first id of the range.
    for (size_t i = 0; i < entries.size() && i <= cmd::FileMruLast - cmd::FileMruFirst; ++i) {
      wxString label = wxString::Format("&%zu %s", i + 1, u8(entries[i]));
      menu.Insert(static_cast<size_t>(at) + i, wxIdOf(cmd::FileMruFirst + static_cast<unsigned>(i)), label);
    }
  }

  // Defined after the bar peers, because it calls their methods and needs the complete types.
  void onIdle();
  void showChecks();
};

// ---- tool and status bars ----
// A bar the frame lays out itself: the frame makes room when it is shown or
// hidden, and every change of the neutral bar rebuilds the widget.
class FrameBarPeer : public WxPeer {
public:
  FrameBarPeer(Window& w, wxWindow* widget, wxFrame* frame) : WxPeer(w, widget), m_frame(frame) {}
  virtual void rebuild() = 0;

  // A bar held back until its frame is on screen and wide enough for it
  // appears (the frame's idle time): a frame that a window manager maps is
  // a few pixels wide for a moment, and GTK cannot lay a toolbar out in less
  // room than its buttons take ("Negative content width").
  void showOnceThereIsRoom() {
    // Called on every idle event, so it returns at once when nothing is waiting. An unmapped frame
    // does not have its real size yet.
    if (!m_waitingForRoom || !gtk_widget_get_mapped(static_cast<GtkWidget*>(m_frame->GetHandle()))) return;
    if (m_frame->GetClientSize().GetWidth() < widget()->GetBestSize().GetWidth()) return;
    // Cleared before the visibility test: a bar hidden at this moment stays hidden, and a later
    // Shown change in sync can then show it without waiting.
    m_waitingForRoom = false;
    if (!window().isShown()) return;
    widget()->Show();
    // A size event makes the frame lay out its bars and client area again; showing the bar alone
    // would not make room for it.
    m_frame->SendSizeEvent();
  }

protected:
  void applyGeometry() override {}
  void sync(const Change& c) override {
    if (c.kind == ChangeKind::Shown) {
      // A bar that is still waiting stays hidden even if the neutral bar is shown;
      // showOnceThereIsRoom will bring it up.
      widget()->Show(window().isShown() && !m_waitingForRoom);
      m_frame->SendSizeEvent();
    }
    rebuild();
  }
  void waitForRoom() {
    m_waitingForRoom = true;
    widget()->Hide();
  }

  // Not owned: the frame is the parent of the bar's widget.
  wxFrame* m_frame;
  bool m_waitingForRoom = false;
};

// ---- toolbar ----
class ToolBarPeer : public FrameBarPeer {
public:
  ToolBarPeer(Window& w, wxFrame* frame)
      : FrameBarPeer(w, new wxToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxTB_HORIZONTAL | ((w.GetStyle() & 0x0800u) ? wxTB_FLAT : 0)),
                     frame) {
    frame->SetToolBar(static_cast<wxToolBar*>(widget()));
    // Hidden before the first rebuild, so that filling the toolbar and the size event that follows
    // do not lay it out in a frame that is still too narrow.
    waitForRoom();
    rebuild();
  }
  void rebuild() override {
    const auto& buttons = bar().buttons();
    // onIdle calls this every time, so an unchanged list has to return early; otherwise the
    // toolbar would be torn down and laid out again on each idle event.
    if (buttons == m_built) return;
    auto* tb = static_cast<wxToolBar*>(widget());
    tb->ClearTools();
    Size size = bar().buttonSize();
    // The bitmap size has to be set before the tools are added and realized.
    tb->SetToolBitmapSize(wxSize(size.cx, size.cy));
    Application* app = theApp();
    for (unsigned id : buttons) {
      if (id == 0) {
        tb->AddSeparator();
        continue;
      }
      std::string prompt = app ? app->LoadString(id) : std::string();
      // The resource string holds the status prompt, a newline and then the tip: "Open a
      // file\nOpen" gives the help "Open a file" and the tip "Open". Without a newline the whole
      // string is the help and the tip is empty.
      std::string tip = prompt.find('\n') != std::string::npos ? prompt.substr(prompt.find('\n') + 1) : std::string();
      std::string help = prompt.substr(0, prompt.find('\n'));
      tb->AddTool(wxIdOf(id), u8(tip), toolbarArt(id, size.cx, size.cy), u8(tip), wxITEM_NORMAL);
      tb->SetToolLongHelp(wxIdOf(id), u8(help));
    }
    // wxWidgets lays out newly added tools only after Realize. m_built is recorded afterwards and
    // from then on describes what the widget holds.
    tb->Realize();
    m_built = buttons;
    m_frame->SendSizeEvent();
  }
  void updateStates(FrameWindow& frame) {
    auto* tb = static_cast<wxToolBar*>(widget());
    // Walks m_built rather than the neutral list, because those are the tools the widget really
    // has. Zeros are separators and have no state.
    for (unsigned id : m_built)
      if (id) tb->EnableTool(wxIdOf(id), frame.queryCommand(id).enabled);
  }
  std::string shownText() const override {
    auto* tb = static_cast<wxToolBar*>(widget());
    std::string s;
    for (size_t i = 0; i < tb->GetToolsCount(); ++i) {
      const wxToolBarToolBase* tool = tb->GetToolByPos(static_cast<int>(i));
      // Lists command ids with a bar for each separator, for example "101 102 | 103".
      s += (i ? " " : "") + (tool->IsSeparator() ? std::string("|") : std::to_string(commandOf(tool->GetId())));
    }
    return s;
  }

private:
  ToolBar& bar() const { return static_cast<ToolBar&>(window()); }
  // Starts with a dummy id, not empty, so that the first rebuild runs even for a toolbar without
  // buttons.
  std::vector<unsigned> m_built{0xFFFFFFFFu};
};

// ---- status bar ----
class StatusBarPeer : public FrameBarPeer {
public:
  StatusBarPeer(Window& w, wxFrame* frame) : FrameBarPeer(w, new wxStatusBar(frame, wxID_ANY), frame) {
    frame->SetStatusBar(static_cast<wxStatusBar*>(widget()));
    rebuild();
  }
  void rebuild() override {
    auto* sb = static_cast<wxStatusBar*>(widget());
    // The widget keeps at least one field, even while the neutral bar has no panes.
    int n = std::max(1, bar().GetCount());
    if (n != m_panes) {
      // In wxWidgets a width of -1 is a share of the free space, so pane 0 stretches while the
      // others get fixed pixel widths.
      std::vector<int> widths(n, -1);
      for (int i = 1; i < n; ++i) {
        int w = sb->GetTextExtent(u8(bar().GetPaneText(i))).GetWidth();
        // If "SCRL" is 34 pixels wide and the pane's text 20, the pane gets 34 + 12 = 46. Widths
        // are measured only when the number of panes changes.
        widths[i] = std::max(w, sb->GetTextExtent("SCRL").GetWidth()) + 12;
      }
      sb->SetFieldsCount(n, widths.data());
      m_panes = n;
    }
    showTexts();
  }
  // Indicator panes show their text only while their key is locked.
  void showTexts() {
    auto* sb = static_cast<wxStatusBar*>(widget());
    // Both counts bound the loop, since the widget can have a field more than the neutral bar has
    // panes.
    for (int i = 0; i < bar().GetCount() && i < sb->GetFieldsCount(); ++i) {
      std::string text = bar().GetPaneText(i);
      // Pane 0 carries the message and is never blanked.
      if (i > 0 && !indicatorOn(bar().GetItemID(i))) text.clear();
      // This runs on every idle event, so a field is written only if its text differs, which
      // avoids needless repainting.
      if (sb->GetStatusText(i).utf8_string() != text) sb->SetStatusText(u8(text), i);
    }
  }
  static bool indicatorOn(unsigned id) {
    switch (id) {
      case ids::IndicatorCaps: return wxGetKeyState(WXK_CAPITAL);
      case ids::IndicatorNum: return wxGetKeyState(WXK_NUMLOCK);
      case ids::IndicatorScrl: return g_scrollLocked;
      // A pane that is not one of the three lock indicators shows its text at all times.
      default: return true;
    }
  }
  std::string shownText() const override {
    auto* sb = static_cast<wxStatusBar*>(widget());
    std::string s;
    for (int i = 0; i < sb->GetFieldsCount(); ++i) s += (i ? "|" : "") + sb->GetStatusText(i).utf8_string();
    return s;
  }

private:
  StatusBar& bar() const { return static_cast<StatusBar&>(window()); }
  int m_panes = 0;
};

// Check marks follow their update handlers also while no menu is open.
void FramePeer::showChecks() {
  auto* bar = static_cast<wxFrame*>(widget())->GetMenuBar();
  if (!bar) return;
  // Visits the items directly in each menu of the bar; it does not go down into submenus.
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
    for (wxMenuItem* item : bar->GetMenu(i)->GetMenuItems())
      if (item->IsCheckable())
        if (unsigned id = commandOf(item->GetId())) item->Check(frame().queryCommand(id).checked != 0);
}

void FramePeer::onIdle() {
  showChecks();
  if (ToolBar* bar = frame().toolBar())
    if (auto* peer = dynamic_cast<ToolBarPeer*>(WxPeer::of(bar))) {
      // The order matters for the last two calls: rebuild brings the tools up to date, and
      // updateStates then sets the state of exactly those tools.
      peer->showOnceThereIsRoom();
      peer->rebuild();
      peer->updateStates(frame());
    }
  if (StatusBar* bar = frame().statusBar())
    if (auto* peer = dynamic_cast<StatusBarPeer*>(WxPeer::of(bar))) peer->showTexts();
  if (Application* app = theApp())
    if (app->exitRequested() && wxTheApp) {
      // The place is saved while the frame widget still exists, before the loop ends. A scripted
      // run does not save it, just as the constructor does not restore it for one.
      if (!app->driver()) rememberPlace(*static_cast<wxFrame*>(widget()), "Frame");
      wxTheApp->ExitMainLoop();
    }
}

// ---- view ----
class ViewPeer : public WxPeer {
public:
  // wxWANTS_CHARS lets the view receive keys such as Tab and Enter that would otherwise be used
  // for moving between controls.
  ViewPeer(Window& w, wxWindow* parent) : WxPeer(w, new wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS)) {
    widget()->SetBackgroundColour(*wxWHITE);
    on(widget(), wxEVT_SIZE, [this](wxSizeEvent& e) {
      e.Skip();
      if (m_syncing) return;
      wxSize s = widget()->GetClientSize();
      Rect r = window().rectInParent();
      // Here the size flows from the widget to the neutral view. Equal sizes stop the exchange,
      // and m_syncing covers size events raised while MoveWindow runs.
      if (r.Width() == s.GetWidth() && r.Height() == s.GetHeight()) return;
      SyncScope scope(m_syncing);
      window().MoveWindow(Rect{0, 0, s.GetWidth(), s.GetHeight()});
    });
    // The view's own area (between its children): a press, the moves while
    // the button is held and the release reach the view, so that it can
    // drag what it draws there (the bars between panes).
    on(widget(), wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
      // The mouse is captured only if the view took the press, so that a drag keeps reporting
      // moves outside the widget. HasCapture then serves as the sign of a running drag in the
      // handlers below.
      if (sendMouse(MessageKind::LeftButtonDown, e) && !widget()->HasCapture()) widget()->CaptureMouse();
      e.Skip();
    });
    on(widget(), wxEVT_MOTION, [this](wxMouseEvent& e) {
      if (e.LeftIsDown() && widget()->HasCapture()) {
        sendMouse(MessageKind::MouseMove, e);
      } else {
        showPointer(Point{e.GetX(), e.GetY()});
      }
      e.Skip();
    });
    on(widget(), wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
      // The view hears of a release only after a press it took. Capture is given up first, so the
      // view's handler runs without it.
      if (widget()->HasCapture()) {
        widget()->ReleaseMouse();
        sendMouse(MessageKind::LeftButtonUp, e);
      }
      e.Skip();
    });
    // wxWidgets requires a window that captures the mouse to handle this event and asserts
    // otherwise. Nothing needs undoing, as the drag is recognised by the capture itself.
    on(widget(), wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    on(widget(), wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
      wxPoint p = e.GetPosition();
      // A menu asked for from the keyboard has no position and is passed on as (-1, -1). A mouse
      // position is turned into client coordinates by the widget and back into screen coordinates
      // by the neutral window, so the view gets it in the neutral system.
      Point screen{-1, -1};
      if (p != wxDefaultPosition) {
        wxPoint client = widget()->ScreenToClient(p);
        screen = Point{client.x, client.y};
        window().ClientToScreen(screen);
      }
      window().OnContextMenu(&window(), screen);
    });
  }

protected:
  void applyGeometry() override {}

private:
  void showPointer(Point p) {
    const View::PointerShape shape = static_cast<const View&>(window()).pointerShapeAt(p);
    // Motion events come in quick succession, so the cursor is set only when the shape changes.
    if (shape == m_shape) return;
    m_shape = shape;
    switch (shape) {
      case View::PointerShape::DragsUpDown: widget()->SetCursor(wxCursor(wxCURSOR_SIZENS)); break;
      case View::PointerShape::DragsLeftRight: widget()->SetCursor(wxCursor(wxCURSOR_SIZEWE)); break;
      // wxNullCursor takes the view's own cursor away and brings back the default one.
      case View::PointerShape::Arrow: widget()->SetCursor(wxNullCursor); break;
    }
  }

  View::PointerShape m_shape = View::PointerShape::Arrow;

  // Returns what dispatchInput reports, which the press handler uses to decide on capturing the
  // mouse. The target is the view itself, even when a captured pointer is outside it.
  bool sendMouse(MessageKind kind, wxMouseEvent& e) {
    Message m;
    m.kind = kind;
    m.target = &window();
    m.point = Point{e.GetX(), e.GetY()};
    return dispatchInput(m);
  }
};

}  // namespace

// The frame is a top-level window without a parent widget, so unlike the factories below this one
// has no null case.
std::unique_ptr<WindowPeer> makeFramePeer(Window& window) { return std::make_unique<FramePeer>(window); }

std::unique_ptr<WindowPeer> makeViewPeer(Window& window) {
  wxWindow* parent = WxPeer::parentWidget(window);
  if (!parent) return nullptr;
  return std::make_unique<ViewPeer>(window, parent);
}

std::unique_ptr<WindowPeer> makeToolBarPeer(Window& window) {
  // The cast gives null both for a missing parent and for one that is not a frame; the peer needs
  // a real wxFrame to call SetToolBar.
  auto* frame = dynamic_cast<wxFrame*>(WxPeer::parentWidget(window));
  if (!frame) return nullptr;
  return std::make_unique<ToolBarPeer>(window, frame);
}

std::unique_ptr<WindowPeer> makeStatusBarPeer(Window& window) {
  auto* frame = dynamic_cast<wxFrame*>(WxPeer::parentWidget(window));
  if (!frame) return nullptr;
  return std::make_unique<StatusBarPeer>(window, frame);
}

}  // namespace fw::wx
