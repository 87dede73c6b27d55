// script_session.cpp - reading scripts, driving the program and answering its
// modal points, and writing the transcript.
#include "framework/script_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iostream>
#include <sstream>

#include "framework/application.h"
#include "framework/backend.h"
#include "framework/combo_box.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/list_view.h"
#include "framework/message_box.h"
#include "framework/resources.h"
#include "framework/tree_control.h"
#include "framework/view.h"
#include "support/diagnostic.h"
#include "support/files.h"

namespace fw {

namespace {

// Only blanks and tabs count as space here, and a text of nothing else gives an empty string. Both
// positions are inclusive, hence the + 1: in "  ab " a is 2 and b is 3, so two characters are
// kept.
std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// NAME:LINE: error: MESSAGE (NAME: error: MESSAGE for line 0).
std::string scriptError(const std::string& name, int line, const std::string& message) {
  return support::formatDiagnostic(name, static_cast<std::uint32_t>(line), 0, support::Severity::Error, message);
}

// Splits words; "double quoted" words may hold blanks and the escapes \" \\ \n.
bool splitWords(const std::string& text, std::vector<std::string>& out, std::string& error) {
  // Words are appended to out, which is not cleared first. When a quote is never closed, the words
  // before it are already in out, so a caller that goes on after a failure must clear them.
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // Without this test, blanks at the end of the text would add one empty word.
    if (i >= text.size()) break;
    std::string word;
    // A quote is special only at the start of a word: ab"c stays one word with its quote. The
    // closing quote ends the word at once, so "a"b gives the two words a and b.
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // \t is read as a tab too, and any other escaped character stands for itself. A backslash
        // that is the very last character escapes nothing; it is kept, and the quote then counts
        // as unclosed.
        if (c == '\\' && i < text.size()) {
          char e = text[i++];
          word += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t') word += text[i++];
    }
    // A quoted "" arrives here as an empty word and is kept, so an argument may be an empty
    // string.
    out.push_back(word);
  }
  return true;
}

// The rest of a line as one text: a single quoted string is unquoted.
std::string restText(const std::string& rest) {
  // Only a text that is one quoted word as a whole loses its quotes. "a b" becomes a b, while "a"
  // "b" splits into two words and is returned as written, quotes included.
  if (rest.size() >= 2 && rest.front() == '"') {
    std::vector<std::string> words;
    std::string error;
    if (splitWords(rest, words, error) && words.size() == 1) return words[0];
  }
  return rest;
}

// The reverse of the quoted branch of splitWords: line feeds, tabs, quotes and backslashes are
// escaped, so a text with several lines stays on one line of the transcript and reads back as the
// same text.
std::string quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c == '"' || c == '\\') out += std::string("\\") + c;
    else out += c;
  }
  return out + "\"";
}

// The whole text must be a number: "12" is accepted, "12a" and "" are not. A failed call may still
// have changed value, except for an empty text, so callers must not count on their default
// surviving.
bool parseInt(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return end && *end == 0;
}

// "Ctrl+Shift+F6", "Return", "Escape", "Space", "F2", "A".
bool parseKey(const std::string& spec, unsigned& keyCode, unsigned& modifiers) {
  modifiers = 0;
  std::string rest = spec;
  for (;;) {
    std::size_t plus = rest.find('+');
    // A plus sign at the very end separates nothing and stays in rest, where no key name matches
    // it. "Ctrl+Shift+F6" goes round twice, collecting 0x08 and 0x04 to 0x0C, and leaves "F6".
    if (plus == std::string::npos || plus + 1 >= rest.size()) break;
    std::string mod = rest.substr(0, plus);
    if (mod == "Ctrl") modifiers |= accel::Control;
    else if (mod == "Shift") modifiers |= accel::Shift;
    else if (mod == "Alt") modifiers |= accel::Alt;
    else return false;
    rest = rest.substr(plus + 1);
  }
  static const std::pair<const char*, unsigned> names[] = {
      {"Return", key::Return}, {"Enter", key::Return}, {"Escape", key::Escape}, {"Space", key::Space},
      {"Tab", key::Tab},       {"Back", key::Back},    {"Backspace", key::Back}, {"Delete", key::Delete},
      {"Insert", key::Insert}, {"Up", key::Up},        {"Down", key::Down},     {"Left", key::Left},
      {"Right", key::Right},   {"Home", key::Home},    {"End", key::End},       {"Apps", key::Apps},
  };
  // Names are compared exactly, upper and lower case included. They come before the
  // single-character rule below, which could not match them anyway.
  for (const auto& [name, code] : names)
    if (rest == name) {
      keyCode = code;
      return true;
    }
  // A lone "F" is the letter key, so two characters are needed here. "F6" gives n = 6 and key::F1
  // + 5, which relies on the function key codes being consecutive; "F13" is out of range and ends
  // up refused.
  if (rest.size() >= 2 && rest[0] == 'F') {
    long n = 0;
    if (parseInt(rest.substr(1), n) && n >= 1 && n <= 12) {
      keyCode = key::F1 + static_cast<unsigned>(n - 1);
      return true;
    }
  }
  // Letters are turned to upper case because key codes use upper-case letters, so "a" and "A" name
  // the same key. The cast to unsigned char is needed: the character functions are undefined for
  // negative values.
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    keyCode = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(rest[0])));
    return true;
  }
  return false;
}

// Searches depth first, a window before its children, and returns the first match. Id 0 stands for
// any id, and a null root gives null, so callers may pass a frame that does not exist.
template <class T>
T* findWindow(Window* root, unsigned id = 0) {
  if (!root) return nullptr;
  // A window of the right type with another id does not end the search; its children are still
  // looked at.
  if (auto* t = dynamic_cast<T*>(root); t && (id == 0 || root->GetDlgCtrlID() == id)) return t;
  for (Window* child : root->children())
    if (T* found = findWindow<T>(child, id)) return found;
  return nullptr;
}

// The one-line state of a control, used by both show and expect. Its wording is compared literally
// by scripts, so a change here changes which scripts hold. The type tests run in order, and a
// control of no listed type is described by its window text.
std::string describeControl(Window* w) {
  if (auto* edit = dynamic_cast<EditControl*>(w))
    return quote(edit->GetWindowText()) + (edit->IsReadOnly() ? " read-only" : "") + (edit->IsWindowEnabled() ? "" : " disabled");
  if (auto* combo = dynamic_cast<ComboBox*>(w)) {
    std::string items;
    for (int i = 0; i < combo->GetCount(); ++i) items += (i ? "|" : "") + combo->GetLBText(i);
    // A combo box with the entries A and B and the second one chosen reads sel=1 text="B"
    // items="A|B".
    return "sel=" + std::to_string(combo->GetCurSel()) + " text=" + quote(combo->GetWindowText()) + " items=" + quote(items);
  }
  if (auto* list = dynamic_cast<ListView*>(w)) {
    std::string out;
    for (int i = 0; i < list->GetItemCount(); ++i) {
      if (i) out += " | ";
      // The selection mark comes before the check box: two rows with check boxes, the second
      // selected and checked, read "[ ] a | >[x] b".
      if (list->GetItemState(i, lvis::Selected)) out += ">";
      // The state image index sits in bits 12 to 15, so the shift turns 0x2000 into 2, a checked
      // box. Index 0 means the row has no check box and adds nothing.
      unsigned image = list->GetItemState(i, lvis::StateImageMask) >> 12;
      if (image == 1) out += "[ ] ";
      else if (image == 2) out += "[x] ";
      out += list->GetItemText(i);
      for (int column = 1; column < list->GetColumnCount(); ++column) out += " / " + list->GetItemText(i, column);
    }
    return out.empty() ? "(empty)" : out;
  }
  if (auto* box = dynamic_cast<CheckBox*>(w)) return box->GetCheck() ? "checked" : "unchecked";
  return quote(w->GetWindowText()) + (w->IsWindowEnabled() ? "" : " disabled");
}

// Writes the whole tree, parents before children, including the children of collapsed items. The
// walk is a std::function because a lambda held in auto could not call itself by name.
void dumpTree(std::ostream& out, const TreeControl& tree) {
  out << "tree " << tree.GetDlgCtrlID() << ":\n";
  std::function<void(TreeItem, int)> walk = [&](TreeItem item, int depth) {
    int image = 0, selected = 0;
    tree.GetItemImage(item, image, selected);
    // Each level is indented by two more blanks: a top-level item gets 2, its grandchild, at depth
    // 2, gets 6.
    out << std::string(static_cast<std::size_t>(2 + depth * 2), ' ') << quote(tree.GetItemText(item)) << " image=" << image
        << "/" << selected << " data=" << tree.GetItemData(item);
    if (tree.ItemHasChildren(item)) out << (tree.IsExpanded(item) ? " expanded" : " collapsed");
    if (tree.GetSelectedItem() == item) out << " selected";
    out << "\n";
    for (TreeItem c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c)) walk(c, depth + 1);
  };
  for (TreeItem r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r)) walk(r, 0);
}

// Every row of a list view with the texts of all its columns.
void dumpListRows(std::ostream& out, const ListView& list) {
  // A list without columns still has an item text, which is column 0, so at least one column is
  // written.
  const int columns = std::max(1, list.GetColumnCount());
  out << "list " << list.GetDlgCtrlID() << ": " << list.GetItemCount() << " rows\n";
  for (int i = 0; i < list.GetItemCount(); ++i) {
    out << " ";
    for (int c = 0; c < columns; ++c) out << (c ? " | " : " ") << list.GetItemText(i, c);
    out << "\n";
  }
}

}  // namespace

// ---- the statements ----

namespace {
// Where a statement may stand: among the driving statements, inside a dialog
// answer, or before them as an answer queued for the next window of its kind.
enum Place : unsigned { Driving = 1, InDialog = 2, Answer = 4 };
}  // namespace

// One statement being run, with what it acts on, and the handlers of every
// statement the table below names.
struct ScriptSession::Act {
  // Act is filled as an aggregate, Act act{*this, st}, so these two references must stay the first
  // members, in this order. It lives for one statement only, and the statement it refers to must
  // outlive the handler.
  ScriptSession& session;
  const Statement& st;
  // Set by runStatement and null while a dialog action runs. The frame may be null for a driving
  // statement too, when the application has no main window, so handlers test it before use.
  Application* app = nullptr;   // driving statements
  FrameWindow* frame = nullptr;
  // Set by runDialogAction and null among the driving statements. Handlers allowed in both places,
  // such as key and shot, tell by it where they stand.
  Dialog* dialog = nullptr;     // dialog actions

  // The transcript; a dialog's actions are indented under it.
  std::ostream& out() { return session.m_out << (dialog ? "  " : ""); }
  // Records the failure but does not leave the handler; the handler must return by itself so that
  // nothing more is done to the program.
  void fail(const std::string& message) { session.fail(st.line, message); }
  void send(Window* target, MessageKind kind, Point point = {}) {
    Message m;
    m.kind = kind;
    m.target = target;
    m.point = point;
    dispatchInput(m);
  }

  // -- helpers shared by several statements --

  // The command named by id or menu path (0 after failing).
  unsigned commandId() {
    // A positive number is taken as the id itself, even when no menu lists it. Anything else, 0
    // included, is looked up as a menu path, which needs a frame; without one only numbers work.
    long n = 0;
    if (parseInt(st.rest, n) && n > 0) return static_cast<unsigned>(n);
    unsigned id = frame ? frame->commandOfPath(st.rest) : 0;
    if (!id) fail("no menu item " + quote(st.rest));
    return id;
  }
  // The menu path followed by the id in brackets, or the bare id when no path is known, so that a
  // command named by number can still be recognised in the transcript.
  std::string commandLabel(unsigned id) const {
    std::string path = frame ? frame->menuPathOf(id) : std::string();
    return path.empty() ? std::to_string(id) : path + " (" + std::to_string(id) + ")";
  }
  // No id is asked for, so the first tree control found in the frame is the one all tree
  // statements act on.
  TreeControl* mainTree() {
    TreeControl* tree = findWindow<TreeControl>(frame);
    if (!tree) fail("there is no tree control");
    return tree;
  }
  // The item the statement names by path, written into the transcript
  // (null after failing).
  TreeItem treeItem(TreeControl& tree) {
    // The statement is written before its failure, so the transcript shows what was tried just
    // above the error. A null result means fail has already been called.
    TreeItem item = tree.findByPath(st.rest);
    out() << st.verb << " " << quote(st.rest) << "\n";
    if (!item) fail("no tree item " + quote(st.rest));
    return item;
  }
  // The dialog control whose id is argument ARG (null after failing).
  Window* control(std::size_t arg) {
    // The size test must come first, since it guards the access to the argument. Callers only need
    // to return on null, because the failure has been reported here.
    long id = 0;
    if (st.args.size() <= arg || !parseInt(st.args[arg], id)) {
      fail("\"" + st.verb + "\" needs a control id");
      return nullptr;
    }
    // The dialog is used without a test, so this helper is for dialog actions only; key calls it
    // only after testing for a dialog.
    Window* w = dialog->GetDlgItem(static_cast<unsigned>(id));
    if (!w) fail("dialog " + std::to_string(dialog->templateId()) + " has no control " + st.args[arg]);
    return w;
  }
  std::string textAfterId() const {
    // Taken from the rest of the line, not from the split arguments, so that blanks inside the
    // text survive: in set 1001 a  b the text keeps both blanks. A lone quoted text loses its
    // quotes, and a missing one is empty.
    std::size_t space = st.rest.find_first_of(" \t");
    return space == std::string::npos ? std::string() : restText(trim(st.rest.substr(space)));
  }

  // -- driving statements --

  void command() {
    unsigned id = commandId();
    if (!id) return;
    // The state is asked for at this moment, as a user opening the menu would meet it. A greyed
    // command fails the script and is never dispatched.
    CommandState state = app->QueryCommand(id);
    out() << "command " << commandLabel(id) << ": " << (state.enabled ? "enabled" : "greyed") << "\n";
    if (!state.enabled) return fail("command " + commandLabel(id) + " is greyed");
    if (frame) frame->showIdleMessage();  // the menu closes before the command runs
    // Windows the command opens ask the session for their answers while this call is still
    // running, which is why step queues the answers before it runs the statement.
    app->DispatchCommand(id);
  }
  // expect-enabled, expect-disabled, state
  void commandEnabled() {
    unsigned id = commandId();
    if (!id) return;
    CommandState state = app->QueryCommand(id);
    out() << st.verb << " " << commandLabel(id) << ": " << (state.enabled ? "enabled" : "greyed")
          << (state.checked ? ", checked" : "") << "\n";
    // For state this is false but unused, since the test below leaves that verb out: it only
    // reports and cannot fail on the value.
    bool want = st.verb == "expect-enabled";
    if (st.verb != "state" && state.enabled != want)
      fail("command " + commandLabel(id) + " is " + (state.enabled ? "enabled" : "greyed") + ", expected " +
           (want ? "enabled" : "greyed"));
  }
  // expect-checked, expect-unchecked
  void commandChecked() {
    unsigned id = commandId();
    if (!id) return;
    CommandState state = app->QueryCommand(id);
    bool want = st.verb == "expect-checked";
    out() << st.verb << " " << commandLabel(id) << ": " << (state.checked ? "checked" : "unchecked") << "\n";
    // Every non-zero check value counts as checked, so expect-unchecked holds for 0 alone.
    if ((state.checked != 0) != want) fail("command " + commandLabel(id) + " is not " + (want ? "checked" : "unchecked"));
  }
  void toolbar() {
    unsigned id = commandId();
    if (!id) return;
    ToolBar* bar = frame ? frame->toolBar() : nullptr;
    out() << "toolbar " << commandLabel(id) << "\n";
    // There is no separate query of the command's state here; the button's own refusal of the
    // click is what fails the statement.
    if (!bar || !bar->userClick(id)) fail("toolbar button " + std::to_string(id) + " cannot be pressed");
  }
  void tree() {
    if (TreeControl* tree = mainTree()) dumpTree(session.m_out, *tree);
  }
  // tree-select, tree-right-click [PATH]
  void treeClick() {
    TreeControl* tree = mainTree();
    if (!tree) return;
    // With three visible items the point lies three and a half rows down, the middle of the first
    // row after the last item, so it hits none of them.
    if (st.verb == "tree-right-click" && st.rest.empty()) {
      // Below the last visible item: an empty area.
      Point p{4, static_cast<int>(tree->visibleItems().size()) * TreeControl::ItemHeight + TreeControl::ItemHeight / 2};
      out() << "tree-right-click (empty area)\n";
      // Both halves of the click are sent, so a handler of either the press or the release gets to
      // run.
      send(tree, MessageKind::RightButtonDown, p);
      send(tree, MessageKind::RightButtonUp, p);
      return;
    }
    TreeItem item = treeItem(*tree);
    if (!item) return;
    Rect r;
    // An item without a visible rectangle cannot be clicked, as for a user, so the script has to
    // expand its parent first.
    if (!tree->GetItemRect(item, r, true))
      return fail("tree item " + quote(st.rest) + " is not visible (its parent is collapsed)");
    if (st.verb == "tree-select") {
      send(tree, MessageKind::LeftButtonDown, r.CenterPoint());
    } else {
      send(tree, MessageKind::RightButtonDown, r.CenterPoint());
      send(tree, MessageKind::RightButtonUp, r.CenterPoint());
    }
  }
  void treeExpand() {
    TreeControl* tree = mainTree();
    // When there is no tree, mainTree has already failed, and the null item only ends the handler.
    TreeItem item = tree ? treeItem(*tree) : TreeItem{};
    if (!item) return;
    tree->EnsureVisible(item);
    tree->Expand(item, 0x0002);
  }
  void expectTree() {
    // The lookup is the whole check: treeItem writes the statement and fails when the path names
    // nothing.
    if (TreeControl* tree = mainTree()) treeItem(*tree);
  }
  void expectNoTree() {
    TreeControl* tree = mainTree();
    if (!tree) return;
    // Looks the path up directly because treeItem would fail on a missing item, which is the
    // wanted outcome here.
    TreeItem item = tree->findByPath(st.rest);
    out() << st.verb << " " << quote(st.rest) << "\n";
    if (item) fail("tree item " + quote(st.rest) + " exists");
  }
  void expectTreeSelected() {
    TreeControl* tree = mainTree();
    TreeItem item = tree ? treeItem(*tree) : TreeItem{};
    // A missing item has already failed in treeItem, so only an existing item is compared with the
    // selection.
    if (item && tree->GetSelectedItem() != item)
      fail("the selected tree item is " + quote(tree->pathOf(tree->GetSelectedItem())));
  }
  void treeLabel() {
    TreeControl* tree = mainTree();
    if (!tree) return;
    EditControl* edit = tree->GetEditControl();
    out() << "tree-label " << quote(st.rest) << "\n";
    if (!edit) return fail("no tree label is being edited");
    // This types the text and sends no key that would end the edit; that takes a statement of its
    // own.
    edit->userSetText(st.rest);
  }
  void expectStatus() {
    StatusBar* bar = frame ? frame->statusBar() : nullptr;
    std::string text = bar ? bar->GetPaneText(0) : std::string();
    out() << "status " << quote(text) << "\n";
    // The missing bar is tested before the text. Its text reads as empty, so an expected empty
    // text would otherwise hold without any status bar.
    if (!bar) fail("there is no status bar");
    else if (text != st.rest) fail("the status bar says " + quote(text) + ", expected " + quote(st.rest));
  }
  void expectTitle() {
    std::string text = frame ? frame->GetWindowText() : std::string();
    out() << "title " << quote(text) << "\n";
    if (text != st.rest) fail("the title is " + quote(text) + ", expected " + quote(st.rest));
  }
  void list() {
    long id = 0;
    // The id must be above 0 because findWindow takes 0 as "any id" and would return the first
    // list view it meets.
    ListView* list = parseInt(st.rest, id) && id > 0 ? findWindow<ListView>(frame, static_cast<unsigned>(id)) : nullptr;
    if (!list) return fail("there is no list view " + quote(st.rest));
    dumpListRows(session.m_out, *list);
  }
  void dialogsFit() { session.checkDialogsFit(*app, st); }

  // -- driving statements and dialog actions --

  // key KEY to the focused window; in a dialog also key ID KEY to control ID.
  void key() {
    Window* target = nullptr;
    std::string spec = st.rest;
    long id = 0;
    // Only two words with a number first name a control, as in key 1001 Return. A single word such
    // as 5 is the key itself, even though it is a number.
    if (dialog && st.args.size() == 2 && parseInt(st.args[0], id)) {
      target = control(0);
      if (!target) return;
      spec = st.args[1];
    }
    unsigned code = 0, modifiers = 0;
    if (!parseKey(spec, code, modifiers)) return fail("unknown key " + quote(spec));
    out() << "key " << st.rest << "\n";
    if (!target) {
      target = Window::GetFocus();
      // A focused window that has no window behind it cannot take the key, so it goes to the
      // dialog or, outside one, to the frame. The cast gives both branches of the conditional a
      // common pointer type.
      if (!target || !target->HasWindow()) target = dialog ? static_cast<Window*>(dialog) : frame;
    }
    if (!target) return fail("no window to receive the key");
    Message m;
    m.kind = MessageKind::KeyDown;
    m.target = target;
    m.key = code;
    m.keyData = 1;
    m.modifiers = modifiers;
    dispatchInput(m);
  }
  void echo() { out() << st.rest << "\n"; }
  // The frame as it is now; inside a dialog answer, the dialog.
  void shot() {
    out() << "shot\n";
    // Without a frame nothing is photographed, and the statement still holds.
    if (Window* window = dialog ? static_cast<Window*>(dialog) : frame) backend().photograph(*window);
  }

  // -- dialog actions --

  // ok, cancel
  void endDialog() {
    unsigned id = st.verb == "ok" ? IdOk : IdCancel;
    out() << st.verb << "\n";
    // Pressing the button goes the way of a user's click, and a disabled button fails. A dialog
    // without such a button gets the command directly. Neither way proves that the dialog closed:
    // its handler may refuse, which answerDialog finds out at the end of the block.
    if (auto* button = dynamic_cast<Button*>(dialog->GetDlgItem(id))) {
      if (!button->userClick()) fail("the " + st.verb + " button is disabled");
    } else {
      dialog->OnCommand(id, 0);
    }
  }
  void set() {
    Window* w = control(0);
    if (!w) return;
    std::string text = textAfterId();
    out() << "set " << st.args[0] << " " << quote(text) << "\n";
    bool done = false;
    // userSetText and userType report whether the control took the text, and a refusal fails
    // below. Controls of other types are turned away at once.
    if (auto* edit = dynamic_cast<EditControl*>(w)) done = edit->userSetText(text);
    else if (auto* combo = dynamic_cast<ComboBox*>(w)) done = combo->userType(text);
    else return fail("control " + st.args[0] + " takes no typed text");
    if (!done) fail("control " + st.args[0] + " does not accept typing (read-only or disabled)");
  }
  void pick() {
    Window* w = control(0);
    if (!w) return;
    auto* combo = dynamic_cast<ComboBox*>(w);
    if (!combo) return fail("control " + st.args[0] + " is not a combo box");
    std::string what = textAfterId();
    long index = -1;
    // A number is a position and other text is looked up as a whole entry: pick 1001 2 chooses the
    // entry at index 2, even if another entry reads "2". The lookup also replaces whatever the
    // failed parse left in index.
    if (!parseInt(what, index)) index = combo->FindStringExact(-1, what);
    out() << "pick " << st.args[0] << " " << quote(what) << "\n";
    if (!combo->userSelect(static_cast<int>(index))) fail("combo box " + st.args[0] + " has no entry " + quote(what));
  }
  // click ID, check ID [0|1]
  void click() {
    Window* w = control(0);
    if (!w) return;
    out() << st.verb << " " << st.args[0] << (st.args.size() > 1 ? " " + st.args[1] : "") << "\n";
    if (auto* box = dynamic_cast<CheckBox*>(w)) {
      if (st.verb == "check") {
        // check without a value means checked. A box already in the wanted state is left alone, so
        // no click reaches the dialog: check 1005 0 clicks a checked box once and does nothing to
        // an unchecked one.
        long want = 1;
        if (st.args.size() > 1) parseInt(st.args[1], want);
        if ((box->GetCheck() != 0) == (want != 0)) return;
      }
      if (!box->userClick()) fail("check box " + st.args[0] + " is disabled");
    } else if (auto* button = dynamic_cast<Button*>(w); button && st.verb == "click") {
      if (!button->userClick()) fail("button " + st.args[0] + " is disabled");
    } else {
      // Reached by controls of other types, and by check on a push button, since the branch above
      // asks for the verb click.
      fail("control " + st.args[0] + " cannot be " + (st.verb == "click" ? "clicked" : "checked"));
    }
  }
  // list-click ID INDEX [label|check] [left|right|left-double|right-double]
  void listClick() {
    Window* w = control(0);
    if (!w) return;
    auto* list = dynamic_cast<ListView*>(w);
    long index = 0;
    if (!list || st.args.size() < 2 || !parseInt(st.args[1], index))
      return fail("list-click needs a list view id and an entry index");
    std::string part = st.args.size() > 2 ? st.args[2] : "label";
    std::string button = st.args.size() > 3 ? st.args[3] : "left";
    Point p;
    // An index outside the list is no error but a click on the empty area: with 3 rows of 16
    // pixels, y is 3 * 16 + 8 = 56, the middle of the first row after the last item.
    if (index < 0 || index >= list->GetItemCount()) {
      p = Point{4, list->GetItemCount() * ListView::ItemHeight + ListView::ItemHeight / 2};
    } else {
      p = list->pointOf(static_cast<int>(index), part == "check" ? lvir::StateIcon : lvir::Label);
    }
    // The default, "left", matches none of the tests and takes the last branch, a plain press of
    // the left button.
    MessageKind kind = button == "right" ? MessageKind::RightButtonDown
                       : button == "left-double" ? MessageKind::LeftDoubleClick
                       : button == "right-double" ? MessageKind::RightDoubleClick
                                                  : MessageKind::LeftButtonDown;
    out() << "list-click " << st.args[0] << " " << index << " " << part << " " << button << "\n";
    send(list, kind, p);
  }
  void show() {
    if (Window* w = control(0)) out() << st.args[0] << ": " << describeControl(w) << "\n";
  }
  // idle [STEPS]: the dialog's idle work, STEPS steps or until it is done.
  void idle() {
    // A count of -1 means "until done". That form ends only when OnIdle returns false, so it needs
    // a dialog whose idle work comes to an end.
    long steps = -1;
    if (!st.rest.empty() && (!parseInt(st.rest, steps) || steps < 1)) return fail("idle takes a number of steps above 0");
    // Counts the steps that reported more work. The limit is tested before OnIdle is called, so
    // idle 3 makes at most three calls, fewer when the work is done earlier.
    long ran = 0;
    while ((steps < 0 || ran < steps) && dialog->OnIdle()) ++ran;
    out() << "idle " << (steps < 0 ? std::string("until done") : st.rest) << "\n";
  }
  // expect ID STATE (as show writes it), expect-text ID TEXT
  void expectControl() {
    Window* w = control(0);
    if (!w) return;
    bool state = st.verb == "expect";
    // expect compares the whole description of the control, such as checked for a check box;
    // expect-text compares only its window text. Both comparisons are exact.
    std::string want = textAfterId();
    std::string have = state ? describeControl(w) : w->GetWindowText();
    out() << st.verb << " " << st.args[0] << " " << (state ? have : quote(have)) << "\n";
    if (have != want)
      fail("control " + st.args[0] + " shows " + (state ? have : quote(have)) + ", expected " + (state ? want : quote(want)));
  }
  void expectCaption() {
    out() << "caption " << quote(dialog->GetWindowText()) << "\n";
    if (dialog->GetWindowText() != st.rest) fail("the caption is " + quote(dialog->GetWindowText()));
  }

  // One row of the statement table. Every row marked Answer must name its window, because
  // takeAnswer and checkNoPendingAnswers read that field without a test; rows that run need a
  // handler for the same reason.
  struct Kind {
    const char* verb;
    // Place bits joined with |, so one row can serve several places: Driving | InDialog is 1 | 2 =
    // 3.
    unsigned places;
    void (Act::*run)();             // answers have none: the window they answer takes them
    const char* window = nullptr;   // answers: the window they answer, as messages name it
  };
  // The statement VERB where it stands, or null.
  static const Kind* find(const std::string& verb, Place place);
};

// A verb is found only where it is allowed: ok is found inside a dialog answer, but among the
// driving statements it gives null and is reported as unknown. A new statement needs a handler and
// a row here.
const ScriptSession::Act::Kind* ScriptSession::Act::find(const std::string& verb, Place place) {
  using A = Act;
  // The table is static because pointers to its rows are handed out and must stay valid after the
  // call.
  static const Kind statements[] = {
      {"command", Driving, &A::command},
      {"expect-enabled", Driving, &A::commandEnabled},
      {"expect-disabled", Driving, &A::commandEnabled},
      {"state", Driving, &A::commandEnabled},
      {"expect-checked", Driving, &A::commandChecked},
      {"expect-unchecked", Driving, &A::commandChecked},
      {"toolbar", Driving, &A::toolbar},
      {"key", Driving | InDialog, &A::key},
      {"tree", Driving, &A::tree},
      {"tree-select", Driving, &A::treeClick},
      {"tree-right-click", Driving, &A::treeClick},
      {"tree-expand", Driving, &A::treeExpand},
      {"tree-label", Driving, &A::treeLabel},
      {"expect-tree", Driving, &A::expectTree},
      {"expect-no-tree", Driving, &A::expectNoTree},
      {"expect-tree-selected", Driving, &A::expectTreeSelected},
      {"expect-status", Driving, &A::expectStatus},
      {"expect-title", Driving, &A::expectTitle},
      {"list", Driving, &A::list},
      {"echo", Driving | InDialog, &A::echo},
      {"expect-dialogs-fit", Driving, &A::dialogsFit},
      {"shot", Driving | InDialog, &A::shot},
      {"ok", InDialog, &A::endDialog},
      {"cancel", InDialog, &A::endDialog},
      {"set", InDialog, &A::set},
      {"pick", InDialog, &A::pick},
      {"click", InDialog, &A::click},
      {"idle", InDialog, &A::idle},
      {"check", InDialog, &A::click},
      {"list-click", InDialog, &A::listClick},
      {"show", InDialog, &A::show},
      {"expect", InDialog, &A::expectControl},
      {"expect-text", InDialog, &A::expectControl},
      {"expect-caption", InDialog, &A::expectCaption},
      {"dialog", Answer, nullptr, "dialog"},
      {"messagebox", Answer, nullptr, "message box"},
      {"file", Answer, nullptr, "file dialog"},
      {"file-cancel", Answer, nullptr, "file dialog"},
      {"menu", Answer, nullptr, "context menu"},
      {"menu-cancel", Answer, nullptr, "context menu"},
      {"print", Answer, nullptr, "print dialog"},
  };
  for (const Kind& kind : statements)
    if ((kind.places & place) && verb == kind.verb) return &kind;
  return nullptr;
}

// ---- reading ----

namespace {

// A stdio file as a stream: the script opened through the input check.
class FileStreamBuffer : public std::streambuf {
public:
  // Takes over the file, which must not be null, and closes it when destroyed; nobody else may
  // close it.
  explicit FileStreamBuffer(std::FILE* file) : m_file(file) {}
  ~FileStreamBuffer() override { std::fclose(m_file); }
  // End of file and a read error both look like the end to the stream. Asking here afterwards is
  // how readStatement tells a complete script from one that broke off.
  bool failed() const { return std::ferror(m_file) != 0; }

protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    const std::size_t got = std::fread(m_buffer, 1, sizeof m_buffer, m_file);
    if (got == 0) return traits_type::eof();
    setg(m_buffer, m_buffer, m_buffer + got);
    // to_int_type keeps a byte of 0xFF apart from the end-of-file value, which a plain conversion
    // from a signed char would confuse.
    return traits_type::to_int_type(*gptr());
  }

private:
  std::FILE* m_file;
  char m_buffer[1 << 16];
};

enum class LineRead { Line, End, TooLong };

// The next line without its line end, read no further than `limit` bytes.
LineRead readLine(std::istream& in, std::string& line, std::size_t limit) {
  line.clear();
  // Reading straight from the buffer leaves the stream's state flags alone; the result alone tells
  // how the line ended.
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    const int c = buffer->sbumpc();
    // A last line without its line feed is a line; nothing at all is the end.
    if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Line;
    if (c == '\n') return LineRead::Line;
    // Tested after the line feed and before adding, so a line of exactly limit bytes is accepted:
    // with a limit of 4, "abcd" passes and "abcde" is too long. A line that never ends therefore
    // cannot fill the memory.
    if (line.size() == limit) return LineRead::TooLong;
    line += static_cast<char>(c);
  }
}

}  // namespace

struct ScriptSession::OwnedScript {
  // The buffer must be declared before the stream, which takes its address: members are built in
  // order and destroyed in reverse. The stream points into this same object, so it is kept behind
  // a pointer and never moved.
  explicit OwnedScript(std::FILE* file) : buffer(file), stream(&buffer) {}
  FileStreamBuffer buffer;
  std::istream stream;
};

struct ScriptSession::Source {
  // Not owned through this pointer: it refers to a stream of the caller, or to the one inside
  // owned, which is null in the first case.
  std::istream* in = nullptr;
  std::unique_ptr<OwnedScript> owned;
  int line = 0;       // the number of the last line read
  bool done = false;  // the end was reached, or the script cannot be read further
};

ScriptSession::ScriptSession(std::istream& script, std::string scriptName, std::ostream& transcript)
    : m_name(std::move(scriptName)), m_out(transcript), m_source(std::make_unique<Source>()) {
  // Only the address is kept, so the stream must live as long as the session still reads from it.
  m_source->in = &script;
  (void)peek();  // a script whose first statement cannot be read is not started
  // Until now a reading error was only stored in m_error; from here on unreadable also writes it
  // to the transcript and to standard error.
  m_started = true;
}

// Reads the script one statement (a dialog answer with its block) at a time,
// as the session needs it: a script is never held whole, and one that never
// ends (a pipe) is run as it comes.
const ScriptSession::Statement* ScriptSession::peek() {
  while (m_ahead.empty() && m_readable && !m_source->done) readStatement();
  // Points into the queue and is valid only until the front statement is taken off. Null means the
  // end of the script or a script that cannot be read; m_readable tells which.
  return m_ahead.empty() ? nullptr : &m_ahead.front();
}

// Ends all reading for good. This is not counted as a failed statement: m_failed stays as it is,
// exitStatus gives 2, and finish writes no closing verdict.
void ScriptSession::unreadable(int line, const std::string& message) {
  m_readable = false;
  m_source->done = true;
  m_error = scriptError(m_name, line, message);
  // Found while the script runs: said where the failures of a run are said.
  if (m_started) {
    m_out << m_error << "\n";
    m_out.flush();
    std::fprintf(stderr, "%s\n", m_error.c_str());
  }
}

// Adds exactly one statement to the queue, or ends the reading. Nested lines gather in block and
// enter the queue together at "end", so a half-read dialog answer is never seen by the rest of the
// session.
void ScriptSession::readStatement() {
  Source& source = *m_source;
  Statement block;  // a dialog answer being read, up to its "end"
  bool inBlock = false;
  std::string line;
  for (;;) {
    const LineRead got = readLine(*source.in, line, kMaxScriptLine);
    if (got == LineRead::End) break;
    // Counted before anything is skipped, so empty lines and comments keep the numbers in messages
    // in step with the script, starting at 1.
    ++source.line;
    const int number = source.line;
    if (got == LineRead::TooLong) {
      unreadable(number, "the line is longer than " + std::to_string(kMaxScriptLine) + " bytes");
      return;
    }
    // Lets scripts with CR LF line ends read like those with LF alone.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = trim(line);
    if (text.empty() || text[0] == '#') continue;
    Statement st;
    st.line = number;
    std::size_t space = text.find_first_of(" \t");
    st.verb = text.substr(0, space);
    st.rest = space == std::string::npos ? std::string() : trim(text.substr(space));
    std::string error;
    if (!splitWords(st.rest, st.args, error)) {
      // A text that opens with a quote must close it; a stray quote inside
      // a text is part of the text.
      if (!st.rest.empty() && st.rest.front() == '"') {
        unreadable(number, error);
        return;
      }
      // The failed split may have left words behind. For it's "so they are dropped, and the text
      // is split again at blanks into it's and "so.
      st.args.clear();
      std::istringstream words(st.rest);
      for (std::string w; words >> w;) st.args.push_back(w);
    }
    // Must follow the split above, which needs the quotes to tell the words apart.
    st.rest = restText(st.rest);
    if (st.verb == "end") {
      if (!inBlock) {
        unreadable(number, "\"end\" without \"dialog\"");
        return;
      }
      m_ahead.push_back(std::move(block));
      return;
    }
    if (st.verb == "dialog") {
      if (inBlock) {
        unreadable(number, "a dialog answer cannot hold another (write it after \"end\")");
        return;
      }
      long id = 0;
      // Guarantees that every dialog answer has a numeric first argument; answerDialog and
      // checkNoPendingAnswers use it without testing.
      if (st.args.empty() || !parseInt(st.args[0], id)) {
        unreadable(number, "\"dialog\" needs a resource id");
        return;
      }
      block = std::move(st);
      inBlock = true;
      continue;
    }
    if (inBlock) {
      // The verb is not checked while reading; an unknown action is reported when the dialog runs
      // it.
      block.body.push_back(std::move(st));
      continue;
    }
    m_ahead.push_back(std::move(st));
    return;
  }
  if (source.owned && source.owned->buffer.failed()) {
    // A failed read need not have left an error number, so a general input error stands in when
    // errno is 0.
    unreadable(source.line, std::string("cannot read the script: ") + std::strerror(errno ? errno : EIO));
    return;
  }
  source.done = true;
  // Reported at the line of the open "dialog", where the block began, since the last line of the
  // script would say little.
  if (inBlock) unreadable(block.line, "\"dialog\" without \"end\"");
}

std::unique_ptr<ScriptSession> ScriptSession::fromFile(const std::string& path, std::ostream& transcript) {
  if (path == "-") return std::make_unique<ScriptSession>(std::cin, "<stdin>", transcript);
  // The input check of every program: a folder or a device is refused
  // before a byte is read.
  support::OpenedInput input = support::openInput(path);
  if (!input.file) {
    // A session is still returned so that the caller can ask it for the error and the exit status.
    // The constructor reads this empty stream to its end, so the session does not touch it again
    // after it goes out of scope.
    std::istringstream empty;
    auto session = std::make_unique<ScriptSession>(empty, path, transcript);
    session->m_readable = false;
    session->m_error = scriptError(path, 0, "cannot read the script: " + input.reason);
    return session;
  }
  auto owned = std::make_unique<OwnedScript>(input.file);
  // The reference stays valid although owned is moved in the next line: the move hands over the
  // pointer, and the stream itself stays where it is.
  std::istream& stream = owned->stream;
  auto session = std::unique_ptr<ScriptSession>(new ScriptSession(stream, path, transcript, std::move(owned)));
  return session;
}

ScriptSession::ScriptSession(std::istream& script, std::string scriptName, std::ostream& transcript,
                             std::unique_ptr<OwnedScript> owned)
    : m_name(std::move(scriptName)), m_out(transcript), m_source(std::make_unique<Source>()) {
  m_source->in = &script;
  // Must be in place before the first peek, because readStatement asks the owned buffer whether
  // the end it met was a read error.
  m_source->owned = std::move(owned);
  (void)peek();
  m_started = true;
}

// Defined here, where Source and OwnedScript are complete types, as deleting them through
// unique_ptr requires.
ScriptSession::~ScriptSession() = default;

// 2 for a script that cannot be read, even if a statement failed before, 1 for a failed run and 0
// otherwise.
int ScriptSession::exitStatus() const { return !m_readable ? 2 : m_failed ? 1 : 0; }

void ScriptSession::fail(int line, const std::string& message) {
  // Only the first failure is reported; later ones are often just its consequences. A line of 0 or
  // below means that no statement was being run, which the message calls start-up.
  if (m_failed) return;
  m_failed = true;
  std::string text = line > 0 ? scriptError(m_name, line, message) : scriptError(m_name, 0, "during start-up: " + message);
  m_out << text << "\n";
  m_out.flush();
  std::fprintf(stderr, "%s\n", text.c_str());
}

void ScriptSession::note(const std::string& line) {
  if (!m_failed) m_out << line << "\n";
}

void ScriptSession::clipboardText(const std::string& text) { note("clipboard " + quote(text)); }

// ---- driving ----

bool ScriptSession::step(Application& app) {
  // Runs one statement and tells whether to go on. Every path that returns false has gone through
  // finish, so calling step again does nothing.
  if (m_finished) return false;
  if (m_failed || !m_readable || app.exitRequested()) {
    finish(app);
    return false;
  }
  // Answers stand before the statement that needs them: a "messagebox yes" followed by a "command"
  // is queued here first, so it is ready when the command opens its box.
  queueAnswers();
  if (!peek()) {
    finish(app);
    return false;
  }
  // Moved out of the queue before it runs, so the handler's reference does not depend on what
  // happens to the queue meanwhile.
  const Statement st = std::move(m_ahead.front());
  m_ahead.pop_front();
  m_currentLine = st.line;
  runStatement(app, st);
  // The answers belong to this one statement. Any left over mean that an expected window did not
  // appear, and that fails the script.
  if (!m_failed) checkNoPendingAnswers();
  if (m_failed) {
    finish(app);
    return false;
  }
  return true;
}

void ScriptSession::queueAnswers() {
  // peek is called anew after each removal because its pointer refers to the statement just taken
  // off. The order of the script is kept, so windows must appear in the order of their answers.
  for (const Statement* next = peek(); next && Act::find(next->verb, Answer); next = peek()) {
    m_answers.push_back(std::move(m_ahead.front()));
    m_ahead.pop_front();
  }
}

void ScriptSession::runAll(Application& app) {
  while (step(app)) {
  }
  finish(app);
}

void ScriptSession::finish(Application& app) {
  // Makes repeated calls harmless: runAll calls finish after step has already done so, and the
  // verdict is written only once.
  if (!m_readable || m_finished) return;
  m_finished = true;
  if (!m_failed) {
    // The program may end by itself with script left over. Answers still waiting are reported
    // first, then the first statement that was not run. Both steps may read further and meet an
    // unreadable line, hence the tests of m_readable after them.
    queueAnswers();
    if (!m_readable) return;
    checkNoPendingAnswers();
  }
  if (!m_failed)
    if (const Statement* next = peek())
      fail(next->line, "the program has ended; this and the following statements were not run");
  if (!m_readable) return;
  m_out << (m_failed ? "script failed\n" : "script held\n");
  m_out.flush();
}

bool ScriptSession::checkNoPendingAnswers() {
  if (m_answers.empty()) return true;
  const Statement& a = m_answers.front();
  std::string what = a.verb == "dialog" ? "dialog " + a.args[0] : Act::find(a.verb, Answer)->window;
  // Names only the first waiting answer; the others are dropped, since fail would ignore them
  // anyway.
  fail(a.line, "the " + what + " answered here never appeared");
  m_answers.clear();
  return false;
}

// The next queued answer, which must be one for WINDOW (as the table names
// it); WHAT describes the window that appeared.
bool ScriptSession::takeAnswer(const std::string& window, const std::string& what, Statement& out) {
  // Nothing is answered after a failure. The caller then gets no answer and has to close its
  // window by its own means.
  if (m_failed) return false;
  if (m_answers.empty()) {
    fail(m_currentLine, what + " appeared with no answer in the script");
    return false;
  }
  const Statement& front = m_answers.front();
  // Answers are matched strictly from the front; a later one that would fit is not looked for.
  if (Act::find(front.verb, Answer)->window != window) {
    fail(m_currentLine, what + " appeared, but the next answer (line " + std::to_string(front.line) + ") is \"" + front.verb + "\"");
    return false;
  }
  // Copied before pop_front, which destroys the statement that front refers to.
  out = front;
  m_answers.pop_front();
  return true;
}

void ScriptSession::runStatement(Application& app, const Statement& st) {
  const Act::Kind* kind = Act::find(st.verb, Driving);
  if (!kind) return fail(st.line, "unknown statement \"" + st.verb + "\"");
  Act act{*this, st};
  act.app = &app;
  act.frame = app.GetMainWnd();
  (act.*kind->run)();
}

// Every dialog resource of the program, shown in turn and measured by the
// backend: the dialogs whose controls do not fit are listed, then fail.
bool ScriptSession::checkDialogsFit(Application& app, const Statement& st) {
  int failing = 0;
  for (const auto& [id, resource] : app.resources().dialogs) {
    Dialog dialog(id, app.GetMainWnd());
    if (!dialog.Create()) {
      fail(st.line, "dialog " + std::to_string(id) + " cannot be made from its template");
      return false;
    }
    std::optional<std::vector<std::string>> problems = backend().measureDialog(dialog);
    // Destroyed before the result is looked at, so the dialog is gone on every way out of the
    // loop.
    dialog.DestroyDialog();
    // No value means that the backend cannot measure at all; an empty list means that the dialog
    // fits.
    if (!problems) {
      fail(st.line, "expect-dialogs-fit measures drawn dialogs: run with --backend wx");
      return false;
    }
    m_out << "dialog " << id << " " << quote(resource.caption) << ": "
          << (problems->empty() ? "fits" : std::to_string(problems->size()) + " control(s) do not fit") << "\n";
    for (const std::string& problem : *problems) m_out << "  " << problem << "\n";
    // Only counted, so that all dialogs are listed before the single failure at the end; failing
    // here would stop at the first report.
    if (!problems->empty()) ++failing;
  }
  if (failing) fail(st.line, std::to_string(failing) + " dialog(s) do not fit their controls' texts");
  return !m_failed;
}

// ---- answering ----

bool ScriptSession::answerDialog(Dialog& dialog) {
  std::string caption = dialog.GetWindowText();
  std::string what = "dialog " + std::to_string(dialog.templateId()) + " " + quote(caption);
  if (m_failed) return false;
  // Written before the answer is looked for, so a window without one still shows in the transcript
  // above the error.
  m_out << what << "\n";
  Statement answer;
  if (!takeAnswer("dialog", what, answer)) return false;
  long id = 0;
  parseInt(answer.args[0], id);
  if (static_cast<unsigned>(id) != dialog.templateId()) {
    fail(m_currentLine, what + " appeared, but the next answer (line " + std::to_string(answer.line) + ") is for dialog " +
                            answer.args[0]);
    return false;
  }
  // While the block runs, the current line is that of the action, so a window opened by it is
  // blamed on the right line. Such a window takes its answer from the queue, not from this block:
  // its answer is written after this one's "end".
  int savedLine = m_currentLine;
  for (const Statement& st : answer.body) {
    // An action that ends the dialog is the last one run; the dialog is not touched after that.
    if (m_failed || dialog.hasEnded()) break;
    m_currentLine = st.line;
    runDialogAction(dialog, st);
  }
  m_currentLine = savedLine;
  if (m_failed) return false;
  if (!dialog.hasEnded()) {
    fail(answer.line, what + " is still open at the end of its answer (add ok or cancel)");
    return false;
  }
  m_out << "  ended with " << dialog.result() << "\n";
  return true;
}

void ScriptSession::runDialogAction(Dialog& dialog, const Statement& st) {
  const Act::Kind* kind = Act::find(st.verb, InDialog);
  if (!kind) return fail(st.line, "unknown dialog action \"" + st.verb + "\"");
  Act act{*this, st};
  // The application and the frame stay null here, so a handler allowed in dialogs must not use
  // them without a test.
  act.dialog = &dialog;
  (act.*kind->run)();
}

std::optional<int> ScriptSession::answerMessageBox(const MessageBoxRequest& request) {
  if (m_failed) return std::nullopt;
  std::string what = "message box " + quote(request.text);
  m_out << "messagebox " << quote(request.text) << " caption " << quote(request.caption) << " icon "
        << iconName(request.style) << "\n";
  Statement answer;
  if (!takeAnswer("message box", what, answer)) return std::nullopt;
  std::string buttonText = answer.args.empty() ? std::string() : answer.args[0];
  int button = buttonByName(buttonText);
  // buttonByName gives 0 for an unknown name. A known button that this box does not show is
  // refused as well, as a user could not press it.
  if (!button || !styleHasButton(request.style, button)) {
    fail(answer.line, what + " has no button " + quote(buttonText));
    return std::nullopt;
  }
  // The text after the button is optional; without it a box with any text is accepted. It is cut
  // from the rest of the line to keep its blanks, as in messagebox yes "Save it?".
  if (answer.args.size() > 1) {
    std::size_t space = answer.rest.find_first_of(" \t");
    std::string expected = restText(trim(answer.rest.substr(space)));
    if (expected != request.text) {
      fail(answer.line, "the message box says " + quote(request.text) + ", expected " + quote(expected));
      return std::nullopt;
    }
  }
  m_out << "  -> " << buttonName(button) << "\n";
  return button;
}

std::optional<std::string> ScriptSession::answerFileDialog(const FileDialogRequest& request) {
  if (m_failed) return std::nullopt;
  std::string what = std::string(request.open ? "open" : "save") + " file dialog";
  m_out << "filedialog " << (request.open ? "open" : "save") << " filter " << quote(request.filter) << " ext "
        << quote(request.defaultExt);
  if (!request.initialName.empty()) m_out << " name " << quote(request.initialName);
  m_out << "\n";
  Statement answer;
  if (!takeAnswer("file dialog", what, answer)) return std::nullopt;
  // An empty string means cancelled and no value means that the script failed. That is why a
  // "file" without a name is refused below: it would pass for a cancel.
  if (answer.verb == "file-cancel") return std::string();
  if (answer.rest.empty()) {
    fail(answer.line, "\"file\" needs a name (or use file-cancel)");
    return std::nullopt;
  }
  return answer.rest;
}

std::optional<unsigned> ScriptSession::answerPopupMenu(const PopupMenuRequest& request) {
  if (m_failed) return std::nullopt;
  std::string items;
  if (request.menu)
    for (const MenuItem& item : request.menu->items)
      if (item.kind == MenuItem::Kind::Command) items += (items.empty() ? "" : " | ") + menuItemLabel(item.text);
  m_out << "contextmenu at " << request.screen.x << "," << request.screen.y << ": " << items << "\n";
  Statement answer;
  if (!takeAnswer("context menu", "context menu", answer)) return std::nullopt;
  if (answer.verb == "menu-cancel") {
    m_out << "  -> dismissed\n";
    // 0 is the id of no choice, as in TrackPopupMenu, and differs from the missing value returned
    // on a failure.
    return 0u;
  }
  long id = 0;
  // A number is compared with the ids, anything else with the label as a user reads it: an item
  // "&New\tCtrl+N" is chosen by menu New. Only commands directly in this popup are searched, and
  // the first match decides.
  bool byId = parseInt(answer.rest, id);
  if (request.menu)
    for (const MenuItem& item : request.menu->items)
      if (item.kind == MenuItem::Kind::Command &&
          (byId ? item.id == static_cast<unsigned>(id) : menuItemLabel(item.text) == answer.rest)) {
        if (item.grayed) {
          fail(answer.line, "context menu item " + quote(answer.rest) + " is greyed");
          return std::nullopt;
        }
        m_out << "  -> " << menuItemLabel(item.text) << "\n";
        return item.id;
      }
  // Reached when no command matched, and also when the request carries no menu.
  fail(answer.line, "the context menu has no item " + quote(answer.rest));
  return std::nullopt;
}

std::optional<bool> ScriptSession::answerPrintDialog(const PrintRequest& request) {
  if (m_failed) return std::nullopt;
  m_out << (request.pageSetup ? "pagesetup " : "printdialog ") << quote(request.documentTitle) << "\n";
  Statement answer;
  if (!takeAnswer("print dialog", "print dialog", answer)) return std::nullopt;
  // Only the exact words ok and cancel are taken; the result is true for ok, false for cancel and
  // missing after a failure.
  bool ok = answer.rest == "ok";
  if (!ok && answer.rest != "cancel") {
    fail(answer.line, "\"print\" takes ok or cancel");
    return std::nullopt;
  }
  m_out << "  -> " << answer.rest << "\n";
  return ok;
}

}  // namespace fw
