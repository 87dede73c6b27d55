// header.cpp - the HEADER section, read and written.
#include "runtime/p21/header.h"

#include <ctime>

#include "runtime/p21/value_text.h"
#include "support/text.h"

namespace rt::p21 {
namespace {

// Turns the start of an exchange file into a HeaderInfo, and writes the matching text for new
// files. readHeader pulls tokens from the lexer in file order, lets the parser fill a record for
// each header entity and passes the FILE_SCHEMA record to readFileSchema, which stores names and
// offsets. A failure travels up as false with `error` set, and reading stops there. appendHeader
// goes the other way and only appends to its string.
bool failAt(OffsetDiagnostic& error, std::uint32_t offset, std::string message) {
  error.offset = offset;
  error.message = std::move(message);
  return false;
}

// Consumes two tokens, the keyword and its semicolon. An Error token is tested for first, so that
// the lexer's own message and offset reach the caller instead of a vaguer "expected ..." text.
bool expectKeyword(Lexer& lexer, std::string_view keyword, const char* what, OffsetDiagnostic& error) {
  const Token token = lexer.next();
  if (token.kind == TokenKind::Error) {
    error = lexer.error();
    return false;
  }
  if (token.kind != TokenKind::Keyword || !support::equalsIgnoringCase(lexer.spelling(token), keyword))
    return failAt(error, token.begin,
                  std::string("expected ") + what + ", found " + describeToken(lexer, token));
  const Token semicolon = lexer.next();
  if (semicolon.kind == TokenKind::Error) {
    error = lexer.error();
    return false;
  }
  if (semicolon.kind != TokenKind::Semicolon)
    return failAt(error, semicolon.begin,
                  "expected ';' after " + std::string(keyword) + ", found " +
                      describeToken(lexer, semicolon));
  return true;
}

// FILE_SCHEMA(LIST [1:?] OF STRING): the names, decoded.
bool readFileSchema(const Lexer& lexer, const Record& record, HeaderInfo& header,
                    OffsetDiagnostic& error) {
  const std::uint32_t list = record.parts[0].list;
  const Param& params = record.params[list];
  if (params.count != 1)
    return failAt(error, record.begin,
                  "FILE_SCHEMA takes 1 attribute, found " + std::to_string(params.count));
  // Parameters lie in one flat array with a list's first member right behind the list, so list + 1
  // may be read only once the count is known to be 1. For FILE_SCHEMA(('A','B')) it is the inner
  // list, with count 2.
  const Param& names = record.params[list + 1];
  if (names.kind != ParamKind::List || names.count == 0)
    return failAt(error, names.begin, "FILE_SCHEMA expects a list of schema names");
  for (ListMembers m(record.params, list + 1); !m.done(); m.advance()) {
    const Param& p = m.current();
    if (p.kind != ParamKind::String)
      return failAt(error, p.begin, "FILE_SCHEMA expects a list of schema names");
    std::string decoded, message;
    std::size_t at = 0;
    // Decodes only what lies between the apostrophes: a token spanning 10 to 15 gives the 3 bytes
    // from 11. `at` counts within that body, hence begin + 1 in the error offset.
    if (!decodeString(lexer.text().substr(p.begin + 1, p.end - p.begin - 2), decoded, at, message))
      return failAt(error, p.begin + 1 + static_cast<std::uint32_t>(at), message);
    header.schemaNames.push_back(std::move(decoded));
    // Kept parallel to schemaNames: entry i is where name i begins.
    header.schemaOffsets.push_back(p.begin);
  }
  header.fileSchemaOffset = record.begin;
  return true;
}

}  // namespace

bool readHeader(Lexer& lexer, RecordParser& parser, HeaderInfo& header, OffsetDiagnostic& error) {
  // Peeked, not consumed, because expectKeyword must still read this token. A file of nothing but
  // blanks and comments also counts as empty.
  const Token first = lexer.peek();
  if (first.kind == TokenKind::End)
    return failAt(error, 0, "the file is empty (expected 'ISO-10303-21;')");
  if (!expectKeyword(lexer, "ISO-10303-21", "'ISO-10303-21;' at the start of the file", error))
    return false;
  if (!expectKeyword(lexer, "HEADER", "'HEADER;'", error)) return false;
  Record record;
  bool sawSchema = false;
  std::uint32_t endsec = 0;
  for (;;) {
    const Token token = lexer.next();
    if (token.kind == TokenKind::Error) {
      error = lexer.error();
      return false;
    }
    // ENDSEC is a Keyword token like any entity name, so it must be caught before the parser is
    // asked to read a record from it.
    if (token.kind == TokenKind::Keyword && support::equalsIgnoringCase(lexer.spelling(token), "ENDSEC")) {
      endsec = token.begin;
      const Token semicolon = lexer.next();
      if (semicolon.kind != TokenKind::Semicolon) {
        if (semicolon.kind == TokenKind::Error) {
          error = lexer.error();
          return false;
        }
        return failAt(error, semicolon.begin,
                      "expected ';' after ENDSEC, found " + describeToken(lexer, semicolon));
      }
      break;
    }
    if (token.kind == TokenKind::End)
      return failAt(error, token.begin, "the file ends inside the HEADER section");
    if (token.kind != TokenKind::Keyword && token.kind != TokenKind::UserKeyword)
      return failAt(error, token.begin,
                    "expected a header entity or ENDSEC, found " + describeToken(lexer, token));
    // Every header entity is parsed, so a syntax error in one whose values are not used still
    // fails the read.
    if (!parser.parseHeaderRecord(token, record)) {
      error = parser.error();
      return false;
    }
    if (support::equalsIgnoringCase(lexer.spelling(token), "FILE_SCHEMA")) {
      // Without this test a second FILE_SCHEMA would add its names to those of the first.
      if (sawSchema) return failAt(error, token.begin, "FILE_SCHEMA is given twice");
      sawSchema = true;
      if (!readFileSchema(lexer, record, header, error)) return false;
    }
  }
  if (!sawSchema) return failAt(error, endsec, "the HEADER section has no FILE_SCHEMA");
  return true;
}

std::string_view schemaNameWithoutIdentifier(std::string_view name) {
  const std::size_t brace = name.find('{');
  // Cut before trimming: the blank in front of the brace becomes a trailing one only now. The
  // result is a view into the argument's characters, and is empty if the brace comes first.
  if (brace != std::string_view::npos) name = name.substr(0, brace);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return name;
}

void appendHeader(std::string& out, const HeaderFields& fields) {
  out += "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((";
  appendEncodedString(out, fields.description);
  out += "),'2;1');\nFILE_NAME(";
  appendEncodedString(out, fields.name);
  out += ',';
  appendEncodedString(out, fields.timeStamp);
  out += ",(''),(''),";
  appendEncodedString(out, kPreprocessorVersion);
  out += ',';
  appendEncodedString(out, fields.originatingSystem.empty() ? std::string(kOriginatingSystem)
                                                            : fields.originatingSystem);
  out += ",'');\nFILE_SCHEMA((";
  appendEncodedString(out, support::upperCase(fields.schemaName));
  out += "));\nENDSEC;\n";
}

std::string currentTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // UTC, as the literal Z in the format promises. The text takes 20 characters and a NUL, within
  // the buffer's 32.
  gmtime_r(&now, &utc);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buffer;
}

}  // namespace rt::p21
