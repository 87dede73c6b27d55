// frame.h - the single-document frame window with its menu bar, accelerator
// table, toolbar and status bar.
//
// LoadFrame(id) builds the menu bar from menu resource id and the
// accelerators from accelerator table id, takes the title from string id
// (its first part before '\n'), calls PreCreateWindow, creates the window,
// calls OnCreate (where programs create the toolbar and status bar; -1 fails
// the creation) and finally the view. The status bar's message pane shows the
// idle prompt (string 57345) and, while a command is being looked at, the
// command's prompt (the string of its id up to '\n').
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/resources.h"
#include "framework/window.h"

namespace fw {

class Application;
class Document;
class FrameWindow;
class View;

struct CreateStruct {
  std::string title;
  unsigned style = 0;
  Rect rect{0, 0, 800, 600};
};

class ToolBar : public Window {
public:
  ToolBar() : Window(WindowKind::ToolBar) {}
  // Creates the bar in frame; tbStyle holds bar::Flat, style the ws:: and
  // bar:: bits. False when the frame does not exist.
  bool CreateEx(FrameWindow* frame, unsigned tbStyle, unsigned style, Rect borders = {}, unsigned id = idwToolBar());
  // Loads toolbar resource id; false when there is none.
  bool LoadToolBar(unsigned resourceId);
  void EnableDocking(unsigned sides) { m_docking = sides; }
  unsigned docking() const { return m_docking; }
  const std::vector<unsigned>& buttons() const { return m_buttons; }
  Size buttonSize() const { return m_buttonSize; }
  // The user presses a button: its command goes to the frame when enabled.
  bool userClick(unsigned command);

private:
  static unsigned idwToolBar();
  std::vector<unsigned> m_buttons;
  Size m_buttonSize{16, 15};
  unsigned m_docking = 0;
};

class StatusBar : public Window {
public:
  StatusBar() : Window(WindowKind::StatusBar) {}
  bool Create(FrameWindow* frame, unsigned style = 0, unsigned id = idwStatusBar());
  // Panes from string ids; ids::Separator (0) is the message pane. Texts come
  // from the program's string table. False when a string is missing.
  bool SetIndicators(const unsigned* ids, int count);
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  unsigned GetItemID(int index) const;
  std::string GetPaneText(int index) const;
  bool SetPaneText(int index, const std::string& text);

private:
  static unsigned idwStatusBar();
  struct Pane {
    unsigned id = 0;
    std::string text;
  };
  std::vector<Pane> m_panes;
};

class FrameWindow : public Window {
public:
  FrameWindow();
  ~FrameWindow() override;

  virtual bool LoadFrame(unsigned resourceId);
  virtual bool PreCreateWindow(CreateStruct& cs) { return true; }
  // Programs create their bars here; return -1 to fail the creation.
  virtual int OnCreate() { return 0; }

  View* GetActiveView() const { return m_view.get(); }
  Document* GetActiveDocument() const;
  void setView(std::unique_ptr<View> view);

  const MenuResource& menuBar() const { return m_menu; }
  const AcceleratorTable& accelerators() const { return m_accelerators; }
  unsigned resourceId() const { return m_resourceId; }

  void EnableDocking(unsigned sides) { m_docking = sides; }
  void DockControlBar(ToolBar* bar) { m_dockedBar = bar; }
  void ShowControlBar(Window* bar, bool show);
  ToolBar* toolBar() const;
  StatusBar* statusBar() const;

  // The message pane's text; SetMessageText(ids::IdleMessage) shows the idle
  // prompt again.
  void SetMessageText(const std::string& text);
  void SetMessageText(unsigned stringId);
  // What the message pane shows when no command is looked at: the idle
  // prompt (string 57345) unless a program says more about its state.
  virtual std::string idleMessageText() const;
  // Puts idleMessageText() into the message pane (a menu closed, the
  // pointer left a toolbar button).
  void showIdleMessage() { SetMessageText(idleMessageText()); }
  // Shows the prompt of command id in the message pane (menu fly-by).
  void showPrompt(unsigned id);

  void UpdateTitle();

  // ---- commands ----
  // View, document, frame, application, in that order.
  bool OnCmdMsg(unsigned id, CommandUI* ui) override;
  // Sends the command to the active view first (the view's OnCommand), else
  // routes it.
  bool OnCommand(std::uintptr_t wParam, std::intptr_t lParam) override;
  // What the update handlers say about id.
  CommandState queryCommand(unsigned id);
  // Runs command id if it is enabled; false when greyed.
  bool runCommand(unsigned id);
  // Whether a command sent straight to OnCommand (an accelerator's key, a
  // context menu's item) is live: what the update routing says when some
  // target has a handler or an update handler for it, else unlisted, since
  // the view's OnCommand sees every command first and may take commands that
  // no table lists.
  bool commandLive(unsigned id, bool unlisted);
  // Accelerators of the frame: a key-down matching one runs its command.
  bool PreTranslateMessage(Message& message) override;
  // The menu item path of a command ("STEP/Open session") and the reverse;
  // labels are compared without '&' and accelerator hints.
  std::string menuPathOf(unsigned id) const;
  unsigned commandOfPath(const std::string& path) const;

  // Standard handlers. The help commands (F1, Help Topics, context help)
  // show the program's help window: a message box naming the program's own
  // menu commands, then the program's guide (Resources::helpText).
  void OnViewToolbar();
  void OnViewStatusBar();
  void OnUpdateControlBarMenu(CommandUI* ui);
  void OnHelp() { showHelp(); }
  void OnHelpFinder() { showHelp(); }
  void OnContextHelp() { showHelp(); }
  void showHelp();
  // The help window's text.
  std::string helpText() const;
  void OnNextPane() {}
  void OnPrevPane() {}

  const CommandTable& commandTable() const override;

  // Places bars and view in the client area (after bars appear or vanish).
  void recalcLayout();
  // A new frame size lays bars and view out again.
  void OnSize(unsigned type, int cx, int cy) override { recalcLayout(); }

private:
  std::unique_ptr<View> m_view;
  MenuResource m_menu;
  AcceleratorTable m_accelerators;
  unsigned m_resourceId = 0;
  unsigned m_docking = 0;
  ToolBar* m_dockedBar = nullptr;
};

// A main frame with the standard bars: a flat toolbar from the frame's own
// resource, docked at the top, and a status bar with the message pane and
// the CAP, NUM and SCRL indicators.
class StandardFrame : public FrameWindow {
public:
  int OnCreate() override;

private:
  ToolBar m_wndToolBar;
  StatusBar m_wndStatusBar;
};

}  // namespace fw
