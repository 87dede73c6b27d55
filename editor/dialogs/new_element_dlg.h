// new_element_dlg.h - CNewElementDlg, "New Element" (dialog 141): the name
// and version of a class that Add Element creates.
#pragma once

#include <string>

#include "framework/dialog.h"
#include "framework/resources.h"

class CNewElementDlg : public fw::Dialog {
public:
  explicit CNewElementDlg(fw::Window* parent = nullptr);

  std::string m_strName;     // edit 1001
  std::string m_strVersion;  // edit 1002

  void DoDataExchange(fw::DataExchange& dx) override;
};

// Dialog resource 141.
fw::DialogTemplate newElementTemplate();
