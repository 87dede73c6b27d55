// The on-screen backend with a person at the screen: real key presses and
// mouse clicks (through the X server's test extension) on dialogs built from
// templates, and the dialog-unit arithmetic. Runs under Xvfb: main starts
// the framework on the wx backend and runs the tests as its session.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

#include "editor/res/class_tree.xpm"
#include "framework/application.h"
#include "framework/backend.h"
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/image_list.h"
#include "framework/menu.h"
#include "framework/message_box.h"
#include "framework/tree_control.h"
#include "framework/view.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/ids.h"
#include "framework/list_view.h"
#include "framework/resources.h"
#include "framework/styles.h"
#include "framework/wx/dialog_units.h"
#include "framework/wx/peers.h"
#include "framework/wx/resources_wx.h"
#include "framework/wx/screen_recorder.h"
#include "framework/wx/window_places.h"

#include "tests/screen/control_template.h"
#include "tests/screen/tree_menu.h"

using namespace fw;

namespace {

constexpr unsigned IdCount = 32790;
constexpr unsigned IdAddChild = 32798;
constexpr unsigned IdRename = 32802;

// The numbers tie the resources together. 128 names the string, menu, accelerators and toolbar
// that belong to the one document template, 139 is the tree's context menu, and the dialog classes
// below pass 141, 146 and 160 to their base. Positions and sizes of controls are in dialog units,
// not pixels.
Resources testResources() {
  Resources r;
  DialogTemplate d;
  d.caption = "New Element";
  d.cx = 253;
  d.cy = 61;
  // The order here is the Tab order, and the tests rely on it. Edit 1001 comes first, so keys
  // typed without a click land there, and one Tab leads to edit 1002.
  d.controls = {ctl(ControlKind::Edit, 1001, "", 88, 15, 101, 14, es::AutoHScroll | ws::Border),
                ctl(ControlKind::Edit, 1002, "", 88, 37, 101, 14, es::AutoHScroll | ws::Border),
                ctl(ControlKind::DefPushButton, IdOk, "OK", 196, 15, 50, 14),
                ctl(ControlKind::PushButton, IdCancel, "Cancel", 196, 37, 50, 14),
                ctl(ControlKind::Static, IdStatic, "Enter new class' name:", 14, 18, 72, 8),
                ctl(ControlKind::Static, IdStatic, "Enter version's number:", 14, 39, 72, 8),
                ctl(ControlKind::ComboBox, 1011, "", 14, 50, 75, 50, cbs::DropDownList),
                ctl(ControlKind::Edit, 1004, "", 14, 70, 175, 30,
                    es::MultiLine | es::WantReturn | es::AutoVScroll | ws::VScroll | ws::Border)};
  // Index 6 is the combo box, so inserting a control before it in the list above means changing
  // this index. The order of the entries matters too: "Descending" is entry 1, the value a test
  // expects in m_sort.
  d.controls[6].items = {"Ascending", "Descending", "None"};
  // The height grows from 61 to 105 units to take in the combo box at 50 and the multi-line edit,
  // which ends at 70 + 30 = 100.
  d.cy = 105;
  r.dialogs[141] = d;
  DialogTemplate v;
  v.caption = "Dialog";
  v.cx = 200;
  v.cy = 120;
  v.controls = {ctl(ControlKind::ListView, 1014, "", 7, 7, 120, 100, lvs::List | lvs::SingleSel | ws::Border),
                ctl(ControlKind::CheckBox, 1036, "Edit Supplier data", 135, 7, 60, 14, bs::AutoCheckBox | bs::PushLike),
                ctl(ControlKind::DefPushButton, IdOk, "OK", 135, 80, 50, 14),
                ctl(ControlKind::PushButton, IdCancel, "Cancel", 135, 100, 50, 14)};
  r.dialogs[146] = v;
  // Texts too wide for their controls: with free room beside them or without.
  DialogTemplate fit;
  fit.caption = "Fit";
  fit.cx = 200;
  fit.cy = 80;
  // The gaps decide which texts can grow. Static 2001 ends at 7 + 40 = 47 with an edit at 49, and
  // button 2004 ends at 37 with an edit at 39, so each has 2 units. Button 2006 spans 120 to 170
  // in a dialog 200 wide, and the edit to its left ends at 99, which leaves 21 units on one side
  // and 30 on the other.
  fit.controls = {ctl(ControlKind::Static, 2001, "Enter version's number:", 7, 7, 40, 8),
                  ctl(ControlKind::Edit, 2002, "", 49, 5, 60, 14, ws::Border),
                  ctl(ControlKind::Static, 2003, "Enter version's number:", 7, 27, 40, 8),
                  ctl(ControlKind::PushButton, 2004, "Remove property", 7, 45, 30, 14),
                  ctl(ControlKind::Edit, 2005, "", 39, 45, 60, 14, ws::Border),
                  ctl(ControlKind::PushButton, 2006, "Remove property", 120, 45, 50, 14),
                  ctl(ControlKind::ComboBox, 2007, "", 7, 63, 60, 50, cbs::DropDownList)};
  r.dialogs[160] = fit;
  // The newline splits a command's string: the part before it is the prompt that the status bar's
  // message pane shows while the menu item is highlighted.
  r.strings = {{IdCount, "Counts the presses\nCount"},
               {128, "BackendTest\n\nBackendTest\n\n\nBackendTest.Document\nBackendTest Document"},
               {ids::AppTitle, "BackendTest"},
               {ids::IdleMessage, "Ready"}};
  addStandardStrings(r.strings);
  // The "Recent File" entry is a placeholder. It shows greyed while the recent list is empty and
  // gives way to the numbered file names otherwise.
  r.menus[128].popups = {menuPopup("&File", {menuCommand(cmd::FileNew, "&New\tCtrl+N"), menuCommand(cmd::FileMruFirst, "Recent File"),
                                              menuCommand(cmd::AppExit, "E&xit")}),
                         menuPopup("Tools", {menuCommand(IdCount, "Count\tCtrl+K")})};
  // The tests pick these entries by key presses, so their order counts: one Down and Enter runs
  // "Add Element", two Downs and Enter run "Edit Name".
  r.menus[139].popups = {menuPopup("", {menuCommand(IdAddChild, "Add Element"), menuCommand(IdRename, "Edit Name")})};
  r.accelerators[128] = {{accel::Control, 'K', IdCount}};
  r.toolbars[128].buttons = {IdCount, 0, cmd::FileNew};
  r.bitmaps[135] = BitmapResource{92, 21, 16, class_tree_xpm};
  return r;
}

// The view holds a class tree; its context menu adds a child or renames.
class TestView : public View {
public:
  void OnInitialUpdate() override {
    // A repeated initial update must not create the tree and its items a second time.
    if (m_tree.HasWindow()) return;
    m_tree.Create(ws::Visible | ws::Child | tvs::HasButtons | tvs::HasLines | tvs::EditLabels, GetClientRect(), this, 400);
    m_images.Create(135, 23, 0, rgb(255, 255, 255));
    m_tree.SetImageList(&m_images, tvsil::Normal);
    TreeItem root = m_tree.InsertItem("Library", 0, 0, 1);
    m_tree.InsertItem("Wheel", 1, 2, 2, root);
    // Showing the child opens its parent, so "Wheel" is on screen with a rectangle that the tests
    // can click.
    m_tree.EnsureVisible(m_tree.GetChildItem(root));
  }
  void OnSize(unsigned, int cx, int cy) override {
    // A size can arrive before OnInitialUpdate has created the tree; it is then ignored, because
    // Create takes the client rectangle of that moment.
    if (m_tree.HasWindow()) m_tree.MoveWindow(0, 0, cx, cy);
  }
  // The two commands of menu 139 act on the tree's selection, not on the point clicked. They hit
  // the right item only if the right click has selected it before the command runs.
  void OnContextMenu(Window*, Point screen) override { openTreeContextMenu(*this, m_tree, screen, 139); }
  void OnAddChild() { m_tree.InsertItem("Rim", 1, 2, 3, m_tree.GetSelectedItem()); }
  // This only opens the editor. The text typed and the decision about it come later, through
  // OnEndLabelEdit.
  void OnRename() { m_tree.EditLabel(m_tree.GetSelectedItem()); }
  // Records what the user typed, whether or not it is accepted, so a test can tell a refused label
  // from one that was never reported. A cancelled edit has no valid text and is recorded as
  // "(cancelled)". The result 1 lets the new label stand, 0 keeps the old one.
  void OnEndLabelEdit(Notification& n) {
    m_typed = n.textValid ? n.text : "(cancelled)";
    n.result = m_acceptLabels ? 1 : 0;
    n.handled = true;
  }
  const CommandTable& commandTable() const override {
    // The table is built once, on the first call, and linked to the base class's table, so
    // commands not listed here still find the handlers of View. The 400 must equal the control id
    // given to m_tree.Create, or the end of a label edit would not reach its handler.
    static const CommandTable table(&View::commandTable(), {
        onCommand(IdAddChild, &TestView::OnAddChild),
        onCommand(IdRename, &TestView::OnRename),
        onNotify(400, NotifyCode::EndLabelEdit, &TestView::OnEndLabelEdit),
    });
    return table;
  }
  TreeControl m_tree;
  ImageList m_images;
  std::string m_typed;
  bool m_acceptLabels = false;
};

class TestFrame : public FrameWindow {
public:
  // Returns 0 when both bars exist and -1 as soon as one step fails.
  int OnCreate() override {
    if (!m_toolBar.CreateEx(this, bar::Flat, ws::Child | ws::Visible | bar::AlignTop) || !m_toolBar.LoadToolBar(128)) return -1;
    // The position in this array is the pane number the tests read: 0 is the message pane, then 1
    // for Caps Lock, 2 for Num Lock and 3 for Scroll Lock.
    static const unsigned indicators[] = {ids::Separator, ids::IndicatorCaps, ids::IndicatorNum, ids::IndicatorScrl};
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 4)) return -1;
    return 0;
  }
  void OnCount() { ++m_count; }
  // This one flag governs every way to the command: it greys the toolbar button and also keeps
  // Ctrl+K from reaching OnCount.
  void OnUpdateCount(CommandUI* ui) { ui->Enable(m_countEnabled); }
  const CommandTable& commandTable() const override {
    static const CommandTable table(&FrameWindow::commandTable(), {
        onCommand(IdCount, &TestFrame::OnCount),
        onUpdate(IdCount, &TestFrame::OnUpdateCount),
    });
    return table;
  }
  ToolBar m_toolBar;
  StatusBar m_statusBar;
  int m_count = 0;
  bool m_countEnabled = true;
};

class TestDoc : public Document {};

class TestApp : public Application {
public:
  TestApp() : Application(m_resources) {}
  // The template has to be registered before ProcessShellCommand, which needs it to make the
  // document, frame and view. The main window is used only once that call has succeeded. The
  // command line info stays at its defaults, so the program's own arguments play no part.
  bool InitInstance() override {
    SetRegistryKey("Local AppWizard-Generated Applications");
    AddDocTemplate(makeSingleDocTemplate<TestDoc, TestFrame, TestView>(128));
    CommandLineInfo info;
    if (!ProcessShellCommand(info)) return false;
    GetMainWnd()->ShowWindow(sw::ShowNormal);
    return true;
  }

private:
  Resources m_resources = testResources();
};

// A dialog with its texts exchanged with members, as the programs' are.
class NewElementDlg : public Dialog {
public:
  NewElementDlg() : Dialog(141) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    // The flag is read once, while the dialog opens, so a test has to set it before it runs the
    // dialog.
    control<EditControl>(1001)->SetReadOnly(m_nameReadOnly);
    return true;
  }
  // One list serves both directions: it fills the controls from the members when the dialog opens
  // and the members from the controls on OK. Cancel skips the second step, which leaves the
  // members as they were.
  void DoDataExchange(DataExchange& dx) override {
    dx.Text(1001, m_strName);
    dx.Text(1002, m_strVersion);
    dx.ComboIndex(1011, m_sort);
    dx.Text(1004, m_strDescription);
  }
  std::string m_strDescription;
  std::string m_strName;
  std::string m_strVersion = "r00";
  // -1 stands for no entry selected; otherwise this is the index of the entry, counted from 0.
  int m_sort = -1;
  bool m_nameReadOnly = false;
};

class ViewsDlg : public Dialog {
public:
  ViewsDlg() : Dialog(146) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    auto* list = control<ListView>(1014);
    list->SetExtendedStyle(lvsEx::CheckBoxes);
    // Inserting at the current item count appends, so the rows keep the order of the list.
    for (const char* text : {"mechanical", "electrical", "thermal"}) list->InsertItem(list->GetItemCount(), text);
    return true;
  }
  // The controls still exist here but not after DoModal has returned, so their state is copied to
  // members that the test can read later. m_checks gets one character per row: "001" means that
  // only the third row is ticked.
  void OnDestroy() override {
    auto* list = control<ListView>(1014);
    for (int i = 0; i < 3; ++i) m_checks += list->GetCheck(i) ? '1' : '0';
    m_pressed = control<CheckBox>(1036)->GetCheck();
  }
  std::string m_checks;
  // Neither checked nor unchecked, so a test can see that OnDestroy has not filled it in.
  int m_pressed = -1;
};

// Leads from a neutral window to the wx widget that shows it, or to null when the window has no
// peer. Callers that need a special widget class cast the result themselves.
wxWindow* widgetOf(const Window* w) {
  wx::WxPeer* peer = wx::WxPeer::of(w);
  return peer ? peer->widget() : nullptr;
}

// Must differ from each result the tests expect, so that a dialog closed by force fails the
// comparison.
constexpr int StillOpen = -7;

// Runs the dialog modally; once it is on screen, acts plays the user on it.
int runWithUser(Dialog& dialog, std::function<void(Dialog&, wxUIActionSimulator&)> acts) {
  // The call is queued first because DoModal blocks; the dialog's own event loop then runs it. The
  // reference to the dialog stays valid, as DoModal is still on the stack at that time, while acts
  // is copied.
  wxTheApp->CallAfter([&dialog, acts] {
    wx::ScreenRecorder::settle(400);
    wxWindow* w = widgetOf(&dialog);
    if (!w) return;
    wxUIActionSimulator user;
    // No window manager gives the focus: the pointer's window has it.
    user.MouseMove(w->GetScreenRect().GetPosition() + wxPoint(5, 5));
    wx::ScreenRecorder::settle(100);
    acts(dialog, user);
    // Key presses and clicks come back from the X server as events, so the last one needs time to
    // close the dialog before hasEnded is asked.
    wx::ScreenRecorder::settle(300);
    // A dialog the user's actions did not close fails the test, not hangs it.
    if (!dialog.hasEnded()) dialog.EndDialog(StillOpen);
  });
  return dialog.DoModal();
}

// The offset counts from the widget's top left corner on the screen; without one the click goes to
// the centre. For a widget at (100, 200) of 50 by 20 pixels that is (125, 210). The pauses let the
// pointer's move, and then the click, take effect before the caller goes on.
void clickOn(wxUIActionSimulator& user, wxWindow* widget, wxPoint offset = wxDefaultPosition) {
  wxRect r = widget->GetScreenRect();
  wxPoint at = offset == wxDefaultPosition ? r.GetPosition() + wxPoint(r.width / 2, r.height / 2) : r.GetPosition() + offset;
  user.MouseMove(at);
  wx::ScreenRecorder::settle(80);
  user.MouseClick();
  wx::ScreenRecorder::settle(150);
}

TEST(OnScreen, KeysTypedIntoADialogReachItsMembersOnOkOnly) {
  struct Case {
    const char* name;
    bool readOnly;
    const char* typed;
    int closingKey;
    int result;
    const char* name_after;
  } cases[] = {
      {"Enter presses the default button", false, "Ratchet", WXK_RETURN, IdOk, "Ratchet"},
      {"Escape cancels and keeps the members", false, "Ratchet", WXK_ESCAPE, IdCancel, "Spanner"},
      {"a read-only edit keeps its text", true, "Ratchet", WXK_RETURN, IdOk, "Spanner"},
  };
  for (const Case& c : cases) {
    NewElementDlg dialog;
    // The start value differs from the typed "Ratchet", so the result shows whether the typed text
    // reached the member or the old one was kept.
    dialog.m_strName = "Spanner";
    dialog.m_nameReadOnly = c.readOnly;
    int result = runWithUser(dialog, [&c](Dialog& d, wxUIActionSimulator& user) {
      // A read-only edit is drawn on the dialog's face, an editable one not.
      const bool onFace = widgetOf(d.GetDlgItem(1001))->GetBackgroundColour() ==
                          wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
      EXPECT_EQ(onFace, c.readOnly) << c.name;
      user.Char('A', wxMOD_CONTROL);  // select the edit's text, typing replaces it
      wx::ScreenRecorder::settle(50);
      user.Text(c.typed);
      wx::ScreenRecorder::settle(100);
      user.Char(c.closingKey);
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(dialog.m_strName, c.name_after) << c.name;
    // The version was never touched: its default has to survive the trip into the control and
    // back.
    EXPECT_EQ(dialog.m_strVersion, "r00") << c.name;
  }
}

TEST(OnScreen, AComboEntryPickedWithTheKeyboardIsTheSelection) {
  NewElementDlg dialog;
  int result = runWithUser(dialog, [](Dialog& d, wxUIActionSimulator& user) {
    // The simulator's Select works on the control that has the focus, so the combo box must get it
    // first.
    widgetOf(d.GetDlgItem(1011))->SetFocus();
    wx::ScreenRecorder::settle(100);
    user.Select("Descending");
    wx::ScreenRecorder::settle(200);
    clickOn(user, widgetOf(d.GetDlgItem(IdOk)));
  });
  EXPECT_EQ(result, IdOk);
  EXPECT_EQ(dialog.m_sort, 1);
}

// The edit has the WantReturn style, so Enter belongs to it and not to the default button. If
// Enter pressed OK, the dialog would end with "front" alone. That is also why the dialog is closed
// with a click.
TEST(OnScreen, EnterInAMultiLineEditStartsANewLine) {
  NewElementDlg dialog;
  int result = runWithUser(dialog, [](Dialog& d, wxUIActionSimulator& user) {
    clickOn(user, widgetOf(d.GetDlgItem(1004)));
    user.Text("front");
    user.Char(WXK_RETURN);
    user.Text("rear");
    wx::ScreenRecorder::settle(100);
    clickOn(user, widgetOf(d.GetDlgItem(IdOk)));
  });
  EXPECT_EQ(result, IdOk);
  EXPECT_EQ(dialog.m_strDescription, "front\nrear");
}

TEST(OnScreen, TabMovesThroughTheControlsInTemplateOrder) {
  NewElementDlg dialog;
  int result = runWithUser(dialog, [](Dialog&, wxUIActionSimulator& user) {
    user.Text("Spoke");
    user.Char(WXK_TAB);
    wx::ScreenRecorder::settle(100);
    // The version edit already holds "r00"; selecting all of it makes the typed text replace it
    // instead of adding to it.
    user.Char('A', wxMOD_CONTROL);
    user.Text("r07");
    wx::ScreenRecorder::settle(100);
    user.Char(WXK_RETURN);
  });
  EXPECT_EQ(result, IdOk);
  EXPECT_EQ(dialog.m_strName, "Spoke");
  EXPECT_EQ(dialog.m_strVersion, "r07");
}

TEST(OnScreen, MouseClicksOnButtonsEndTheDialog) {
  struct Case {
    unsigned button;
    int result;
  } cases[] = {{IdOk, IdOk}, {IdCancel, IdCancel}};
  for (const Case& c : cases) {
    NewElementDlg dialog;
    int result = runWithUser(dialog, [&c](Dialog& d, wxUIActionSimulator& user) {
      clickOn(user, widgetOf(d.GetDlgItem(c.button)));
    });
    EXPECT_EQ(result, c.result) << "button " << c.button;
  }
}

TEST(OnScreen, CheckBoxesOfAListAndAPushLikeBoxFollowClicks) {
  ViewsDlg dialog;
  int result = runWithUser(dialog, [](Dialog& d, wxUIActionSimulator& user) {
    wxWindow* list = widgetOf(d.GetDlgItem(1014));
    // The check box of the third row, then the label of the first row.
    auto* ctrl = dynamic_cast<wxListCtrl*>(list);
    wxRect row;
    ctrl->GetItemRect(2, row, wxLIST_RECT_BOUNDS);
    // The row's rectangle is relative to the list, as is clickOn's offset. 10 pixels in from the
    // left hits the check box, while 80 pixels in, below, hits the label, which must not tick the
    // row. Hence the expected "001" and not "101".
    clickOn(user, list, wxPoint(row.x + 10, row.y + row.height / 2));
    ctrl->GetItemRect(0, row, wxLIST_RECT_BOUNDS);
    clickOn(user, list, wxPoint(row.x + 80, row.y + row.height / 2));
    clickOn(user, widgetOf(d.GetDlgItem(1036)));
    clickOn(user, widgetOf(d.GetDlgItem(IdOk)));
  });
  EXPECT_EQ(result, IdOk);
  EXPECT_EQ(dialog.m_checks, "001");
  EXPECT_EQ(dialog.m_pressed, 1);
}

// A text wider than its control takes the free room beside it; where there
// is none, the measuring lists the control.
TEST(OnScreen, TextsTakeFreeRoomAndWhatStillDoesNotFitIsListed) {
  // Create shows the dialog without a modal loop, so the test can measure it directly and has to
  // destroy it itself at the end.
  Dialog dialog(160);
  ASSERT_TRUE(dialog.Create());
  std::optional<std::vector<std::string>> problems = backend().measureDialog(dialog);
  ASSERT_TRUE(problems.has_value());
  // Each problem is a text that starts with the kind and number of the control. Searching from
  // position 0 only makes this a prefix test, and the blank at the end of the names keeps a number
  // from matching a longer one.
  auto listed = [&](const std::string& control) {
    for (const std::string& p : *problems)
      if (p.rfind(control, 0) == 0) return true;
    return false;
  };
  struct Case {
    const char* control;
    bool cut;
  } cases[] = {
      {"static 2001 ", true},   // an edit stands right beside it
      {"static 2003 ", false},  // nothing to its right
      {"button 2004 ", true},   // edges of the dialog and an edit close by
      {"button 2006 ", false},  // grows both ways
      {"combo 2007 ", false},   // one line high
  };
  for (const Case& c : cases) EXPECT_EQ(listed(c.control), c.cut) << c.control << "\n" << ::testing::PrintToString(*problems);
  // The count also covers the controls without a case of their own: none of them may be listed.
  EXPECT_EQ(problems->size(), 2u) << ::testing::PrintToString(*problems);
  wxWindow* grown = widgetOf(dialog.GetDlgItem(2006));
  // With an average character width of 6 pixels the template's 50 units are 50 * 6 / 4 = 75
  // pixels, so anything wider has grown. Its left edge at 120 units is 180 pixels, which puts the
  // centre, in whole pixels, at 180 + 37 = 217.
  EXPECT_GT(grown->GetSize().GetWidth(), 75);
  EXPECT_EQ(grown->GetPosition().x + grown->GetSize().GetWidth() / 2, 180 + 75 / 2) << "it stays centred";
  dialog.DestroyDialog();
}

// All tests share this one frame, view and tree, and changes last from test to test. A test
// therefore has to put back what later ones rely on. The casts are unchecked; they hold because
// the application registers a single template, made of TestFrame and TestView.
TestFrame& mainFrame() { return static_cast<TestFrame&>(*theApp()->GetMainWnd()); }
TestView& mainView() { return static_cast<TestView&>(*mainFrame().GetActiveView()); }
wxFrame& frameWidget() { return static_cast<wxFrame&>(*widgetOf(&mainFrame())); }

// Puts the pointer over the frame's view, so that keys go to the frame.
void pointAtFrame(wxUIActionSimulator& user) {
  frameWidget().Raise();
  user.MouseMove(widgetOf(&mainView())->GetScreenRect().GetPosition() + wxPoint(300, 300));
  wx::ScreenRecorder::settle(200);
}

TEST(OnScreen, AcceleratorKeysRunTheirCommandWhenEnabled) {
  wxUIActionSimulator user;
  pointAtFrame(user);
  struct Case {
    bool enabled;
    int counted;
  } cases[] = {{true, 1}, {false, 0}};
  for (const Case& c : cases) {
    mainFrame().m_countEnabled = c.enabled;
    mainFrame().m_count = 0;
    user.Char('K', wxMOD_CONTROL);
    wx::ScreenRecorder::settle(200);
    EXPECT_EQ(mainFrame().m_count, c.counted) << (c.enabled ? "enabled" : "greyed");
  }
  // The frame outlives this test, so the command is enabled again for those that follow.
  mainFrame().m_countEnabled = true;
}

TEST(OnScreen, ToolbarButtonsFollowTheUpdateHandlers) {
  auto* toolbar = frameWidget().GetToolBar();
  ASSERT_NE(toolbar, nullptr);
  // Only the flag is changed here; the button follows when the framework next asks the update
  // handler, which the pause allows for. Ending with true leaves the command enabled.
  for (bool enabled : {false, true}) {
    mainFrame().m_countEnabled = enabled;
    wx::ScreenRecorder::settle(200);
    EXPECT_EQ(toolbar->GetToolEnabled(wx::wxIdOf(IdCount)), enabled);
  }
}

TEST(OnScreen, LockIndicatorsFollowTheKeys) {
  wxUIActionSimulator user;
  pointAtFrame(user);
  wxStatusBar* bar = frameWidget().GetStatusBar();
  ASSERT_NE(bar, nullptr);
  struct Case {
    int key;
    int pane;
    const char* text;
  } cases[] = {{WXK_CAPITAL, 1, "CAP"}, {WXK_NUMLOCK, 2, "NUM"}, {WXK_SCROLL, 3, "SCRL"}};
  for (const Case& c : cases) {
    // The keys are toggles, so the test needs all locks off at the start. The second press of each
    // key turns its lock off again for the next test.
    EXPECT_EQ(bar->GetStatusText(c.pane), "") << c.text << " before";
    user.Char(c.key);
    wx::ScreenRecorder::settle(300);
    EXPECT_EQ(bar->GetStatusText(c.pane), c.text) << c.text << " locked";
    user.Char(c.key);
    wx::ScreenRecorder::settle(300);
    EXPECT_EQ(bar->GetStatusText(c.pane), "") << c.text << " released";
  }
}

// Right-clicks the tree item with this text and, once the popup menu is up,
// presses keys in it.
void rightClickThenKeys(const std::string& label, std::vector<int> keys) {
  auto* tree = dynamic_cast<wxTreeCtrl*>(widgetOf(&mainView().m_tree));
  ASSERT_NE(tree, nullptr);
  wxTreeItemId found;
  wxTreeItemIdValue cookie;
  // Walks the whole tree below the widget's root and compares each label; if several match, the
  // last one found wins. The loop and the recursive call use the same cookie, so it is saved
  // before going down and put back after, or GetNextChild would go on from the wrong place.
  std::function<void(wxTreeItemId)> search = [&](wxTreeItemId id) {
    for (wxTreeItemId c = tree->GetFirstChild(id, cookie); c.IsOk(); c = tree->GetNextChild(id, cookie)) {
      if (tree->GetItemText(c) == label) found = c;
      wxTreeItemIdValue saved = cookie;
      search(c);
      cookie = saved;
    }
  };
  search(tree->GetRootItem());
  ASSERT_TRUE(found.IsOk()) << label;
  wxRect r;
  // The rectangle covers the label alone, in client coordinates, so its centre is sure to lie on
  // the text and needs converting to the screen for the pointer.
  tree->GetBoundingRect(found, r, true);
  wxUIActionSimulator user;
  pointAtFrame(user);
  // An open popup menu holds up the code that follows the click, so the keys must come from a
  // timer started beforehand. It fires 700 ms after the start, some 600 ms after the click.
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [keys](wxTimerEvent&) {
    wxUIActionSimulator u;
    for (int k : keys) {
      u.Char(k);
      wx::ScreenRecorder::settle(100);
    }
  });
  timer.StartOnce(700);
  user.MouseMove(tree->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2)));
  wx::ScreenRecorder::settle(100);
  user.MouseClick(wxMOUSE_BTN_RIGHT);
  // The timer is a local object and must live until its keys are sent. Three keys take about 300
  // ms after it fires, well within this wait.
  wx::ScreenRecorder::settle(1500);
}

TEST(OnScreen, TheTreesContextMenuActsOnTheItemClicked) {
  // Down and Enter choose the first entry, "Add Element". The new child goes below "Wheel" while
  // the selection stays there. This test needs the label "Wheel", so it has to run before the one
  // that renames the item to "Hub".
  rightClickThenKeys("Wheel", {WXK_DOWN, WXK_RETURN});
  TreeControl& tree = mainView().m_tree;
  EXPECT_TRUE(tree.findByPath("Library/Wheel/Rim")) << tree.pathOf(tree.GetSelectedItem());
  EXPECT_EQ(tree.pathOf(tree.GetSelectedItem()), "Library/Wheel");
}

// A label wider than the tree: the tree scrolls sideways, with a scroll bar
// that stays on screen.
TEST(OnScreen, ALabelWiderThanTheTreeGivesAHorizontalScrollBar) {
  TreeControl& tree = mainView().m_tree;
  std::string longName;
  // 29 times 7 letters make a label of 203 characters.
  for (int i = 0; i < 29; ++i) longName += "Hexagon";
  const TreeItem item = tree.InsertItem(longName, 1, 2, 7, tree.GetRootItem());
  tree.EnsureVisible(item);
  wx::ScreenRecorder::settle(400);
  auto* widget = dynamic_cast<wxTreeCtrl*>(widgetOf(&tree));
  ASSERT_NE(widget, nullptr);
  EXPECT_TRUE(widget->HasScrollbar(wxHORIZONTAL));
  // A range larger than the thumb means that there is more to see than fits in the window.
  EXPECT_GT(widget->GetScrollRange(wxHORIZONTAL), widget->GetScrollThumb(wxHORIZONTAL));
  EXPECT_STREQ(std::getenv("GTK_OVERLAY_SCROLLING"), "0") << "scroll bars that show only under the pointer";
  // Later tests expect the tree as it was before.
  tree.DeleteItem(item);
  wx::ScreenRecorder::settle(200);
}

TEST(OnScreen, LabelEditsEndWithTheOwnersAnswer) {
  struct Case {
    const char* name;
    bool accept;
    int endKey;
    const char* typed;
    const char* label;
  } cases[] = {
      {"typed text discarded", false, WXK_RETURN, "Hub", "Wheel"},
      {"typed text accepted", true, WXK_RETURN, "Hub", "Hub"},
      {"escape cancels", true, WXK_ESCAPE, "(cancelled)", "Hub"},
  };
  TreeControl& tree = mainView().m_tree;
  for (const Case& c : cases) {
    mainView().m_acceptLabels = c.accept;
    mainView().m_typed.clear();
    TreeItem item = tree.GetChildItem(tree.GetRootItem());
    std::string before = tree.GetItemText(item);
    // The second entry, "Edit Name", opens the label editor, and the keys sent afterwards go into
    // it. The label to click is read from the tree because it changes between the cases.
    rightClickThenKeys(before, {WXK_DOWN, WXK_DOWN, WXK_RETURN});
    wxUIActionSimulator user;
    user.Char('A', wxMOD_CONTROL);
    user.Text("Hub");
    wx::ScreenRecorder::settle(200);
    user.Char(c.endKey);
    wx::ScreenRecorder::settle(500);
    EXPECT_EQ(mainView().m_typed, c.typed) << c.name;
    EXPECT_EQ(tree.GetItemText(item), c.label) << c.name;
    auto* ctrl = dynamic_cast<wxTreeCtrl*>(widgetOf(&tree));
    wxTreeItemIdValue cookie;
    // The neutral tree's root is the first child of the widget's own root, so the edited item is
    // found two levels down. It is looked up after the edit, as earlier item ids may be out of
    // date.
    wxTreeItemId shown = ctrl->GetFirstChild(ctrl->GetFirstChild(ctrl->GetRootItem(), cookie), cookie);
    EXPECT_EQ(ctrl->GetItemText(shown).utf8_string(), c.label) << c.name << " (on screen)";
  }
}

TEST(OnScreen, ALabelEditStartedOnTheWidgetEndsThroughTheOwnerToo) {
  TreeControl& tree = mainView().m_tree;
  auto* ctrl = dynamic_cast<wxTreeCtrl*>(widgetOf(&tree));
  ASSERT_NE(ctrl, nullptr);
  // The cases before leave this set to true, so it has to be reset for the refusal tested here.
  mainView().m_acceptLabels = false;
  mainView().m_typed.clear();
  wxTreeItemIdValue cookie;
  wxTreeItemId library = ctrl->GetFirstChild(ctrl->GetRootItem(), cookie);
  wxRect r;
  ctrl->GetBoundingRect(library, r, true);
  wxUIActionSimulator user;
  pointAtFrame(user);
  clickOn(user, ctrl, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  EXPECT_EQ(tree.pathOf(tree.GetSelectedItem()), "Library");
  // A second, slow click on the selected label opens the editor.
  wx::ScreenRecorder::settle(800);
  clickOn(user, ctrl, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  wx::ScreenRecorder::settle(1200);
  EXPECT_NE(tree.GetEditControl(), nullptr) << "the neutral tree knows of the edit";
  user.Char('A', wxMOD_CONTROL);
  user.Text("Catalogue");
  user.Char(WXK_RETURN);
  wx::ScreenRecorder::settle(400);
  EXPECT_EQ(mainView().m_typed, "Catalogue");
  // The owner was told the new text but refused it, so both the neutral tree and the widget must
  // still show the old label.
  EXPECT_EQ(tree.GetItemText(tree.GetRootItem()), "Library");
  // The widget's items are rebuilt after an edit: look the root up afresh.
  EXPECT_EQ(ctrl->GetItemText(ctrl->GetFirstChild(ctrl->GetRootItem(), cookie)).utf8_string(), "Library");
}

TEST(OnScreen, TheMessagePaneShowsPromptsWhileAMenuItemIsHighlighted) {
  wxStatusBar* bar = frameWidget().GetStatusBar();
  ASSERT_NE(bar, nullptr);
  // Hands the frame the events a real menu would cause, without opening one, since an open menu
  // would hold up the test.
  auto send = [](wxEventType type, int id) {
    wxMenuEvent event(type, id, nullptr);
    event.SetEventObject(&frameWidget());
    frameWidget().GetEventHandler()->ProcessEvent(event);
    wx::ScreenRecorder::settle(50);
  };
  send(wxEVT_MENU_HIGHLIGHT, wx::wxIdOf(IdCount));
  EXPECT_EQ(bar->GetStatusText(0), "Counts the presses");
  send(wxEVT_MENU_CLOSE, 0);
  EXPECT_EQ(bar->GetStatusText(0), "Ready");
}

TEST(OnScreen, TheToolbarToggleHidesAndShowsTheBar) {
  wxToolBar* toolbar = frameWidget().GetToolBar();
  ASSERT_NE(toolbar, nullptr);
  // Each run of the command flips the state, so the first hides the bar and the second shows it
  // again, which also restores it for later tests.
  for (bool shown : {false, true}) {
    EXPECT_TRUE(mainFrame().runCommand(cmd::ViewToolbar));
    wx::ScreenRecorder::settle(100);
    EXPECT_EQ(toolbar->IsShown(), shown);
    EXPECT_EQ(mainFrame().queryCommand(cmd::ViewToolbar).checked, shown ? 1 : 0);
  }
}

TEST(OnScreen, TheRecentFileListFillsItsPlaceInTheFileMenu) {
  wxMenuBar* bar = frameWidget().GetMenuBar();
  ASSERT_NE(bar, nullptr);
  wxMenu* file = bar->GetMenu(0);
  // Puts the whole menu into one string, so that order, separators and greyed entries are compared
  // at once: "|" stands between entries, "-" for a separator, and "(grey)" follows a disabled
  // entry.
  auto labels = [file] {
    std::string s;
    for (wxMenuItem* item : file->GetMenuItems())
      s += (s.empty() ? "" : "|") + (item->IsSeparator() ? std::string("-") : item->GetItemLabel().utf8_string()) +
           (item->IsEnabled() || item->IsSeparator() ? "" : "(grey)");
    return s;
  };
  // The menu takes over the recent files when it is about to open, so this event must come before
  // the labels are read.
  auto open = [&] {
    wxMenuEvent event(wxEVT_MENU_OPEN, 0, file);
    event.SetEventObject(&frameWidget());
    frameWidget().GetEventHandler()->ProcessEvent(event);
  };
  RecentFileList& recent = theApp()->recentFiles();
  // New has no handler in this program, so it is greyed.
  struct Case {
    std::vector<std::string> files;
    const char* menu;
  } cases[] = {
      {{}, "&New\tCtrl+N(grey)|Recent File(grey)|E&xit"},
      {{"/tmp/b.exp", "/tmp/a.exp"}, "&New\tCtrl+N(grey)|&1 /tmp/a.exp|&2 /tmp/b.exp|E&xit"},
      {{}, "&New\tCtrl+N(grey)|Recent File(grey)|E&xit"},
  };
  for (const Case& c : cases) {
    while (!recent.entries().empty()) recent.remove(0);
    // The file added last comes first: adding b.exp and then a.exp gives a.exp the number 1. The
    // last case is empty again to show that the placeholder returns after the names have been
    // there.
    for (const std::string& f : c.files) recent.add(f);
    open();
    EXPECT_EQ(labels(), c.menu);
  }
}

// A box whose text and button are narrower than its caption is widened so
// the title bar shows the whole caption beside its buttons.
TEST(OnScreen, AMessageBoxIsWideEnoughForItsCaption) {
  const wxString caption = "WOW! DAS IS WORK";
  int boxWidth = 0, captionWidth = 0;
  // Queued before the box is shown, because ShowMessageBox does not return until the box is
  // closed. The box is then found by its title among the top-level windows and measured before
  // Enter closes it.
  wxTheApp->CallAfter([&] {
    wx::ScreenRecorder::settle(300);
    for (wxWindow* top : wxTopLevelWindows) {
      auto* box = dynamic_cast<wxDialog*>(top);
      if (!box || !box->IsShown() || box->GetTitle() != caption) continue;
      boxWidth = box->GetSize().GetWidth();
      wxClientDC dc(box);
      dc.SetFont(box->GetFont().Bold());
      captionWidth = dc.GetTextExtent(caption).GetWidth();
      wxUIActionSimulator user;
      user.MouseMove(box->GetScreenPosition() + wxPoint(5, 5));
      wx::ScreenRecorder::settle(100);
      user.Char(WXK_RETURN);
      wx::ScreenRecorder::settle(300);
      // If Enter did not close the box, it is ended as cancelled, so the test fails on the result
      // instead of hanging.
      if (box->IsModal()) box->EndModal(wxID_CANCEL);
    }
  });
  EXPECT_EQ(ShowMessageBox(nullptr, "EQUAL!!!", caption.utf8_string(), mb::Ok | mb::IconInformation), IdOk);
  ASSERT_GT(captionWidth, 0) << "the box was not found on screen";
  // The title bar's icon and its three buttons stand beside the caption.
  EXPECT_GE(boxWidth, captionWidth + 3 * 16) << "the caption is cut";
}

// A remembered place (a larger screen, a screen since made smaller) is
// moved, and shrunk when it must be, to lie inside the screen.
TEST(WindowPlaces, APlaceIsKeptInsideTheScreen) {
  // On this screen a place of 800 by 600 can start at 1366 - 800 = 566 across and 768 - 600 = 168
  // down at most. A place keeps its size unless it is larger than the screen.
  const wxRect screen(0, 0, 1366, 768);
  const struct {
    const char* name;
    wxRect place;
    wxRect kept;
  } cases[] = {
      {"inside stays", {100, 50, 800, 600}, {100, 50, 800, 600}},
      {"off the right and bottom edges moves in", {1000, 500, 800, 600}, {566, 168, 800, 600}},
      {"above and left of the screen moves in", {-300, -40, 800, 600}, {0, 0, 800, 600}},
      {"larger than the screen shrinks to it", {200, 100, 1920, 1200}, {0, 0, 1366, 768}},
  };
  for (const auto& c : cases) EXPECT_EQ(wx::keptInside(c.place, screen), c.kept) << c.name;
}

// Across, a unit is a quarter of the average character width; down, an eighth of the height.
// Results are rounded, not cut off: 4 units down at height 13 are 6.5, which gives 7, and 14
// across at width 7 are 24.5, which gives 25. Negative values keep their sign, as -8 gives -12 and
// -13.
TEST(DialogUnits, ConvertWithTheFontsAverageWidthAndHeight) {
  struct Case {
    int du;
    int avgWidth;
    int height;
    int x;
    int y;
  } cases[] = {
      {0, 6, 13, 0, 0},     {4, 6, 13, 6, 7},      {50, 6, 13, 75, 81},
      {14, 7, 13, 25, 23},  {101, 7, 15, 177, 189}, {-8, 6, 13, -12, -13},
  };
  for (const Case& c : cases) {
    Rect px = mapDialogUnits(Rect{c.du, c.du, 0, 0}, Size{c.avgWidth, c.height});
    EXPECT_EQ(px.left, c.x) << c.du << " du across";
    EXPECT_EQ(px.top, c.y) << c.du << " du down";
  }
}

TEST(DialogUnits, TheClassicDialogFontBecomesAnInstalledSansAtItsSize) {
  // The second name is in small letters because the comparison must ignore case.
  for (const char* face : {"MS Sans Serif", "ms shell dlg", "Microsoft Sans Serif"}) EXPECT_TRUE(wx::isClassicDialogFace(face));
  EXPECT_FALSE(wx::isClassicDialogFace("DejaVu Sans"));
  wxFont font = wx::dialogFont("MS Sans Serif", 8);
  ASSERT_TRUE(font.IsOk());
  // The font is made slightly smaller than asked, by the factor 15/16: 8 points become 7.5, and 12
  // become 11.25.
  EXPECT_DOUBLE_EQ(font.GetFractionalPointSize(), 7.5);
  EXPECT_NE(font.GetFaceName().Lower().Find("sans"), wxNOT_FOUND) << font.GetFaceName();
  // The classic base units at 8 points on a 96 dpi screen.
  wx::DialogBaseUnits units = wx::measureDialogUnits(font);
  EXPECT_EQ(units.avgWidth, 6);
  EXPECT_EQ(units.height, 13);
  EXPECT_DOUBLE_EQ(wx::dialogFont("MS Sans Serif", 12).GetFractionalPointSize(), 11.25);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The application has to outlive the whole run, as the tests reach its frame and recent files
  // through theApp().
  TestApp app;
  RunOptions options;
  options.backend = "wx";
  options.task = [](Application&) { return RUN_ALL_TESTS(); };
  // Only the program's name is handed on, so the framework does not see the test runner's options.
  return runApplication(app, std::vector<std::string>{argv[0]}, options);
}
