// command.h - command targets and their routing tables.
//
// Each class that handles commands binds handlers, update handlers and
// control notifications in one static table per class, chained to its base
// class's table. A command goes to the view, then the document, the frame and
// the application (FrameWindow::OnCmdMsg). An update handler only enables,
// disables or checks; a command that no target handles is greyed.
//
//   const fw::CommandTable& CMainFrame::commandTable() const {
//     static const fw::CommandTable table(&fw::FrameWindow::commandTable(), {
//         fw::onCommand(32771, &CMainFrame::OnOpenSession),
//         fw::onUpdate(32771, &CMainFrame::OnUpdateOpenSession),
//     });
//     return table;
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/geometry.h"

namespace fw {

class CommandTarget;
class Window;

// What an update handler may say about one command.
class CommandUI {
public:
  explicit CommandUI(unsigned id) : m_nID(id) {}
  void Enable(bool on = true) { m_enabled = on; m_enableSet = true; }
  void SetCheck(int check = 1) {
    m_checked = check;
    m_checkSet = true;
  }
  unsigned id() const { return m_nID; }
  bool enabled() const { return m_enabled; }
  int checked() const { return m_checked; }
  bool enableSet() const { return m_enableSet; }
  // The handler checks or unchecks the command: its menu item has a check mark.
  bool checkSet() const { return m_checkSet; }

  unsigned m_nID;

private:
  bool m_enabled = true;
  bool m_enableSet = false;
  bool m_checkSet = false;
  int m_checked = 0;
};

// The state of one command as the routing tables give it.
struct CommandState {
  bool handled = false;  // some target has a handler
  bool enabled = false;  // greyed when false
  int checked = 0;
  bool checkable = false;  // the update handler sets a check state
};

// Notification codes a control sends to its parent (dialog or view).
enum class NotifyCode {
  Clicked,           // button or check box pressed (falls back to OnCommand(id))
  SelChange,         // combo box: the user picked another entry
  EditChange,        // combo box or edit: the user changed the text
  SetFocus,
  KillFocus,
  // list views: mouse and keys, sent after the list's own handling of the
  // mouse and before its handling of a key (set handled to swallow the key)
  LeftDown,
  LeftDoubleClick,
  RightDown,
  RightDoubleClick,
  KeyDown,
  ItemChanged,       // list view: an item's state changed by the user
  ColumnClick,       // list view: the user clicked a column's heading (item is the column)
  // tree controls
  SelChanged,        // the selected item changed
  RightClick,        // before the context menu; set handled to suppress it
  BeginLabelEdit,    // set handled to refuse the edit
  EndLabelEdit,      // text is the typed label (textValid false on cancel);
                     // set result to 1 to accept the text, else it is discarded;
                     // set handled with result 0 to keep the edit open
  ItemExpanded,
};

const char* notifyCodeName(NotifyCode code);

struct Notification {
  NotifyCode code = NotifyCode::Clicked;
  unsigned controlId = 0;
  Window* control = nullptr;
  Point point;                // client coordinates of the control (mouse codes)
  unsigned key = 0;           // KeyDown
  unsigned keyData = 0;
  std::intptr_t item = -1;    // list index or tree item, -1/0 when none
  std::string text;           // EndLabelEdit
  bool textValid = false;
  bool handled = false;
  std::intptr_t result = 0;
};

class CommandTable {
public:
  using Handler = std::function<void(CommandTarget&, unsigned id)>;
  using Updater = std::function<void(CommandTarget&, CommandUI&)>;
  using Notifier = std::function<void(CommandTarget&, Notification&)>;

  struct Entry {
    enum class Kind { Command, Update, Notify };
    Kind kind = Kind::Command;
    unsigned first = 0;
    unsigned last = 0;
    NotifyCode code = NotifyCode::Clicked;
    Handler handler;
    Updater updater;
    Notifier notifier;
  };

  CommandTable(const CommandTable* base, std::vector<Entry> entries);

  // Searches this table, then the bases.
  const Entry* findCommand(unsigned id) const;
  const Entry* findUpdate(unsigned id) const;
  const Entry* findNotify(unsigned controlId, NotifyCode code) const;

private:
  const CommandTable* m_base;
  std::vector<Entry> m_entries;
};

// Table entries. T is the class the table belongs to; the target is
// downcast to it when the entry fires.
template <class T>
CommandTable::Entry onCommand(unsigned id, void (T::*fn)()) {
  CommandTable::Entry e;
  e.kind = CommandTable::Entry::Kind::Command;
  e.first = e.last = id;
  e.handler = [fn](CommandTarget& t, unsigned) { (static_cast<T&>(t).*fn)(); };
  return e;
}

template <class T>
CommandTable::Entry onCommandRange(unsigned first, unsigned last, void (T::*fn)(unsigned)) {
  CommandTable::Entry e;
  e.kind = CommandTable::Entry::Kind::Command;
  e.first = first;
  e.last = last;
  e.handler = [fn](CommandTarget& t, unsigned id) { (static_cast<T&>(t).*fn)(id); };
  return e;
}

template <class T>
CommandTable::Entry onUpdate(unsigned id, void (T::*fn)(CommandUI*)) {
  CommandTable::Entry e;
  e.kind = CommandTable::Entry::Kind::Update;
  e.first = e.last = id;
  e.updater = [fn](CommandTarget& t, CommandUI& ui) { (static_cast<T&>(t).*fn)(&ui); };
  return e;
}

template <class T>
CommandTable::Entry onUpdateRange(unsigned first, unsigned last, void (T::*fn)(CommandUI*)) {
  CommandTable::Entry e = onUpdate(first, fn);
  e.last = last;
  return e;
}

template <class T>
CommandTable::Entry onNotify(unsigned controlId, NotifyCode code, void (T::*fn)(Notification&)) {
  CommandTable::Entry e;
  e.kind = CommandTable::Entry::Kind::Notify;
  e.first = e.last = controlId;
  e.code = code;
  e.notifier = [fn](CommandTarget& t, Notification& n) { (static_cast<T&>(t).*fn)(n); };
  return e;
}

template <class T>
CommandTable::Entry onNotify(unsigned controlId, NotifyCode code, void (T::*fn)()) {
  CommandTable::Entry e;
  e.kind = CommandTable::Entry::Kind::Notify;
  e.first = e.last = controlId;
  e.code = code;
  e.notifier = [fn](CommandTarget& t, Notification&) { (static_cast<T&>(t).*fn)(); };
  return e;
}

// Anything that owns a command table: application, document, windows.
class CommandTarget {
public:
  CommandTarget() = default;
  CommandTarget(const CommandTarget&) = delete;
  CommandTarget& operator=(const CommandTarget&) = delete;
  virtual ~CommandTarget() = default;

  // The most derived class's table; the base table is empty.
  virtual const CommandTable& commandTable() const;

  // Looks the command up in this target's own table (not the chain): with
  // ui == nullptr runs the handler, else runs the update handler into ui.
  // Returns whether an entry was found. FrameWindow overrides it to route
  // through view, document, frame and application.
  virtual bool OnCmdMsg(unsigned id, CommandUI* ui);
  // Whether this target's own table has a handler for id.
  bool hasHandler(unsigned id) const;
};

}  // namespace fw
