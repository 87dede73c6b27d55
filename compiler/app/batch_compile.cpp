// batch_compile.cpp - the batch front end: the frame's commands run through
// the headless framework, answered by a driver that plays a user who picks
// the source and output files, replaces an existing output and acknowledges
// every message.
#include "compiler/app/batch_compile.h"

#include <string>
#include <vector>

#include "compiler/app/compile_report.h"
#include "compiler/app/main_frame.h"
#include "compiler/app/schema_diagram.h"
#include "compiler/app/quarrow_app.h"
#include "compiler/app/resource_ids.h"
#include "compiler/parser/parse_state.h"
#include "contract/step_toolkit.h"
#include "framework/ids.h"
#include "framework/user_driver.h"
#include "support/diagnostic.h"
#include "support/output_file.h"

namespace {

// Compiles one schema without a screen by dispatching the frame's commands, then turns their
// results into console lines and an exit status. runBatchCompile settles where the report goes and
// starts the framework with a task; the task calls runCommands, which opens a session, compiles,
// and then exports and draws if asked. Later steps read what earlier ones left in the frame's
// records and in g_session, g_diagnostics and g_dictionaryModel, so their order matters. Message
// boxes raised on the way collect in BatchDriver, and printMessages writes out those that add
// something.
class BatchDriver : public fw::UserDriver {
public:
  BatchDriver(std::string source, std::string output)
      : m_source(std::move(source)), m_output(std::move(output)) {}

  bool answerDialog(fw::Dialog&) override { return false; }
  std::optional<int> answerMessageBox(const fw::MessageBoxRequest& request) override {
    // Kept in order of arrival and not removed, so a caller can note the count before a command
    // and later print only what that command added.
    m_messages.push_back(request.text);
    // The only question is the export's "replace it?": a batch run replaces.
    const unsigned buttons = request.style & fw::mb::ButtonMask;
    if (buttons == fw::mb::YesNo || buttons == fw::mb::YesNoCancel) return fw::IdYes;
    return fw::IdOk;
  }
  std::optional<std::string> answerFileDialog(const fw::FileDialogRequest& request) override {
    // An open request gets the source and a save request the output, which is how the compile and
    // export commands learn their file names.
    return request.open ? m_source : m_output;
  }
  std::optional<unsigned> answerPopupMenu(const fw::PopupMenuRequest&) override { return 0u; }
  std::optional<bool> answerPrintDialog(const fw::PrintRequest&) override { return false; }

  const std::vector<std::string>& messages() const { return m_messages; }

private:
  std::string m_source;
  std::string m_output;
  std::vector<std::string> m_messages;
};

// Messages the diagnostics do not already say (the problem box repeats them).
void printMessages(const BatchDriver& driver, const CMainFrame& frame, std::size_t from,
                   std::ostream& err) {
  const std::vector<std::string>& messages = driver.messages();
  for (std::size_t i = from; i < messages.size(); ++i) {
    if (messages[i] == frame.lastCompile().problemBox) continue;
    // The replace question was already answered Yes by the driver. It is recognised by its
    // wording, so a change to that text would let it through to the error stream.
    if (messages[i].find("already exists.") != std::string::npos) continue;
    std::string text = messages[i];
    // Folds paragraph breaks so the message reads as one line: "Cannot open\n\nTry again" becomes
    // "Cannot open Try again". The search ends because each replacement takes out two line feeds
    // and adds none.
    for (std::size_t p = text.find("\n\n"); p != std::string::npos; p = text.find("\n\n")) {
      text.replace(p, 2, " ");
    }
    err << "quarrow: " << text << "\n";
  }
}

int runCommands(fw::Application& app, BatchDriver& driver, const QuarrowOptions& options,
                std::ostream& out, std::ostream& err) {
  // The cast gives null both when there is no main window and when it is of another class, so one
  // test covers the two.
  auto* frame = dynamic_cast<CMainFrame*>(app.GetMainWnd());
  if (frame == nullptr) {
    err << "quarrow: the main window could not be created\n";
    return kExitUsage;
  }

  app.DispatchCommand(quarrow::IdOpenSession);
  if (g_session == 0) {
    const std::string reason = STEPLastError();
    err << "quarrow: the exchange-file toolkit could not start a session"
        << (reason.empty() ? "" : ": " + reason) << "\n";
    return kExitUsage;
  }

  // Counted after the session is open, so messages raised while opening it are not reported as the
  // compile's.
  std::size_t seen = driver.messages().size();
  app.DispatchCommand(quarrow::IdCompile);
  const CompileRecord& compile = frame->lastCompile();
  // Without a run there are no figures to summarise, so this leaves before the summary line is
  // written.
  if (!compile.ran) {
    printMessages(driver, *frame, seen, err);  // the framework's file error
    return kExitUsage;
  }
  for (const SourceProblem& diagnostic : inSourceOrder(g_diagnostics)) {
    err << formatDiagnostic(options.source, diagnostic) << "\n";
  }
  printMessages(driver, *frame, seen, err);
  out << batchSummaryLine(compile.figures, compile.problems) << "\n";

  // Warnings do not change the status. Errors do not stop the run either: a dictionary or diagram
  // that was asked for is still attempted, and kExitProblems is returned at the end unless one of
  // those steps fails.
  int status = compile.errors > 0 ? kExitProblems : kExitClean;
  if (!options.output.empty()) {
    // Asked before dispatching, so that a disabled export command gets its own explanation.
    if (!app.QueryCommand(quarrow::IdExportDictionary).enabled) {
      err << "quarrow: no dictionary to export: the dictionary model could not be created\n";
      return kExitUsage;
    }
    // Moves the mark past the compile's messages, which would otherwise be printed a second time.
    seen = driver.messages().size();
    app.DispatchCommand(quarrow::IdExportDictionary);
    printMessages(driver, *frame, seen, err);
    const ExportRecord& written = frame->lastExport();
    if (!written.written) return kExitUsage;
    out << "dictionary: " << written.path << "\n";
  }
  if (!options.diagram.empty()) {
    // Draws from the model the compile left behind, so it needs no exported file. An empty result
    // means success.
    const std::string problem = writeSchemaDiagram(
        g_dictionaryModel, compile.declarations,
        DiagramOptions{options.diagram, options.diagramAttributes, options.diagramRoot});
    if (!problem.empty()) {
      err << "quarrow: " << problem << "\n";
      return kExitUsage;
    }
    out << "diagram: " << options.diagram << "\n";
  }
  return status;
}

}  // namespace

int runBatchCompile(CQuarrowApp& app, const QuarrowOptions& options, std::ostream& out,
                    std::ostream& err) {
  // Two outputs that are one file would lose the first: refused before
  // either is written.
  if (!options.output.empty() && !options.diagram.empty() && support::sameFile(options.output, options.diagram)) {
    err << "quarrow: " << support::formatDiagnostic(options.diagram, 0, 0, support::Severity::Error,
                                                    "is the same file as the dictionary's output " + options.output +
                                                        "; nothing was written")
        << "\n";
    return kExitUsage;
  }
  // An output on the standard output gets it to itself: the summary and the
  // other report lines go to standard error.
  const bool outputOnStdout = (!options.output.empty() && support::isStandardOutput(options.output)) ||
                              (!options.diagram.empty() && support::isStandardOutput(options.diagram));
  std::ostream& report = outputOnStdout ? err : out;
  BatchDriver driver(options.source, options.output);
  fw::RunOptions run;
  run.backend = "headless";
  run.driver = &driver;
  // The lambda holds references to the driver, the options and both streams, so these must stay
  // alive until runApplication returns.
  run.task = [&](fw::Application& running) {
    return runCommands(running, driver, options, report, err);
  };
  // The framework is given the program name alone; the compile options reach the task through the
  // capture instead.
  return fw::runApplication(app, std::vector<std::string>{"quarrow"}, run);
}
