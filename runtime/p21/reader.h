// reader.h - reads an ISO 10303-21 exchange file (editions 1 to 3) into a
// new model of the session: all or nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "contract/sdai.h"
#include "runtime/p21/file_origin.h"
#include "support/diagnostic.h"

namespace rt {
class Session;
class SchemaLibrary;
}

namespace rt::p21 {

struct ReadOutcome {
  SdaiModel model = 0;  // 0 on any error
  std::string error;    // "FILE:LINE:COLUMN: error: text" when model is 0
  // What was read but is doubtful, in the file's order, when a model was
  // read: a byte-order mark skipped, string bytes that are not UTF-8, a
  // backslash that begins no directive, '$' for a required attribute, '*'
  // for an explicit one, a value for a derived one, a set's repeated member
  // kept once, header fields given as '$', a second exchange structure.
  std::vector<support::Diagnostic> warnings;
  // The file's header fields and instance numbers, when a model was read.
  ModelOrigin origin;
};

struct ReadOptions {
  // The threads that parse a DATA section, the calling one (which builds the
  // model) included: 0 for up to 4 on large files and one on small ones, 1
  // for the calling thread alone. The model, its handles and every
  // message are the same whatever the number.
  unsigned threads = 0;
  // The DATA-section text parsed as one piece; 0 for the default.
  std::size_t batchBytes = 0;
  // The text is a private read-only mapping of a file (FileSource::map):
  // the reader gives back the pages of the records it has stored, so that
  // the file does not stay in memory beside the model. A message or a
  // value kept for the end that needs them reads them from the file again.
  bool textIsMapped = false;
  // Where a schema that FILE_SCHEMA names and the session does not know is
  // looked for (the toolkit's reads: sessionSchemaLibrary()); null for the
  // session's schemas alone.
  const SchemaLibrary* library = nullptr;
  // Every warning is an error: the read is refused with all of them.
  bool strict = false;
};

// Reads the whole exchange-file text into a new model of the session's
// repository, named after `fileName` (its base name without extension, made
// unique). Records are mapped onto the schema that FILE_SCHEMA names: one
// the session knows, else the first file of that name in the library, which
// is then read into the session. When the file names an entity that schema
// lacks, it is read again with the next schema of that name (two releases of
// one schema may share it). Any error leaves no model and no instance behind.
[[nodiscard]] ReadOutcome readExchangeFile(Session& session, std::string_view text,
                                          std::string_view fileName, const ReadOptions& options);
// With the process's default options.
[[nodiscard]] ReadOutcome readExchangeFile(Session& session, std::string_view text,
                                          std::string_view fileName);

// The options of the reads that give none (those of the toolkit's exchange
// file images among them): sdai-tool's --threads sets them. Set them before
// any read starts; they are not guarded against a read on another thread.
void setDefaultReadOptions(const ReadOptions& options);
const ReadOptions& defaultReadOptions();

// The model name readExchangeFile gives a file: its base name without the
// extension, or "model" when that is empty.
std::string modelNameForFile(std::string_view fileName);

}  // namespace rt::p21
