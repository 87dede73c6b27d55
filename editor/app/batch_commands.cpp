// batch_commands.cpp - the batch front end: the editor's application runs
// through the headless framework with a driver that plays a user who picks
// no configuration file and acknowledges every message; the files are then
// read into the session and shown or compared.
#include "editor/app/batch_commands.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "contract/step_toolkit.h"
#include "editor/app/open_exchange_file.h"
#include "editor/app/resource_ids.h"
#include "editor/app/zentor_app.h"
#include "editor/library/attribute_reads.h"
#include "editor/library/class_comparison.h"
#include "editor/library/class_records.h"
#include "editor/library/library_file.h"
#include "editor/library/library_outline.h"
#include "editor/library/library_state.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/user_driver.h"

namespace {

class BatchDriver : public fw::UserDriver {
public:
  bool answerDialog(fw::Dialog&) override { return false; }
  std::optional<int> answerMessageBox(const fw::MessageBoxRequest& request) override {
    m_messages.push_back(request.text);
    return fw::firstButton(request.style);
  }
  // "Open session" asks for a configuration file: none.
  std::optional<std::string> answerFileDialog(const fw::FileDialogRequest&) override {
    return std::string();
  }
  std::optional<unsigned> answerPopupMenu(const fw::PopupMenuRequest&) override { return 0u; }
  std::optional<bool> answerPrintDialog(const fw::PrintRequest&) override { return false; }

  const std::vector<std::string>& messages() const { return m_messages; }

private:
  std::vector<std::string> m_messages;
};

// Messages on one line each, after the program's name.
void printMessage(std::ostream& err, std::string text) {
  for (std::size_t p = text.find("\n\n"); p != std::string::npos; p = text.find("\n\n")) {
    text.replace(p, 2, " ");
  }
  err << "zentor: " << text << "\n";
}

// A failed read: the toolkit's FILE:LINE:COLUMN lines as they stand, the
// other reasons after the program's name.
void printReadError(std::ostream& err, const LibraryFileRead& read) {
  if (read.failure == LibraryFileFailure::Unreadable || read.failure == LibraryFileFailure::TooLarge)
    err << read.error << "\n";
  else printMessage(err, read.error);
}

// Runs "Open session" and then `work`; the session's messages go to `err`.
int runWithSession(CZentorApp& app, std::ostream& err,
                   const std::function<int(fw::Application&)>& work) {
  BatchDriver driver;
  fw::RunOptions run;
  run.backend = "headless";
  run.driver = &driver;
  run.task = [&](fw::Application& running) {
    running.DispatchCommand(zentor::IdOpenSession);
    for (const std::string& message : driver.messages()) printMessage(err, message);
    if (g_session == 0) return kExitUsage;
    return work(running);
  };
  return fw::runApplication(app, std::vector<std::string>{"zentor"}, run);
}

// Opens and reads one file; on failure the reason is on `err` and the
// result's model is 0.
LibraryFileRead readFile(const std::string& path, bool libraryRequired,
                         const SchemaInstanceChooser& joins, std::ostream& err) {
  fw::FileError error;
  std::unique_ptr<CStdioFile> file = openExchangeFile(path, &error);
  if (!file) {
    printMessage(err, error.message());
    LibraryFileRead failed;
    failed.error = error.message();
    failed.failure = LibraryFileFailure::Unreadable;
    return failed;
  }
  const LibraryFileRead read = readLibraryFile(g_session, file.release(), libraryRequired, joins);
  if (!read.ok()) printReadError(err, read);
  if (!read.warnings.empty()) err << read.warnings << "\n";  // as the toolkit words them, as sdai-tool read does
  return read;
}

int exitStatusOf(const LibraryFileRead& read) {
  switch (read.failure) {
    case LibraryFileFailure::NoLibrary: return kExitNoLibrary;
    case LibraryFileFailure::TooLarge: return kExitTooLarge;
    default: return kExitUsage;
  }
}

// A library's contained_classes, 0 when unset or when even that read finds
// no room.
SdaiAggr aggregateAttrOrZero(SdaiInstance library) {
  SdaiInteger classes = 0;
  sdaiGetAttrBN(library, "contained_classes", sdaiAGGR, &classes);
  return classes;
}

std::string codeOf(SdaiInstance bsu) {
  SdaiString code = nullptr;
  sdaiGetAttrBN(bsu, "code", sdaiSTRING_POINTER, &code);
  return code ? code : "";
}

class LineReport : public ComparisonReport {
public:
  explicit LineReport(std::ostream& out) : m_out(out) {}
  void codesCompared(SdaiInstance bsuA, SdaiInstance bsuB, bool equal) override {
    ++m_pairs;
    if (equal) ++m_equal;
    writeComparisonPairLine(m_out, codeOf(bsuA), codeOf(bsuB), equal);
  }
  void synonymsEqual(const char* synonymA, const char* synonymB) override {
    ++m_synonymsEqual;
    writeComparisonSynonymLine(m_out, synonymA, synonymB);
  }
  void summary() const {
    writeComparisonSummaryLine(m_out, m_pairs, m_equal, m_synonymsEqual);
  }

private:
  std::ostream& m_out;
  // N x M pairs pass 2^31 within the classes one session holds.
  std::uint64_t m_pairs = 0;
  std::uint64_t m_equal = 0;
  std::uint64_t m_synonymsEqual = 0;
};

}  // namespace

int runBatchShow(CZentorApp& app, const ZentorOptions& options, std::ostream& out,
                 std::ostream& err) {
  return runWithSession(app, err, [&](fw::Application&) {
    const std::string& path = options.files[0];
    // As Load reads it: the library model joins the schema instance "S1".
    const LibraryFileRead read = readFile(
        path, true, [](const char* schemaName) { return GetSchemaInstance(schemaName); }, err);
    if (!read.ok()) return exitStatusOf(read);
    g_libraryModel = read.model;
    g_library = read.library;
    SdaiInstance cycleCut = 0;
    try {
      cycleCut = writeLibraryOutline(read.library, out);
    } catch (const SessionFull&) {
      out.flush();
      printMessage(err, path + ": " + libraryTooLargeText(aggregateAttrOrZero(read.library)));
      return kExitTooLarge;
    }
    if (cycleCut != 0) {
      printMessage(err, "the superclasses in " + path + " run in a cycle: the class " +
                            codeOf(cycleCut) + " is not shown again below itself.");
    }
    return kExitClean;
  });
}

int runBatchCompare(CZentorApp& app, const ZentorOptions& options, std::ostream& out,
                    std::ostream& err) {
  return runWithSession(app, err, [&](fw::Application&) {
    // As "Compiling" reads them: each file becomes the supplier model in turn.
    SdaiModel models[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
      const LibraryFileRead read =
          readFile(options.files[i], false, [](const char*) { return g_schemaInstance; }, err);
      if (!read.ok()) return read.failure == LibraryFileFailure::TooLarge ? kExitTooLarge : kExitUsage;
      g_supplierModel = models[i] = read.model;
    }
    LineReport report(out);
    try {
      compareClasses(models[0], models[1], report);
    } catch (const SessionFull&) {
      printMessage(err, options.files[0] + " and " + options.files[1] +
                            ": the libraries are too large for one session to compare.");
      return kExitTooLarge;
    }
    report.summary();
    return kExitClean;
  });
}
