// main_frame.cpp - frame creation and the compiler's three commands.
#include "compiler/app/main_frame.h"

#include <cerrno>
#include <filesystem>
#include <memory>

#include "compiler/app/quarrow_view.h"
#include "compiler/app/resource_ids.h"
#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/supertype_postpass.h"
#include "contract/sdai.h"
#include "contract/step_toolkit.h"
#include "framework/document.h"
#include "framework/file_dialog.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/stdio_file.h"
#include "framework/styles.h"
#include "support/files.h"

namespace {

const char kSourceFilter[] = "EXPRESS source files (*.exp)|*.exp||";
const char kExchangeFileFilter[] = "STEP exchange file (*.stp)|*.stp||";

std::string fileNameOf(const std::string& path) { return std::string(support::baseName(path)); }

// "NAME" of the model's schema_definition, or "A, B" for several.
std::string compiledSchemaNames(SdaiModel model) {
  std::string names;
  const SdaiIterator it = sdaiCreateIterator(sdaiGetEntityExtentBN(model, "schema_definition"));
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInteger schema = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &schema);
    SdaiString name = nullptr;
    sdaiGetAttrBN(static_cast<SdaiInstance>(schema), "name", sdaiSTRING_POINTER, &name);
    if (!names.empty()) names += ", ";
    names += name ? name : "";
  }
  sdaiDeleteIterator(it);
  return names.empty() ? "an unnamed schema" : names;
}

}  // namespace

// ---- "Open session" ---------------------------------------------------------

void CMainFrame::OnOpenSession() {
  STEPSetWorkPath("");
  g_session = STEPStart();
}

void CMainFrame::OnUpdateOpenSession(fw::CommandUI* ui) { ui->Enable(g_session == 0); }

// ---- "compile" ----------------------------------------------------------------

void CMainFrame::OnCompile() {
  m_lastCompile = CompileRecord{};
  bool compiled = false;
  {
    fw::FileDialog dialog(true, "", "", fw::ofn::HideReadOnly | fw::ofn::OverwritePrompt,
                          kSourceFilter, this);
    if (dialog.DoModal() == fw::IdOk) {
      const std::string path = dialog.GetPathName();
      auto file = std::make_unique<CStdioFile>();
      // A file that cannot be opened gets the framework's file-error box; the
      // command ends there, before the post-pass. A folder opens for reading
      // but yields no bytes, so it is refused the same way.
      std::error_code ec;
      if (std::filesystem::is_directory(path, ec)) {
        fw::FileError{EISDIR, path}.ReportError();
        return;
      }
      // A device never ends (/dev/zero) or is no source at all; pipes are read.
      const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
      if (type == std::filesystem::file_type::character || type == std::filesystem::file_type::block ||
          type == std::filesystem::file_type::socket) {
        fw::ShowMessageBox(this, "Cannot open the file \"" + path + "\": it is not a regular file.",
                           std::nullopt, fw::mb::Ok | fw::mb::IconExclamation);
        return;
      }
      if (!file->Open(path, CStdioFile::modeRead | CStdioFile::typeText)) return;
      clearDiagnostics();
      g_dictionaryModel = compileSource(*file);
      if (g_dictionaryModel != 0) {
        const SdaiRepository repository = sdaiOpenRepositoryBN(g_session, "sdai00.rp");
        g_dictionarySchemaInstance =
            sdaiCreateSchemaInstanceBN("Dictionary", "sdai_dictionary_schema", repository);
        sdaiAddModel(g_dictionarySchemaInstance, g_dictionaryModel);
      }
      (void)file->Close();  // only read: closing it cannot lose anything
      m_lastCompile.ran = true;
      m_lastCompile.path = path;
      compiled = true;
    }
  }
  // The supertypes as declared are kept before the post-pass rewrites them.
  if (compiled) m_lastCompile.declarations = SourceDeclarations::ofCompile(g_dictionaryModel);
  // Runs after a cancelled dialog too; with no model it changes nothing.
  flattenSupertypes(g_dictionaryModel);
  if (compiled) reportCompile();
}

// The status-bar summary, and the problem box when the compile stopped early,
// met errors or left names unresolved.
void CMainFrame::reportCompile() {
  CompileRecord& record = m_lastCompile;
  record.stoppedEarly = g_topState == kTopDead;
  record.figures = countDictionary(g_dictionaryModel);
  record.problems = static_cast<int>(g_diagnostics.size());
  record.errors = countErrors(g_diagnostics);
  const std::string summary = statusSummary(fileNameOf(record.path), record.figures, record.problems);
  SetMessageText(summary);
  if (fw::Document* document = GetActiveDocument()) document->SetTitle(fileNameOf(record.path));
  if (auto* view = dynamic_cast<CQuarrowView*>(GetActiveView())) {
    view->showCompile(summary, g_dictionaryModel, record.declarations, g_diagnostics);
  }
  if (compileNeedsProblemBox(record.stoppedEarly, record.errors, record.figures)) {
    record.problemBox =
        problemBoxText(record.path, record.stoppedEarly, record.errors, record.figures,
                       g_diagnostics);
    fw::ShowMessageBox(this, record.problemBox, std::nullopt, fw::mb::Ok | fw::mb::IconExclamation);
  }
}

void CMainFrame::OnUpdateCompile(fw::CommandUI* ui) {
  ui->Enable(g_session != 0 && g_dictionaryModel == 0);
}

// ---- "Export dictionary" --------------------------------------------------------

// The source's name with ".stp", in the source's folder.
std::string CMainFrame::proposedExportName() const {
  if (m_lastCompile.path.empty()) return "";
  std::filesystem::path name(m_lastCompile.path);
  name.replace_extension(".stp");
  return name.string();
}

void CMainFrame::OnExportDictionary() {
  fw::FileDialog dialog(false, "stp", proposedExportName(),
                        fw::ofn::HideReadOnly | fw::ofn::OverwritePrompt, kExchangeFileFilter, this);
  if (dialog.DoModal() != fw::IdOk) return;
  m_lastExport = ExportRecord{};
  m_lastExport.ran = true;
  m_lastExport.path = dialog.GetPathName();
  // Device and inode, so that a link or another spelling of the source counts too.
  std::error_code ec;
  if (m_lastCompile.ran && std::filesystem::equivalent(m_lastExport.path, m_lastCompile.path, ec)) {
    m_lastExport.reason = "It is the EXPRESS source that was compiled; nothing was written.";
    fw::ShowMessageBox(this, exportFailureText(m_lastExport.path, m_lastExport.reason),
                       std::nullopt, fw::mb::Ok | fw::mb::IconError);
    return;
  }
  // The toolkit replaces an existing file only once the new one is complete.
  const std::string description = "Dictionary of " + compiledSchemaNames(g_dictionaryModel) +
                                  (m_lastCompile.path.empty() ? "" : ", compiled from " +
                                                                         fileNameOf(m_lastCompile.path));
  STEPSetHeaderInfo("Quarrow", description.c_str());
  m_lastExport.written = STEPGenXF(m_lastExport.path.c_str(), g_dictionarySchemaInstance);
  if (m_lastExport.written) {
    m_lastExport.instances = sdaiGetModelInstanceCount(g_dictionaryModel);
    SetMessageText("Wrote " + std::to_string(m_lastExport.instances) + " instances to " +
                   m_lastExport.path);
  } else {
    m_lastExport.reason = STEPLastError();
    fw::ShowMessageBox(this, exportFailureText(m_lastExport.path, m_lastExport.reason),
                       std::nullopt, fw::mb::Ok | fw::mb::IconError);
  }
}

void CMainFrame::OnUpdateExportDictionary(fw::CommandUI* ui) {
  ui->Enable(g_dictionarySchemaInstance != 0);
}

const fw::CommandTable& CMainFrame::commandTable() const {
  using fw::FrameWindow;
  static const fw::CommandTable table(
      &FrameWindow::commandTable(),
      {
          fw::onCommand(quarrow::IdOpenSession, &CMainFrame::OnOpenSession),
          fw::onUpdate(quarrow::IdOpenSession, &CMainFrame::OnUpdateOpenSession),
          fw::onCommand(quarrow::IdCompile, &CMainFrame::OnCompile),
          fw::onUpdate(quarrow::IdCompile, &CMainFrame::OnUpdateCompile),
          fw::onCommand(quarrow::IdExportDictionary, &CMainFrame::OnExportDictionary),
          fw::onUpdate(quarrow::IdExportDictionary, &CMainFrame::OnUpdateExportDictionary),
          fw::onCommand(fw::cmd::HelpFinder, &FrameWindow::OnHelpFinder),
          fw::onCommand(fw::cmd::DefaultHelp, &FrameWindow::OnHelpFinder),
          fw::onCommand(fw::cmd::Help, &FrameWindow::OnHelp),
          fw::onCommand(fw::cmd::ContextHelp, &FrameWindow::OnContextHelp),
      });
  return table;
}
