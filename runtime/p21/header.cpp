// header.cpp - the HEADER section, read and written.
#include "runtime/p21/header.h"

#include <ctime>

#include "runtime/p21/value_text.h"
#include "support/text.h"

namespace rt::p21 {
namespace {

// Returns false whatever it is given, so a caller can fill `error` and give up in one statement:
// return failAt(...). The offset counts from the start of the file text. Only the offset and the
// message are set; the other state of `error` stays as it was.
bool failAt(OffsetDiagnostic& error, std::uint32_t offset, std::string message) {
  error.offset = offset;
  error.message = std::move(message);
  return false;
}

// Takes two tokens from the lexer, the keyword and its ';', and leaves the lexer behind them only
// on success. `what` goes into the message as it stands, so the caller supplies its quotes.
bool expectKeyword(Lexer& lexer, std::string_view keyword, const char* what, OffsetDiagnostic& error) {
  const Token token = lexer.next();
  // An Error token is tested first because the lexer's own diagnostic holds the cause; the check
  // below would only report an unexpected token.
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

// The header's three records, in the order they must come.
constexpr std::string_view kHeaderRecords[] = {"FILE_DESCRIPTION", "FILE_NAME", "FILE_SCHEMA"};

// Reads the parameters of one header record into the fields of HeaderInfo.
class HeaderParams {
public:
  // Keeps references, so the lexer, record, header and error must outlive this object. It serves
  // one record, and `entity` is used only to name that record in messages.
  HeaderParams(const Lexer& lexer, const Record& record, std::string_view entity, HeaderInfo& header,
               OffsetDiagnostic& error)
      : m_lexer(lexer), m_record(record), m_entity(entity), m_header(header), m_error(error) {}

  // Checks the number of direct parameters and sets `first` to the first one. Parameters lie flat,
  // each list entry followed by its members, hence list + 1. On failure `first` is left alone.
  bool count(std::uint32_t expected, std::uint32_t& first) {
    const std::uint32_t list = m_record.parts[0].list;
    const Param& params = m_record.params[list];
    if (params.count != expected)
      return failAt(m_error, m_record.begin,
                    std::string(m_entity) + " takes " + std::to_string(expected) +
                        (expected == 1 ? " parameter" : " parameters") + ", found " + std::to_string(params.count));
    first = list + 1;
    return true;
  }
  // A STRING parameter; '$' reads as "" with a warning.
  bool string(std::uint32_t& at, const char* field, std::string& out) {
    const Param& p = m_record.params[at];
    // `skip` is the index just past this parameter and all that is nested in it, so the cursor
    // reaches the next parameter of the record. An author list at 3 with two strings at 4 and 5
    // has skip 6, where the organization then begins.
    at = p.skip;
    if (p.kind == ParamKind::Unset) {
      warnUnset(p, field);
      // `out` is not touched here, so it reads as empty only because the caller passes a fresh
      // HeaderInfo.
      return true;
    }
    if (p.kind != ParamKind::String)
      return failAt(m_error, p.begin, std::string(m_entity) + "'s " + field + " expects a string, found " + describe(p));
    return decode(p, out);
  }
  // A LIST OF STRING parameter; '$' reads as an empty list with a warning.
  bool strings(std::uint32_t& at, const char* field, std::vector<std::string>& out,
               std::vector<std::uint32_t>* offsets = nullptr) {
    const Param& list = m_record.params[at];
    // ListMembers needs the index of the list entry itself, and `at` is about to move past the
    // whole list.
    const std::uint32_t index = at;
    at = list.skip;
    if (list.kind == ParamKind::Unset) {
      warnUnset(list, field);
      return true;
    }
    if (list.kind != ParamKind::List)
      return failAt(m_error, list.begin,
                    std::string(m_entity) + "'s " + field + " expects a list of strings, found " + describe(list));
    for (ListMembers m(m_record.params, index); !m.done(); m.advance()) {
      const Param& p = m.current();
      if (p.kind != ParamKind::String)
        return failAt(m_error, p.begin,
                      std::string(m_entity) + "'s " + field + " expects a list of strings, found " + describe(p) +
                          " in it");
      std::string decoded;
      if (!decode(p, decoded)) return false;
      out.push_back(std::move(decoded));
      // Added only after the string was decoded and stored, so that offsets[i] stays the position
      // of out[i]; the reader relies on this to point at a schema name it cannot find.
      if (offsets) offsets->push_back(p.begin);
    }
    return true;
  }

private:
  bool decode(const Param& p, std::string& out) {
    // The span includes both apostrophes: for 'ab' at 10 to 14 the body starts at 11 and has 14 -
    // 10 - 2 = 2 bytes.
    const std::string_view body = m_lexer.text().substr(p.begin + 1, p.end - p.begin - 2);
    std::string message;
    std::size_t at = 0, latin1At = 0, keptAt = 0;
    // Positions from decodeString count from the start of the body, so p.begin + 1 is added to get
    // file offsets. With p.begin 10, position 3 in the body is offset 14.
    if (!decodeString(body, out, at, message, &latin1At, &keptAt))
      return failAt(m_error, p.begin + 1 + static_cast<std::uint32_t>(at), message);
    // Compared with npos and not with 0, since 0 is a real position, the first byte of the body. A
    // string gives at most one warning of this sort and one of the next.
    if (latin1At != std::string_view::npos)
      m_header.warnings.push_back({p.begin + 1 + latin1At, notUtf8Message(body, latin1At), support::Severity::Warning});
    if (keptAt != std::string_view::npos)
      m_header.warnings.push_back({p.begin + 1 + keptAt, keptAsWrittenMessage(body, keptAt), support::Severity::Warning});
    return true;
  }
  // Reading goes on after this warning, but under the reader's strict option the warning makes the
  // whole file be refused.
  void warnUnset(const Param& p, const char* field) {
    m_header.warnings.push_back(
        {p.begin, std::string(m_entity) + "'s " + field + " is unset ('$'); it is read as empty", support::Severity::Warning});
  }
  std::string describe(const Param& p) const {
    switch (p.kind) {
      case ParamKind::Unset: return "'$'";
      case ParamKind::Derived: return "'*'";
      case ParamKind::List: return "a list";
      case ParamKind::String: return "a string";
      case ParamKind::Integer: return "an integer";
      case ParamKind::Real: return "a real";
      case ParamKind::Enumeration: return "an enumeration item";
      case ParamKind::Binary: return "a binary";
      case ParamKind::Reference: return "an instance reference";
      case ParamKind::Typed: return "a typed value";
    }
    return "a value";
  }

  const Lexer& m_lexer;
  const Record& m_record;
  std::string_view m_entity;
  HeaderInfo& m_header;
  OffsetDiagnostic& m_error;
};

// `which` must be a valid index of kHeaderRecords. In each && chain the calls stand in the order
// of the parameters, because every call moves `at` on to the next one; the first failure ends the
// chain with `error` already set.
bool readHeaderRecord(const Lexer& lexer, const Record& record, std::size_t which, HeaderInfo& header,
                      OffsetDiagnostic& error) {
  HeaderParams fields(lexer, record, kHeaderRecords[which], header, error);
  std::uint32_t at = 0;
  switch (which) {
    case 0:  // FILE_DESCRIPTION(description LIST OF STRING, implementation_level STRING)
      return fields.count(2, at) && fields.strings(at, "description", header.description) &&
             fields.string(at, "implementation level", header.implementationLevel);
    case 1:  // FILE_NAME(name, time_stamp, author LIST, organization LIST,
             //           preprocessor_version, originating_system, authorization)
      return fields.count(7, at) && fields.string(at, "name", header.name) &&
             fields.string(at, "time stamp", header.timeStamp) && fields.strings(at, "author", header.author) &&
             fields.strings(at, "organization", header.organization) &&
             fields.string(at, "preprocessor version", header.preprocessorVersion) &&
             fields.string(at, "originating system", header.originatingSystem) &&
             fields.string(at, "authorization", header.authorization);
    default: {  // FILE_SCHEMA(LIST [1:?] OF UNIQUE STRING)
      // Set before the checks as a fallback position for messages about the schema when no single
      // name has an offset.
      header.fileSchemaOffset = record.begin;
      if (!fields.count(1, at)) return false;
      const Param& names = record.params[at];
      // Stricter than strings(), which accepts '$' and an empty list: chooseSchemas reads
      // schemaNames[0] without a check, so a header that passes must hold at least one name.
      if (names.kind != ParamKind::List || names.count == 0)
        return failAt(error, names.begin, "FILE_SCHEMA expects a list of schema names");
      return fields.strings(at, "schema names", header.schemaNames, &header.schemaOffsets);
    }
  }
}

}  // namespace

// Works as a small state machine: `next` rises from 0 to 3 as the required records arrive.
// `parser` must read from this same `lexer`, since both take turns consuming the text. On failure
// `header` may be partly filled, and the caller still reports its warnings.
bool readHeader(Lexer& lexer, RecordParser& parser, HeaderInfo& header, OffsetDiagnostic& error) {
  // Only peeked at, so that expectKeyword still finds the token. A text of nothing but blanks and
  // comments also yields End here.
  const Token first = lexer.peek();
  if (first.kind == TokenKind::End)
    return failAt(error, 0, "the file is empty (expected 'ISO-10303-21;')");
  if (!expectKeyword(lexer, "ISO-10303-21", "'ISO-10303-21;' at the start of the file", error))
    return false;
  if (!expectKeyword(lexer, "HEADER", "'HEADER;'", error)) return false;
  Record record;
  std::size_t next = 0;  // the index in kHeaderRecords of the record due next
  std::uint32_t endsec = 0;
  for (;;) {
    const Token token = lexer.next();
    if (token.kind == TokenKind::Error) {
      error = lexer.error();
      return false;
    }
    if (token.kind == TokenKind::Keyword && support::equalsIgnoringCase(lexer.spelling(token), "ENDSEC")) {
      // Kept for the check after the loop: a missing record has no position of its own, so its
      // message points at ENDSEC.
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
    // The name token is already consumed and is handed over; the parser goes on from there.
    // Records that are not used later must parse as well.
    if (!parser.parseHeaderRecord(token, record)) {
      error = parser.error();
      return false;
    }
    const std::string_view name = lexer.spelling(token);
    // Starts at 3, one past the last index, which stands for a record that is none of the required
    // three.
    std::size_t which = std::size(kHeaderRecords);
    for (std::size_t k = 0; k < std::size(kHeaderRecords); ++k)
      if (support::equalsIgnoringCase(name, kHeaderRecords[k])) which = k;
    // Every index below `next` has been read already, as `next` rises one step at a time. With
    // next at 2, a FILE_NAME (1) is a repeat.
    if (which < next)
      return failAt(error, token.begin, std::string(kHeaderRecords[which]) + " is given twice");
    // While a required record is due, nothing else may come: with next at 1, both FILE_SCHEMA (2)
    // and an unknown record (3) are refused.
    if (next < std::size(kHeaderRecords) && which != next)
      return failAt(error, token.begin,
                    support::quoted(support::upperCase(name)) + " comes before " + std::string(kHeaderRecords[next]) +
                        ": a header begins with FILE_DESCRIPTION, FILE_NAME and FILE_SCHEMA, in that order");
    if (which == std::size(kHeaderRecords)) continue;  // schema_population and the like: not read
    if (!readHeaderRecord(lexer, record, which, header, error)) return false;
    next = which + 1;
  }
  // `next` is the first record that never came: after FILE_DESCRIPTION and FILE_NAME it is 2, and
  // the message names FILE_SCHEMA.
  if (next < std::size(kHeaderRecords))
    return failAt(error, endsec, "the HEADER section has no " + std::string(kHeaderRecords[next]));
  return true;
}

// The result is a view into the caller's text, not a copy, so that text must outlive it. A name
// that is all blanks, or begins with '{', gives an empty view.
std::string_view schemaNameWithoutIdentifier(std::string_view name) {
  const std::size_t brace = name.find('{');
  // The cut comes before the trimming, so that the blank between the name and the brace goes too.
  if (brace != std::string_view::npos) name = name.substr(0, brace);
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  return name;
}

namespace {

void appendStringList(std::string& out, const std::vector<std::string>& list) {
  out += '(';
  // Read back, this is a list of one empty string, not a list of none.
  if (list.empty()) out += "''";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) out += ',';
    appendEncodedString(out, list[i]);
  }
  out += ')';
}

}  // namespace

// Appends to what `out` already holds. The order of the fields must match what readHeaderRecord
// expects, two, seven and one parameters, because the reader goes by position.
void appendHeader(std::string& out, const HeaderFields& fields) {
  out += "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(";
  appendStringList(out, fields.description);
  out += ",'2;1');\nFILE_NAME(";
  appendEncodedString(out, fields.name);
  out += ',';
  appendEncodedString(out, fields.timeStamp);
  out += ',';
  appendStringList(out, fields.author);
  out += ',';
  appendStringList(out, fields.organization);
  out += ',';
  appendEncodedString(out, kPreprocessorVersion);
  out += ',';
  appendEncodedString(out, fields.originatingSystem);
  out += ',';
  appendEncodedString(out, fields.authorization);
  out += ");\nFILE_SCHEMA(";
  // The caller should supply at least one name, as an empty list would be written as one empty
  // schema name.
  appendStringList(out, fields.schemaNames);
  out += ");\nENDSEC;\n";
}

std::string currentTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // Converts to UTC, which the Z in the format states. gmtime_r fills the local `utc`, so calls on
  // several threads share no buffer.
  gmtime_r(&now, &utc);
  char buffer[32];
  // A four-digit year gives 10 + 1 + 8 + 1 = 20 characters and the closing null, which fit in the
  // 32 bytes.
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buffer;
}

}  // namespace rt::p21
