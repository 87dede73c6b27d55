// functional_model_dlg.h - the "Functional models" dialog (148): name and
// version of a new functional model or extension, shown with the functional
// views of the caller's list and the class it is made for.
#pragma once

#include <string>

#include "contract/sdai.h"
#include "framework/dialog.h"
#include "framework/list_view.h"
#include "framework/resources.h"

class CFunctionalModelDlg : public fw::Dialog {
 public:
  explicit CFunctionalModelDlg(fw::Window* parent = nullptr);

  std::string m_strModelName;  // edit 1019
  std::string m_strComponent;  // read-only edit 1018: the class's code
  std::string m_strVersion;    // edit 1020
  SdaiNPL m_views = 0;         // the functional views dialog's list of view class_BSUs
  int m_nViewIndex = -1;       // the entry of list 1014 selected on opening
  SdaiInstance m_viewBsu = 0;  // the view the model is for

  // The selection in list 1014 and check box 1017 are shown only: the
  // caller makes the model for m_viewBsu, never as a subtype.
  fw::ListView m_list;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange& dx) override;
};

fw::DialogTemplate functionalModelDialogTemplate();
