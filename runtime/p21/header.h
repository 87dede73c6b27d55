// header.h - the exchange file's start, its HEADER section and the schema
// names of FILE_SCHEMA; and the header the writer produces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/p21/diagnostic.h"
#include "runtime/p21/lexer.h"
#include "runtime/p21/record.h"

namespace rt::p21 {

// The three records every header holds, decoded as DATA strings are.
struct HeaderInfo {
  // FILE_DESCRIPTION
  std::vector<std::string> description;
  std::string implementationLevel;
  // FILE_NAME
  std::string name;
  std::string timeStamp;
  std::vector<std::string> author;
  std::vector<std::string> organization;
  std::string preprocessorVersion;
  std::string originatingSystem;
  std::string authorization;
  // FILE_SCHEMA
  std::vector<std::string> schemaNames;  // as written, object identifiers kept
  std::vector<std::uint32_t> schemaOffsets;
  std::uint32_t fileSchemaOffset = 0;
  // What was read but is doubtful ('$' for a header field, string bytes
  // that are not UTF-8, a backslash that begins no directive).
  std::vector<OffsetDiagnostic> warnings;
};

// exchange_file = "ISO-10303-21;" header_section ... ; reads up to and
// including the header's ENDSEC;. The header must hold FILE_DESCRIPTION,
// FILE_NAME and FILE_SCHEMA in that order, before any other header record,
// each with its parameters in number and kind. False with `error` set.
[[nodiscard]] bool readHeader(Lexer& lexer, RecordParser& parser, HeaderInfo& header,
                              OffsetDiagnostic& error);

// A FILE_SCHEMA name without its object identifier and surrounding blanks:
// "AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }" -> "AUTOMOTIVE_DESIGN".
std::string_view schemaNameWithoutIdentifier(std::string_view name);

// What the writer puts in the header. Lists left empty are written ('').
struct HeaderFields {
  std::string name;       // FILE_NAME.name
  std::string timeStamp;  // ISO 8601
  std::vector<std::string> schemaNames;   // FILE_SCHEMA's entries, as they are written
  std::vector<std::string> description;   // FILE_DESCRIPTION.description
  std::vector<std::string> author;
  std::vector<std::string> organization;
  std::string originatingSystem;
  std::string authorization;
};

// The toolkit's name as FILE_NAME's preprocessor_version gives it.
inline constexpr std::string_view kPreprocessorVersion = "sdai_runtime exchange-file toolkit 1.0";
inline constexpr std::string_view kOriginatingSystem = "sdai_runtime";

// Appends "ISO-10303-21;" and the HEADER section, ENDSEC; included.
void appendHeader(std::string& out, const HeaderFields& fields);

// The current time as "YYYY-MM-DDThh:mm:ssZ".
std::string currentTimeStamp();

}  // namespace rt::p21
