// view.h - the view of the single-document architecture: drawing, printing
// hooks, resize, and the first look at commands and key messages.
//
// The frame sends every command to the active view's OnCommand first; the
// default routes it through the tables (view, document, frame, application).
// Every input message inside the view passes the view's PreTranslateMessage
// before the target window sees it.
//
// Printing: OnFilePrint calls OnPreparePrinting (the default calls
// DoPreparePrinting, which shows the print dialog), OnBeginPrinting, OnPrint
// for each page (default: OnDraw), OnEndPrinting. Print preview does the same
// without the dialog. The pages are empty unless OnDraw draws; the headless
// backend records them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/window.h"

namespace fw {

class Document;

// One text that a view drew, at its top-left corner.
struct TextRun {
  int x = 0;
  int y = 0;
  std::string text;
};

// Where a view draws: the screen, a printer page or a preview page. Drawing
// operations are recorded; the headless backend counts them and the screen's
// printout draws the texts of each page.
class DeviceContext {
public:
  // A printed page's drawing area in TextOut's units, scaled to the paper
  // inside its margins; a line of text is about 20 units high.
  static constexpr int PageWidth = 1000;
  static constexpr int PageHeight = 1300;

  explicit DeviceContext(bool printing) : m_printing(printing) {}
  bool IsPrinting() const { return m_printing; }
  void TextOut(int x, int y, const std::string& text) {
    ++m_operations;
    m_runs.push_back(TextRun{x, y, text});
  }
  int operations() const { return m_operations; }
  // The texts drawn since the last takeTextRuns.
  std::vector<TextRun> takeTextRuns() { return std::exchange(m_runs, {}); }

private:
  bool m_printing;
  int m_operations = 0;
  std::vector<TextRun> m_runs;
};

struct PrintInfo {
  bool preview = false;
  bool direct = false;      // print without the dialog
  int minPage = 1;
  int maxPage = 1;
  int currentPage = 1;
  bool continuePrinting = true;
  std::string documentTitle;
  void SetMaxPage(int n) { maxPage = n; }
};

class View : public Window {
public:
  View();
  ~View() override;

  Document* GetDocument() const { return m_document; }
  void setDocument(Document* document) { m_document = document; }

  virtual void OnDraw(DeviceContext* dc) {}
  virtual void OnInitialUpdate() {}
  virtual bool OnPreparePrinting(PrintInfo* info);
  virtual void OnBeginPrinting(DeviceContext* dc, PrintInfo* info) {}
  virtual void OnPrint(DeviceContext* dc, PrintInfo* info) { OnDraw(dc); }
  virtual void OnEndPrinting(DeviceContext* dc, PrintInfo* info) {}
  // What the pointer shows over the view's own area (between its children)
  // at client point p: a bar the view drags (its OnMessage takes the press)
  // or nothing special.
  enum class PointerShape { Arrow, DragsUpDown, DragsLeftRight };
  virtual PointerShape pointerShapeAt(Point p) const { return PointerShape::Arrow; }
  // Shows the print dialog unless info->direct or info->preview; false when
  // the user cancels it.
  bool DoPreparePrinting(PrintInfo* info);

  // Standard commands; programs bind them in their view's table (57607,
  // 57608, 57609).
  void OnFilePrint();
  void OnFilePrintDirect();
  void OnFilePrintPreview();

  // Routes through view, document (the frame continues the chain).
  bool OnCmdMsg(unsigned id, CommandUI* ui) override;

private:
  void printPages(PrintInfo& info);
  Document* m_document = nullptr;
};

}  // namespace fw
