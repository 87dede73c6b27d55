// writer.h - writes the models of a schema instance as one ISO 10303-21
// exchange file (edition 3 clear text, one DATA section).
#pragma once

#include <string>

#include "contract/sdai.h"

namespace rt {
class Session;
}

namespace rt::p21 {

struct WriteOptions {
  // Instances read from a file keep the numbers the file gave them (the
  // first model's where two models' numbers meet); the others, and all
  // with false, are numbered on from the largest kept (#1, #2, ... when
  // none is).
  bool keepFileNumbers = false;
};

// The options of the writes that give none (STEPGenXF's): sdai-tool copy
// keeps the file's numbers unless --renumber is given.
void setDefaultWriteOptions(const WriteOptions& options);
const WriteOptions& defaultWriteOptions();

// Writes the file at `path` through a temporary file in the same directory,
// renamed into place only once it is complete. Instances are written in
// creation order, numbered as `options` say. False with `error` set on any
// failure; a file that was at `path` is then untouched. The header is that
// of the file the first of the models was read from (its description,
// author, organization, originating system, authorization and FILE_SCHEMA
// entries) with the new file's name and time stamp, when that file named
// the schema instance's schema; otherwise `description` and
// `originatingSystem` go into it ("" for none and the toolkit's).
[[nodiscard]] bool writeExchangeFile(Session& session, SdaiSchemaInstance schemaInstance,
                                     const std::string& path, std::string& error,
                                     const std::string& description = "",
                                     const std::string& originatingSystem = "",
                                     const WriteOptions& options = defaultWriteOptions());

// The DATA section's records ("#1=...;\n" lines, without DATA; and ENDSEC;)
// appended to `out`; what writeExchangeFile writes between them. False with
// `error` set.
[[nodiscard]] bool appendDataRecords(Session& session, SdaiSchemaInstance schemaInstance, std::string& out,
                                     std::string& error, const WriteOptions& options = {});

}  // namespace rt::p21
