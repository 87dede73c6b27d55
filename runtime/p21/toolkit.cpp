// toolkit.cpp - the toolkit's operations: session start-up with the work
// path's configuration files, exchange-file images, the writer, and the
// last error.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contract/step_toolkit.h"
#include "runtime/p21/config_file.h"
#include "runtime/p21/file_origin.h"
#include "runtime/p21/file_source.h"
#include "runtime/p21/lexer.h"
#include "runtime/p21/reader.h"
#include "runtime/p21/schema_folders.h"
#include "runtime/p21/writer.h"
#include "runtime/schema/express/express_reader.h"
#include "runtime/store/store.h"
#include "support/diagnostic.h"
#include "support/files.h"

namespace {

// Keeps the state of one toolkit process in plain globals and exposes the calls that work on it.
// STEPStart opens a session and loads the schemas named by the configuration files under the work
// path, so the work path has to be set before it. Reading goes from STEPOpenFile through CreateXFI
// and SetRepository to ReadXF, while STEPGenXF writes a file out. Failures come back as 0, false
// or nullptr, with their text gathered in the last-error string, which these operations clear when
// they begin.
std::string g_workPath;
std::string g_originatingSystem;  // "" for the toolkit's own name
std::string g_headerDescription;
// Lines are joined by '\n' with none after the last, so an empty string means that no error was
// recorded since the last clearing.
std::string g_lastError;
std::string g_lastWarnings;
// One path per line, each ended by '\n', in the order in which the files were read. Paths are not
// compared, so a file read twice is listed twice.
std::string g_sessionFiles;  // STEPSessionFiles

void addSessionFile(const std::string& path) {
  g_sessionFiles += path;
  g_sessionFiles += '\n';
}

void addError(const std::string& line) {
  if (!g_lastError.empty()) g_lastError += '\n';
  g_lastError += line;
}

// Gives a message its place in a file before adding it. Callers with no particular position to
// name pass 1, 1 or 0, 0.
void addError(const std::string& file, std::size_t line, std::size_t column, const std::string& message) {
  addError(support::formatDiagnostic(file, static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(column),
                                     support::Severity::Error, message));
}

void addWarning(const std::string& line) {
  if (!g_lastWarnings.empty()) g_lastWarnings += '\n';
  g_lastWarnings += line;
}

// The model of a read, its message made the last error and its warnings
// the last warnings; the file's header and numbers are kept with it.
SdaiModel finishRead(rt::p21::ReadOutcome outcome) {
  // A model handle of 0 is the sign of a failed read. Warnings are added either way, but the
  // origin is kept only for a model that exists, since it is stored under the handle.
  if (outcome.model == 0) addError(outcome.error);
  for (const support::Diagnostic& warning : outcome.warnings) addWarning(warning.format());
  if (outcome.model != 0) rt::p21::rememberOrigin(outcome.model, std::move(outcome.origin));
  return outcome.model;
}

// Loads the schemas one configuration file names into the session; every
// problem becomes a line of the last error.
void loadConfiguration(rt::Session& session, const std::string& directory, const std::string& name) {
  const std::string path = rt::p21::joinPath(directory, name);
  std::string text;
  if (const std::string why = support::readWholeFile(path, rt::p21::kMaxConfigFileSize, text); !why.empty()) {
    addError(path, 1, 1, why);
    return;
  }
  // Recorded once the text has been read, so a file that could not be opened does not appear,
  // while one with faulty contents does.
  addSessionFile(path);
  const rt::p21::ConfigFile config = rt::p21::parseConfig(text);
  // The problems in the order of the lines they come from: a wrong line and
  // a schema that does not load are found in two passes.
  std::vector<std::pair<std::size_t, std::string>> problems;
  // Taken by value because the file name is filled in here: parseConfig sees the text alone and
  // cannot know the path.
  for (support::Diagnostic problem : config.problems) {
    problem.file = path;
    problems.emplace_back(problem.line, problem.format());
  }
  for (const rt::p21::ConfigSetting& setting : config.settings) {
    // Schema paths are joined to the directory of the configuration file, not taken from the
    // current directory.
    const std::string schemaPath = rt::p21::joinPath(directory, setting.value);
    std::string source;
    if (const std::string why = support::readWholeFile(schemaPath, rt::kMaxExpressSourceSize, source);
        !why.empty()) {
      problems.emplace_back(setting.line,
                            support::formatDiagnostic(path, static_cast<std::uint32_t>(setting.line), 1,
                                                      support::Severity::Error,
                                                      "schema file '" + schemaPath + "': " + why));
      // One schema that cannot be read does not stop the rest; the settings after it are still
      // tried.
      continue;
    }
    addSessionFile(schemaPath);
    // Resolved against the schemas the session already knows.
    std::vector<support::Diagnostic> warnings;
    if (auto diagnostic = rt::loadExpress(session.schemaSet(), source, schemaPath, {}, &warnings))
      problems.emplace_back(setting.line, diagnostic->format());
    for (const support::Diagnostic& warning : warnings) addWarning(warning.format());
  }
  std::stable_sort(problems.begin(), problems.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, message] : problems) addError(message);
}

}  // namespace

// Takes effect at the next STEPStart; a session that is already open is not reloaded. Null clears
// the path.
void STEPSetWorkPath(const char* path) { g_workPath = path ? path : ""; }

// Both texts are copied and used by later STEPGenXF calls until they are set again. STEPStart does
// not reset them.
void STEPSetHeaderInfo(const char* originatingSystem, const char* description) {
  g_originatingSystem = originatingSystem ? originatingSystem : "";
  g_headerDescription = description ? description : "";
}

// Returns the session handle even when configuration files had problems, so a caller has to look
// at STEPLastError to learn whether all schemas were loaded. The session, the schema library and
// the remembered origins are renewed before the first configuration file is loaded into them.
SdaiSession STEPStart() {
  g_lastError.clear();
  g_lastWarnings.clear();
  g_sessionFiles.clear();
  rt::Session& session = rt::startSession();
  rt::p21::resetSessionSchemaLibrary();
  rt::p21::forgetOrigins();
  std::string error;
  const std::vector<std::string> files = rt::p21::listConfigFiles(g_workPath, error);
  if (!error.empty()) addError(g_workPath, 1, 1, error);
  // An error from the listing does not end the start-up; whatever files it returned are loaded.
  for (const std::string& file : files) loadConfiguration(session, g_workPath, file);
  return session.handle();
}

// Adds one schema to the open session, reading the path as given, without joining it to the work
// path. A null path is treated as an empty name and ends in a read error.
bool STEPLoadSchemaFile(const char* path) {
  g_lastError.clear();
  const std::string file = path ? path : "";
  rt::Session* session = rt::currentSession();
  if (!session) {
    addError(file, 1, 1, "no session is open");
    return false;
  }
  std::string source;
  if (const std::string why = support::readWholeFile(file, rt::kMaxExpressSourceSize, source); !why.empty()) {
    addError(file, 1, 1, why);
    return false;
  }
  addSessionFile(file);
  if (auto diagnostic = rt::loadExpress(session->schemaSet(), source, file)) {
    addError(diagnostic->format());
    return false;
  }
  return true;
}

bool STEPGenXF(const char* path, SdaiSchemaInstance schemaInstance) {
  g_lastError.clear();
  rt::Session* session = rt::currentSession();
  if (!session) {
    addError(path ? path : "", 0, 0, "no session is open");
    return false;
  }
  if (!path || !*path) {
    addError("", 0, 0, "no file name given");
    return false;
  }
  std::string error;
  // The header texts go in as they stand; the error text comes back complete from the writer and
  // is added without a position.
  if (!rt::p21::writeExchangeFile(*session, schemaInstance, path, error, g_headerDescription,
                                  g_originatingSystem)) {
    addError(error);
    return false;
  }
  return true;
}

// The pointer refers to the global string itself and holds until that string next changes, so a
// caller that keeps the text must copy it.
const char* STEPSessionFiles() { return g_sessionFiles.c_str(); }

// An empty string stands for no session, an unknown model or a model without a schema. Otherwise
// the pointer is into the schema's own name and lasts no longer than that schema.
const char* STEPGetModelSchemaName(SdaiModel model) {
  rt::Session* session = rt::currentSession();
  if (!session) return "";
  const rt::Model* m = session->model(model);
  if (!m || !m->schema()) return "";
  return m->schema()->name.c_str();
}

const char* STEPLastError() { return g_lastError.c_str(); }

const char* STEPLastWarnings() { return g_lastWarnings.c_str(); }

XFImage::XFImage(SdaiTextFile* file, XFImage* parent, int flags) : m_file(file) {}

// The image owns its file from construction on, so a caller must not delete a file it has handed
// to CreateXFI.
XFImage::~XFImage() { delete m_file; }

void XFImage::SetRepository(SdaiRepository repository) { m_repository = repository; }

// Reads the file into a new model and returns its handle, or 0 with the reason in the last error.
// The session and the repository are checked before the file is touched. There are two ways to the
// text, a mapping for a FileSource and a buffer for other sources, and both end in finishRead.
SdaiModel XFImage::ReadXF() {
  g_lastError.clear();
  g_lastWarnings.clear();
  const std::string fileName = m_file && m_file->GetFilePath() ? m_file->GetFilePath() : "";
  rt::Session* session = rt::currentSession();
  if (!session) {
    addError(fileName, 1, 1, "no session is open");
    return 0;
  }
  // The repository must be that of the session now open; one kept from elsewhere is refused here,
  // before any model is made.
  if (m_repository == 0 || m_repository != session->repository()) {
    addError(fileName, 1, 1, "no repository of the session was set");
    return 0;
  }
  if (!m_file) {
    addError(fileName, 1, 1, "no file to read");
    return 0;
  }
  // A file of the operating system is mapped and read where it lies.
  if (auto* source = dynamic_cast<rt::p21::FileSource*>(m_file)) {
    const std::string_view mapped = source->map(rt::p21::kMaxFileSize);
    // An empty view is not reported as an error; control falls through to the buffered read below,
    // which gives its own reason if it fails too.
    if (!mapped.empty()) {
      if (!fileName.empty()) addSessionFile(fileName);
      rt::p21::ReadOptions options = rt::p21::defaultReadOptions();
      options.textIsMapped = true;
      options.library = &rt::p21::sessionSchemaLibrary();
      rt::p21::ReadOutcome outcome = rt::p21::readExchangeFile(*session, mapped, fileName, options);
      // The cut is asked about after the reader has finished, so that one happening during the
      // read is noticed, and before the mapping is given up.
      const bool cut = source->wasCut();
      source->unmap();
      if (cut) {  // what was read is not the file: nothing of it stays
        // A read may have produced a model from the damaged text; it is removed so that a return
        // of 0 leaves no model behind.
        if (outcome.model != 0) session->deleteModel(outcome.model);
        addError(fileName, 1, 1, "the file was cut shorter while it was read");
        return 0;
      }
      return finishRead(std::move(outcome));
    }
  }
  // Otherwise the whole file in one buffer: the reader works on offsets into it.
  // From the first byte, so that reading an image again reads the file again.
  m_file->SeekToBegin();
  // This buffer has to outlive readExchangeFile, which works on the text in place.
  std::string text;
  const std::string why = support::readAllBytes(
      [this](char* into, std::size_t room) { return m_file->Read(into, room); }, m_file->SizeHint(),
      rt::p21::kMaxFileSize, text);
  if (!why.empty()) {
    addError(fileName, 1, 1, why);
    return 0;
  }
  if (!fileName.empty()) addSessionFile(fileName);
  rt::p21::ReadOptions options = rt::p21::defaultReadOptions();
  options.library = &rt::p21::sessionSchemaLibrary();
  return finishRead(rt::p21::readExchangeFile(*session, text, fileName, options));
}

// The caller owns the returned source until it is passed to CreateXFI.
SdaiTextFile* STEPOpenFile(const char* path) {
  g_lastError.clear();
  auto* file = new rt::p21::FileSource;
  if (!file->open(path ? path : "")) {
    // The message is taken from the source before the source is deleted.
    addError(path ? path : "", 1, 1, file->error());
    delete file;
    return nullptr;
  }
  return file;
}

XFImage* CreateXFI(SdaiTextFile* file, XFImage* parent, int flags) {
  return new XFImage(file, parent, flags);
}

void DeleteXFI(XFImage* image) { delete image; }
