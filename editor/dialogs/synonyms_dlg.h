// synonyms_dlg.h - CSynonymsDlg, "Synonimous adding" (dialog 142): the
// synonymous names of one class, added and deleted straight in the library
// model, and searched through "Find synonym" (dialog 145).
#pragma once

#include <string>

#include "contract/sdai.h"
#include "framework/combo_box.h"
#include "framework/dialog.h"
#include "framework/list_view.h"
#include "framework/resources.h"

class CSynonymsDlg : public fw::Dialog {
public:
  explicit CSynonymsDlg(fw::Window* parent = nullptr);

  SdaiInstance m_classBsu = 0;  // the class_BSU of the tree item, set by the caller
  std::string m_strSynonym;     // edit 1006
  std::string m_strFindText;    // edit 1013: the last text searched
  fw::ListView m_synonymList;   // 1005
  fw::ComboBox m_sortCombo;     // 1011

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange& dx) override;
  void OnAdd();
  void OnDelete();
  void OnFind();
  void OnSortModeChanged();
  const fw::CommandTable& commandTable() const override;

private:
  // Refills the list from the model, keeping the selected text selected.
  void fillList();
};

// "Find synonym" (dialog 145): the text to look for.
class CFindSynonymDlg : public fw::Dialog {
public:
  explicit CFindSynonymDlg(fw::Window* parent = nullptr);

  std::string m_strText;  // edit 1002

  void DoDataExchange(fw::DataExchange& dx) override;
};

// Dialog resources 142 and 145.
fw::DialogTemplate synonymsTemplate();
fw::DialogTemplate findSynonymTemplate();
