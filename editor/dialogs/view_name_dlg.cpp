// view_name_dlg.cpp - the "Function view name" dialog and its template.
#include "editor/dialogs/view_name_dlg.h"

#include "editor/app/resource_ids.h"
#include "framework/ids.h"
#include "framework/styles.h"

using namespace fw;

// Ties two edit fields to two strings and describes the layout of the dialog that holds them. The
// constructor only passes on the resource id, while the data exchange and the template meet
// through the control ids, so an id has to be the same in both.
CViewNameDlg::CViewNameDlg(Window* parent) : Dialog(zentor::IddViewName, parent) {}

void CViewNameDlg::DoDataExchange(DataExchange& dx) {
  dx.Text(zentor::IdcViewName, m_strName);
  dx.Text(zentor::IdcViewVersion, m_strVersion);
}

DialogTemplate viewNameDialogTemplate() {
  DialogTemplate t;
  t.caption = "Function view name";
  t.cx = 226;
  t.cy = 71;
  // Each entry gives x, y, width and height. The edits end at 76 + 90 = 166, short of the buttons
  // at 172.
  t.controls = {
      ControlTemplate{ControlKind::Static, IdStatic, "Enter name:", 14, 18, 60, 8},
      ControlTemplate{ControlKind::Edit, zentor::IdcViewName, "", 76, 15, 90, 14,
                      ws::Border | ws::TabStop | es::AutoHScroll},
      ControlTemplate{ControlKind::Static, IdStatic, "Enter version:", 14, 40, 60, 8},
      ControlTemplate{ControlKind::Edit, zentor::IdcViewVersion, "", 76, 37, 90, 14,
                      ws::Border | ws::TabStop | es::AutoHScroll},
      ControlTemplate{ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 172, 15, 47, 14, ws::TabStop},
      ControlTemplate{ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 172, 37, 47, 14, ws::TabStop},
  };
  return t;
}
