// functional_views_dlg.h - the functional views dialog (146) of one class:
// every functional view of the library in a check-box list, checked where
// the class has a functional model for the view, with the buttons that
// create views, models, extensions and external file references; and the
// three warnings it shows (153, 154, 155).
#pragma once

#include <string>

#include "contract/sdai.h"
#include "framework/dialog.h"
#include "framework/list_view.h"
#include "framework/resources.h"

class CFunctionalViewsDlg : public fw::Dialog {
 public:
  explicit CFunctionalViewsDlg(fw::Window* parent = nullptr);

  // The tree item's data: a class_BSU, or the library instance for the root
  // item (then only "Add functional view" is offered).
  SdaiInstance m_classBsu = 0;
  // Non-persistent lists, built on opening and deleted when the window goes:
  // the class_BSU of every view in list order, and of every functional model
  // of this class (0 while it has none).
  SdaiNPL m_views = 0;
  SdaiNPL m_models = 0;
  fw::ListView m_list;  // 1014: text a view's code, item data its class_BSU

  // The first model of m_models made of m_classBsu for viewBsu, or 0.
  SdaiInstance FindModelForView(SdaiInstance viewBsu) const;

  bool OnInitDialog() override;
  void OnDestroy() override;

  void OnListPress(fw::Notification& n);  // left press, left double-click, right press
  void OnListRightDoubleClick(fw::Notification& n);
  void OnListKey(fw::Notification& n);
  void OnListItemChanged();
  void OnAddFunctionalView();   // 1015
  void OnAddFunctionalModel();  // 1016
  void OnAddModelExtension();   // 1029
  void OnAddExternalModel();    // 1030
  void OnShowExternalModels();  // 1031
  const fw::CommandTable& commandTable() const override;

 private:
  // Focuses the list, selects the entry and sets the buttons' states.
  void selectEntry(int index);
  // The buttons that need a selected view and a class are enabled only then.
  void updateButtons();
  bool isForClass() const;
  void flipCheck(int index);
  void normaliseCheck(int index);
  // Opens dialog 148 for the view at index; true on OK.
  bool askModelName(int index, SdaiInstance viewBsu, std::string& name, std::string& version);
  // The extension of the model made of this class for viewBsu, or 0.
  SdaiInstance extensionForView(SdaiInstance viewBsu) const;
  void showWarning(unsigned templateId);
};

fw::DialogTemplate functionalViewsDialogTemplate();
fw::DialogTemplate extensionExistsWarningTemplate();  // 153
fw::DialogTemplate noModelWarningTemplate();          // 154
fw::DialogTemplate noExternalModelWarningTemplate();  // 155
