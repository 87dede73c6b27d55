// new_element_dlg.cpp - the "New Element" dialog: two edits, OK and Cancel.
#include "editor/dialogs/new_element_dlg.h"

#include "editor/app/resource_ids.h"
#include "framework/ids.h"
#include "framework/styles.h"

namespace {
// Asks for a class's name and version in two edits and leaves both texts in the object for the
// caller to read after the dialog closes.
constexpr unsigned kName = 1001;
constexpr unsigned kVersion = 1002;
}  // namespace

CNewElementDlg::CNewElementDlg(fw::Window* parent) : fw::Dialog(zentor::IddNewElement, parent) {}

// Serves both directions: texts set by the caller reach the edits, and what is typed comes back.
void CNewElementDlg::DoDataExchange(fw::DataExchange& dx) {
  dx.Text(kName, m_strName);
  dx.Text(kVersion, m_strVersion);
}

fw::DialogTemplate newElementTemplate() {
  using namespace fw;
  DialogTemplate dialog;
  dialog.caption = "New Element";
  dialog.cx = 253;
  dialog.cy = 61;
  dialog.fontName = "MS Sans Serif";
  dialog.fontSize = 8;
  // Tab visits the controls in the order given here, so the name edit comes first, then the
  // version and the buttons.
  dialog.controls = {
      {ControlKind::Edit, kName, "", 88, 15, 101, 14, ws::TabStop | es::AutoHScroll, 0, {}},
      {ControlKind::Edit, kVersion, "", 88, 37, 101, 14, ws::TabStop | es::AutoHScroll, 0, {}},
      {ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 196, 15, 50, 14,
       bs::DefPushButton | ws::TabStop, 0, {}},
      {ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 196, 37, 50, 14,
       ws::TabStop, 0, {}},
      {ControlKind::Static, IdStatic, "Enter new class' name:", 14, 18, 72, 8, ss::Left, 0, {}},
      {ControlKind::Static, IdStatic, "Enter version's number:", 14, 39, 72, 8, ss::Left, 0, {}},
  };
  return dialog;
}
