// find_class_dlg.cpp - the "Find" dialog: one edit, Find Next and Cancel.
#include "editor/dialogs/find_class_dlg.h"

#include "editor/app/resource_ids.h"
#include "framework/ids.h"
#include "framework/styles.h"

namespace {
// Lays out one edit field with two buttons and ties the field to m_strText through the data
// exchange. No search runs here: the text is left in m_strText for whoever opened the dialog.
constexpr unsigned kText = 1001;
}  // namespace

CFindClassDlg::CFindClassDlg(fw::Window* parent) : fw::Dialog(zentor::IddFindClass, parent) {}

void CFindClassDlg::DoDataExchange(fw::DataExchange& dx) { dx.Text(kText, m_strText); }

fw::DialogTemplate findClassTemplate() {
  using namespace fw;
  DialogTemplate dialog;
  dialog.caption = "Find";
  dialog.cx = 253;
  dialog.cy = 52;
  dialog.fontName = "MS Sans Serif";
  dialog.fontSize = 8;
  // The edit must carry the same kText id that DoDataExchange uses, or m_strText would lose its
  // link to the field.
  dialog.controls = {
      {ControlKind::Static, IdStatic, "Find what (code or synonym):", 7, 9, 120, 8, ss::Left, 0, {}},
      {ControlKind::Edit, kText, "", 7, 21, 180, 14, ws::TabStop | es::AutoHScroll, 0, {}},
      {ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "Find Next", 196, 7, 50, 14,
       bs::DefPushButton | ws::TabStop, 0, {}},
      {ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 196, 25, 50, 14, ws::TabStop, 0, {}},
  };
  return dialog;
}
