// property_dlg.cpp - the properties of a class. Every change is made in the
// model at once and the list is then refilled from the class's described_by.
#include "editor/dialogs/property_dlg.h"

#include <algorithm>

#include "editor/app/resource_ids.h"
#include "editor/library/property_records.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/styles.h"

namespace {

// Lists the properties of one class with code and version and lets the user add or remove them.
// The handlers pass each change to addClassProperty or removeClassProperty, which answer with a
// problem text, empty on success; fillList then reads the class again, so the rows are not patched
// one by one. A row carries its property's bsu as item data, which is how a removal knows its
// target. A second, smaller dialog asks for the name and version of a new property.
constexpr unsigned kClassName = 1002;
constexpr unsigned kList = 1014;
constexpr unsigned kAddProperty = 1026;
constexpr unsigned kRemoveProperty = 1027;
// Equal to kClassName without a clash, since a control id needs to be unique only within its own
// dialog.
constexpr unsigned kPropertyName = 1002;     // in dialog 152
constexpr unsigned kPropertyVersion = 1003;  // in dialog 152

void tell(fw::Window* owner, const std::string& text) {
  fw::ShowMessageBox(owner, text, std::nullopt, fw::mb::Ok | fw::mb::IconExclamation);
}

}  // namespace

CPropertyDlg::CPropertyDlg(fw::Window* parent) : fw::Dialog(zentor::IddProperty, parent) {
  bindControl(kList, m_propertyList);
}

bool CPropertyDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // Widths in pixels from the list's own width: the code takes what the
  // version leaves.
  const int width = m_propertyList.GetClientRect().Width();
  // Turns 40 dialog units into pixels, so the version column follows the dialog font.
  const int versionWidth = MapDialogRect(fw::Rect{0, 0, 40, 0}).Width();
  // The code column gets the rest less 4 pixels, but at least 40: with a width of 240 and a
  // version column of 70 it is 240 - 70 - 4 = 166; with a width of 100 it would be 26 and becomes
  // 40.
  m_propertyList.InsertColumn(0, "Code", 0, std::max(40, width - versionWidth - 4));
  m_propertyList.InsertColumn(1, "Version", 0, versionWidth);
  fillList();
  // The library's root item stands for no class: nothing may be written then.
  const bool writable = takesProperties(m_classBsu);
  for (unsigned id : {kAddProperty, kRemoveProperty}) GetDlgItem(id)->EnableWindow(writable);
  return true;
}

void CPropertyDlg::DoDataExchange(fw::DataExchange& dx) { dx.Text(kClassName, m_strClassName); }

// Rebuilds all rows, so the old selection is lost; the row whose bsu equals select is selected and
// scrolled into view, and with no match nothing is selected.
void CPropertyDlg::fillList(SdaiInstance select) {
  m_propertyList.DeleteAllItems();
  int index = 0;
  for (const ClassProperty& property : classProperties(m_classBsu)) {
    m_propertyList.InsertItem(index, property.code);
    m_propertyList.SetItemText(index, 1, property.version);
    m_propertyList.SetItemData(index, property.bsu);
    if (property.bsu == select) {
      m_propertyList.SetItemState(index, fw::lvis::Selected | fw::lvis::Focused,
                                  fw::lvis::Selected | fw::lvis::Focused);
      m_propertyList.EnsureVisible(index, false);
    }
    ++index;
  }
}

void CPropertyDlg::OnAddProperty() {
  CNewPropertyDlg add(this);
  add.m_strVersion = "r00";
  if (add.DoModal() != fw::IdOk) return;
  const std::string problem = addClassProperty(m_classBsu, add.m_strName, add.m_strVersion);
  if (!problem.empty()) {
    tell(this, problem);
    return;
  }
  const std::vector<ClassProperty> properties = classProperties(m_classBsu);
  // The last property read back is taken for the new one, so this relies on the class listing
  // additions at the end.
  fillList(properties.empty() ? 0 : properties.back().bsu);
}

void CPropertyDlg::OnRemoveProperty() {
  const int selected = m_propertyList.GetNextItem(-1, fw::lvni::Selected);
  if (selected < 0) {
    tell(this, "Select the property to remove.");
    return;
  }
  const auto bsu = static_cast<SdaiInstance>(m_propertyList.GetItemData(selected));
  const std::string problem = removeClassProperty(m_classBsu, bsu);
  if (!problem.empty()) tell(this, problem);
  // Refilled after a refusal as well, with no property asked to be selected, so a second removal
  // needs a new choice.
  fillList();
}

const fw::CommandTable& CPropertyDlg::commandTable() const {
  static const fw::CommandTable table(&fw::Dialog::commandTable(), {
      fw::onCommand(kAddProperty, &CPropertyDlg::OnAddProperty),
      fw::onCommand(kRemoveProperty, &CPropertyDlg::OnRemoveProperty),
  });
  return table;
}

CNewPropertyDlg::CNewPropertyDlg(fw::Window* parent) : fw::Dialog(zentor::IddNewProperty, parent) {}

// Runs both ways: the preset r00 reaches the version edit, and the typed texts are there for
// OnAddProperty after OK.
void CNewPropertyDlg::DoDataExchange(fw::DataExchange& dx) {
  dx.Text(kPropertyName, m_strName);
  dx.Text(kPropertyVersion, m_strVersion);
}

fw::DialogTemplate propertyTemplate() {
  using namespace fw;
  DialogTemplate dialog;
  dialog.caption = "Property dialog";
  dialog.cx = 222;
  dialog.cy = 158;
  dialog.fontName = "MS Sans Serif";
  dialog.fontSize = 8;
  // Report is the view style that shows the two columns OnInitDialog inserts; SingleSel fits
  // OnRemoveProperty, which takes one row.
  dialog.controls = {
      {ControlKind::Static, IdStatic, "Active class:", 7, 10, 46, 8, ss::Left, 0, {}},
      {ControlKind::Edit, kClassName, "", 56, 7, 159, 14, ws::TabStop | es::AutoHScroll, 0, {}},
      {ControlKind::ListView, kList, "", 7, 27, 138, 124,
       ws::Border | ws::TabStop | lvs::Report | lvs::SingleSel | lvs::ShowSelAlways, 0, {}},
      {ControlKind::PushButton, kAddProperty, "Add property", 151, 27, 64, 14, ws::TabStop, 0, {}},
      {ControlKind::PushButton, kRemoveProperty, "Remove property", 151, 45, 64, 14, ws::TabStop, 0, {}},
      {ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 151, 119, 64, 14,
       bs::DefPushButton | ws::TabStop, 0, {}},
      {ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 151, 137, 64, 14, ws::TabStop, 0, {}},
  };
  return dialog;
}

fw::DialogTemplate newPropertyTemplate() {
  using namespace fw;
  DialogTemplate dialog;
  dialog.caption = "Add new property";
  dialog.cx = 172;
  dialog.cy = 74;
  dialog.fontName = "MS Sans Serif";
  dialog.fontSize = 8;
  dialog.controls = {
      {ControlKind::Static, IdStatic, "Name", 7, 17, 30, 8, ss::Left, 0, {}},
      {ControlKind::Edit, kPropertyName, "", 40, 14, 72, 14, ws::TabStop | es::AutoHScroll, 0, {}},
      {ControlKind::Static, IdStatic, "Version", 7, 41, 30, 8, ss::Left, 0, {}},
      {ControlKind::Edit, kPropertyVersion, "", 40, 38, 72, 14, ws::TabStop | es::AutoHScroll, 0, {}},
      {ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 118, 14, 47, 14,
       bs::DefPushButton | ws::TabStop, 0, {}},
      {ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 118, 38, 47, 14, ws::TabStop, 0, {}},
  };
  return dialog;
}
