// zentor_view_supplier.cpp - the view's commands for libraries beside the
// edited one: "Load Supplier Library", "compile" and "Compiling".
#include <memory>
#include <optional>

#include "contract/step_toolkit.h"
#include "editor/app/open_exchange_file.h"
#include "editor/app/zentor_view.h"
#include "editor/library/attribute_reads.h"
#include "editor/library/class_comparison.h"
#include "editor/library/library_file.h"
#include "editor/library/library_state.h"
#include "framework/application.h"
#include "framework/file_dialog.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/message_box.h"

namespace {

const char kExchangeFileFilter[] = "STEP exchange files (*.stp;*.step)|*.stp;*.step||";

// Each finding of the comparison in its message box. The box of a pair is
// owned by the view; the synonym box has no owner window.
class MessageBoxReport : public ComparisonReport {
public:
  explicit MessageBoxReport(fw::Window* view) : m_view(view) {}
  void codesCompared(SdaiInstance, SdaiInstance, bool equal) override {
    if (equal) {
      fw::ShowMessageBox(m_view, "EQUAL!!!", std::string("YAHOOO"),
                         fw::mb::Ok | fw::mb::IconInformation);
    } else {
      fw::ShowMessageBox(m_view, "NOT EQUAL!!!", std::string("WOW! DAS IS WORK"),
                         fw::mb::Ok | fw::mb::IconInformation);
    }
  }
  void synonymsEqual(const char*, const char*) override {
    fw::ShowMessageBox(nullptr, "SYN EQUAL", std::string("WOW DAS IS WORK"),
                       fw::mb::Ok | fw::mb::IconInformation);
  }

private:
  fw::Window* m_view;
};

}  // namespace

SdaiModel CZentorView::ReadSupplierFile(bool* failed) {
  if (failed) *failed = false;
  fw::FileDialog dialog(true, "", "", fw::ofn::HideReadOnly | fw::ofn::OverwritePrompt,
                        kExchangeFileFilter, this);
  if (dialog.DoModal() != fw::IdOk) return g_supplierModel;

  std::unique_ptr<CStdioFile> file = openExchangeFile(dialog.GetPathName());
  if (!file) {
    if (failed) *failed = true;  // the framework has shown the file error
    return g_supplierModel;
  }
  // A model joins the schema instance only when export can write them together.
  const std::string librarySchema = g_libraryModel ? STEPGetModelSchemaName(g_libraryModel) : "";
  const LibraryFileRead read =
      readLibraryFile(g_session, file.release(), false,
                      [](const char*) { return g_schemaInstance; }, librarySchema);
  if (!read.ok()) {
    fw::ShowMessageBox(this, read.error, std::nullopt, fw::mb::Ok | fw::mb::IconExclamation);
    if (failed) *failed = true;
    return g_supplierModel;
  }
  // Text read as ISO 8859-1 is said on the status bar.
  if (!read.warnings.empty()) fw::theApp()->GetMainWnd()->SetMessageText(readWarningsLine(read.warnings));
  g_supplierModel = read.model;
  return g_supplierModel;
}

void CZentorView::OnLoadSupplierLibrary() { ReadSupplierFile(); }

void CZentorView::OnUpdateLoadSupplierLibrary(fw::CommandUI* ui) {
  ui->Enable(g_schemaInstance != 0 && g_supplierModel == 0);
}

void CZentorView::OnLibraryCompile() {}

void CZentorView::OnUpdateLibraryCompile(fw::CommandUI* ui) { ui->Enable(g_supplierModel != 0); }

// A file that cannot be read ends the command before anything is compared.
void CZentorView::OnCompiling() {
  bool failed = false;
  const SdaiModel modelA = ReadSupplierFile(&failed);
  if (failed) return;
  const SdaiModel modelB = ReadSupplierFile(&failed);
  if (failed) return;
  MessageBoxReport report(this);
  try {
    compareClasses(modelA, modelB, report);
  } catch (const SessionFull&) {
    fw::ShowMessageBox(this, "The libraries are too large for one session to compare.", std::nullopt,
                       fw::mb::Ok | fw::mb::IconExclamation);
  }
}
