// view_name_dlg.h - the "Function view name" dialog (147): the name and the
// version of a new functional view.
#pragma once

#include <string>

#include "framework/dialog.h"
#include "framework/resources.h"

class CViewNameDlg : public fw::Dialog {
 public:
  explicit CViewNameDlg(fw::Window* parent = nullptr);

  std::string m_strName;     // edit 1002
  std::string m_strVersion;  // edit 1003

  void DoDataExchange(fw::DataExchange& dx) override;
};

fw::DialogTemplate viewNameDialogTemplate();
