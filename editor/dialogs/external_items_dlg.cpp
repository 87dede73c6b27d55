// external_items_dlg.cpp - the list of external referenced items and its
// template.
#include "editor/dialogs/external_items_dlg.h"

#include "editor/app/resource_ids.h"
#include "editor/library/functional_records.h"
#include "framework/ids.h"
#include "framework/styles.h"

using namespace fw;

// Lists the files behind the references in m_items: as the dialog opens, each reference is
// resolved to its file unit, whose path becomes the entry's text. The caller sets m_items before
// the dialog is shown, since the list is filled only then.
CExternalItemsDlg::CExternalItemsDlg(Window* parent) : Dialog(zentor::IddExternalItems, parent) {
  bindControl(zentor::IdcExternalItems, m_list);
}

bool CExternalItemsDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // Each path goes in at the top, so the list shows the aggregate's order
  // reversed.
  SdaiIterator it = sdaiCreateIterator(m_items);
  // The iterator now stands before the first member, so the first sdaiNext reaches it and an empty
  // aggregate skips the loop.
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInteger reference = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &reference);
    SdaiInstance file = GetExternalFileUnit(reference);
    SdaiString path = "";
    sdaiGetAttrBN(file, "file", sdaiSTRING, &path);
    m_list.InsertItem(0, path);
    // The new entry is at 0 only until the next insert pushes it down, so its unit is attached at
    // once.
    m_list.SetItemData(0, file);
  }
  sdaiDeleteIterator(it);
  m_list.SetFocus();
  // Entry 0 is the aggregate's last member: A, B, C are listed as C, B, A, and C starts selected.
  m_list.SetItemState(0, lvis::Selected | lvis::Focused, lvis::Selected | lvis::Focused);
  return false;  // the focus stays on the list
}

DialogTemplate externalItemsDialogTemplate() {
  DialogTemplate t;
  t.caption = "List of external referenced items";
  t.cx = 306;
  t.cy = 153;
  t.controls = {
      ControlTemplate{ControlKind::ListView, zentor::IdcExternalItems, "", 7, 7, 235, 139,
                      lvs::List | lvs::ShowSelAlways | ws::Border | ws::TabStop},
      ControlTemplate{ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 249, 7, 50, 14, ws::TabStop},
      ControlTemplate{ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 249, 25, 50, 14, ws::TabStop},
  };
  return t;
}
