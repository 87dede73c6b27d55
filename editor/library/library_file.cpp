// library_file.cpp - one exchange-file read: the toolkit's image over the
// file, the library lookup, and the clean-up of a read that fails.
#include "editor/library/library_file.h"

#include <filesystem>
#include <sstream>

#include "contract/step_toolkit.h"
#include "support/diagnostic.h"
#include "support/text.h"

// Reads an exchange file into a model and keeps that model only if it passes the schema and
// library checks. Failures come back as a message and a reason in LibraryFileRead. The other
// functions turn the toolkit's warnings into one line and match an output path against the files
// the session has read.
SdaiInstance firstLibraryOf(SdaiModel model) {
  SdaiInstance library = 0;
  const SdaiAggr extent = sdaiGetEntityExtentBN(model, "library_in_standard_format");
  if (extent != 0) sdaiGetAggrByIndex(extent, 0, sdaiINSTANCE, &library);
  return library;
}

LibraryFileRead readLibraryFile(SdaiSession session, SdaiTextFile* file, bool libraryRequired,
                                const SchemaInstanceChooser& joins,
                                const std::string& requiredSchema) {
  LibraryFileRead read;
  // Copied first because the messages below need the path after the file object is gone.
  const std::string path = file && file->GetFilePath() ? file->GetFilePath() : "";
  if (session == 0) {
    delete file;
    read.error = path + ": " + kNoSessionText;
    read.failure = LibraryFileFailure::NoSession;
    return read;
  }

  XFImage* image = CreateXFI(file, nullptr, 0);
  image->SetRepository(sdaiOpenRepositoryBN(session, "sdai00.rp"));
  const SdaiModel model = image->ReadXF();
  DeleteXFI(image);
  if (model == 0) {
    read.error = STEPLastError();
    // ok() judges by error alone, so a failed read must never return with an empty message.
    if (read.error.empty())
      read.error = support::formatDiagnostic(path, 0, 0, support::Severity::Error, "the file could not be read");
    read.failure = sdaipiCreationError() == sdaiSS_FULL ? LibraryFileFailure::TooLarge : LibraryFileFailure::Unreadable;
    return read;
  }

  const std::string schema = STEPGetModelSchemaName(model);
  if (!requiredSchema.empty() && !support::equalsIgnoringCase(schema, requiredSchema)) {
    sdaiDeleteModel(model);
    read.error = path + " holds a model of schema " + schema + ", not of the library's schema " +
                 requiredSchema + ".";
    read.failure = LibraryFileFailure::WrongSchema;
    return read;
  }

  const SdaiInstance library = firstLibraryOf(model);
  if (library == 0 && libraryRequired) {
    sdaiDeleteModel(model);
    read.error = path + " holds no parts library.";
    read.failure = LibraryFileFailure::NoLibrary;
    return read;
  }

  // Asked only after both checks. A chooser built on GetSchemaInstance fixes the schema at its
  // first call, so a rejected file must not get this far.
  if (joins) {
    if (const SdaiSchemaInstance schemaInstance = joins(schema.c_str()))
      sdaiAddModel(schemaInstance, model);
  }
  read.model = model;
  read.library = library;
  read.warnings = STEPLastWarnings();
  return read;
}

std::string readWarningsLine(const std::string& warnings) {
  std::istringstream lines(warnings);
  std::string first;
  std::size_t more = 0;
  for (std::string line; std::getline(lines, line);) {
    // Lines without the warning marker are neither shown nor counted. Two warnings give "(and 1
    // more warning)", three give "(and 2 more warnings)".
    if (line.find(": warning: ") == std::string::npos) continue;
    if (first.empty()) first = line;
    else ++more;
  }
  if (more == 0) return first;
  return first + " (and " + std::to_string(more) + " more warning" + (more == 1 ? "" : "s") + ")";
}

std::string sessionFileAt(const std::string& output) {
  std::istringstream files(STEPSessionFiles());
  for (std::string input; std::getline(files, input);) {
    std::error_code ec;
    // The error code form returns false instead of throwing when a path cannot be examined, so an
    // output that does not exist yet matches no session file.
    if (std::filesystem::equivalent(input, output, ec)) return input;
  }
  return "";
}
