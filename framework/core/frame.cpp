// frame.cpp - the frame window, its bars, command routing and accelerators.
#include "framework/frame.h"

#include <functional>
#include <iterator>

#include "framework/application.h"
#include "framework/document.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/styles.h"
#include "framework/view.h"

namespace fw {

namespace {
// Runs the frame window: its bars, the layout around its view, and the way of commands to their
// handlers. A tool bar click or an accelerator reaches runCommand, which asks queryCommand whether
// the command is enabled before OnCommand runs it; both try the view, the frame and then the
// application. LoadFrame creates the window, and OnCreate adds the bars. After a bar is added,
// shown or hidden, or the view is replaced, recalcLayout must run to share out the client area.
constexpr int ToolBarHeight = 28;

constexpr int StatusBarHeight = 20;

std::string firstLine(const std::string& text) {
  std::size_t nl = text.find('\n');
  return nl == std::string::npos ? text : text.substr(0, nl);
}
}  // namespace

// ---- toolbar ----

unsigned ToolBar::idwToolBar() { return idw::ToolBar; }

// The Rect is not used: the bar spans the client width at a fixed height. The frame must already
// have its window.
bool ToolBar::CreateEx(FrameWindow* frame, unsigned tbStyle, unsigned style, Rect, unsigned id) {
  if (!frame || !frame->HasWindow()) return false;
  Rect client = frame->GetClientRect();
  if (!CreateWindowAs(frame, id, "", style | tbStyle | ws::Child | ws::Visible, Rect{0, 0, client.Width(), ToolBarHeight}))
    return false;
  // Only now is the bar among the frame's children, where recalcLayout looks for it.
  frame->recalcLayout();
  return true;
}

bool ToolBar::LoadToolBar(unsigned resourceId) {
  Application* app = theApp();
  const ToolbarResource* res = app ? app->resources().findToolbar(resourceId) : nullptr;
  // On failure the earlier buttons stay. The bar's window has to exist first.
  if (!res || !HasWindow()) return false;
  m_buttons = res->buttons;
  m_buttonSize = Size{res->buttonWidth, res->buttonHeight};
  notifyPeer(ChangeKind::ItemsReset);
  return true;
}

bool ToolBar::userClick(unsigned command) {
  auto* frame = dynamic_cast<FrameWindow*>(GetParent());
  if (!frame || !isShown()) return false;
  bool found = false;
  for (unsigned b : m_buttons) found = found || b == command;
  // A click counts only for a command that is on this bar, and runCommand still refuses it when it
  // is disabled.
  return found && frame->runCommand(command);
}

// ---- status bar ----

unsigned StatusBar::idwStatusBar() { return idw::StatusBar; }

bool StatusBar::Create(FrameWindow* frame, unsigned style, unsigned id) {
  if (!frame || !frame->HasWindow()) return false;
  Rect client = frame->GetClientRect();
  if (!CreateWindowAs(frame, id, "", style | ws::Child | ws::Visible,
                      Rect{0, client.Height() - StatusBarHeight, client.Width(), client.Height()}))
    return false;
  frame->recalcLayout();
  return true;
}

bool StatusBar::SetIndicators(const unsigned* ids, int count) {
  Application* app = theApp();
  m_panes.clear();
  for (int i = 0; i < count; ++i) {
    Pane pane;
    pane.id = ids[i];
    // A separator pane starts with the idle message; the others show the first line of the string
    // with their own id.
    if (ids[i] == ids::Separator) {
      pane.text = app ? app->LoadString(ids::IdleMessage) : std::string();
    } else {
      pane.text = app ? firstLine(app->LoadString(ids[i])) : std::string();
      // An indicator without a string fails the call before the peer is told of the new panes.
      if (pane.text.empty()) return false;
    }
    m_panes.push_back(pane);
  }
  notifyPeer(ChangeKind::ItemsReset);
  return true;
}

unsigned StatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].id : 0;
}

std::string StatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<std::size_t>(index)].text : std::string();
}

bool StatusBar::SetPaneText(int index, const std::string& text) {
  if (index < 0 || index >= GetCount()) return false;
  m_panes[static_cast<std::size_t>(index)].text = text;
  notifyPeer(ChangeKind::PaneText, index);
  return true;
}

// ---- frame ----

FrameWindow::FrameWindow() : Window(WindowKind::Frame) {}

FrameWindow::~FrameWindow() {
  // The view's window goes first, while the frame's window still exists.
  if (m_view) m_view->DestroyWindow();
  if (HasWindow()) DestroyWindow();
}

bool FrameWindow::LoadFrame(unsigned resourceId) {
  Application* app = theApp();
  if (!app) return false;
  m_resourceId = resourceId;
  // The menu and accelerators are copied into the frame. Either may be missing without making the
  // load fail.
  if (const MenuResource* menu = app->resources().findMenu(resourceId)) m_menu = *menu;
  if (const AcceleratorTable* table = app->resources().findAccelerators(resourceId)) m_accelerators = *table;
  CreateStruct cs;
  cs.title = firstLine(app->LoadString(resourceId));
  if (cs.title.empty()) cs.title = app->title();
  cs.style = ws::Visible;
  // A derived frame can change the title, style and rectangle here, or stop the creation by
  // returning false.
  if (!PreCreateWindow(cs)) return false;
  // Visible is masked out, so the bars are built while the window is hidden; LoadFrame does not
  // show it afterwards.
  if (!CreateWindowAs(nullptr, 0, cs.title, cs.style & ~ws::Visible, cs.rect)) return false;
  if (OnCreate() == -1) {
    DestroyWindow();
    return false;
  }
  return true;
}

Document* FrameWindow::GetActiveDocument() const { return m_view ? m_view->GetDocument() : nullptr; }

void FrameWindow::setView(std::unique_ptr<View> view) {
  // The assignment destroys the view held before.
  m_view = std::move(view);
  recalcLayout();
}

ToolBar* FrameWindow::toolBar() const {
  for (Window* child : children())
    if (child->kind() == WindowKind::ToolBar) return static_cast<ToolBar*>(child);
  return nullptr;
}

StatusBar* FrameWindow::statusBar() const {
  for (Window* child : children())
    if (child->kind() == WindowKind::StatusBar) return static_cast<StatusBar*>(child);
  return nullptr;
}

void FrameWindow::recalcLayout() {
  Rect client = GetClientRect();
  int top = 0;
  int bottom = client.Height();
  // A hidden bar leaves its room to the view. In a client area of 800 by 600 with both bars shown,
  // the tool bar takes 0 to 28, the status bar 580 to 600 and the view 28 to 580.
  if (ToolBar* bar = toolBar(); bar && bar->isShown()) {
    bar->MoveWindow(Rect{0, 0, client.Width(), ToolBarHeight});
    top = ToolBarHeight;
  }
  if (StatusBar* bar = statusBar(); bar && bar->isShown()) {
    bar->MoveWindow(Rect{0, bottom - StatusBarHeight, client.Width(), bottom});
    bottom -= StatusBarHeight;
  }
  if (m_view && m_view->HasWindow()) m_view->MoveWindow(Rect{0, top, client.Width(), bottom});
}

void FrameWindow::ShowControlBar(Window* bar, bool show) {
  if (!bar) return;
  bar->ShowWindow(show ? sw::Show : sw::Hide);
  recalcLayout();
}

void FrameWindow::SetMessageText(const std::string& text) {
  // Pane 0 is the message pane; without a status bar the text is dropped.
  if (StatusBar* bar = statusBar()) bar->SetPaneText(0, text);
}

std::string FrameWindow::idleMessageText() const {
  Application* app = theApp();
  return app ? app->LoadString(ids::IdleMessage) : std::string();
}

void FrameWindow::SetMessageText(unsigned stringId) {
  Application* app = theApp();
  SetMessageText(app ? app->LoadString(stringId) : std::string());
}

void FrameWindow::showPrompt(unsigned id) {
  Application* app = theApp();
  // Unlike SetMessageText with an id, this shows just the first line of the string.
  SetMessageText(app ? firstLine(app->LoadString(id)) : std::string());
}

void FrameWindow::UpdateTitle() {
  Application* app = theApp();
  std::string appTitle = app && app->docTemplate() ? app->docTemplate()->docString(0) : std::string();
  if (appTitle.empty() && app) appTitle = app->title();
  Document* doc = GetActiveDocument();
  // A document titled "a.txt" in a program titled "Editor" gives "a.txt - Editor"; without a
  // document title the program's title stands alone.
  std::string title = doc && !doc->GetTitle().empty() ? doc->GetTitle() + " - " + appTitle : appTitle;
  SetWindowText(title);
}

bool FrameWindow::OnCmdMsg(unsigned id, CommandUI* ui) {
  // The first target that knows the id ends the search, so a view can take over a command of the
  // frame or the application.
  if (m_view && m_view->OnCmdMsg(id, ui)) return true;
  if (CommandTarget::OnCmdMsg(id, ui)) return true;
  Application* app = theApp();
  return app && app->OnCmdMsg(id, ui);
}

bool FrameWindow::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  unsigned id = static_cast<unsigned>(wParam & 0xFFFFu);
  // The view gets the whole message through its own OnCommand, so an override there sees both
  // parameters and not just the id in the low 16 bits.
  if (m_view && m_view->HasWindow() && m_view->OnCommand(wParam, lParam)) return true;
  if (CommandTarget::OnCmdMsg(id, nullptr)) return true;
  Application* app = theApp();
  return app && app->OnCmdMsg(id, nullptr);
}

CommandState FrameWindow::queryCommand(unsigned id) {
  CommandUI ui(id);
  CommandState state;
  // Passing the CommandUI makes this a question only: update handlers run, command handlers do
  // not. An id nobody handles comes out disabled.
  state.handled = OnCmdMsg(id, &ui);
  state.enabled = state.handled && ui.enabled();
  state.checked = ui.checked();
  state.checkable = ui.checkSet();
  return state;
}

bool FrameWindow::runCommand(unsigned id) {
  // The state is asked afresh for every run. True means that the command was sent, not that its
  // handler succeeded.
  if (!queryCommand(id).enabled) return false;
  OnCommand(id, 0);
  return true;
}

bool FrameWindow::commandLive(unsigned id, bool unlisted) {
  CommandUI ui(id);
  return OnCmdMsg(id, &ui) ? ui.enabled() : unlisted;
}

bool FrameWindow::PreTranslateMessage(Message& message) {
  if (message.kind != MessageKind::KeyDown) return false;
  for (const Accelerator& a : m_accelerators)
    if (a.key == message.key && a.modifiers == message.modifiers) {
      // A command its update handler greys does nothing.
      if (commandLive(a.command, true)) OnCommand(a.command, 0);
      return true;
    }
  return false;
}

static bool findPath(const std::vector<MenuItem>& items, unsigned id, const std::string& prefix, std::string& out) {
  for (const MenuItem& item : items) {
    std::string path = prefix.empty() ? menuItemLabel(item.text) : prefix + "/" + menuItemLabel(item.text);
    if (item.kind == MenuItem::Kind::Command && item.id == id) {
      // Written only on a match, so menuPathOf returns an empty string for a command that is not
      // in the menu.
      out = path;
      return true;
    }
    if (item.kind == MenuItem::Kind::Popup && findPath(item.items, id, path, out)) return true;
  }
  return false;
}

std::string FrameWindow::menuPathOf(unsigned id) const {
  std::string out;
  findPath(m_menu.popups, id, "", out);
  return out;
}

unsigned FrameWindow::commandOfPath(const std::string& path) const {
  const std::vector<MenuItem>* level = &m_menu.popups;
  std::size_t start = 0;
  while (level) {
    std::size_t slash = path.find('/', start);
    // For "File/Save" the first round takes "File" and moves start to 5, and the second takes
    // "Save" from the popup's items.
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const MenuItem* found = nullptr;
    for (const MenuItem& item : *level)
      if (item.kind != MenuItem::Kind::Separator && menuItemLabel(item.text) == part) {
        found = &item;
        break;
      }
    if (!found) return 0;
    // The last part must name a command and each part before it a popup; anything else gives 0.
    if (slash == std::string::npos) return found->kind == MenuItem::Kind::Command ? found->id : 0;
    if (found->kind != MenuItem::Kind::Popup) return 0;
    level = &found->items;
    start = slash + 1;
  }
  return 0;
}

std::string FrameWindow::helpText() const {
  Application* app = theApp();
  std::string title = app ? app->title() : std::string();
  std::string text = title + " is used through its menus. Its own commands:\n";
  // The program's commands: everything below the framework's standard ids.
  std::function<void(const std::vector<MenuItem>&, const std::string&)> list = [&](const std::vector<MenuItem>& items,
                                                                                  const std::string& path) {
    for (const MenuItem& item : items) {
      std::string label = path.empty() ? menuItemLabel(item.text) : path + " > " + menuItemLabel(item.text);
      if (item.kind == MenuItem::Kind::Popup) list(item.items, label);
      if (item.kind == MenuItem::Kind::Command && item.id < cmd::FirstStandard) text += "  " + label + "\n";
    }
  };
  list(m_menu.popups, "");
  if (app && !app->resources().helpText.empty()) text += "\n" + app->resources().helpText;
  return text;
}

void FrameWindow::showHelp() {
  Application* app = theApp();
  ShowMessageBox(this, helpText(), (app ? app->title() : std::string()) + " Help", mb::Ok | mb::IconInformation);
}

void FrameWindow::OnViewToolbar() {
  if (ToolBar* bar = toolBar()) ShowControlBar(bar, !bar->isShown());
}

void FrameWindow::OnViewStatusBar() {
  if (StatusBar* bar = statusBar()) ShowControlBar(bar, !bar->isShown());
}

void FrameWindow::OnUpdateControlBarMenu(CommandUI* ui) {
  // One handler serves both bars: an id other than ViewToolbar is taken to mean the status bar.
  // Without the bar the item is disabled and unchecked.
  Window* bar = ui->id() == cmd::ViewToolbar ? static_cast<Window*>(toolBar()) : static_cast<Window*>(statusBar());
  ui->Enable(bar != nullptr);
  ui->SetCheck(bar && bar->isShown() ? 1 : 0);
}

const CommandTable& FrameWindow::commandTable() const {
  // Built once, on the first call. The base table is named with its class because a virtual call
  // would come back to this method.
  static const CommandTable table(&CommandTarget::commandTable(), {
      onCommand(cmd::ViewToolbar, &FrameWindow::OnViewToolbar),
      onUpdate(cmd::ViewToolbar, &FrameWindow::OnUpdateControlBarMenu),
      onCommand(cmd::ViewStatusBar, &FrameWindow::OnViewStatusBar),
      onUpdate(cmd::ViewStatusBar, &FrameWindow::OnUpdateControlBarMenu),
      onCommand(cmd::NextPane, &FrameWindow::OnNextPane),
      onCommand(cmd::PrevPane, &FrameWindow::OnPrevPane),
  });
  return table;
}

int StandardFrame::OnCreate() {
  // The separator comes first because SetMessageText writes to pane 0.
  static const unsigned indicators[] = {ids::Separator, ids::IndicatorCaps, ids::IndicatorNum, ids::IndicatorScrl};
  if (FrameWindow::OnCreate() == -1) return -1;
  // The order matters: LoadToolBar needs the window that CreateEx makes. A return of -1 makes
  // LoadFrame destroy the frame's window.
  if (!m_wndToolBar.CreateEx(this, bar::Flat,
                             ws::Child | ws::Visible | bar::AlignTop | bar::Gripper | bar::Tooltips | bar::FlyBy |
                                 bar::SizeDynamic) ||
      !m_wndToolBar.LoadToolBar(resourceId())) {
    return -1;
  }
  if (!m_wndStatusBar.Create(this, ws::Child | ws::Visible | bar::AlignBottom) ||
      !m_wndStatusBar.SetIndicators(indicators, static_cast<int>(std::size(indicators)))) {
    return -1;
  }
  m_wndToolBar.EnableDocking(bar::DockAny);
  EnableDocking(bar::DockAny);
  DockControlBar(&m_wndToolBar);
  return 0;
}

}  // namespace fw
