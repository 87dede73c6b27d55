// The on-screen backend with a person at the screen: real key presses and
// mouse clicks (through the X server's test extension) on dialogs built from
// templates, and the dialog-unit arithmetic. Runs under Xvfb: main starts
// the framework on the wx backend and runs the tests as its session.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

#include "framework/application.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/ids.h"
#include "framework/list_view.h"
#include "framework/resources.h"
#include "framework/styles.h"
#include "framework/wx/dialog_units.h"
#include "framework/wx/peers.h"
#include "framework/wx/screen_recorder.h"

using namespace fw;

namespace {

ControlTemplate ctl(ControlKind kind, unsigned id, std::string text, int x, int y, int cx, int cy, unsigned style = 0) {
  ControlTemplate c;
  c.kind = kind;
  c.id = id;
  c.text = std::move(text);
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  c.style = style | ws::TabStop;
  return c;
}

Resources testResources() {
  Resources r;
  DialogTemplate d;
  d.caption = "New Element";
  d.cx = 253;
  d.cy = 61;
  d.controls = {ctl(ControlKind::Edit, 1001, "", 88, 15, 101, 14, es::AutoHScroll | ws::Border),
                ctl(ControlKind::Edit, 1002, "", 88, 37, 101, 14, es::AutoHScroll | ws::Border),
                ctl(ControlKind::DefPushButton, IdOk, "OK", 196, 15, 50, 14),
                ctl(ControlKind::PushButton, IdCancel, "Cancel", 196, 37, 50, 14),
                ctl(ControlKind::Static, IdStatic, "Enter new class' name:", 14, 18, 72, 8),
                ctl(ControlKind::Static, IdStatic, "Enter version's number:", 14, 39, 72, 8)};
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
  r.strings[ids::AppTitle] = "BackendTest";
  return r;
}

class TestApp : public Application {
public:
  TestApp() : Application(m_resources) {}

private:
  Resources m_resources = testResources();
};

// A dialog with its texts exchanged with members, as the programs' are.
class NewElementDlg : public Dialog {
public:
  NewElementDlg() : Dialog(141) {}
  void DoDataExchange(DataExchange& dx) override {
    dx.Text(1001, m_strName);
    dx.Text(1002, m_strVersion);
  }
  std::string m_strName;
  std::string m_strVersion = "r00";
};

class ViewsDlg : public Dialog {
public:
  ViewsDlg() : Dialog(146) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    auto* list = control<ListView>(1014);
    list->SetExtendedStyle(lvsEx::CheckBoxes);
    for (const char* text : {"mechanical", "electrical", "thermal"}) list->InsertItem(list->GetItemCount(), text);
    return true;
  }
  void OnDestroy() override {
    auto* list = control<ListView>(1014);
    for (int i = 0; i < 3; ++i) m_checks += list->GetCheck(i) ? '1' : '0';
    m_pressed = control<CheckBox>(1036)->GetCheck();
  }
  std::string m_checks;
  int m_pressed = -1;
};

wxWindow* widgetOf(const Window* w) {
  wx::WxPeer* peer = wx::WxPeer::of(w);
  return peer ? peer->widget() : nullptr;
}

constexpr int StillOpen = -7;

// Runs the dialog modally; once it is on screen, acts plays the user on it.
int runWithUser(Dialog& dialog, std::function<void(Dialog&, wxUIActionSimulator&)> acts) {
  wxTheApp->CallAfter([&dialog, acts] {
    wx::ScreenRecorder::settle(400);
    wxWindow* w = widgetOf(&dialog);
    if (!w) return;
    wxUIActionSimulator user;
    // No window manager gives the focus: the pointer's window has it.
    user.MouseMove(w->GetScreenRect().GetPosition() + wxPoint(5, 5));
    wx::ScreenRecorder::settle(100);
    acts(dialog, user);
    wx::ScreenRecorder::settle(300);
    // A dialog the user's actions did not close fails the test, not hangs it.
    if (!dialog.hasEnded()) dialog.EndDialog(StillOpen);
  });
  return dialog.DoModal();
}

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
    const char* typed;
    int closingKey;
    int result;
    const char* name_after;
  } cases[] = {
      {"Enter presses the default button", "Ratchet", WXK_RETURN, IdOk, "Ratchet"},
      {"Escape cancels and keeps the members", "Ratchet", WXK_ESCAPE, IdCancel, "Spanner"},
  };
  for (const Case& c : cases) {
    NewElementDlg dialog;
    dialog.m_strName = "Spanner";
    int result = runWithUser(dialog, [&c](Dialog&, wxUIActionSimulator& user) {
      user.Char('A', wxMOD_CONTROL);  // select the edit's text, typing replaces it
      wx::ScreenRecorder::settle(50);
      user.Text(c.typed);
      wx::ScreenRecorder::settle(100);
      user.Char(c.closingKey);
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(dialog.m_strName, c.name_after) << c.name;
    EXPECT_EQ(dialog.m_strVersion, "r00") << c.name;
  }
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
    wx::DialogBaseUnits units{c.avgWidth, c.height};
    EXPECT_EQ(wx::dialogUnitsToPixelsX(c.du, units), c.x) << c.du << " du across";
    EXPECT_EQ(wx::dialogUnitsToPixelsY(c.du, units), c.y) << c.du << " du down";
  }
}

TEST(DialogUnits, TheClassicDialogFontBecomesAnInstalledSansAtItsSize) {
  for (const char* face : {"MS Sans Serif", "ms shell dlg", "Microsoft Sans Serif"}) EXPECT_TRUE(wx::isClassicDialogFace(face));
  EXPECT_FALSE(wx::isClassicDialogFace("DejaVu Sans"));
  wxFont font = wx::dialogFont("MS Sans Serif", 8);
  ASSERT_TRUE(font.IsOk());
  EXPECT_EQ(font.GetPointSize(), 8);
  EXPECT_NE(font.GetFaceName().Lower().Find("sans"), wxNOT_FOUND) << font.GetFaceName();
  wx::DialogBaseUnits units = wx::measureDialogUnits(font);
  // An 8-point sans font on a 96 dpi screen: a few pixels per letter.
  EXPECT_GE(units.avgWidth, 4);
  EXPECT_LE(units.avgWidth, 9);
  EXPECT_GE(units.height, 9);
  EXPECT_LE(units.height, 18);
  EXPECT_EQ(wx::dialogFont("MS Sans Serif", 12).GetPointSize(), 12);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TestApp app;
  RunOptions options;
  options.backend = "wx";
  options.task = [](Application&) { return RUN_ALL_TESTS(); };
  return runApplication(app, std::vector<std::string>{argv[0]}, options);
}
