// quarrow_view.h - CQuarrowView: what the last compile built. A header line
// with the summary, the dictionary as a tree (schema, entities with their
// attributes and rules, defined types) in source order or by name, the
// problems list (sorted by a column, in source order at first) and, once a
// problem is opened (Enter or a double-click), the source read-only beside
// the tree at the problem's line, which is marked. The bar between the tree
// and the list and the one between the tree and the source can be dragged;
// they keep their places across compiles and runs. Print and print preview
// print the tree as an indented outline, then the problems, paginated.
#pragma once

#include <string>
#include <vector>

#include "compiler/app/dictionary_outline.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/source_declarations.h"
#include "framework/controls.h"
#include "framework/list_view.h"
#include "framework/tree_control.h"
#include "framework/view.h"

class CQuarrowView : public fw::View {
public:
  // Control ids of the view's children.
  static constexpr unsigned IdcSummary = 401;
  static constexpr unsigned IdcDictionary = 402;
  static constexpr unsigned IdcProblems = 403;
  static constexpr unsigned IdcSource = 404;
  // Lines of a printed page, and the height of one in the page's units.
  static constexpr int PrintLinesPerPage = 60;
  static constexpr int PrintLineHeight = 20;
  // The height of the summary line and the width of the bars between panes.
  static constexpr int SummaryHeight = 20;
  static constexpr int BarWidth = 6;

  // Shows a compile's result: the summary, the outline of `model` and the
  // diagnostics (in any order; they are listed in source order). `source` is
  // the compiled file, which a problem opens.
  void showCompile(const std::string& summary, SdaiModel model, const SourceDeclarations& declarations,
                   const std::vector<SourceProblem>& diagnostics, const std::string& source);
  // A source opened for the next compile: the view shows nothing compiled.
  void showOpenedSource(const std::string& summary);

  // Opens the source at the problem in row `row` of the list; false (the
  // summary says why) when the file cannot be read.
  bool openProblem(int row);
  // Sorts the problems list by `column` (0 severity, 1 line, 2 column, 3
  // text); the same column again reverses the order.
  void sortProblems(int column);

  // The lines that print and print preview put on the pages.
  const std::vector<std::string>& printLines() const { return m_printLines; }

  void OnDraw(fw::DeviceContext* dc) override;
  bool OnPreparePrinting(fw::PrintInfo* info) override;
  void OnBeginPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) override;
  void OnPrint(fw::DeviceContext* dc, fw::PrintInfo* info) override;
  void OnEndPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) override;
  void OnSize(unsigned type, int cx, int cy) override;
  bool OnMessage(fw::Message& message) override;
  PointerShape pointerShapeAt(fw::Point p) const override;

  void OnSortByName();
  void OnUpdateSortByName(fw::CommandUI* ui);
  void OnProblemActivated(fw::Notification& notification);
  void OnProblemKey(fw::Notification& notification);
  void OnProblemColumnClick(fw::Notification& notification);

  const fw::CommandTable& commandTable() const override;

private:
  void createChildren();
  void fillTree();
  void fillProblems();
  void layoutChildren(int cx, int cy);
  void keepBarPlaces() const;
  // The bar at client point p: 1 between tree and list, 2 between tree and
  // source, 0 none.
  int barAt(fw::Point p) const;

  fw::StaticControl m_summary;
  fw::TreeControl m_dictionary;
  fw::ListView m_problems;
  fw::EditControl m_source;
  std::vector<std::string> m_printLines;

  SdaiModel m_model = 0;
  SourceDeclarations m_declarations;
  OutlineOrder m_order = OutlineOrder::Source;
  std::string m_sourcePath;
  std::vector<SourceProblem> m_problemRows;  // in the list's order
  int m_sortColumn = -1;                     // -1: source order
  bool m_sortDescending = false;

  // The bars: the tree's height (the list takes the rest below it) and,
  // while the source is shown, its left edge. A bar being dragged is 1
  // (tree and list) or 2 (tree and source), else 0.
  int m_treeHeight = -1;
  int m_sourceLeft = -1;
  int m_dragging = 0;
};
