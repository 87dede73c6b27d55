// comparison_dlg.cpp - the comparison window of "Compiling".
#include "editor/dialogs/comparison_dlg.h"

#include <chrono>

#include "editor/app/resource_ids.h"
#include "framework/clipboard.h"
#include "framework/controls.h"
#include "framework/file_dialog.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/stdio_file.h"
#include "framework/styles.h"

using namespace fw;

namespace {

// Runs the pairwise comparison of two libraries behind a window that stays usable, and shows,
// copies or saves its result. The work is done in idle time: OnIdle advances m_comparison, which
// puts what it finds into m_rows, then refreshes the list and the status line. The list holds no
// text of its own; it asks m_rows for each cell through a callback. The "only equal" check box
// filters the list, the copied text and the saved text alike, because all three go through
// onlyEqual().
const char kTextFilter[] = "Text files (*.txt)|*.txt||";

// How long one step may compare before the window answers again.
constexpr std::chrono::milliseconds kStepTime{30};

}  // namespace

// OnCompiling catches SessionFull only around this construction, so reading that can fill the
// session belongs here and not in a later step.
CComparisonDlg::CComparisonDlg(SdaiModel modelA, SdaiModel modelB, Window* parent)
    : Dialog(zentor::IddComparison, parent), m_comparison(modelA, modelB), m_rows(m_comparison) {
  bindControl(zentor::IdcComparisonList, m_list);
}

bool CComparisonDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  m_list.InsertColumn(0, "Class", 0, 150);
  m_list.InsertColumn(1, "Compared with", 0, 150);
  m_list.InsertColumn(2, "Result", 0, 100);
  showRows();
  showProgress();
  return true;
}

// Returns true while pairs remain, to be called again, and false once stopped or done. Each call
// stays within the current class of the first library, even when time is left over.
bool CComparisonDlg::OnIdle() {
  if (m_stopped || m_comparison.done()) return false;
  const auto until = std::chrono::steady_clock::now() + kStepTime;
  // The rest of the current class of the first library, in pieces, unless
  // the time runs out first.
  std::uint64_t left = m_comparison.pairsLeftInRow();
  while (left > 0) {
    // With 150 pairs left the pieces are 64, 64 and 22. The clock is read after a piece, so even a
    // slow call gets at least one piece done.
    const std::uint64_t piece = left < 64 ? left : 64;
    m_comparison.advance(piece, m_rows);
    left -= piece;
    if (std::chrono::steady_clock::now() >= until) break;
  }
  showRows();
  showProgress();
  return !m_comparison.done();
}

// A missing check box counts as unchecked, which shows all rows.
bool CComparisonDlg::onlyEqual() const {
  const auto* box = control<CheckBox>(zentor::IdcComparisonOnlyEqual);
  return box != nullptr && box->GetCheck() == 1;
}

void CComparisonDlg::showRows() {
  const bool equalOnly = onlyEqual();
  // equalOnly is captured by value so that row numbers are looked up under the same filter that
  // gave the row count. After the filter or the rows change, showRows has to run again.
  m_list.SetVirtualRows(static_cast<int>(m_rows.rowCount(equalOnly)), [this, equalOnly](int row, int column) {
    const ComparisonRows::Row r = m_rows.row(static_cast<std::uint64_t>(row), equalOnly);
    switch (column) {
      case 0: return r.synonym ? "    " + r.a : r.a;
      case 1: return r.b;
      // The synonym test comes first, so a synonym row reads "SYN EQUAL" whatever its equal flag
      // says.
      default: return std::string(r.synonym ? "SYN EQUAL" : r.equal ? "EQUAL!!!" : "NOT EQUAL!!!");
    }
  });
}

void CComparisonDlg::showProgress() {
  const std::string found = std::to_string(m_rows.equalPairs()) + " equal, " +
                            std::to_string(m_rows.equalSynonyms()) + " equal synonyms.";
  const std::string total = std::to_string(m_comparison.pairCount());
  std::string text;
  // Done is tested before stopped: a Stop that comes after the last pair still reports a full
  // comparison.
  if (m_comparison.done()) text = "Compared all " + total + " pairs: " + found;
  else if (m_stopped) text = "Stopped after " + std::to_string(m_comparison.pairsDone()) + " of " + total + " pairs: " + found;
  else text = "Comparing: " + std::to_string(m_comparison.pairsDone()) + " of " + total + " pairs, " + found;
  if (Window* status = GetDlgItem(zentor::IdcComparisonStatus)) status->SetWindowText(text);
  if (Window* stop = GetDlgItem(zentor::IdcComparisonStop)) stop->EnableWindow(!m_stopped && !m_comparison.done());
}

// Only sets the flag; the next OnIdle sees it and returns false. Rows found so far stay and can
// still be copied or saved.
void CComparisonDlg::OnStop() {
  m_stopped = true;
  showProgress();
}

void CComparisonDlg::OnOnlyEqual() { showRows(); }

void CComparisonDlg::OnCopy() {
  if (!SetClipboardText(m_rows.text(onlyEqual())))
    ShowMessageBox(this, "The list could not be put on the clipboard: another program holds it.", std::nullopt,
                   mb::Ok | mb::IconExclamation);
}

void CComparisonDlg::OnSave() {
  FileDialog dialog(false, "txt", "", ofn::HideReadOnly | ofn::OverwritePrompt, kTextFilter, this);
  if (dialog.DoModal() != IdOk) return;
  const std::string path = dialog.GetPathName();
  CStdioFile file;
  FileError error;
  if (!file.Open(path, CStdioFile::modeCreate | CStdioFile::modeWrite, &error)) {
    error.ReportError();
    return;
  }
  // The writer replaces the file only once everything is written.
  file.WriteString(m_rows.text(onlyEqual()));
  // A failed write is reported here, after Close, with the file's own error text.
  if (!file.Close())
    ShowMessageBox(this, fileWriteErrorMessage(path, file.GetErrorText()), std::nullopt, mb::Ok | mb::IconExclamation);
}

// The table is built once and chained to Dialog's. The Close button (IdOk) has no entry here, so
// its handling is left to Dialog.
const CommandTable& CComparisonDlg::commandTable() const {
  static const CommandTable table(&Dialog::commandTable(),
                                  {
                                      onCommand(zentor::IdcComparisonStop, &CComparisonDlg::OnStop),
                                      onCommand(zentor::IdcComparisonOnlyEqual, &CComparisonDlg::OnOnlyEqual),
                                      onCommand(zentor::IdcComparisonCopy, &CComparisonDlg::OnCopy),
                                      onCommand(zentor::IdcComparisonSave, &CComparisonDlg::OnSave),
                                  });
  return table;
}

// The list needs OwnerData because showRows supplies its rows by callback. Margins are 7 units:
// the list ends at 7 + 306 = 313, as does Close at 263 + 50, in a width of 320.
DialogTemplate comparisonDialogTemplate() {
  DialogTemplate t;
  t.caption = "Compiling";
  t.cx = 320;
  t.cy = 222;
  const unsigned button = ws::TabStop;
  t.controls = {
      ControlTemplate{ControlKind::Static, zentor::IdcComparisonStatus, "", 7, 7, 306, 8},
      ControlTemplate{ControlKind::ListView, zentor::IdcComparisonList, "", 7, 19, 306, 160,
                      lvs::Report | lvs::OwnerData | ws::Border | ws::TabStop},
      ControlTemplate{ControlKind::CheckBox, zentor::IdcComparisonOnlyEqual, "Show only equal pairs", 7, 185, 150, 10,
                      bs::AutoCheckBox | ws::TabStop},
      ControlTemplate{ControlKind::PushButton, zentor::IdcComparisonStop, "Stop", 7, 201, 50, 14, button},
      ControlTemplate{ControlKind::PushButton, zentor::IdcComparisonCopy, "Copy", 62, 201, 50, 14, button},
      ControlTemplate{ControlKind::PushButton, zentor::IdcComparisonSave, "Save...", 117, 201, 50, 14, button},
      ControlTemplate{ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "Close", 263, 201, 50, 14, button},
  };
  return t;
}
