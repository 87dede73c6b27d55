// synonyms_dlg.cpp - the synonyms of a class: the list mirrors the
// synonymous_names of the class's item_names; Add and Delete change the
// model first and then refill the list, so it always shows what reopening
// the dialog would show.
#include "editor/dialogs/synonyms_dlg.h"

#include <cstring>

#include "editor/app/resource_ids.h"
#include "editor/library/attribute_reads.h"
#include "editor/library/class_records.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/styles.h"
#include "support/text.h"

namespace {

constexpr unsigned kList = 1005;
constexpr unsigned kSynonym = 1006;
constexpr unsigned kAdd = 1007;
constexpr unsigned kDelete = 1008;
constexpr unsigned kFind = 1009;
constexpr unsigned kSortMode = 1011;
constexpr unsigned kFindText = 1013;
constexpr unsigned kTextToFind = 1002;  // in dialog 145

// Calls f(text) for each string of the aggregate, in its iteration order,
// with the iterator standing on that member; f returns false to stop.
template <class F>
void forEachString(SdaiAggr aggregate, F f) {
  if (aggregate == 0) return;
  const SdaiIterator it = sdaiCreateIterator(aggregate);
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiString text = nullptr;
    sdaiGetAggrByIterator(it, sdaiSTRING, &text);
    if (!f(text != nullptr ? text : "", it)) break;
  }
  sdaiDeleteIterator(it);
}

// The synonymous_names of the class that classBsu identifies; with create,
// a missing item_names (named by the class's code, as a new class is) or
// aggregate is made so that a name can be added.
SdaiAggr synonymsOf(SdaiInstance classBsu, bool create) {
  const SdaiInstance cls = GetClassOfBsu(classBsu);
  if (cls == 0) return 0;
  SdaiInstance names = instanceAttr(cls, "names");
  if (names == 0 && create) {
    names = sdaiCreateInstanceBN(sdaiGetInstanceModel(cls), "item_names");
    sdaiPutAttrBN(cls, "names", sdaiINSTANCE, names);
    SdaiString code = nullptr;
    sdaiGetAttrBN(classBsu, "code", sdaiSTRING, &code);
    if (code != nullptr) sdaiPutAttrBN(names, "preferred_name", sdaiSTRING, code);
  }
  SdaiAggr synonyms = aggregateAttr(names, "synonymous_names");
  if (synonyms == 0 && create && names != 0) synonyms = sdaiCreateAggrBN(names, "synonymous_names");
  return synonyms;
}

// Whether text contains needle, letters compared without regard to case
// (ASCII letters; other bytes must be equal).
bool containsIgnoringCase(const std::string& text, const std::string& needle) {
  return support::lowerCase(text).find(support::lowerCase(needle)) != std::string::npos;
}

int selectedIndex(const fw::ListView& list) { return list.GetNextItem(-1, fw::lvni::Selected); }

void selectIndex(fw::ListView& list, int index) {
  list.SetItemState(index, fw::lvis::Selected | fw::lvis::Focused, fw::lvis::Selected | fw::lvis::Focused);
  list.SetSelectionMark(index);
  list.EnsureVisible(index, false);
}

}  // namespace

CSynonymsDlg::CSynonymsDlg(fw::Window* parent) : fw::Dialog(zentor::IddSynonyms, parent) {
  bindControl(kList, m_synonymList);
  bindControl(kSortMode, m_sortCombo);
}

bool CSynonymsDlg::OnInitDialog() {
  m_strFindText.clear();
  fw::Dialog::OnInitDialog();
  fillList();
  m_sortCombo.SetCurSel(2);  // "None"
  // Only a class's own names can be edited; the library's root item has none.
  const bool writable = sdaiIsKindOfBN(m_classBsu, "class_BSU") && GetClassOfBsu(m_classBsu) != 0;
  for (unsigned id : {kAdd, kDelete}) GetDlgItem(id)->EnableWindow(writable);
  return true;
}

void CSynonymsDlg::DoDataExchange(fw::DataExchange& dx) {
  dx.Text(kSynonym, m_strSynonym);
  dx.Text(kFindText, m_strFindText);
}

// Every member of definition contributes its synonyms, each member's from
// position 0 on, as the dialog has always listed them.
void CSynonymsDlg::fillList() {
  const int selected = selectedIndex(m_synonymList);
  const std::string selectedText = selected >= 0 ? m_synonymList.GetItemText(selected) : std::string();
  m_synonymList.DeleteAllItems();
  const SdaiAggr definition = aggregateAttr(m_classBsu, "definition");
  if (definition != 0 && sdaiIsKindOfBN(m_classBsu, "class_BSU")) {
    const SdaiIterator it = sdaiCreateIterator(definition);
    sdaiBeginning(it);
    while (sdaiNext(it)) {
      SdaiInteger cls = 0;
      sdaiGetAggrByIterator(it, sdaiINSTANCE, &cls);
      const SdaiInstance names = instanceAttr(cls, "names");
      int position = 0;
      forEachString(aggregateAttr(names, "synonymous_names"), [&](const std::string& text, SdaiIterator) {
        m_synonymList.InsertItem(position++, text);
        return true;
      });
    }
    sdaiDeleteIterator(it);
  }
  if (selected < 0) return;
  for (int i = 0; i < m_synonymList.GetItemCount(); ++i)
    if (m_synonymList.GetItemText(i) == selectedText) {
      selectIndex(m_synonymList, i);
      break;
    }
}

void CSynonymsDlg::OnAdd() {
  UpdateData(true);
  const SdaiAggr synonyms = synonymsOf(m_classBsu, true);
  if (synonyms == 0) return;
  bool duplicate = false;
  forEachString(synonyms, [&](const std::string& text, SdaiIterator) {
    duplicate = std::strcmp(text.c_str(), m_strSynonym.c_str()) == 0;
    return !duplicate;
  });
  if (duplicate) {
    fw::ShowMessageBox(this, "That name is already exist!", std::string(), fw::mb::Ok);
    return;
  }
  const SdaiErrorCode added = sdaiAdd(synonyms, sdaiSTRING, m_strSynonym.c_str());
  if (added != sdaiNO_ERR) {
    fw::ShowMessageBox(this,
                       "The synonym \"" + m_strSynonym + "\" could not be added: the SDAI runtime refused it (error " +
                           std::to_string(added) + ").",
                       std::nullopt, fw::mb::Ok | fw::mb::IconError);
    return;
  }
  fillList();
}

void CSynonymsDlg::OnDelete() {
  const int selected = selectedIndex(m_synonymList);
  if (selected < 0) return;
  const std::string text = m_synonymList.GetItemText(selected);
  SdaiString code = nullptr;
  sdaiGetAttrBN(m_classBsu, "code", sdaiSTRING, &code);
  if (code != nullptr && text == code) return;  // the class's own name stays
  forEachString(synonymsOf(m_classBsu, false), [&](const std::string& member, SdaiIterator it) {
    if (member == text) sdaiRemove(it);
    return true;
  });
  fillList();
  m_synonymList.Arrange(fw::lva::AlignLeft);
}

// From the entry after the selected one (the first without a selection)
// round to the selected one itself.
void CSynonymsDlg::OnFind() {
  CFindSynonymDlg find(this);
  find.m_strText = m_strFindText;
  if (find.DoModal() != fw::IdOk) return;
  m_strFindText = find.m_strText;
  GetDlgItem(kFindText)->SetWindowText(m_strFindText);
  if (m_strFindText.empty()) {
    fw::ShowMessageBox(this, "Enter the text to find.", std::nullopt, fw::mb::Ok | fw::mb::IconInformation);
    return;
  }
  const int count = m_synonymList.GetItemCount();
  const int start = selectedIndex(m_synonymList);
  for (int step = 1; step <= count; ++step) {
    const int index = (start + step) % count;
    if (containsIgnoringCase(m_synonymList.GetItemText(index), m_strFindText)) {
      selectIndex(m_synonymList, index);
      m_synonymList.SetFocus();
      return;
    }
  }
  fw::ShowMessageBox(this, "No synonym contains \"" + m_strFindText + "\".", std::nullopt,
                     fw::mb::Ok | fw::mb::IconInformation);
}

// The sort mode is only announced; the list keeps the model's order.
void CSynonymsDlg::OnSortModeChanged() {
  static const char* const kAnnouncements[] = {"Ascend", "Descent", "None"};
  const int mode = m_sortCombo.GetCurSel();
  if (mode < 0 || mode > 2) return;
  fw::ShowMessageBox(this, kAnnouncements[mode], std::nullopt, fw::mb::Ok);
}

const fw::CommandTable& CSynonymsDlg::commandTable() const {
  static const fw::CommandTable table(&fw::Dialog::commandTable(), {
      fw::onCommand(kAdd, &CSynonymsDlg::OnAdd),
      fw::onCommand(kDelete, &CSynonymsDlg::OnDelete),
      fw::onCommand(kFind, &CSynonymsDlg::OnFind),
      fw::onNotify(kSortMode, fw::NotifyCode::SelChange, &CSynonymsDlg::OnSortModeChanged),
  });
  return table;
}

CFindSynonymDlg::CFindSynonymDlg(fw::Window* parent) : fw::Dialog(zentor::IddFindSynonym, parent) {}

void CFindSynonymDlg::DoDataExchange(fw::DataExchange& dx) { dx.Text(kTextToFind, m_strText); }

fw::DialogTemplate synonymsTemplate() {
  using namespace fw;
  DialogTemplate dialog;
  dialog.caption = "Synonimous adding";
  dialog.cx = 300;
  dialog.cy = 197;
  dialog.fontName = "MS Sans Serif";
  dialog.fontSize = 8;
  dialog.controls = {
      {ControlKind::Static, IdStatic, "Enter synonim:", 7, 9, 200, 8, ss::Left, 0, {}},
      {ControlKind::Edit, kSynonym, "", 7, 20, 200, 14, ws::TabStop | es::AutoHScroll, 0, {}},
      {ControlKind::ListView, kList, "", 7, 40, 200, 150,
       ws::Border | ws::TabStop | lvs::SmallIcon | lvs::SingleSel | lvs::NoLabelWrap | lvs::AlignLeft |
           lvs::NoColumnHeader | lvs::ShowSelAlways,
       0, {}},
      {ControlKind::PushButton, kAdd, "Add", 215, 20, 78, 14, ws::TabStop, 0, {}},
      {ControlKind::PushButton, kDelete, "Delete", 215, 38, 78, 14, ws::TabStop, 0, {}},
      {ControlKind::PushButton, kFind, "Find", 215, 56, 78, 14, ws::TabStop, 0, {}},
      {ControlKind::Edit, kFindText, "", 215, 74, 78, 14, ws::TabStop | es::AutoHScroll, 0, {}},
      {ControlKind::GroupBox, IdStatic, "Sort mode", 215, 96, 78, 36, 0, 0, {}},
      {ControlKind::ComboBox, kSortMode, "", 222, 110, 64, 60, ws::TabStop | cbs::DropDownList | cbs::Sort, 0,
       {"Ascending", "Descending", "None"}},
      {ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "Close", 215, 176, 78, 14,
       bs::DefPushButton | ws::TabStop, 0, {}},
  };
  return dialog;
}

fw::DialogTemplate findSynonymTemplate() {
  using namespace fw;
  DialogTemplate dialog;
  dialog.caption = "Find synonym";
  dialog.cx = 219;
  dialog.cy = 63;
  dialog.fontName = "MS Sans Serif";
  dialog.fontSize = 8;
  dialog.controls = {
      {ControlKind::Static, IdStatic, "Enter text to find:", 7, 10, 148, 8, ss::Left, 0, {}},
      {ControlKind::Edit, kTextToFind, "", 7, 22, 148, 14, ws::TabStop | es::AutoHScroll, 0, {}},
      {ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "Find", 162, 7, 50, 14,
       bs::DefPushButton | ws::TabStop, 0, {}},
      {ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 162, 25, 50, 14, ws::TabStop, 0, {}},
  };
  return dialog;
}
