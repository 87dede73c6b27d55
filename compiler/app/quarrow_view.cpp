// quarrow_view.cpp - the compiled dictionary and its problems, on screen and on paper.
#include "compiler/app/quarrow_view.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "compiler/app/compile_report.h"
#include "compiler/app/resource_ids.h"
#include "compiler/parser/compile_source.h"
#include "framework/application.h"
#include "framework/ids.h"
#include "framework/styles.h"
#include "support/diagnostic.h"
#include "support/files.h"
#include "support/text.h"

namespace {

// Where the bars' places are kept between runs.
const char kLayoutSection[] = "Layout";
// Both entries hold client-area units as m_treeHeight and m_sourceLeft do; -1 stands for a bar
// that was never dragged.
const char kTreeHeightEntry[] = "TreeHeight";
const char kSourceLeftEntry[] = "SourceLeft";
// The least room a pane keeps when a bar is dragged.
constexpr int kLeastPane = 40;

// Appends the outline below `parent`, every item expanded down to the
// entities and types (their attributes stay closed).
void insertOutline(fw::TreeControl& tree, const OutlineNode& node, fw::TreeItem parent, int depth) {
  // The item carries the node's instance as its data; it is 0 for nodes that stand for no entity
  // or type, such as the "Entities (N)" group.
  const fw::TreeItem item = tree.InsertItem(node.text, -1, -1, static_cast<std::intptr_t>(node.instance), parent);
  for (const OutlineNode& child : node.children) insertOutline(tree, child, item, depth + 1);
  // Expanded after its children are in. Depth 0 is the schema and depth 1 its groups, so both
  // open; an entity at depth 2 stays closed.
  if (depth < 2 && !node.children.empty()) tree.Expand(item, fw::tve::Expand);
}

// The text with every byte that does not belong to a well-formed UTF-8
// sequence shown as '?', so that an 8-bit source still shows its lines.
std::string displayable(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte fixes the length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. A
    // continuation byte in lead position, such as 0xA9, gives 0 and is invalid.
    std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // Tested before the loop reads ahead, so a sequence cut off by the end of the text is never
    // read past it.
    bool valid = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    }
    if (!valid) {
      out.push_back('?');
      // Only the one byte is skipped. For 0xE9 followed by "ab", the 0xE9 asks for two
      // continuation bytes, finds 'a' and becomes '?', and "ab" is kept. Output and input
      // therefore have the same length, which openProblem's selection offsets depend on.
      ++i;
      continue;
    }
    out.append(text, i, length);
    i += length;
  }
  return out;
}

// The source's lines (a line ends with LF, CR or CR LF, as the compiler
// counts them).
std::vector<std::string> sourceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value; clearing it makes the next line start empty.
      line.clear();
      // Takes the LF of a CR LF pair along with its CR, so that "a\r\nb" gives two lines and not
      // three.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  // A final line without a line end still counts, while "a\n" gives just "a". An empty text gives
  // one empty line, so the result is never empty.
  if (!line.empty() || text.empty()) lines.push_back(std::move(line));
  return lines;
}

// Explicit ASCII ranges keep the answer independent of the locale and of whether char is signed;
// bytes from 0x80 up are not name bytes.
bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// ---- Children and layout ----------------------------------------------------------

void CQuarrowView::createChildren() {
  // showCompile calls this every time; the summary window marks that the children exist. The tree
  // and the source pane are not made here but in fillTree and openProblem.
  if (m_summary.HasWindow()) return;
  if (fw::Application* app = fw::theApp()) {
    m_treeHeight = app->settings().GetProfileInt(kLayoutSection, kTreeHeightEntry, -1);
    m_sourceLeft = app->settings().GetProfileInt(kLayoutSection, kSourceLeftEntry, -1);
  }
  // The 1 by 1 rectangles are placeholders; layoutChildren gives the real places.
  m_summary.Create(fw::ws::Visible | fw::ss::Left, fw::Rect{0, 0, 1, 1}, this, IdcSummary);
  m_problems.Create(fw::ws::Visible | fw::ws::Border | fw::lvs::Report | fw::lvs::SingleSel |
                        fw::lvs::ShowSelAlways,
                    fw::Rect{0, 0, 1, 1}, this, IdcProblems);
  m_problems.SetExtendedStyle(fw::lvsEx::FullRowSelect);
  // The column numbers 0 to 3 are also used by fillProblems for its cells and by sortProblems for
  // its keys, so the three change together.
  m_problems.InsertColumn(0, "Severity", 0, 70);
  m_problems.InsertColumn(1, "Line", 0, 50);
  m_problems.InsertColumn(2, "Column", 0, 60);
  m_problems.InsertColumn(3, "Problem", 0, 600);
}

// The summary across the top; the tree below it, with the source to its
// right once a problem is opened; the problems at the bottom. The bars keep
// their places; a window too small for them shares its room as at first (a
// third of the height for the list, half the width for the source).
void CQuarrowView::layoutChildren(int cx, int cy) {
  // A size message may come before the first showCompile, when there is nothing to place yet.
  if (!m_summary.HasWindow()) return;
  const int rest = std::max(0, cy - SummaryHeight);
  // The room first set aside at the bottom is a third of the rest but at least 90, if there is
  // that much: a rest of 600 gives the tree 400, a rest of 200 gives it 110, a rest of 60 gives it
  // 0.
  const int firstTree = rest - std::max(std::min(rest, 90), rest / 3);
  int treeHeight = m_treeHeight >= 0 ? m_treeHeight : firstTree;
  // Only the local value is cut to fit. m_treeHeight stays as dragged, so the bar returns to its
  // place when the window grows again.
  if (treeHeight > rest - BarWidth) treeHeight = std::max(0, rest - BarWidth);
  const int listTop = SummaryHeight + treeHeight + BarWidth;
  m_summary.MoveWindow(4, 2, std::max(0, cx - 8), SummaryHeight - 4);
  const bool sourceShown = m_source.HasWindow();
  int treeWidth = cx;
  if (sourceShown) {
    // m_sourceLeft is the left edge of the source pane, and the bar lies just left of it, hence
    // the subtraction.
    treeWidth = m_sourceLeft >= 0 ? m_sourceLeft - BarWidth : cx / 2;
    // The inner max keeps the upper bound from falling below 0, since std::clamp requires ordered
    // bounds.
    treeWidth = std::clamp(treeWidth, 0, std::max(0, cx - BarWidth));
    m_source.MoveWindow(treeWidth + BarWidth, SummaryHeight, std::max(0, cx - treeWidth - BarWidth), treeHeight);
  }
  if (m_dictionary.HasWindow()) m_dictionary.MoveWindow(0, SummaryHeight, treeWidth, treeHeight);
  m_problems.MoveWindow(0, listTop, cx, std::max(0, cy - listTop));
}

void CQuarrowView::OnSize(unsigned type, int cx, int cy) { layoutChildren(cx, cy); }

// Writes both places whichever bar was moved. One that was never dragged is written as -1, which
// createChildren reads back as unset.
void CQuarrowView::keepBarPlaces() const {
  fw::Application* app = fw::theApp();
  if (!app) return;
  (void)app->settings().WriteProfileInt(kLayoutSection, kTreeHeightEntry, m_treeHeight);
  (void)app->settings().WriteProfileInt(kLayoutSection, kSourceLeftEntry, m_sourceLeft);
}

// Gives 1 for the bar below the tree, 2 for the bar between tree and source, 0 for neither. The
// bars are gaps between the child windows, not windows themselves. They are found from the tree's
// actual rectangle because layoutChildren may have cut the kept places.
int CQuarrowView::barAt(fw::Point p) const {
  if (!m_summary.HasWindow() || !m_dictionary.HasWindow()) return 0;
  const fw::Rect tree = m_dictionary.rectInParent();
  const int barTop = tree.bottom;
  if (p.y >= barTop && p.y < barTop + BarWidth) return 1;
  if (m_source.HasWindow() && p.y >= SummaryHeight && p.y < barTop && p.x >= tree.right &&
      p.x < tree.right + BarWidth) {
    return 2;
  }
  return 0;
}

fw::View::PointerShape CQuarrowView::pointerShapeAt(fw::Point p) const {
  // During a drag the bar taken decides the shape, so it does not flicker when the pointer runs
  // ahead of the bar or beyond its limits.
  switch (m_dragging != 0 ? m_dragging : barAt(p)) {
    case 1: return PointerShape::DragsUpDown;
    case 2: return PointerShape::DragsLeftRight;
    default: return PointerShape::Arrow;
  }
}

// A press on a bar takes it; the bar follows the pointer and stays where the
// button is let go.
bool CQuarrowView::OnMessage(fw::Message& message) {
  const fw::Rect client = GetClientRect();
  const int cx = client.Width();
  const int cy = client.Height();
  const fw::Point p = message.point;
  switch (message.kind) {
    case fw::MessageKind::LeftButtonDown:
      m_dragging = barAt(p);
      return m_dragging != 0;
    case fw::MessageKind::MouseMove:
    case fw::MessageKind::LeftButtonUp: {
      // Moves and releases without a bar taken are not consumed here.
      if (m_dragging == 0) return false;
      if (m_dragging == 1) {
        // Taking off half the bar's width centres the bar under the pointer. The bounds leave
        // kLeastPane to the tree and to the list; the max keeps them in order in a window too low
        // for both.
        m_treeHeight = std::clamp(p.y - SummaryHeight - BarWidth / 2, kLeastPane,
                                  std::max(kLeastPane, cy - SummaryHeight - BarWidth - kLeastPane));
      } else {
        // The source begins at the bar's right edge, so half the width is added here. With a
        // client width of 500 the edge stays between 40 and 460.
        m_sourceLeft = std::clamp(p.x + BarWidth / 2, kLeastPane, std::max(kLeastPane, cx - kLeastPane));
      }
      layoutChildren(cx, cy);
      // The release has already moved the bar to its last point above; the settings are written
      // once per drag, not on each move.
      if (message.kind == fw::MessageKind::LeftButtonUp) {
        m_dragging = 0;
        keepBarPlaces();
      }
      return true;
    }
    default:
      return false;
  }
}

// ---- What is shown ----------------------------------------------------------------

void CQuarrowView::fillTree() {
  // Reads m_model, m_declarations, m_order, m_problemRows and the summary's text, so these are set
  // before the call. The tree is left at its placeholder size; the caller runs layoutChildren
  // afterwards.
  const std::vector<OutlineNode> outline = dictionaryOutline(m_model, m_declarations, m_order);
  // Filled before its window exists, so the screen's widget is built once.
  if (m_dictionary.HasWindow()) m_dictionary.DestroyWindow();
  for (const OutlineNode& root : outline) insertOutline(m_dictionary, root, fw::TviRoot, 0);
  m_dictionary.Create(fw::ws::Visible | fw::ws::Border | fw::tvs::HasButtons | fw::tvs::HasLines |
                          fw::tvs::LinesAtRoot,
                      fw::Rect{0, 0, 1, 1}, this, IdcDictionary);

  m_printLines = outlineLines(outline);
  // The printout's heading is taken from the summary window, which is why showCompile sets that
  // text before it fills the tree.
  m_printLines.insert(m_printLines.begin(), {m_summary.GetWindowText(), ""});
  m_printLines.push_back("");
  m_printLines.push_back("Problems (" + std::to_string(m_problemRows.size()) + ")");
  // The rows may stand in the order of a clicked column; the printout puts them back into source
  // order.
  for (const SourceProblem& d : inSourceOrder(m_problemRows)) {
    m_printLines.push_back("  Line " + std::to_string(d.line) + ", column " + std::to_string(d.column) +
                           ": " + std::string(support::severityWord(d.severity)) + ": " + d.text);
  }
}

// Row n of the list shows m_problemRows[n]. openProblem looks a row up by that index, so each
// reordering of the vector is followed by this refill.
void CQuarrowView::fillProblems() {
  m_problems.DeleteAllItems();
  int row = 0;
  for (const SourceProblem& d : m_problemRows) {
    m_problems.InsertItem(row, std::string(support::severityWord(d.severity)));
    m_problems.SetItemText(row, 1, std::to_string(d.line));
    m_problems.SetItemText(row, 2, std::to_string(d.column));
    m_problems.SetItemText(row, 3, d.text);
    ++row;
  }
}

void CQuarrowView::showCompile(const std::string& summary, SdaiModel model,
                               const SourceDeclarations& declarations,
                               const std::vector<SourceProblem>& diagnostics, const std::string& source) {
  // The first compile creates the windows; later ones reuse them and replace their contents.
  createChildren();
  m_model = model;
  m_declarations = declarations;
  m_sourcePath = source;
  m_problemRows = inSourceOrder(diagnostics);
  // -1 matches no column, so the first click on any heading after a compile sorts ascending.
  m_sortColumn = -1;
  m_sortDescending = false;
  m_summary.SetWindowText(summary);
  // The source of the compile before is another text: it closes.
  if (m_source.HasWindow()) m_source.DestroyWindow();
  fillTree();
  fillProblems();
  const fw::Rect client = GetClientRect();
  layoutChildren(client.Width(), client.Height());
}

void CQuarrowView::showOpenedSource(const std::string& summary) {
  // Clears what an earlier compile showed. With the path empty, openProblem refuses every row.
  showCompile(summary, 0, SourceDeclarations{}, {}, "");
}

// ---- Problems and the source -------------------------------------------------------

bool CQuarrowView::openProblem(int row) {
  if (row < 0 || row >= static_cast<int>(m_problemRows.size()) || m_sourcePath.empty()) return false;
  const SourceProblem problem = m_problemRows[static_cast<std::size_t>(row)];
  std::string text;
  // The source is read from disk again for each problem opened, so the pane shows the file as it
  // is now, up to kMaxSourceBytes. On failure the reason goes into the summary and a source pane
  // already open is left alone.
  const std::string why = support::readWholeFile(m_sourcePath, kMaxSourceBytes, text);
  if (!why.empty()) {
    m_summary.SetWindowText("Cannot show " + m_sourcePath + ": " + why);
    return false;
  }
  // Each line behind its number; the problem's line marked with ">".
  const std::vector<std::string> lines = sourceLines(text);
  std::string shown;
  // Ten extra bytes per line: a marker, six places for the number, two blanks and the line end.
  shown.reserve(text.size() + lines.size() * 10);
  // Both stay 0, an empty selection at the start, if no line has the problem's number, as when the
  // file has become shorter since the compile.
  std::size_t selectFrom = 0;
  std::size_t selectTo = 0;
  char number[32];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool marked = static_cast<int>(i + 1) == problem.line;
    // 32 bytes hold the marker, the 20 digits of the largest 64-bit number, two blanks and the
    // final zero.
    std::snprintf(number, sizeof number, "%s%6zu  ", marked ? ">" : " ", i + 1);
    // Measured from the printed prefix, not assumed to be 9, because a number of seven or more
    // digits widens it.
    const std::size_t lineStart = shown.size() + std::char_traits<char>::length(number);
    shown += number;
    const std::string& line = lines[i];
    if (marked) {
      // The word at the problem's column, or its one character.
      std::size_t from = problem.column > 0 ? static_cast<std::size_t>(problem.column - 1) : 0;
      // Columns count from 1. In "x = abc;" column 5 gives from = 4 and the loop stops at 7,
      // selecting "abc"; column 3 selects the single "=". A column beyond the line is pulled back
      // to its end and selects nothing.
      from = std::min(from, line.size());
      std::size_t to = from;
      while (to < line.size() && isNameByte(line[to])) ++to;
      if (to == from && to < line.size()) ++to;
      selectFrom = lineStart + from;
      selectTo = lineStart + to;
    }
    shown += line;
    shown += '\n';
  }
  // The selection counts bytes; displayable keeps them where they are
  // except where it puts one '?' for a broken sequence, which does not
  // change them in a valid source.
  const std::string display = displayable(shown);
  if (!m_source.HasWindow()) {
    m_source.Create(fw::ws::Visible | fw::ws::Border | fw::es::MultiLine | fw::es::ReadOnly |
                        fw::es::AutoVScroll | fw::es::AutoHScroll | fw::es::FixedPitch,
                    fw::Rect{0, 0, 1, 1}, this, IdcSource);
  }
  m_source.SetWindowText(display);
  // Set after the text, since the offsets count from the start of the new text, line-number
  // prefixes included.
  m_source.SetSel(static_cast<int>(selectFrom), static_cast<int>(selectTo));
  m_summary.SetWindowText(std::string(support::baseName(m_sourcePath)) + ", line " +
                          std::to_string(problem.line) + ", column " + std::to_string(problem.column) +
                          ": " + problem.text);
  const fw::Rect client = GetClientRect();
  // A source pane made just now has its placeholder size; this also narrows the tree to make room
  // for it.
  layoutChildren(client.Width(), client.Height());
  return true;
}

void CQuarrowView::sortProblems(int column) {
  if (column < 0 || column > 3) return;
  // Evaluated before m_sortColumn changes: a new column starts ascending, and further clicks on
  // the same one alternate between descending and ascending.
  m_sortDescending = column == m_sortColumn && !m_sortDescending;
  m_sortColumn = column;
  // The column first, then the place in the source (errors before warnings).
  const auto key = [column](const SourceProblem& d) {
    // Ranks errors 0, warnings 1 and anything else 2, independent of the enumeration's own values.
    const int severity = d.severity == Severity::Error ? 0 : d.severity == Severity::Warning ? 1 : 2;
    switch (column) {
      // Every case has to return the same tuple type, int, string, int, int, because the lambda's
      // return type is deduced; the empty string and the 0 in the default case are fillers that
      // compare equal.
      case 0: return std::make_tuple(severity, std::string(), d.line, d.column);
      case 1: return std::make_tuple(d.line, std::string(), d.column, severity);
      case 2: return std::make_tuple(d.column, std::string(), d.line, severity);
      default: return std::make_tuple(0, d.text, d.line, d.column);
    }
  };
  std::stable_sort(m_problemRows.begin(), m_problemRows.end(),
                   [&](const SourceProblem& a, const SourceProblem& b) {
                     // Descending swaps the operands, which keeps the comparison strict for
                     // std::stable_sort. The tie-breakers turn round too: within one severity,
                     // later lines then come first.
                     return m_sortDescending ? key(b) < key(a) : key(a) < key(b);
                   });
  fillProblems();
}

void CQuarrowView::OnProblemActivated(fw::Notification& notification) {
  // A negative item stands for no row.
  if (notification.item >= 0) openProblem(static_cast<int>(notification.item));
}

void CQuarrowView::OnProblemKey(fw::Notification& notification) {
  if (notification.key != fw::key::Return) return;
  // The key notification is not asked for its row; the list's selection tells which problem to
  // open. The key counts as handled only when there is one.
  const int row = m_problems.GetNextItem(-1, fw::lvni::Selected);
  if (row >= 0) {
    openProblem(row);
    notification.handled = true;
  }
}

void CQuarrowView::OnProblemColumnClick(fw::Notification& notification) {
  // For a heading click the item is the column number, not a row.
  sortProblems(static_cast<int>(notification.item));
}

// ---- Order of the tree -------------------------------------------------------------

void CQuarrowView::OnSortByName() {
  m_order = m_order == OutlineOrder::Name ? OutlineOrder::Source : OutlineOrder::Name;
  // Before the children exist only the order is switched; the first fillTree then uses it.
  if (!m_summary.HasWindow()) return;
  fillTree();
  const fw::Rect client = GetClientRect();
  // fillTree has made the tree's window anew at its placeholder size, so it has to be placed
  // again.
  layoutChildren(client.Width(), client.Height());
}

void CQuarrowView::OnUpdateSortByName(fw::CommandUI* ui) { ui->SetCheck(m_order == OutlineOrder::Name ? 1 : 0); }

// ---- Drawing and printing ----------------------------------------------------------

void CQuarrowView::OnDraw(fw::DeviceContext* dc) {}

bool CQuarrowView::OnPreparePrinting(fw::PrintInfo* info) {
  const int lines = static_cast<int>(m_printLines.size());
  // Rounds up, so one line more than a full page gives two pages; without any lines there is still
  // one page.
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
  // Built on the first call and shared by all views; it names the base view's table as its parent.
  // The three notifications are bound to IdcProblems, so the handlers need not ask which control
  // sent them.
  static const fw::CommandTable table(
      &fw::View::commandTable(),
      {
          fw::onCommand(fw::cmd::FilePrint, &fw::View::OnFilePrint),
          fw::onCommand(fw::cmd::FilePrintDirect, &fw::View::OnFilePrintDirect),
          fw::onCommand(fw::cmd::FilePrintPreview, &fw::View::OnFilePrintPreview),
          fw::onCommand(quarrow::IdSortByName, &CQuarrowView::OnSortByName),
          fw::onUpdate(quarrow::IdSortByName, &CQuarrowView::OnUpdateSortByName),
          fw::onNotify(IdcProblems, fw::NotifyCode::LeftDoubleClick, &CQuarrowView::OnProblemActivated),
          fw::onNotify(IdcProblems, fw::NotifyCode::KeyDown, &CQuarrowView::OnProblemKey),
          fw::onNotify(IdcProblems, fw::NotifyCode::ColumnClick, &CQuarrowView::OnProblemColumnClick),
      });
  return table;
}
