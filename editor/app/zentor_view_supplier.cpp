// zentor_view_supplier.cpp - the view's commands for libraries beside the
// edited one: "Load Supplier Library", "compile" and "Compiling".
#include <memory>
#include <optional>

#include "contract/step_toolkit.h"
#include "editor/app/open_exchange_file.h"
#include "editor/app/zentor_view.h"
#include "editor/dialogs/comparison_dlg.h"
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

}  // namespace

SdaiModel CZentorView::ReadSupplierFile(SupplierFileRead* outcome) {
  SupplierFileRead ignored;
  SupplierFileRead& result = outcome ? *outcome : ignored;
  result = SupplierFileRead{};
  fw::FileDialog dialog(true, "", "", fw::ofn::HideReadOnly | fw::ofn::OverwritePrompt,
                        kExchangeFileFilter, this);
  if (dialog.DoModal() != fw::IdOk) {
    result.reason = "no file was chosen.";
    return g_supplierModel;
  }
  result.path = dialog.GetPathName();
  std::unique_ptr<CStdioFile> file = openExchangeFile(result.path);
  if (!file) {
    result.failed = true;  // the framework has shown the file error
    result.reason = result.path + " could not be opened.";
    return g_supplierModel;
  }
  // A model joins the schema instance only when export can write them together.
  const std::string librarySchema = g_libraryModel ? STEPGetModelSchemaName(g_libraryModel) : "";
  const LibraryFileRead read =
      readLibraryFile(g_session, file.release(), false,
                      [](const char*) { return g_schemaInstance; }, librarySchema);
  if (!read.ok()) {
    fw::ShowMessageBox(this, read.error, std::nullopt, fw::mb::Ok | fw::mb::IconExclamation);
    result.failed = true;
    result.reason = read.error;
    return g_supplierModel;
  }
  // Text read as ISO 8859-1 is said on the status bar.
  if (!read.warnings.empty()) fw::theApp()->GetMainWnd()->SetMessageText(readWarningsLine(read.warnings));
  g_supplierModel = read.model;
  return g_supplierModel;
}

// The status bar says what was loaded, or why nothing was.
void CZentorView::OnLoadSupplierLibrary() {
  SupplierFileRead read;
  const SdaiModel before = g_supplierModel;
  const SdaiModel model = ReadSupplierFile(&read);
  std::string status;
  if (model != 0 && model != before) {
    const SdaiInteger classes = sdaiGetMemberCount(sdaiGetEntityExtentBN(model, "class"));
    status = "Loaded the supplier library " + read.path + ": " + std::to_string(classes) +
             (classes == 1 ? " class." : " classes.");
  } else {
    status = "No supplier library was loaded: " + read.reason;
  }
  if (auto* frame = dynamic_cast<fw::FrameWindow*>(GetParent())) frame->SetMessageText(status);
}

void CZentorView::OnUpdateLoadSupplierLibrary(fw::CommandUI* ui) {
  ui->Enable(g_schemaInstance != 0 && g_supplierModel == 0);
}

void CZentorView::OnLibraryCompile() {}

void CZentorView::OnUpdateLibraryCompile(fw::CommandUI* ui) { ui->Enable(g_supplierModel != 0); }

// A file that cannot be read ends the command before anything is compared.
void CZentorView::OnCompiling() {
  SupplierFileRead read;
  const SdaiModel modelA = ReadSupplierFile(&read);
  if (read.failed) return;
  const SdaiModel modelB = ReadSupplierFile(&read);
  if (read.failed) return;
  if (modelA == 0 && modelB == 0) return;  // nothing read: nothing to compare
  // The window reads every class of both libraries as it opens.
  std::unique_ptr<CComparisonDlg> window;
  try {
    window = std::make_unique<CComparisonDlg>(modelA, modelB, this);
  } catch (const SessionFull&) {
    fw::ShowMessageBox(this, "The libraries are too large for one session to compare.", std::nullopt,
                       fw::mb::Ok | fw::mb::IconExclamation);
    return;
  }
  window->DoModal();
}
