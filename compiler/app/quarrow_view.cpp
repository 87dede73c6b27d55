// quarrow_view.cpp - the compiled dictionary and its problems, on screen and on paper.
#include "compiler/app/quarrow_view.h"

#include <algorithm>

#include "compiler/app/compile_report.h"
#include "framework/ids.h"
#include "framework/styles.h"
#include "support/diagnostic.h"

namespace {

constexpr int kSummaryHeight = 20;

// Appends the outline below `parent`, every item expanded down to the
// entities and types (their attributes stay closed).
void insertOutline(fw::TreeControl& tree, const OutlineNode& node, fw::TreeItem parent, int depth) {
  const fw::TreeItem item = tree.InsertItem(node.text, -1, -1, 0, parent);
  for (const OutlineNode& child : node.children) insertOutline(tree, child, item, depth + 1);
  if (depth < 2 && !node.children.empty()) tree.Expand(item, fw::tve::Expand);
}

}  // namespace

void CQuarrowView::showCompile(const std::string& summary, SdaiModel model,
                               const SourceDeclarations& declarations,
                               const std::vector<SourceProblem>& diagnostics) {
  const std::vector<OutlineNode> outline = dictionaryOutline(model, declarations);
  const std::vector<SourceProblem> problems = inSourceOrder(diagnostics);

  m_printLines = outlineLines(outline);
  m_printLines.insert(m_printLines.begin(), {summary, ""});
  m_printLines.push_back("");
  m_printLines.push_back("Problems (" + std::to_string(problems.size()) + ")");
  for (const SourceProblem& d : problems) {
    m_printLines.push_back("  Line " + std::to_string(d.line) + ", column " + std::to_string(d.column) +
                           ": " + std::string(support::severityWord(d.severity)) + ": " + d.text);
  }

  const fw::Rect client = GetClientRect();
  if (!m_summary.HasWindow()) {
    m_summary.Create(fw::ws::Visible | fw::ss::Left, fw::Rect{0, 0, 1, 1}, this, IdcSummary);
  }
  m_summary.SetWindowText(summary);

  // Filled before its window exists, so the screen's widget is built once.
  if (m_dictionary.HasWindow()) m_dictionary.DestroyWindow();
  for (const OutlineNode& root : outline) insertOutline(m_dictionary, root, fw::TviRoot, 0);
  m_dictionary.Create(fw::ws::Visible | fw::ws::Border | fw::tvs::HasButtons | fw::tvs::HasLines |
                          fw::tvs::LinesAtRoot,
                      fw::Rect{0, 0, 1, 1}, this, IdcDictionary);

  if (!m_problems.HasWindow()) {
    m_problems.Create(fw::ws::Visible | fw::ws::Border | fw::lvs::Report | fw::lvs::SingleSel |
                          fw::lvs::ShowSelAlways,
                      fw::Rect{0, 0, 1, 1}, this, IdcProblems);
    m_problems.SetExtendedStyle(fw::lvsEx::FullRowSelect);
    m_problems.InsertColumn(0, "Severity", 0, 70);
    m_problems.InsertColumn(1, "Line", 0, 50);
    m_problems.InsertColumn(2, "Column", 0, 60);
    m_problems.InsertColumn(3, "Problem", 0, 600);
  }
  m_problems.DeleteAllItems();
  int row = 0;
  for (const SourceProblem& d : problems) {
    m_problems.InsertItem(row, std::string(support::severityWord(d.severity)));
    m_problems.SetItemText(row, 1, std::to_string(d.line));
    m_problems.SetItemText(row, 2, std::to_string(d.column));
    m_problems.SetItemText(row, 3, d.text);
    ++row;
  }
  layoutChildren(client.Width(), client.Height());
}

// The summary across the top, the tree above, the problems below (a third
// of the height, at least a few rows).
void CQuarrowView::layoutChildren(int cx, int cy) {
  if (!m_summary.HasWindow()) return;
  const int rest = std::max(0, cy - kSummaryHeight);
  const int problemsHeight = std::max(std::min(rest, 90), rest / 3);
  m_summary.MoveWindow(4, 2, std::max(0, cx - 8), kSummaryHeight - 4);
  m_dictionary.MoveWindow(0, kSummaryHeight, cx, rest - problemsHeight);
  m_problems.MoveWindow(0, kSummaryHeight + rest - problemsHeight, cx, problemsHeight);
}

void CQuarrowView::OnSize(unsigned type, int cx, int cy) { layoutChildren(cx, cy); }

void CQuarrowView::OnDraw(fw::DeviceContext* dc) {}

bool CQuarrowView::OnPreparePrinting(fw::PrintInfo* info) {
  const int lines = static_cast<int>(m_printLines.size());
  info->SetMaxPage(std::max(1, (lines + PrintLinesPerPage - 1) / PrintLinesPerPage));
  return DoPreparePrinting(info);
}

void CQuarrowView::OnBeginPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) {}

void CQuarrowView::OnPrint(fw::DeviceContext* dc, fw::PrintInfo* info) {
  const std::size_t first = static_cast<std::size_t>(info->currentPage - 1) * PrintLinesPerPage;
  for (std::size_t i = first; i < m_printLines.size() && i < first + PrintLinesPerPage; ++i) {
    dc->TextOut(0, static_cast<int>(i - first) * PrintLineHeight, m_printLines[i]);
  }
}

void CQuarrowView::OnEndPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) {}

const fw::CommandTable& CQuarrowView::commandTable() const {
  static const fw::CommandTable table(&fw::View::commandTable(),
                                      {
                                          fw::onCommand(fw::cmd::FilePrint, &fw::View::OnFilePrint),
                                          fw::onCommand(fw::cmd::FilePrintDirect, &fw::View::OnFilePrintDirect),
                                          fw::onCommand(fw::cmd::FilePrintPreview, &fw::View::OnFilePrintPreview),
                                      });
  return table;
}
