// property_dlg.h - CPropertyDlg, "Property dialog" (dialog 151): the
// properties of one class, listed by code and version, added through "Add
// new property" (CNewPropertyDlg, dialog 152) and removed, straight in the
// library model.
#pragma once

#include <string>

#include "contract/sdai.h"
#include "framework/dialog.h"
#include "framework/list_view.h"
#include "framework/resources.h"

class CPropertyDlg : public fw::Dialog {
public:
  explicit CPropertyDlg(fw::Window* parent = nullptr);

  SdaiInstance m_classBsu = 0;   // the tree item's data: a class_BSU, or the library
  std::string m_strClassName;    // edit 1002: the tree item's text
  fw::ListView m_propertyList;   // 1014

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange& dx) override;
  void OnAddProperty();
  void OnRemoveProperty();
  const fw::CommandTable& commandTable() const override;

private:
  // Refills the list from described_by; selects the property bsu if listed.
  void fillList(SdaiInstance select = 0);
};

class CNewPropertyDlg : public fw::Dialog {
public:
  explicit CNewPropertyDlg(fw::Window* parent = nullptr);

  std::string m_strName;     // edit 1002
  std::string m_strVersion;  // edit 1003

  void DoDataExchange(fw::DataExchange& dx) override;
};

// Dialog resources 151 and 152.
fw::DialogTemplate propertyTemplate();
fw::DialogTemplate newPropertyTemplate();
