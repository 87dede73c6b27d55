// find_class_dlg.h - CFindClassDlg, "Find" (dialog 158): the text that
// Edit > Find looks for in the classes' codes and synonyms.
#pragma once

#include <string>

#include "framework/dialog.h"
#include "framework/resources.h"

class CFindClassDlg : public fw::Dialog {
public:
  explicit CFindClassDlg(fw::Window* parent = nullptr);

  std::string m_strText;  // edit 1001

  void DoDataExchange(fw::DataExchange& dx) override;
};

// Dialog resource 158.
fw::DialogTemplate findClassTemplate();
