// writer.h - writes the models of a schema instance as one ISO 10303-21
// exchange file (edition 3 clear text, one DATA section).
#pragma once

#include <string>

#include "contract/sdai.h"

namespace rt {
class Session;
}

namespace rt::p21 {

// Writes the file at `path` through a temporary file in the same directory,
// renamed into place only once it is complete. Instances are numbered #1,
// #2, ... in model order, then creation order. False with `error` set on
// any failure; a file that was at `path` is then untouched. `description`
// and `originatingSystem` go into the header ("" for none and the toolkit's).
[[nodiscard]] bool writeExchangeFile(Session& session, SdaiSchemaInstance schemaInstance,
                                     const std::string& path, std::string& error,
                                     const std::string& description = "",
                                     const std::string& originatingSystem = "");

// The DATA section's records ("#1=...;\n" lines, without DATA; and ENDSEC;)
// appended to `out`; what writeExchangeFile writes between them. False with
// `error` set.
[[nodiscard]] bool appendDataRecords(Session& session, SdaiSchemaInstance schemaInstance, std::string& out,
                                     std::string& error);

}  // namespace rt::p21
