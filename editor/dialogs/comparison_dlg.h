// comparison_dlg.h - the window of "Compiling" (dialog 157): the classes of
// two libraries compared pair by pair while the window is up, each pair and
// each equal pair of synonyms below it listed as it is found, in a virtual
// list that holds millions of rows; Stop ends the comparison where it is,
// the check box shows the equal pairs alone, Copy and Save give the list as
// `zentor compare` prints it.
#pragma once

#include <string>

#include "contract/sdai.h"
#include "editor/library/class_comparison.h"
#include "framework/dialog.h"
#include "framework/list_view.h"
#include "framework/resources.h"

class CComparisonDlg : public fw::Dialog {
public:
  CComparisonDlg(SdaiModel modelA, SdaiModel modelB, fw::Window* parent = nullptr);

  bool OnInitDialog() override;
  // One step of the comparison: the rest of the current class of the first
  // library, or what a short while allows.
  bool OnIdle() override;

  void OnStop();
  void OnOnlyEqual();
  void OnCopy();
  void OnSave();
  const fw::CommandTable& commandTable() const override;

  const ComparisonRows& rows() const { return m_rows; }

private:
  void showRows();
  void showProgress();
  bool onlyEqual() const;

  ClassComparison m_comparison;
  ComparisonRows m_rows;
  bool m_stopped = false;
  fw::ListView m_list;
};

fw::DialogTemplate comparisonDialogTemplate();
