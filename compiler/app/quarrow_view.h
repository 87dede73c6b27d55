// quarrow_view.h - CQuarrowView: what the last compile built. A header line
// with the summary, the dictionary as a tree (schema, entities with their
// attributes and rules, defined types), and the problems list with every
// diagnostic in source order. Print and print preview print the same: the
// tree as an indented outline, then the problems, paginated.
#pragma once

#include <string>
#include <vector>

#include "compiler/app/dictionary_outline.h"
#include "compiler/parser/parse_state.h"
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
  // Lines of a printed page, and the height of one in the page's units.
  static constexpr int PrintLinesPerPage = 60;
  static constexpr int PrintLineHeight = 20;

  // Shows a compile's result: the summary, the outline of `model` and the
  // diagnostics (in any order; they are listed in source order).
  void showCompile(const std::string& summary, SdaiModel model, const SourceDeclarations& declarations,
                   const std::vector<SourceProblem>& diagnostics);

  // The lines that print and print preview put on the pages.
  const std::vector<std::string>& printLines() const { return m_printLines; }

  void OnDraw(fw::DeviceContext* dc) override;
  bool OnPreparePrinting(fw::PrintInfo* info) override;
  void OnBeginPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) override;
  void OnPrint(fw::DeviceContext* dc, fw::PrintInfo* info) override;
  void OnEndPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) override;
  void OnSize(unsigned type, int cx, int cy) override;

  const fw::CommandTable& commandTable() const override;

private:
  void layoutChildren(int cx, int cy);

  fw::StaticControl m_summary;
  fw::TreeControl m_dictionary;
  fw::ListView m_problems;
  std::vector<std::string> m_printLines;
};
