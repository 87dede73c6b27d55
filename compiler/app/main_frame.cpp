// main_frame.cpp - frame creation and the compiler's commands: Open session,
// compile, Compile again and Export dictionary.
#include "compiler/app/main_frame.h"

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
#include "support/text.h"

namespace {

// Carries out three commands that form a sequence: open a session, compile one EXPRESS source into
// a dictionary model, and export that model as a STEP exchange file. Global handles for the
// session, the model and the schema instance link the steps, and the update handlers read them to
// disable a command that is out of turn. OnCompile also leaves a record in m_lastCompile, from
// which the export takes its proposed name and header text. Results reach the user through the
// status bar, the view and message boxes.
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
  // Covers a model with no schema_definition as well as a single one without a name.
  return names.empty() ? "an unnamed schema" : names;
}

}  // namespace

// ---- Status texts -------------------------------------------------------------

const char kNoSessionText[] =
    "No session yet: STEP > Open session starts one, then EXPRESS > compile reads a source.";

// ---- "Open session" ---------------------------------------------------------

int CMainFrame::OnCreate() {
  if (const int failed = fw::StandardFrame::OnCreate()) return failed;
  showIdleMessage();
  return 0;
}

std::string CMainFrame::idleMessageText() const {
  if (g_session == 0 && m_said.empty()) return kNoSessionText;
  return m_said.empty() ? fw::StandardFrame::idleMessageText() : m_said;
}

void CMainFrame::say(const std::string& text) {
  m_said = text;
  SetMessageText(text);
}

void CMainFrame::OnOpenSession() {
  STEPSetWorkPath("");
  g_session = STEPStart();
  if (g_session == 0) {
    const std::string reason = STEPLastError();
    say("The session could not be started" + (reason.empty() ? std::string() : ": " + reason) +
        "; compile stays greyed until one is open.");
    return;
  }
  const std::string started = "Session started in the repository sdai00.rp: ";
  say(started + (m_sourcePath.empty() ? std::string("EXPRESS > compile reads a source.")
                                      : "F5 compiles " + fileNameOf(m_sourcePath) + "."));
}

void CMainFrame::OnUpdateOpenSession(fw::CommandUI* ui) { ui->Enable(g_session == 0); }

// ---- "compile" and "Compile again" ------------------------------------------------

void CMainFrame::OnCompile() {
  std::string path;
  {
    fw::FileDialog dialog(true, "", "", fw::ofn::HideReadOnly | fw::ofn::OverwritePrompt,
                          kSourceFilter, this);
    if (dialog.DoModal() != fw::IdOk) return;
    path = dialog.GetPathName();
  }
  (void)compileFile(path);  // a file that cannot be read was reported
}

void CMainFrame::OnCompileAgain() {
  if (!m_sourcePath.empty()) (void)compileFile(m_sourcePath);
}

// Reads `path` into a fresh dictionary model. A file that cannot be opened
// gets the framework's file-error box and the dictionary compiled before
// stays; once it is open, the earlier model is deleted and the parse starts
// from its program-start state. The schema instance "Dictionary" is kept and
// holds the new model. False when the file was not read.
bool CMainFrame::compileFile(const std::string& path) {
  auto file = std::make_unique<CStdioFile>();
  // A file that cannot be opened (a folder and a device among them: the
  // input check refuses them before a byte is read) gets the framework's
  // file-error box.
  if (!file->Open(path, CStdioFile::modeRead | CStdioFile::typeText)) return false;

  m_lastCompile = CompileRecord{};
  m_sourcePath = path;
  if (g_dictionaryModel != 0) sdaiDeleteModel(g_dictionaryModel);
  const SdaiSchemaInstance schemaInstance = g_dictionarySchemaInstance;
  resetParseState();  // also forgets g_dictionaryModel and the schema instance
  g_dictionarySchemaInstance = schemaInstance;
  clearDiagnostics();
  g_dictionaryModel = compileSource(*file);
  if (g_dictionaryModel != 0) {
    if (g_dictionarySchemaInstance == 0) {
      const SdaiRepository repository = sdaiOpenRepositoryBN(g_session, "sdai00.rp");
      g_dictionarySchemaInstance =
          sdaiCreateSchemaInstanceBN("Dictionary", "sdai_dictionary_schema", repository);
    }
    sdaiAddModel(g_dictionarySchemaInstance, g_dictionaryModel);
  }
  (void)file->Close();  // only read: closing it cannot lose anything
  m_lastCompile.ran = true;
  m_lastCompile.path = path;
  // The supertypes as declared are kept before the post-pass rewrites them.
  m_lastCompile.declarations = SourceDeclarations::ofCompile(g_dictionaryModel);
  flattenSupertypes(g_dictionaryModel);
  reportCompile();
  return true;
}

bool CMainFrame::openSource(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = support::lowerLetter(c);
  if (extension != ".exp") {
    fw::ShowMessageBox(this,
                       "Quarrow opens EXPRESS sources (*.exp); \"" + path +
                           "\" is none. A dictionary is written with STEP > Export dictionary.",
                       std::nullopt, fw::mb::Ok | fw::mb::IconExclamation);
    return false;
  }
  if (g_session != 0) return compileFile(path);
  // Without a session nothing reads it yet: a name that may not be read (the
  // input check of every input, without opening it) is said now.
  if (const support::OpenedInput refused = support::checkInput(path); !refused.reason.empty()) {
    fw::FileError{refused.error, path, refused.error != 0 ? std::string() : refused.reason}.ReportError();
    return false;
  }
  m_sourcePath = path;
  const std::string text =
      fileNameOf(path) + " is open: STEP > Open session starts a session, then F5 compiles it.";
  say(text);
  if (auto* view = dynamic_cast<CQuarrowView*>(GetActiveView())) view->showOpenedSource(text);
  return true;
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
  say(summary);
  if (fw::Document* document = GetActiveDocument()) document->SetTitle(fileNameOf(record.path));
  if (auto* view = dynamic_cast<CQuarrowView*>(GetActiveView())) {
    view->showCompile(summary, g_dictionaryModel, record.declarations, g_diagnostics, record.path);
  }
  if (compileNeedsProblemBox(record.stoppedEarly, record.errors, record.figures)) {
    record.problemBox =
        problemBoxText(record.path, record.stoppedEarly, record.errors, record.figures,
                       g_diagnostics);
    fw::ShowMessageBox(this, record.problemBox, std::nullopt, fw::mb::Ok | fw::mb::IconExclamation);
  }
}

void CMainFrame::OnUpdateCompile(fw::CommandUI* ui) { ui->Enable(g_session != 0); }

void CMainFrame::OnUpdateCompileAgain(fw::CommandUI* ui) {
  ui->Enable(g_session != 0 && !m_sourcePath.empty());
}

// ---- "Export dictionary" --------------------------------------------------------

// The source's name with ".stp", in the source's folder.
std::string CMainFrame::proposedExportName() const {
  if (m_lastCompile.path.empty()) return "";
  std::filesystem::path name(m_lastCompile.path);
  // Only the last extension changes: "/data/part.exp" becomes "/data/part.stp", and a name without
  // one gains it.
  name.replace_extension(".stp");
  return name.string();
}

void CMainFrame::OnExportDictionary() {
  fw::FileDialog dialog(false, "stp", proposedExportName(),
                        fw::ofn::HideReadOnly | fw::ofn::OverwritePrompt, kExchangeFileFilter, this);
  // Cancelling returns before the record is reset, so the previous export's record survives,
  // unlike in OnCompile.
  if (dialog.DoModal() != fw::IdOk) return;
  m_lastExport = ExportRecord{};
  m_lastExport.ran = true;
  m_lastExport.path = dialog.GetPathName();
  // Device and inode, so that a link or another spelling of the source counts too.
  std::error_code ec;
  // A target that does not exist yet makes this false through ec instead of throwing, so a new
  // file name goes through.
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
  // Has to precede STEPGenXF for the text to reach this file's header. For schema geometry
  // compiled from part.exp it reads "Dictionary of geometry, compiled from part.exp".
  STEPSetHeaderInfo("Quarrow", description.c_str());
  m_lastExport.written = STEPGenXF(m_lastExport.path.c_str(), g_dictionarySchemaInstance);
  if (m_lastExport.written) {
    // The figure is counted in the model, not in the file just written.
    m_lastExport.instances = sdaiGetModelInstanceCount(g_dictionaryModel);
    // Not kept as the idle text: the compile's summary returns after it.
    SetMessageText("Wrote " + std::to_string(m_lastExport.instances) + " instances to " +
                   m_lastExport.path);
  } else {
    // Fetched directly after the failed call, before another toolkit call could replace the
    // reason.
    m_lastExport.reason = STEPLastError();
    fw::ShowMessageBox(this, exportFailureText(m_lastExport.path, m_lastExport.reason),
                       std::nullopt, fw::mb::Ok | fw::mb::IconError);
  }
}

void CMainFrame::OnUpdateExportDictionary(fw::CommandUI* ui) {
  // Tests the schema instance because that is the handle STEPGenXF receives.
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
          fw::onCommand(quarrow::IdCompileAgain, &CMainFrame::OnCompileAgain),
          fw::onUpdate(quarrow::IdCompileAgain, &CMainFrame::OnUpdateCompileAgain),
          fw::onCommand(quarrow::IdExportDictionary, &CMainFrame::OnExportDictionary),
          fw::onUpdate(quarrow::IdExportDictionary, &CMainFrame::OnUpdateExportDictionary),
          fw::onCommand(fw::cmd::HelpFinder, &FrameWindow::OnHelpFinder),
          fw::onCommand(fw::cmd::DefaultHelp, &FrameWindow::OnHelpFinder),
          fw::onCommand(fw::cmd::Help, &FrameWindow::OnHelp),
          fw::onCommand(fw::cmd::ContextHelp, &FrameWindow::OnContextHelp),
      });
  return table;
}
