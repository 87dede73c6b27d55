// ScreenSample: a small program with every kind of window the framework
// offers - frame with menus, toolbar and status bar, About box with icon,
// dialogs with edits, combos, check boxes, groups and list views, a class
// tree with its image strip and context menu, file dialogs, message boxes
// and print preview. The screen tests play it on the wx backend.
#include <memory>
#include <string>

#include "editor/res/class_tree.xpm"
#include "editor/res/zentor_icon.xpm"
#include "framework/application.h"
#include "framework/combo_box.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/document.h"
#include "framework/file_dialog.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/image_list.h"
#include "framework/list_view.h"
#include "framework/menu.h"
#include "framework/message_box.h"
#include "framework/resources.h"
#include "framework/styles.h"
#include "framework/tree_control.h"
#include "framework/view.h"

#include "tests/screen/control_template.h"
#include "tests/screen/tree_menu.h"

using namespace fw;

namespace {

// Builds the menus, dialogs, strings and pictures in memory, then runs a single-document program
// on them. The numbers tie it together: a menu entry carries a command id, a command table in the
// frame or view maps that id to a handler, and the handler opens a dialog by its template number
// or changes the tree. Dialog classes fetch their controls by the ids given in the templates, so
// an id changed in one place must change in the other. The tree and its images belong to the view
// and stay without a window until the New tree command runs.
constexpr unsigned IdInformation = 32780;
constexpr unsigned IdViews = 32781;
constexpr unsigned IdProperties = 32782;
constexpr unsigned IdSynonyms = 32783;
constexpr unsigned IdNewTree = 32784;
constexpr unsigned IdWarn = 32785;
constexpr unsigned IdAddItem = 32798;

// Takes the caption and controls by value and moves them into the template; fields not named here
// keep their defaults.
DialogTemplate dlg(std::string caption, int cx, int cy, std::vector<ControlTemplate> controls) {
  DialogTemplate d;
  d.caption = std::move(caption);
  d.cx = cx;
  d.cy = cy;
  d.controls = std::move(controls);
  return d;
}

// Fills one Resources object, keyed by number. Ids such as 128 recur across menus, toolbars, icons
// and strings without clashing, because each kind has its own map.
Resources makeResources() {
  Resources r;
  r.menus[128].popups = standardMenuPopups();
  // The standard popups are assigned first, so Help and Windows land after them.
  r.menus[128].popups.insert(r.menus[128].popups.end(), {
      menuPopup("&Help", {menuCommand(cmd::AppAbout, "&About ScreenSample...")}),
      menuPopup("Windows", {menuCommand(IdInformation, "Information"), menuCommand(IdViews, "Functional views"),
                            menuCommand(IdProperties, "Properties"), menuCommand(IdSynonyms, "Synonyms"),
                            menuCommand(IdNewTree, "New tree"), menuCommand(IdWarn, "Warning")}),
  });
  // The context menu of the tree: a single popup with no caption, which the view asks for by the
  // number 139.
  r.menus[139].popups = {menuPopup("", {menuCommand(IdAddItem, "Add Element"), menuCommand(32799, "Delete Element"),
                                        menuSeparator(), menuCommand(32803, "Synonimous")})};
  r.accelerators[128] = standardAccelerators();
  r.toolbars[128].buttons = {cmd::FileNew, cmd::FileOpen, cmd::FileSave, 0, cmd::EditCut, cmd::EditCopy,
                             cmd::EditPaste, 0, cmd::FilePrint, 0, cmd::AppAbout, cmd::ContextHelp};
  r.icons[128] = BitmapResource{32, 32, 16, zentor_icon_xpm};
  // 92 pixels wide, which the view cuts into 23-pixel images: 92 / 23 = 4, numbered 0 to 3.
  r.bitmaps[135] = BitmapResource{92, 21, 16, class_tree_xpm};
  // Seven fields separated by newlines. The empty ones hold their place, so dropping a newline
  // would shift every later field.
  r.strings = {{128, "ScreenSample\n\nScreenSample\n\n\nScreenSample.Document\nScreenSample Document"},
               {ids::AppTitle, "ScreenSample"},
               {ids::IdleMessage, "Ready"}};
  // Has to follow the assignment above, which replaces the whole map and would discard strings
  // added earlier.
  addStandardStrings(r.strings);

  // The icon control's text "#128" carries the same number as the icon stored above.
  r.dialogs[100] = dlg("About ScreenSample", 235, 55,
                       {ctl(ControlKind::Icon, IdStatic, "#128", 11, 17, 20, 20, ss::Icon),
                        ctl(ControlKind::Static, IdStatic, "ScreenSample Version 1.0", 40, 10, 119, 8),
                        ctl(ControlKind::DefPushButton, IdOk, "OK", 178, 7, 50, 14)});
  // Labels and the group box share IdStatic, so only controls with an id of their own can be told
  // apart by id. The handlers of CInfoDlg rely on 1024, 1025, 1004, 1028 and 1036.
  DialogTemplate info = dlg(
      "Information", 300, 170,
      {ctl(ControlKind::Static, IdStatic, "Enter library name:", 7, 9, 80, 8),
       ctl(ControlKind::Edit, 1000, "", 90, 7, 110, 14, es::AutoHScroll | ws::Border),
       ctl(ControlKind::Static, IdStatic, "Language:", 7, 29, 80, 8),
       ctl(ControlKind::ComboBox, 1021, "", 90, 27, 60, 60, cbs::DropDown | cbs::Sort),
       ctl(ControlKind::Static, IdStatic, "Enter conceptual schema:", 7, 49, 80, 8),
       ctl(ControlKind::ComboBox, 1028, "", 90, 47, 110, 60, cbs::DropDown),
       ctl(ControlKind::CheckBox, 1036, "Edit Supplier data", 210, 7, 80, 14, bs::AutoCheckBox | bs::PushLike),
       ctl(ControlKind::DefPushButton, IdOk, "OK", 210, 27, 80, 14),
       ctl(ControlKind::PushButton, IdCancel, "Cancel", 210, 47, 80, 14),
       ctl(ControlKind::GroupBox, IdStatic, "Supplier data", 7, 68, 286, 95),
       ctl(ControlKind::Static, IdStatic, "ID:", 14, 82, 30, 8),
       ctl(ControlKind::Edit, 1024, "", 50, 80, 100, 14, es::AutoHScroll | ws::Border),
       ctl(ControlKind::Static, IdStatic, "Name:", 14, 100, 30, 8),
       ctl(ControlKind::Edit, 1025, "", 50, 98, 100, 14, es::AutoHScroll | ws::Border),
       ctl(ControlKind::Static, IdStatic, "Description:", 14, 118, 40, 8),
       ctl(ControlKind::Edit, 1004, "", 60, 116, 225, 40,
           es::MultiLine | es::AutoVScroll | es::WantReturn | ws::VScroll | ws::Border)});
  // Counts controls from zero in the order listed: 3 is the Language combo box, 1021. Inserting a
  // control before it would send these items to the wrong one.
  info.controls[3].items = {"123", "3456"};
  r.dialogs[130] = info;
  r.dialogs[146] = dlg("Dialog", 262, 203,
                       {ctl(ControlKind::Static, IdStatic, "Functional views:", 7, 7, 80, 8),
                        ctl(ControlKind::ListView, 1014, "", 7, 18, 160, 150, lvs::List | lvs::SingleSel | ws::Border),
                        ctl(ControlKind::PushButton, 1015, "Add functional view", 175, 18, 80, 14),
                        ctl(ControlKind::DefPushButton, IdOk, "OK", 175, 160, 35, 14),
                        ctl(ControlKind::PushButton, IdCancel, "Cancel", 220, 160, 35, 14)});
  // List id 1014 also appears in dialog 146; ids need to be unique only within one dialog.
  r.dialogs[151] = dlg("Property dialog", 222, 158,
                       {ctl(ControlKind::Static, IdStatic, "Active class:", 7, 9, 50, 8),
                        ctl(ControlKind::Edit, 1002, "", 60, 7, 100, 14, es::AutoHScroll | ws::Border),
                        ctl(ControlKind::ListView, 1014, "", 7, 28, 150, 100, lvs::Report | ws::Border),
                        ctl(ControlKind::PushButton, 1026, "Add property", 165, 28, 50, 14),
                        ctl(ControlKind::PushButton, 1027, "Remove property", 165, 46, 50, 14),
                        ctl(ControlKind::DefPushButton, IdOk, "OK", 110, 137, 50, 14),
                        ctl(ControlKind::PushButton, IdCancel, "Cancel", 165, 137, 50, 14)});
  r.dialogs[142] = dlg("Synonimous adding", 300, 197,
                       {ctl(ControlKind::Static, IdStatic, "Enter synonim:", 7, 9, 60, 8),
                        ctl(ControlKind::Edit, 1006, "", 70, 7, 120, 14, es::AutoHScroll | ws::Border),
                        ctl(ControlKind::ListView, 1005, "", 7, 28, 183, 160,
                            lvs::SmallIcon | lvs::SingleSel | lvs::NoLabelWrap | lvs::AlignLeft | lvs::NoColumnHeader | ws::Border),
                        ctl(ControlKind::PushButton, 1007, "Add", 200, 7, 45, 14),
                        ctl(ControlKind::GroupBox, IdStatic, "Sort mode", 200, 60, 90, 35),
                        ctl(ControlKind::ComboBox, 1011, "", 207, 73, 75, 50, cbs::DropDownList | cbs::Sort),
                        ctl(ControlKind::DefPushButton, IdOk, "Close", 245, 176, 45, 14)});
  // Again a position, not an id: 5 is the Sort mode combo box, 1011.
  r.dialogs[142].controls[5].items = {"None", "Descending", "Ascending"};
  return r;
}

// Built on the first call and kept until the program ends, so the reference given to the
// application stays valid throughout.
const Resources& sampleResources() {
  static const Resources r = makeResources();
  return r;
}

// Adds nothing to Document; it gives the document template a concrete type to name.
class CSampleDoc : public Document {};

// Views dialog: a list-mode list with check boxes.
class CViewsDlg : public Dialog {
public:
  CViewsDlg() : Dialog(146) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    auto* list = control<ListView>(1014);
    // Adds the check box bit to the styles already set instead of replacing them. It comes before
    // SetCheck, which needs the boxes.
    list->SetExtendedStyle(list->GetExtendedStyle() | lvsEx::CheckBoxes);
    const char* views[] = {"mechanical", "electrical", "thermal"};
    for (int i = 0; i < 3; ++i) list->InsertItem(i, views[i]);
    list->SetCheck(1, true);
    list->SetFocus();
    list->SetItemState(0, lvis::Selected | lvis::Focused, lvis::Selected | lvis::Focused);
    // False goes with the focus having been placed on the list here; the dialogs below set no
    // focus and return true.
    return false;
  }
};

class CSynonymsDlg : public Dialog {
public:
  CSynonymsDlg() : Dialog(142) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    auto* list = control<ListView>(1005);
    list->InsertItem(0, "Wheel");
    list->InsertItem(1, "Rim");
    // Position 2 depends on the order of the items: the template's order puts Ascending there,
    // while alphabetical order, which the Sort style asks for, puts None there.
    control<ComboBox>(1011)->SetCurSel(2);
    return true;
  }
};

class CInfoDlg : public Dialog {
public:
  CInfoDlg() : Dialog(130) {}
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    auto* schemas = control<ComboBox>(1028);
    schemas->InsertString(0, "iso13584_library_schema");
    schemas->InsertString(1, "sdai_dictionary_schema");
    // The supplier fields start read-only, matching a check box that starts unchecked.
    for (unsigned id : {1024u, 1025u, 1004u}) control<EditControl>(id)->SetReadOnly(true);
    return true;
  }
  // Reads the state of one field, 1025, and gives all three the opposite, so they stay in step as
  // long as they change together. The first press finds it read-only and unlocks them; the second
  // locks them again. The check box's own state is not consulted.
  void OnEditSupplier() {
    bool readOnly = control<EditControl>(1025)->IsReadOnly();
    for (unsigned id : {1024u, 1025u, 1004u}) control<EditControl>(id)->SetReadOnly(!readOnly);
  }
  const CommandTable& commandTable() const override {
    // The qualified call takes the base class's table; an unqualified one would be virtual and
    // come back to this function. The table is static, so its address outlives any one dialog.
    static const CommandTable table(&Dialog::commandTable(), {onCommand(1036, &CInfoDlg::OnEditSupplier)});
    return table;
  }
};

class CSampleView : public View {
public:
  void OnSize(unsigned, int cx, int cy) override {
    // A resize can arrive before New tree has been chosen, when there is no tree window to move.
    if (m_tree.HasWindow()) m_tree.MoveWindow(0, 0, cx, cy);
  }
  // Creates the tree once; later commands return at the guard and leave the existing items alone.
  // The image list is filled before the tree receives it, and the tree gets a pointer to the
  // member, so the list must not be a local.
  void OnNewTree() {
    if (m_tree.HasWindow()) return;
    Rect r = GetClientRect();
    m_tree.Create(ws::Visible | ws::Child | tvs::HasButtons | tvs::HasLines | tvs::EditLabels, r, this, 400);
    m_images.Create(135, 23, 0, rgb(255, 255, 255));
    m_images.SetBkColor(GetSysColor(SystemColour::Window));
    m_tree.SetImageList(&m_images, tvsil::Normal);
    TreeItem root = m_tree.InsertItem("Library", 0, 0, 1);
    // Each insertion returns the item that serves as parent for the next level: Library holds
    // Wheel and Axle, and Wheel holds Rim.
    TreeItem wheel = m_tree.InsertItem("Wheel", 1, 2, 2, root);
    m_tree.InsertItem("Rim", 1, 2, 3, wheel);
    m_tree.InsertItem("Axle", 1, 2, 4, root);
    // The first child of Wheel is Rim, two levels down, so showing it requires both Library and
    // Wheel to be open.
    m_tree.EnsureVisible(m_tree.GetChildItem(wheel));
  }
  // The point is in screen coordinates and is passed on unchanged. Add Element in this menu
  // carries IdAddItem, which the command table below maps to OnAddItem.
  void OnContextMenu(Window*, Point screen) override {
    if (m_tree.HasWindow()) openTreeContextMenu(*this, m_tree, screen, 139);
  }
  void OnAddItem() {
    TreeItem sel = m_tree.GetSelectedItem();
    if (sel) m_tree.InsertItem("New class", 1, 2, 9, sel);
    m_tree.EnsureVisible(m_tree.GetChildItem(sel));
  }
  // The print commands go to handlers inherited from View, so this class needs no printing code of
  // its own.
  const CommandTable& commandTable() const override {
    static const CommandTable table(&View::commandTable(), {
        onCommand(IdNewTree, &CSampleView::OnNewTree),
        onCommand(IdAddItem, &CSampleView::OnAddItem),
        onCommand(cmd::FilePrint, &View::OnFilePrint),
        onCommand(cmd::FilePrintPreview, &View::OnFilePrintPreview),
    });
    return table;
  }

private:
  TreeControl m_tree;
  ImageList m_images;
};

// Each dialog handler creates its dialog on the stack and runs it modally, so the object lives
// exactly as long as the dialog is open. The results are ignored: OK and Cancel lead to the same
// outcome here.
class CMainFrame : public StandardFrame {
public:
  void OnInformation() {
    CInfoDlg d;
    d.DoModal();
  }
  void OnViews() {
    CViewsDlg d;
    d.DoModal();
  }
  void OnProperties() {
    // The plain Dialog class is enough, since nothing fills or reads these controls; the list
    // starts empty.
    Dialog d(151);
    d.DoModal();
  }
  void OnSynonyms() {
    CSynonymsDlg d;
    d.DoModal();
  }
  void OnWarn() { ShowMessageBox("That name is already exist!", MB_DEFAULT()); }
  static unsigned MB_DEFAULT() { return mb::Ok | mb::IconExclamation; }
  const CommandTable& commandTable() const override {
    static const CommandTable table(&FrameWindow::commandTable(), {
        onCommand(IdInformation, &CMainFrame::OnInformation),
        onCommand(IdViews, &CMainFrame::OnViews),
        onCommand(IdProperties, &CMainFrame::OnProperties),
        onCommand(IdSynonyms, &CMainFrame::OnSynonyms),
        onCommand(IdWarn, &CMainFrame::OnWarn),
    });
    return table;
  }
};

// Joins document, frame and view types under 128, the number makeResources uses for the main menu,
// accelerators, toolbar, icon and title string.
class CSampleApp : public SingleDocApplication {
public:
  CSampleApp()
      : SingleDocApplication(sampleResources(), makeSingleDocTemplate<CSampleDoc, CMainFrame, CSampleView>(128), 4, 100) {}
};

}  // namespace

int main(int argc, char** argv) {
  // Lives in main, so it outlasts the whole run, whose result becomes the exit status.
  CSampleApp app;
  return runApplication(app, argc, argv);
}
