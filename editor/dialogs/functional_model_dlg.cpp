// functional_model_dlg.cpp - the "Functional models" dialog and its template.
#include "editor/dialogs/functional_model_dlg.h"

#include "editor/app/resource_ids.h"
#include "framework/ids.h"
#include "framework/styles.h"

using namespace fw;

// Asks for the name and version of a functional model, beside the component class it is for and
// the codes of the current functional views. The caller fills m_views, m_nViewIndex and the texts
// before showing it; opening copies the texts to the controls, lists the views and selects one.
// The typed texts come back through the same members, and nothing here writes to the model.
CFunctionalModelDlg::CFunctionalModelDlg(Window* parent) : Dialog(zentor::IddFunctionalModel, parent) {
  bindControl(zentor::IdcModelViews, m_list);
}

bool CFunctionalModelDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // Every showing starts with the version "r00", whatever the caller set.
  m_strVersion = "r00";
  // Sends the members to the edit controls through DoDataExchange, so the version has to be reset
  // before this call to be what the user sees.
  UpdateData(false);
  SdaiIterator it = sdaiCreateIterator(m_views);
  sdaiBeginning(it);
  for (int position = 0; sdaiNext(it); ++position) {
    SdaiInteger view = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &view);
    SdaiString code = "";
    sdaiGetAttrBN(view, "code", sdaiSTRING, &code);
    // Inserting at the running position keeps the aggregate's order, so an entry's index equals
    // its member's index.
    m_list.InsertItem(position, code);
  }
  sdaiDeleteIterator(it);
  // m_nViewIndex counts from 0 in the order of m_views: 2 selects the third view.
  m_list.SetItemState(m_nViewIndex, lvis::Selected | lvis::Focused, lvis::Selected | lvis::Focused);
  return true;
}

// Serves both directions: UpdateData(false) copies members to controls, UpdateData(true) copies
// controls to members. A text added to the dialog needs its line here to be carried either way.
void CFunctionalModelDlg::DoDataExchange(DataExchange& dx) {
  dx.Text(zentor::IdcModelName, m_strModelName);
  dx.Text(zentor::IdcModelComponent, m_strComponent);
  dx.Text(zentor::IdcModelVersion, m_strVersion);
}

DialogTemplate functionalModelDialogTemplate() {
  DialogTemplate t;
  t.caption = "Functional models";
  t.cx = 268;
  t.cy = 200;
  const unsigned edit = ws::Border | ws::TabStop | es::AutoHScroll;
  // The list and the buttons end on the same line, 95 + 98 = 179 + 14 = 193, which leaves a margin
  // of 7 below; moving one means moving the other.
  t.controls = {
      ControlTemplate{ControlKind::GroupBox, IdStatic, "", 7, 4, 254, 72},
      ControlTemplate{ControlKind::Static, IdStatic, "Functional model class:", 15, 19, 86, 8},
      ControlTemplate{ControlKind::Edit, zentor::IdcModelName, "", 104, 16, 149, 14, edit},
      ControlTemplate{ControlKind::Static, IdStatic, "Version:", 15, 39, 86, 8},
      ControlTemplate{ControlKind::Edit, zentor::IdcModelVersion, "", 104, 36, 60, 14, edit},
      ControlTemplate{ControlKind::CheckBox, zentor::IdcModelSubtype, "Subtype of parent functional model", 15, 58, 149,
                      10, bs::AutoCheckBox | bs::LeftText | ws::TabStop},
      ControlTemplate{ControlKind::Static, IdStatic, "Current functional views:", 7, 84, 150, 8},
      ControlTemplate{ControlKind::ListView, zentor::IdcModelViews, "", 7, 95, 150, 98,
                      lvs::List | lvs::SingleSel | lvs::ShowSelAlways | ws::Border | ws::TabStop},
      ControlTemplate{ControlKind::Static, IdStatic, "For component class:", 164, 84, 97, 8},
      ControlTemplate{ControlKind::Edit, zentor::IdcModelComponent, "", 164, 95, 97, 14, edit | es::ReadOnly},
      ControlTemplate{ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 164, 179, 47, 14, ws::TabStop},
      ControlTemplate{ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 214, 179, 47, 14,
                      ws::TabStop},
  };
  return t;
}
