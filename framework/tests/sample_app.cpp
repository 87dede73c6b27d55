// sample_app.cpp - the sample program's resources, frame, view and dialogs.
#include "framework/tests/sample_app.h"

#include "framework/controls.h"
#include "framework/file_dialog.h"
#include "framework/ids.h"
#include "framework/menu.h"
#include "framework/message_box.h"
#include "framework/stdio_file.h"
#include "framework/styles.h"

namespace sample {

using namespace fw;

// The one State shared by the document, frame, view and dialogs, and read by the tests. It is
// built on first use and returned by reference, so a test resets it by assigning State{} and
// references already held stay valid.
State& state() {
  static State s;
  return s;
}

// ---- resources ----

const Resources& resources() {
  // Built once, on the first call, and constant from then on; the lambda allows filling it step by
  // step. The menu, toolbar, accelerators and first string share number 128, the one the
  // application's constructor gives its document template.
  static const Resources res = [] {
    Resources r;
    r.menus[128].popups = standardMenuPopups();
    // Appended after the standard popups. Scripts address items by these texts without the
    // ampersand, as in "Help/About Sample...", so renaming an item breaks the scripts that use it.
    r.menus[128].popups.insert(r.menus[128].popups.end(), {
        menuPopup("&Help", {menuCommand(cmd::AppAbout, "&About Sample...")}),
        menuPopup("Sample", {menuCommand(IdStart, "Start"), menuCommand(IdNeedsStart, "Needs start"),
                             menuCommand(IdNever, "Never"), menuCommand(IdControls, "Controls..."),
                             menuCommand(IdReadFile, "Read file..."), menuCommand(IdWriteFile, "Write file..."),
                             menuCommand(IdAsk, "Ask"), menuCommand(IdBuildTree, "Build tree")}),
    });
    // The context menu. The outer popup has no text and serves only as the container that
    // OnContextMenu fetches with GetSubMenu(0).
    r.menus[139].popups = {menuPopup("", {menuCommand(IdAddElement, "Add Element"),
                                          menuCommand(IdDeleteElement, "Delete Element"),
                                          menuCommand(IdEditName, "Edit Name")})};
    r.accelerators[128] = standardAccelerators();
    r.accelerators[128].push_back(Accelerator{0, key::Insert, IdAddElement});  // taken by the view's OnCommand only
    r.toolbars[128].buttons = {cmd::FileNew, cmd::FileOpen, cmd::FileSave, 0, cmd::FilePrint, 0, cmd::AppAbout};
    r.bitmaps[135] = BitmapResource{92, 21, 16, nullptr};
    // A command's string holds the status bar prompt up to the line break: showPrompt(IdStart)
    // displays "Start the sample".
    r.strings = {
        {128, "Sample\n\nSample\n\n\nSample.Document\nSample Document"},
        {ids::AppTitle, "Sample"},
        {ids::IdleMessage, "Ready"},
        {IdStart, "Start the sample\nStart"},
    };
    // Has to follow the assignment above, which replaces the whole table and would drop standard
    // strings added earlier.
    addStandardStrings(r.strings);
    r.helpText = "Sample builds a tree of items.\n";

    DialogTemplate about;
    about.caption = "About Sample";
    about.cx = 235;
    about.cy = 55;
    about.controls = {
        {ControlKind::Icon, IdStatic, "#128", 11, 17, 20, 20},
        {ControlKind::Static, IdStatic, "Sample Version 1.0", 40, 10, 119, 8},
        {ControlKind::DefPushButton, 1, "OK", 178, 7, 50, 14, ws::Group},
    };
    // 100 is also the last argument of the application's constructor, and the dialog number
    // scripts expect from the About command.
    r.dialogs[100] = about;

    DialogTemplate controls;
    controls.caption = "Controls";
    controls.cx = 300;
    controls.cy = 200;
    // The numbers tie each control to the code: DoDataExchange and the command table of
    // CControlsDlg use them, so change both sides together. Combo box 1007 gets its entries here,
    // while 1008 starts empty and is filled in OnInitDialog.
    controls.controls = {
        {ControlKind::Static, IdStatic, "Name:", 7, 7, 40, 8},
        {ControlKind::Edit, 1001, "", 50, 7, 100, 14, ws::TabStop | es::AutoHScroll},
        {ControlKind::Edit, 1002, "", 50, 25, 100, 14, es::ReadOnly},
        {ControlKind::Edit, 1003, "", 50, 43, 100, 40, es::MultiLine | es::WantReturn | ws::VScroll},
        {ControlKind::CheckBox, 1004, "Flag", 160, 7, 60, 10, bs::AutoCheckBox},
        {ControlKind::CheckBox, 1005, "Edit", 160, 25, 60, 14, bs::AutoCheckBox | bs::PushLike},
        {ControlKind::GroupBox, 1006, "Choices", 7, 90, 150, 60},
        {ControlKind::ComboBox, 1007, "", 14, 100, 100, 60, cbs::DropDown | cbs::Sort, 0, {"beta", "alpha"}},
        {ControlKind::ComboBox, 1008, "", 14, 120, 100, 60, cbs::DropDownList},
        {ControlKind::ListView, 1009, "", 160, 50, 130, 100, lvs::List | lvs::SingleSel, lvsEx::CheckBoxes},
        {ControlKind::PushButton, 1010, "Add", 160, 155, 50, 14},
        {ControlKind::DefPushButton, 1, "OK", 243, 180, 50, 14},
        {ControlKind::PushButton, 2, "Cancel", 190, 180, 50, 14},
    };
    r.dialogs[300] = controls;

    DialogTemplate element;
    element.caption = "New Element";
    element.cx = 253;
    element.cy = 61;
    // 1001 is the name field, whose text becomes the new tree item, and 1002 the version field.
    element.controls = {
        {ControlKind::Edit, 1001, "", 88, 15, 101, 14},
        {ControlKind::Edit, 1002, "", 88, 37, 101, 14},
        {ControlKind::DefPushButton, 1, "OK", 196, 15, 50, 14},
        {ControlKind::PushButton, 2, "Cancel", 196, 37, 50, 14},
        {ControlKind::Static, IdStatic, "Enter new class' name:", 14, 18, 72, 8},
        {ControlKind::Static, IdStatic, "Enter version's number:", 14, 39, 72, 8},
    };
    r.dialogs[301] = element;
    return r;
  }();
  return res;
}

// ---- document ----

void CSampleDoc::Serialize(Archive& archive) {
  // Skipping the write for empty bytes matters: a save in which the document wrote nothing leaves
  // the named file as it was. Loading reads nothing, so a file with any content can be opened.
  if (archive.IsStoring() && !state().documentBytes.empty()) archive.GetFile().WriteString(state().documentBytes);
}

// ---- application ----

CSampleApp::CSampleApp()
    : SingleDocApplication(sample::resources(), makeSingleDocTemplate<CSampleDoc, CMainFrame, CSampleView>(128), 4, 100) {}

// ---- frame ----

void CMainFrame::OnStart() { state().started = true; }
// Start can run once; it stays greyed until the state is reset, and a greyed command is refused by
// DispatchCommand too.
void CMainFrame::OnUpdateStart(CommandUI* ui) { ui->Enable(!state().started); }
void CMainFrame::OnNeedsStart() { ++state().needsStartRuns; }
// The reverse of Start's condition: running Start is what enables this command.
void CMainFrame::OnUpdateNeedsStart(CommandUI* ui) { ui->Enable(state().started); }

void CMainFrame::OnReadFile() {
  // No default extension, so a name is not completed with one. Despite the OverwritePrompt flag,
  // opening an existing file asks nothing.
  FileDialog dialog(true, "", "", ofn::HideReadOnly | ofn::OverwritePrompt, "Text files (*.txt)|*.txt||");
  if (dialog.DoModal() != IdOk) return;
  CStdioFile file;
  // Without an error object Open shows the failure in a message box itself, so a plain return is
  // enough here.
  if (!file.Open(dialog.GetPathName(), CStdioFile::modeRead | CStdioFile::typeText)) return;
  std::string line;
  // An empty file has no first line; ReadString then returns false and an empty string is stored.
  state().lastRead = file.ReadString(line) ? line : std::string();
  SetMessageText("Read " + dialog.GetFileName());
}

void CMainFrame::OnWriteFile() {
  // The extension turns a typed "kept" into "kept.txt" before the overwrite question, so the
  // question is about the file that would really be replaced.
  FileDialog dialog(false, "txt", "", ofn::HideReadOnly | ofn::OverwritePrompt, "Text files (*.txt)|*.txt||");
  if (dialog.DoModal() != IdOk) return;
  CStdioFile file;
  if (!file.Open(dialog.GetPathName(), CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::typeText)) return;
  file.WriteString("written\n");
  // Taken from the dialog after completion, so it is the path written to, not the text typed.
  state().lastWritten = dialog.GetPathName();
}

void CMainFrame::OnAsk() { state().lastAnswer = MessageBox("Go on?", "Question", mb::YesNo | mb::IconQuestion); }

// The table is built once and chained to the frame's own, which supplies commands not listed here,
// such as the toolbar toggle. An update entry decides whether its command is enabled; a command
// entry without one, such as IdAsk, is simply enabled.
const CommandTable& CMainFrame::commandTable() const {
  static const CommandTable table(&FrameWindow::commandTable(), {
      onCommand(IdStart, &CMainFrame::OnStart),
      onUpdate(IdStart, &CMainFrame::OnUpdateStart),
      onCommand(IdNeedsStart, &CMainFrame::OnNeedsStart),
      onUpdate(IdNeedsStart, &CMainFrame::OnUpdateNeedsStart),
      onCommand(IdReadFile, &CMainFrame::OnReadFile),
      onCommand(IdWriteFile, &CMainFrame::OnWriteFile),
      onCommand(IdAsk, &CMainFrame::OnAsk),
      onCommand(cmd::HelpFinder, &FrameWindow::OnHelpFinder),
  });
  return table;
}

// ---- view ----

void CSampleView::OnBuildTree() {
  // The tree is created once; choosing Build tree again keeps the existing tree and its items.
  if (m_tree.HasWindow()) return;
  Rect client = GetClientRect();
  m_tree.Create(ws::Visible | tvs::HasButtons | tvs::HasLines | tvs::EditLabels, client, this, 400);
  // The bitmap is 92 pixels wide and each image 23, which gives 4 images, numbered 0 to 3. The
  // root uses image 0 and added elements use 1 and 2.
  m_images.Create(135, 23, 0, rgb(255, 255, 255));
  m_images.SetBkColor(GetSysColor(SystemColour::Window));
  // The tree gets a pointer, so the image list is a member of the view and not a local of this
  // method.
  m_tree.SetImageList(&m_images, tvsil::Normal);
  m_tree.InsertItem("Library", 0, 0, 1);
}

// Only the name is passed into the dialog. All results are copied back whatever button closed it,
// and controlsResult records which one did. choiceData is set in the dialog's OnDestroy, so it can
// be read only after DoModal.
void CSampleView::OnControls() {
  CControlsDlg dialog;
  State& s = state();
  dialog.m_strName = s.name;
  s.controlsResult = dialog.DoModal();
  s.name = dialog.m_strName;
  s.notes = dialog.m_strNotes;
  s.flag = dialog.m_flag;
  s.choice = dialog.m_choice;
  s.choiceData = dialog.m_choiceData;
}

// Takes the three element commands that no command table lists, from the context menu or an
// accelerator. Each needs a selected item and otherwise does nothing. Every command, taken here or
// not, then goes on to the base class.
bool CSampleView::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  // The command id is in the low 16 bits; the rest of wParam is masked off.
  unsigned id = static_cast<unsigned>(wParam & 0xFFFF);
  // Commands can arrive before the tree exists, so the window is tested first; 0 stands for no
  // selection and makes all three branches fail.
  TreeItem selected = m_tree.HasWindow() ? m_tree.GetSelectedItem() : 0;
  if (id == IdAddElement && selected) {
    CNewElementDlg dialog;
    // OK with an empty name adds nothing, just like Cancel.
    if (dialog.DoModal() == IdOk && !dialog.m_strName.empty()) {
      m_tree.InsertItem(dialog.m_strName, 1, 2, 100, selected);
      m_tree.EnsureVisible(m_tree.GetChildItem(selected));
    }
    // Done after Cancel as well, so that the keyboard works in the tree again once the dialog has
    // closed.
    m_tree.SetFocus();
  } else if (id == IdDeleteElement && selected) {
    // The root is the item without a parent. It is kept, since further elements can only be added
    // under a selected item.
    if (m_tree.GetParentItem(selected)) m_tree.DeleteItem(selected);
    else ShowMessageBox(this, "The root stays", std::nullopt, mb::Ok | mb::IconExclamation);
  } else if (id == IdEditName && selected) {
    m_tree.EditLabel(selected);
  }
  return View::OnCommand(wParam, lParam);
}

// Enter and Escape go to the tree's label editor while one is open.
bool CSampleView::PreTranslateMessage(Message& message) {
  if (message.kind == MessageKind::KeyDown && (message.key == key::Return || message.key == key::Escape) &&
      m_tree.HasWindow() && m_tree.GetEditControl()) {
    // Returning true ends the handling here, so the same key does not also reach the base class.
    m_tree.GetEditControl()->SendMessage(message);
    return true;
  }
  return View::PreTranslateMessage(message);
}

void CSampleView::OnSize(unsigned, int cx, int cy) {
  // A resize can come before Build tree has created the tree. The tree starts at 0,0 because it
  // fills the view's whole client area.
  if (m_tree.HasWindow()) m_tree.MoveWindow(0, 0, cx, cy);
}

void CSampleView::OnContextMenu(Window*, Point screen) {
  if (!m_tree.HasWindow()) return;
  Point client = screen;
  ScreenToClient(client);
  Point inTree = screen;
  m_tree.ScreenToClient(inTree);
  unsigned flags = 0;
  // HitTest wants the tree's own coordinates, while the message brings screen coordinates;
  // TrackPopupMenu below takes the screen ones unchanged.
  TreeItem item = m_tree.HitTest(inTree, &flags);
  if (!item || !(flags & tvht::OnItem)) return;
  // Selecting comes before the menu because OnCommand works on the selected item, not on the one
  // under the pointer.
  m_tree.SelectItem(item);
  Menu menu;
  if (!menu.LoadMenu(139)) return;
  // The view is the owner, so the chosen command reaches its OnCommand, and the items are greyed
  // according to what is live there.
  menu.GetSubMenu(0)->TrackPopupMenu(tpm::LeftAlign | tpm::RightButton, screen.x, screen.y, this);
  menu.DestroyMenu();
}

// The print commands run the base class's methods but are bound here, which is what enables them
// in the menu.
const CommandTable& CSampleView::commandTable() const {
  static const CommandTable table(&View::commandTable(), {
      onCommand(IdBuildTree, &CSampleView::OnBuildTree),
      onCommand(IdControls, &CSampleView::OnControls),
      onCommand(cmd::FilePrint, &View::OnFilePrint),
      onCommand(cmd::FilePrintDirect, &View::OnFilePrintDirect),
      onCommand(cmd::FilePrintPreview, &View::OnFilePrintPreview),
  });
  return table;
}

// ---- controls dialog ----

bool CControlsDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  for (int i = 0; i < 3; ++i) {
    static const char* const names[] = {"first", "second", "third"};
    m_choiceCombo.InsertString(i, names[i]);
    // Item data 10, 11 and 12 differ from the indexes 0, 1 and 2, so a test can tell choiceData
    // from choice: picking "third" gives 12 and 2.
    m_choiceCombo.SetItemData(i, 10 + i);
  }
  m_list.InsertItem(0, "one");
  m_list.InsertItem(1, "two");
  m_list.SetCheck(1, true);
  // The second argument is the mask: it names the bits to change, and the first gives their
  // values, so both are switched on.
  m_list.SetItemState(0, lvis::Selected | lvis::Focused, lvis::Selected | lvis::Focused);
  // Cleared on opening, so a true value afterwards shows that OnDestroy ran for this dialog.
  state().destroyedSeen = false;
  return true;
}

// Covers only these four controls. The list's items and the data of the chosen entry are collected
// in OnDestroy instead.
void CControlsDlg::DoDataExchange(DataExchange& dx) {
  dx.Text(1001, m_strName);
  dx.Text(1003, m_strNotes);
  dx.Check(1004, m_flag);
  dx.ComboIndex(1008, m_choice);
}

// Runs while the controls can still be read and copies out what would be lost with them. An
// untouched list gives "[ ] one" and "[x] two", in list order.
void CControlsDlg::OnDestroy() {
  m_choiceData = m_choiceCombo.GetItemData(m_choiceCombo.GetCurSel());
  State& s = state();
  s.listed.clear();
  for (int i = 0; i < m_list.GetItemCount(); ++i) s.listed.push_back((m_list.GetCheck(i) ? "[x] " : "[ ] ") + m_list.GetItemText(i));
  s.destroyedSeen = true;
}

void CControlsDlg::OnAdd() {
  auto* edit = control<EditControl>(1001);
  // The item count is the index just past the end, so the new item goes last; an empty name is
  // added too.
  m_list.InsertItem(m_list.GetItemCount(), edit->GetWindowText());
}

void CControlsDlg::OnToggleReadOnly() {
  auto* edit = control<EditControl>(1002);
  // Flips the edit control's own state and does not look at the check box, so each click on 1005
  // changes it once.
  edit->SetReadOnly(!edit->IsReadOnly());
}

void CControlsDlg::OnChoiceChanged() {
  ShowMessageBox(this, "Picked " + m_choiceCombo.GetLBText(m_choiceCombo.GetCurSel()), std::nullopt, mb::Ok);
}

// After the list's own handling: a press on a check box flips it once more,
// so the box ends where the list's own handling did not leave it.
void CControlsDlg::OnListMouse(Notification& n) {
  unsigned flags = 0;
  int index = m_list.HitTest(n.point, &flags);
  // Only a press on the check box itself counts; one on the item's text or outside the items,
  // where the index is negative, changes nothing.
  if (index >= 0 && (flags & lvht::OnItemStateIcon)) m_list.SetCheck(index, !m_list.GetCheck(index));
}

void CControlsDlg::OnListKey(Notification& n) {
  // Marks only the space key as handled; for other keys the flag stays as it came.
  if (n.key == key::Space) n.handled = true;
}

// Buttons are bound by id alone, notifications by id and code, which is how list 1009 can have
// separate handlers for mouse and keys. Unlisted ids go to the Dialog table.
const CommandTable& CControlsDlg::commandTable() const {
  static const CommandTable table(&Dialog::commandTable(), {
      onCommand(1010, &CControlsDlg::OnAdd),
      onCommand(1005, &CControlsDlg::OnToggleReadOnly),
      onNotify(1008, NotifyCode::SelChange, &CControlsDlg::OnChoiceChanged),
      onNotify(1009, NotifyCode::LeftDown, &CControlsDlg::OnListMouse),
      onNotify(1009, NotifyCode::KeyDown, &CControlsDlg::OnListKey),
  });
  return table;
}

}  // namespace sample
