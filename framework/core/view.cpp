// view.cpp - the default view: routing to the document, printing and print
// preview.
#include "framework/view.h"

#include "framework/application.h"
#include "framework/backend.h"
#include "framework/document.h"

namespace fw {

// Passes commands from a view to its document and runs its print jobs. The three print commands
// differ in the flags they put in PrintInfo, which decide whether a dialog is shown, and then
// share printPages. A refusal from OnPreparePrinting stops the job before a device context exists.
View::View() : Window(WindowKind::View) {}
View::~View() = default;

bool View::OnCmdMsg(unsigned id, CommandUI* ui) {
  // The view comes first, so its own handler for a command hides the document's.
  if (Window::OnCmdMsg(id, ui)) return true;
  return m_document && m_document->OnCmdMsg(id, ui);
}

bool View::OnPreparePrinting(PrintInfo* info) { return DoPreparePrinting(info); }

bool View::DoPreparePrinting(PrintInfo* info) {
  // Preview and direct printing go ahead without asking the user.
  if (info->preview || info->direct) return true;
  PrintRequest request;
  request.documentTitle = info->documentTitle;
  request.minPage = info->minPage;
  request.maxPage = info->maxPage;
  Application* app = theApp();
  return backend().printDialog(request, app ? app->driver() : nullptr);
}

void View::printPages(PrintInfo& info) {
  DeviceContext dc(true);
  OnBeginPrinting(&dc, &info);
  int pages = 0;
  // Starts after OnBeginPrinting, so page limits set there take effect. Pages 2 to 4 give three
  // calls; a maxPage below minPage gives none. Clearing continuePrinting in OnPrint stops before
  // the next page.
  for (info.currentPage = info.minPage; info.currentPage <= info.maxPage && info.continuePrinting; ++info.currentPage) {
    OnPrint(&dc, &info);
    ++pages;
  }
  OnEndPrinting(&dc, &info);
  Application* app = theApp();
  if (app && app->driver())
    app->driver()->note(std::string(info.preview ? "  print preview: " : "  printed: ") + std::to_string(pages) +
                        (pages == 1 ? " page" : " pages") + (dc.operations() ? "" : ", empty"));
}

static PrintInfo makeInfo(View& view, bool preview, bool direct) {
  PrintInfo info;
  info.preview = preview;
  info.direct = direct;
  if (Document* doc = view.GetDocument()) info.documentTitle = doc->GetTitle();
  return info;
}

void View::OnFilePrint() {
  PrintInfo info = makeInfo(*this, false, false);
  if (!OnPreparePrinting(&info)) return;
  printPages(info);
}

void View::OnFilePrintDirect() {
  PrintInfo info = makeInfo(*this, false, true);
  if (!OnPreparePrinting(&info)) return;
  printPages(info);
}

void View::OnFilePrintPreview() {
  PrintInfo info = makeInfo(*this, true, false);
  if (!OnPreparePrinting(&info)) return;
  // The pages are run through once here before the backend gets the same info for its preview.
  printPages(info);
  Application* app = theApp();
  backend().printPreview(*this, info, app ? app->driver() : nullptr);
}

}  // namespace fw
