// reader.cpp - the exchange-file reader: sections, records mapped onto the
// schema record by record, forward references resolved at the end.
//
// Records are parsed in batches (see data_section.h: on worker threads for
// large files) and stored one by one, in file order, on the calling thread.
// Numbers and instance numbers come decoded from the parser. An
// attribute whose value refers to an instance not yet seen is left for the
// end: its parameters are kept (a lone reference, the usual case, only as
// its offset and instance number) and converted once every instance exists,
// without reading its text a second time. So memory is the model plus one
// small entry per forward-referring attribute, plus the file's bytes; of a
// mapped file only the pages of the records not yet stored.
#include "runtime/p21/reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "runtime/p21/data_section.h"
#include "runtime/p21/header.h"
#include "runtime/p21/lexer.h"
#include "runtime/p21/record.h"
#include "runtime/p21/schema_folders.h"
#include "runtime/p21/value_text.h"
#include "runtime/store/store.h"
#include "support/files.h"
#include "support/text.h"

namespace rt::p21 {
namespace {

// The values the parser decoded: nullopt when the token does not fit.
std::optional<std::int64_t> integerOf(const Param& p) {
  return p.decoded ? std::optional<std::int64_t>(p.value.integer) : std::nullopt;
}
std::optional<double> realOf(const Param& p) {
  return p.decoded ? std::optional<double>(p.value.real) : std::nullopt;
}

// Instance number -> instance handle. Dense numbering (the usual case) uses
// a vector; numbers far beyond the count go to a hash map.
class IdMap {
public:
  // Room for numbers up to `numbers`, reserved but not touched: the vector
  // then grows in place, a step at a time, and its memory is what the
  // numbers used need.
  void reserve(std::size_t numbers) {
    try {
      m_dense.reserve(numbers);
    } catch (const std::bad_alloc&) {
      // Grown as needed instead.
    }
  }
  SdaiInstance find(std::uint64_t id) const {
    if (id < m_dense.size() && m_dense[id] != 0) return m_dense[id];
    if (m_sparse.empty()) return 0;
    const auto it = m_sparse.find(id);
    return it == m_sparse.end() ? 0 : it->second;
  }
  void insert(std::uint64_t id, SdaiInstance instance) {
    ++m_count;
    if (id < m_dense.size()) {
      m_dense[id] = instance;
      return;
    }
    const std::uint64_t limit = 4 * m_count + 65536;
    if (id < limit) {
      const std::uint64_t step = m_dense.size() < m_dense.capacity() ? m_dense.size() / 8 + 65536 : m_dense.size();
      m_dense.resize(static_cast<std::size_t>(std::min<std::uint64_t>(
                         limit, std::max<std::uint64_t>(id + 1, m_dense.size() + step))),
                     0);
      m_dense[id] = instance;
      return;
    }
    m_sparse.emplace(id, instance);
  }

private:
  std::vector<SdaiInstance> m_dense;
  std::unordered_map<std::uint64_t, SdaiInstance> m_sparse;
  std::uint64_t m_count = 0;
};

// Entity name as written -> entity, for the spellings a file uses: an open
// table probed with the hash the parser computed, the spellings kept here.
class EntityNames {
public:
  const EntityDef* find(std::uint32_t hash, std::string_view spelling) const {
    if (m_entries.empty()) return nullptr;
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
      const Entry& e = m_entries[i];
      if (!e.entity) return nullptr;
      if (e.hash == hash && e.length == spelling.size() &&
          std::memcmp(m_spellings.data() + e.spelling, spelling.data(), spelling.size()) == 0)
        return e.entity;
    }
  }
  void insert(std::uint32_t hash, std::string_view spelling, const EntityDef* entity) {
    if (2 * (m_count + 1) > m_entries.size()) grow();
    std::size_t i = hash & m_mask;
    while (m_entries[i].entity) i = (i + 1) & m_mask;
    m_entries[i] = Entry{hash, static_cast<std::uint32_t>(spelling.size()),
                         static_cast<std::uint32_t>(m_spellings.size()), entity};
    m_spellings.append(spelling);
    ++m_count;
  }

private:
  struct Entry {
    std::uint32_t hash = 0;
    std::uint32_t length = 0;
    std::uint32_t spelling = 0;  // offset into m_spellings
    const EntityDef* entity = nullptr;
  };
  void grow() {
    std::vector<Entry> old = std::move(m_entries);
    m_entries.assign(old.empty() ? 256 : 2 * old.size(), Entry{});
    m_mask = m_entries.size() - 1;
    for (const Entry& e : old) {
      if (!e.entity) continue;
      std::size_t i = e.hash & m_mask;
      while (m_entries[i].entity) i = (i + 1) & m_mask;
      m_entries[i] = e;
    }
  }

  std::vector<Entry> m_entries;
  std::size_t m_mask = 0;
  std::size_t m_count = 0;
  std::string m_spellings;
};

// An attribute whose value is converted at the end, once every instance
// exists. 16 bytes: a large file has one for every few instances.
struct Deferred {
  SdaiInstance instance;
  std::uint32_t slot;
  std::uint32_t offset;  // the parameter's first byte
  // Its parameter tree's first entry in Reader::m_deferredParams (indices
  // relative to it), or kLoneReference with the instance number below it:
  // the value is that one reference, written at `offset` without leading
  // zeros.
  std::uint32_t params;
};
constexpr std::uint32_t kLoneReference = std::uint32_t(1) << 31;

// A list that grows a chunk at a time: no element moves, nothing is copied
// as it grows and at most one chunk is unused; the chunks behind a reader
// of the list can be given back while it reads on.
template <class T>
class ChunkedList {
public:
  std::size_t size() const { return m_size; }
  void push_back(const T& value) {
    if ((m_size >> kShift) == m_chunks.size()) m_chunks.push_back(std::make_unique<T[]>(kChunk));
    m_chunks[m_size >> kShift][m_size & kMask] = value;
    ++m_size;
  }
  const T& operator[](std::size_t i) const { return m_chunks[i >> kShift][i & kMask]; }
  // Frees the chunks that hold only elements before `i`; those elements
  // must not be read again.
  void releaseBefore(std::size_t i) {
    for (std::size_t chunk = m_released; chunk < (i >> kShift); ++chunk) m_chunks[chunk].reset();
    m_released = std::max(m_released, i >> kShift);
  }
  void clear() {
    std::vector<std::unique_ptr<T[]>>().swap(m_chunks);
    m_size = 0;
    m_released = 0;
  }

private:
  static constexpr unsigned kShift = 12;
  static constexpr std::size_t kChunk = std::size_t(1) << kShift;
  static constexpr std::size_t kMask = kChunk - 1;
  std::vector<std::unique_ptr<T[]>> m_chunks;
  std::size_t m_size = 0;
  std::size_t m_released = 0;
};

// The entity whose partial record holds `slot` of an instance of `type`.
const EntityDef* entityOfSlot(const InstanceType& type, std::uint32_t slot) {
  if (!type.isComplex()) return type.leaves()[0];
  for (const InstanceType::Part& part : type.parts())
    if (std::find(part.slots.begin(), part.slots.end(), slot) != part.slots.end()) return part.entity;
  return nullptr;
}

// The number of decimal digits of `n`.
std::uint32_t decimalDigits(std::uint64_t n) {
  std::uint32_t digits = 1;
  for (; n >= 10; n /= 10) ++digits;
  return digits;
}

// Where a value goes, for messages: "member 2 of attribute 'items' of 'SHAPE'".
struct Place {
  const EntityDef* entity = nullptr;
  const AttrDef* attr = nullptr;
  // 1-based member positions, outermost first; the parser bounds the depth.
  std::uint32_t members[kMaxNesting + 2];
  int depth = 0;
  void enter() { members[depth++] = 0; }
  void at(std::uint32_t position) { members[depth - 1] = position; }
  void leave() { --depth; }
};

const TypeExpr* underlyingType(const TypeExpr* type, const DefinedType** named) {
  for (int guard = 0; type && type->kind == TypeKind::Defined && type->defined && guard < 64; ++guard) {
    if (named) *named = type->defined;
    type = type->defined->underlying;
  }
  return type;
}

std::string describeType(const TypeExpr* type) {
  const DefinedType* named = nullptr;
  type = underlyingType(type, &named);
  if (!type) return "a value";
  switch (type->kind) {
    case TypeKind::Integer: return "an integer";
    case TypeKind::Real: return "a real";
    case TypeKind::Number: return "a number";
    case TypeKind::String: return "a string";
    case TypeKind::Binary: return "a binary";
    case TypeKind::Boolean: return "a boolean (.T. or .F.)";
    case TypeKind::Logical: return "a logical (.T., .F. or .U.)";
    case TypeKind::Enumeration:
      return named ? "an item of " + support::quoted(support::upperCase(named->name)) + "" : "an enumeration item";
    case TypeKind::Select:
      return named ? "a value of select " + support::quoted(support::upperCase(named->name)) + "" : "a select value";
    case TypeKind::Aggregate: return "an aggregate";
    case TypeKind::Entity:
      return type->entity ? "a reference to " + support::quoted(support::upperCase(type->entity->name)) + "" : "a reference";
    default: return "a value";
  }
}

class Reader {
public:
  Reader(Session& session, std::string_view text, std::string_view fileName, const ReadOptions& options)
      : m_session(session), m_text(text), m_fileName(fileName), m_options(options), m_lexer(text),
        m_parser(m_lexer) {}

  ReadOutcome run();

private:
  struct Candidate {
    const Schema* schema = nullptr;  // known to the session
    std::string path;                // else the library's file to read it from
    std::string name;
  };
  bool chooseSchemas(const HeaderInfo& header);
  bool chooseUnion(const HeaderInfo& header);
  bool readWith(const Candidate& candidate);
  void startAgain(std::uint32_t afterHeader);
  bool fail(std::uint32_t offset, std::string message);
  // The session had no room for another object of the kind (`what`, plural).
  bool failFull(std::uint32_t offset, const char* what);
  bool failParser();
  bool failLexer();
  bool readSections();
  void warnOfAnotherExchangeStructure();
  bool readDataSection();
  void releaseTextBefore(std::uint32_t offset);
  bool buildInstance(RecordBatch& batch, const RecordBatch::Entry& entry);
  const EntityDef* resolveEntity(const PartialRecord& part);
  bool fillSimple(SdaiInstance instance, const InstanceType& type, const EntityDef* entity);
  bool fillComplex(SdaiInstance instance, const InstanceType& type,
                   const std::vector<const EntityDef*>& entities);
  bool fillSlot(SdaiInstance instance, const InstanceType& type, std::uint32_t slot,
                std::uint32_t param, const EntityDef* entity);
  bool hasForwardReference(std::uint32_t param);
  void defer(SdaiInstance instance, std::uint32_t slot, std::uint32_t param);
  bool convert(std::uint32_t param, const TypeExpr* type, Place& place, Value& out);
  bool convertGeneric(std::uint32_t param, Place& place, Value& out);
  bool convertAggregate(std::uint32_t param, const TypeExpr* type, Place& place, Value& out);
  bool convertString(const Param& p, Value& out);
  void warn(std::uint32_t offset, std::string message);
  bool resolveReference(const Param& p, SdaiInstance& out);
  bool checkReference(const Param& p, SdaiInstance target, const TypeExpr* type, Place& place);
  bool mismatch(const Param& p, const std::string& expected, const Place& place);
  std::string describePlace(const Place& place) const;
  std::string describeParam(const Param& p) const;
  std::string describeInstance(SdaiInstance instance) const;
  bool resolveDeferred();

  Session& m_session;
  std::string_view m_text;
  std::string_view m_fileName;
  ReadOptions m_options;
  std::uint32_t m_textReleased = 0;  // mapped text before this offset given back
  Lexer m_lexer;
  RecordParser m_parser;
  Record m_record;  // header records; the deferred values' parameters
  // The record being built: its parameters (those of its batch) and parts.
  ParamArray* m_params = nullptr;
  const PartialRecord* m_parts = nullptr;
  std::size_t m_partCount = 0;
  std::string m_decoded;
  std::string m_error;
  std::vector<OffsetDiagnostic> m_warnings;  // at most kMaxWarnings
  std::size_t m_warningsLeftOut = 0;
  HeaderInfo m_header;
  std::vector<support::Diagnostic> m_schemaWarnings;  // of the schema files read for this file
  std::size_t m_headerWarnings = 0;  // the first warnings, which a second try keeps

  std::vector<Candidate> m_candidates;
  const Schema* m_schema = nullptr;
  std::string m_schemaFile;  // " of FILE" in messages when several schemas were candidates
  bool m_lacksEntity = false;  // the last error: an entity the schema lacks
  SdaiModel m_model = 0;
  IdMap m_ids;
  FileNumbers m_numbers;  // the file's instance numbers, for writing them again
  ChunkedList<Deferred> m_deferred;
  ChunkedList<Param> m_deferredParams;
  EntityNames m_entityNames;  // the file's spellings already resolved
  std::vector<const EntityDef*> m_partEntities;
  // Domains and instance types known to admit each other, by a hash of the two.
  struct AdmittedPair {
    const TypeExpr* type = nullptr;
    const InstanceType* target = nullptr;
  };
  static constexpr std::size_t kAdmittedSlots = 1024;
  std::unique_ptr<AdmittedPair[]> m_admitted = std::make_unique<AdmittedPair[]>(kAdmittedSlots);
  std::vector<std::vector<Value>> m_members;  // aggregate members per nesting depth
};

[[gnu::noinline, gnu::cold]] bool Reader::failFull(std::uint32_t offset, const char* what) {
  return fail(offset, std::string("the file is too large for one session: it holds as many ") + what +
                          " as it can at once");
}

[[gnu::noinline, gnu::cold]] bool Reader::fail(std::uint32_t offset, std::string message) {
  if (m_error.empty()) m_error = locate(m_fileName, m_text, OffsetDiagnostic{offset, std::move(message)}).format();
  return false;
}

// A file of ISO 8859-1 strings would give a warning per string; after this
// many, a note counts the rest.
constexpr std::size_t kMaxWarnings = 100;

[[gnu::noinline, gnu::cold]] void Reader::warn(std::uint32_t offset, std::string message) {
  if (m_warnings.size() < kMaxWarnings)
    m_warnings.push_back(OffsetDiagnostic{offset, std::move(message), support::Severity::Warning});
  else
    ++m_warningsLeftOut;
}

bool Reader::failParser() {
  return fail(static_cast<std::uint32_t>(m_parser.error().offset), m_parser.error().message);
}

bool Reader::failLexer() {
  return fail(static_cast<std::uint32_t>(m_lexer.error().offset), m_lexer.error().message);
}

ReadOutcome Reader::run() {
  ReadOutcome outcome;
  if (m_text.size() > kMaxFileSize) {
    fail(0, "the file is larger than 4 GiB");
    outcome.error = m_error;
    return outcome;
  }
  HeaderInfo& header = m_header;
  if (m_text.size() >= 3 && std::memcmp(m_text.data(), "\xEF\xBB\xBF", 3) == 0) {
    warn(0, "the file begins with a UTF-8 byte-order mark, which is skipped");
    m_lexer.seek(3);
  }
  OffsetDiagnostic diagnostic;
  const bool headerRead = readHeader(m_lexer, m_parser, header, diagnostic);
  for (OffsetDiagnostic& w : header.warnings) warn(static_cast<std::uint32_t>(w.offset), std::move(w.message));
  header.warnings.clear();
  m_headerWarnings = m_warnings.size();
  if (!headerRead) {
    fail(static_cast<std::uint32_t>(diagnostic.offset), diagnostic.message);
    outcome.error = m_error;
    return outcome;
  }
  const std::uint32_t afterHeader = m_lexer.position();
  bool ok = chooseSchemas(header);
  // Each schema of the name in turn while the file names an entity the one
  // tried lacks; the first one's error is reported first.
  std::string errors;
  for (std::size_t k = 0; ok && k < m_candidates.size(); ++k) {
    if (k > 0) startAgain(afterHeader);
    ok = readWith(m_candidates[k]);
    if (ok) break;
    if (!errors.empty()) errors += '\n';
    errors += m_error;
    if (!m_lacksEntity) break;
    ok = k + 1 < m_candidates.size();
  }
  if (!errors.empty() && !ok) m_error = errors;
  if (!ok) {
    outcome.error = m_error;
    return outcome;
  }
  outcome.model = m_model;
  m_numbers.finish();
  outcome.origin.header = std::move(m_header);
  outcome.origin.numbers = std::move(m_numbers);
  // Forward references are converted last, so the warnings come in the file's
  // order only once sorted.
  std::stable_sort(m_warnings.begin(), m_warnings.end(),
                   [](const OffsetDiagnostic& a, const OffsetDiagnostic& b) { return a.offset < b.offset; });
  outcome.warnings = std::move(m_schemaWarnings);
  for (support::Diagnostic& warning : locateAll(m_fileName, m_text, m_warnings))
    outcome.warnings.push_back(std::move(warning));
  if (m_options.strict && !outcome.warnings.empty()) {
    // For validation: what is read with a warning is refused.
    m_session.deleteModel(m_model);
    outcome.model = 0;
    for (support::Diagnostic& warning : outcome.warnings) {
      warning.severity = support::Severity::Error;
      if (!outcome.error.empty()) outcome.error += '\n';
      outcome.error += warning.format();
    }
    if (m_warningsLeftOut > 0)
      outcome.error += "\n" + support::Diagnostic{std::string(m_fileName), 0, 0,
                                                 std::to_string(m_warningsLeftOut) + " more errors like these are not shown",
                                                 support::Severity::Note}.format();
    outcome.warnings.clear();
    return outcome;
  }
  if (m_warningsLeftOut > 0) {
    outcome.warnings.push_back(support::Diagnostic{
        std::string(m_fileName), 0, 0,
        std::to_string(m_warningsLeftOut) + " more warnings like these are not shown", support::Severity::Note});
  }
  return outcome;
}

// The schemas the file may be read with, in the order they are tried: for
// the first FILE_SCHEMA name found, those of the session of that name, then
// the library's files of that name that the session has not read.
bool Reader::chooseSchemas(const HeaderInfo& header) {
  if (header.schemaNames.size() > 1) return chooseUnion(header);
  for (const std::string& written : header.schemaNames) {
    const std::string_view name = schemaNameWithoutIdentifier(written);
    for (const auto& known : m_session.schemas().schemas())
      if (support::equalsIgnoringCase(known->name, name)) m_candidates.push_back({known.get(), "", known->name});
    if (m_options.library) {
      for (const SchemaFile& file : m_options.library->find(name)) {
        bool read = false;
        for (const Candidate& c : m_candidates) read = read || (c.schema && c.schema->fileName == file.path);
        if (!read) m_candidates.push_back({nullptr, file.path, file.name});
      }
    }
    if (!m_candidates.empty()) return true;
  }
  const std::string first(schemaNameWithoutIdentifier(header.schemaNames[0]));
  return fail(header.schemaOffsets.empty() ? header.fileSchemaOffset : header.schemaOffsets[0],
              "unknown schema " + support::quoted(first) + " (not a schema of the session" +
                  (m_options.library ? ", nor found in " + m_options.library->describeFolders() : std::string()) +
                  ")");
}

// A file that names several schemas is read with their union: each is
// the first the session or the library has of its name.
bool Reader::chooseUnion(const HeaderInfo& header) {
  std::vector<const Schema*> members;
  for (std::size_t i = 0; i < header.schemaNames.size(); ++i) {
    const std::string name(schemaNameWithoutIdentifier(header.schemaNames[i]));
    const Schema* schema = m_session.findSchema(name);
    if (!schema && m_options.library) {
      const std::vector<SchemaFile> found = m_options.library->find(name);
      if (!found.empty()) {
        std::string error;
        schema = loadSchemaFile(m_session, found[0].path, found[0].name, *m_options.library, error, m_schemaWarnings);
        if (!schema) {
          m_error = error;
          return false;
        }
      }
    }
    if (!schema)
      return fail(header.schemaOffsets[i],
                  "unknown schema " + support::quoted(name) + " (not a schema of the session" +
                      (m_options.library ? ", nor found in " + m_options.library->describeFolders() : std::string()) +
                      ")");
    if (std::find(members.begin(), members.end(), schema) == members.end()) members.push_back(schema);
  }
  if (members.size() == 1) {
    m_candidates.push_back({members[0], "", members[0]->name});
    return true;
  }
  std::string error;
  const Schema* schema = schemaUnion(m_session, members, error);
  if (!schema) {
    if (m_error.empty()) m_error = error;
    return false;
  }
  m_candidates.push_back({schema, "", schema->name});
  return true;
}

bool Reader::readWith(const Candidate& candidate) {
  m_schema = candidate.schema;
  if (!m_schema) {
    std::string error;
    m_schema = loadSchemaFile(m_session, candidate.path, candidate.name, *m_options.library, error, m_schemaWarnings);
    if (!m_schema) {
      m_error = error;
      return false;
    }
  }
  m_schemaFile = m_candidates.size() > 1 ? " of " + m_schema->fileName : std::string();
  const std::string base = modelNameForFile(m_fileName);
  std::string name = base;
  for (int n = 2; m_session.findModel(name) != 0; ++n) name = base + "_" + std::to_string(n);
  m_model = m_session.createModel(name, m_schema);
  if (m_model == 0)
    return m_session.creationError() == sdaiSS_FULL ? failFull(0, "models")
                                                    : fail(0, "cannot create the model " + support::quoted(name) + "");
  bool ok = false;
  try {
    ok = readSections() && resolveDeferred();
  } catch (const std::bad_alloc&) {
    // All or nothing, as every read error: the model goes first, which
    // gives back the memory the message needs.
    m_session.deleteModel(m_model);
    m_model = 0;
    m_members = {};
    m_deferred.clear();
    m_deferredParams.clear();
    return fail(0, "out of memory reading the file");
  }
  if (!ok) {
    m_session.deleteModel(m_model);
    m_model = 0;
  }
  return ok;
}

// Back to the first record after the header, with nothing of the last try.
void Reader::startAgain(std::uint32_t afterHeader) {
  m_lexer.seek(afterHeader);
  m_error.clear();
  m_warnings.resize(m_headerWarnings);
  m_warningsLeftOut = 0;
  m_lacksEntity = false;
  m_ids = IdMap();
  m_numbers = FileNumbers();
  m_deferred.clear();
  m_deferredParams.clear();
  m_entityNames = EntityNames();
  for (std::size_t i = 0; i < kAdmittedSlots; ++i) m_admitted[i] = AdmittedPair{};
}

// After the header: { ANCHOR | REFERENCE | DATA } "END-ISO-10303-21;" [ signatures ]
bool Reader::readSections() {
  bool sawData = false;
  for (;;) {
    const Token token = m_lexer.next();
    if (token.kind == TokenKind::Error) return failLexer();
    if (token.kind == TokenKind::End)
      return fail(token.begin, "the file ends before 'END-ISO-10303-21;'");
    const std::string_view word = m_lexer.spelling(token);
    if (token.kind == TokenKind::Keyword && word == "END-ISO-10303-21") {
      const Token semicolon = m_lexer.next();
      if (semicolon.kind == TokenKind::Error) return failLexer();
      if (semicolon.kind != TokenKind::Semicolon)
        return fail(semicolon.begin, "expected ';' after END-ISO-10303-21, found " +
                                         describeToken(m_lexer, semicolon));
      // Signature sections may follow; they are not read.
      if (!sawData) return fail(token.begin, "the file has no DATA section");
      warnOfAnotherExchangeStructure();
      return true;
    }
    if (token.kind == TokenKind::Keyword && word == "DATA") {
      sawData = true;
      const Token next = m_lexer.peek();
      if (next.kind == TokenKind::LParen) {
        if (!m_parser.parseHeaderRecord(token, m_record)) return failParser();
      } else {
        m_lexer.next();
        if (next.kind == TokenKind::Error) return failLexer();
        if (next.kind != TokenKind::Semicolon)
          return fail(next.begin, "expected ';' after DATA, found " + describeToken(m_lexer, next));
      }
      if (!readDataSection()) return false;
      continue;
    }
    if (token.kind == TokenKind::Keyword && (word == "ANCHOR" || word == "REFERENCE")) {
      const Token endsec = m_lexer.skipSectionBody();
      if (endsec.kind == TokenKind::Error) return failLexer();
      if (endsec.kind == TokenKind::End)
        return fail(token.begin, "the " + std::string(word) + " section is not closed with ENDSEC");
      const Token semicolon = m_lexer.next();
      if (semicolon.kind == TokenKind::Error) return failLexer();
      if (semicolon.kind != TokenKind::Semicolon)
        return fail(semicolon.begin, "expected ';' after ENDSEC, found " + describeToken(m_lexer, semicolon));
      continue;
    }
    return fail(token.begin, "expected DATA, ANCHOR, REFERENCE or END-ISO-10303-21, found " +
                                 describeToken(m_lexer, token));
  }
}

// Files that are several exchange files put one after another are read as
// the first; a warning says where the next begins.
void Reader::warnOfAnotherExchangeStructure() {
  const Token next = m_lexer.next();
  if (next.kind == TokenKind::Keyword && m_lexer.spelling(next) == "ISO-10303-21")
    warn(next.begin, "another exchange structure begins here; only the first is read");
}

// data_section body = { entity_instance } "ENDSEC;"
// Gives back the mapped pages before `offset`, in steps of a few megabytes
// (each step is one call; the parsing threads may still be reading there
// and then read the file again).
void Reader::releaseTextBefore(std::uint32_t offset) {
  constexpr std::uintptr_t kStep = 4u << 20;
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto base = reinterpret_cast<std::uintptr_t>(m_text.data());
  const std::uintptr_t from = (base + m_textReleased + page - 1) & ~(page - 1);
  const std::uintptr_t to = (base + offset) & ~(page - 1);
  if (to < from + kStep) return;
  (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
  m_textReleased = static_cast<std::uint32_t>(to - base);
}

bool Reader::readDataSection() {
  // A record takes eight bytes at the least.
  m_ids.reserve(std::min<std::size_t>((m_text.size() - m_lexer.position()) / 8, std::size_t(1) << 26));
  DataSectionParser records(m_text, m_lexer.position(), m_options.threads, m_options.batchBytes);
  while (RecordBatch* batch = records.next()) {
    for (const RecordBatch::Entry& entry : batch->entries)
      if (!buildInstance(*batch, entry)) return false;
    if (batch->failed)
      return fail(static_cast<std::uint32_t>(batch->error.offset), batch->error.message);
    if (!batch->atLimit) m_lexer.seek(batch->resume);
    if (m_options.textIsMapped) releaseTextBefore(batch->atLimit ? batch->next : batch->resume);
  }
  const Token token = m_lexer.next();
  if (token.kind == TokenKind::Error) return failLexer();
  if (token.kind == TokenKind::End) return fail(token.begin, "the file ends inside a DATA section");
  if (token.kind == TokenKind::Keyword && m_lexer.spelling(token) == "ENDSEC") {
    const Token semicolon = m_lexer.next();
    if (semicolon.kind == TokenKind::Error) return failLexer();
    if (semicolon.kind != TokenKind::Semicolon)
      return fail(semicolon.begin, "expected ';' after ENDSEC, found " + describeToken(m_lexer, semicolon));
    return true;
  }
  return fail(token.begin, "expected an instance (#number = ...) or ENDSEC, found " +
                               describeToken(m_lexer, token));
}

const EntityDef* Reader::resolveEntity(const PartialRecord& part) {
  const std::string_view name = m_text.substr(part.nameBegin, part.nameEnd - part.nameBegin);
  if (const EntityDef* known = m_entityNames.find(part.nameHash, name)) return known;
  const EntityDef* entity = part.userDefined ? nullptr : m_session.findEntity(m_schema, name);
  if (!entity) {
    m_lacksEntity = !part.userDefined;
    fail(part.nameBegin, "unknown entity " + support::quoted(std::string(name)) + " in schema " +
                             support::quoted(m_schema->name) + m_schemaFile);
    return nullptr;
  }
  m_entityNames.insert(part.nameHash, name, entity);
  return entity;
}

bool Reader::buildInstance(RecordBatch& batch, const RecordBatch::Entry& entry) {
  m_params = &batch.records.params;
  m_parts = batch.records.parts.data() + entry.firstPart;
  m_partCount = entry.partEnd - entry.firstPart;
  if (m_ids.find(entry.id) != 0)
    return fail(entry.begin, "instance #" + std::to_string(entry.id) + " is defined twice");
  m_partEntities.clear();
  for (std::size_t i = 0; i < m_partCount; ++i) {
    const PartialRecord& part = m_parts[i];
    const EntityDef* entity = resolveEntity(part);
    if (!entity) return false;
    if (std::find(m_partEntities.begin(), m_partEntities.end(), entity) != m_partEntities.end())
      return fail(part.nameBegin, "partial record " + support::quoted(support::upperCase(entity->name)) + " is given twice");
    m_partEntities.push_back(entity);
  }
  SdaiInstance instance;
  if (!entry.complex) {
    instance = m_session.createInstance(m_model, m_partEntities[0]);
  } else {
    instance = m_session.createComplexInstance(m_model, m_partEntities);
  }
  if (instance == 0) {
    const PartialRecord& part = m_parts[0];
    if (m_partEntities.size() == 1 && m_partEntities[0]->isAbstract)
      return fail(part.nameBegin, "entity " + support::quoted(support::upperCase(m_partEntities[0]->name)) +
                                      " is abstract and cannot be instantiated on its own");
    if (m_session.creationError() == sdaiSS_FULL) return failFull(part.nameBegin, "instances");
    return fail(part.nameBegin, "the instance cannot be created in schema " + support::quoted(m_schema->name) + "");
  }
  m_ids.insert(entry.id, instance);
  m_numbers.add(instance, entry.id);
  const InstanceType* type = m_session.instanceType(instance);
  if (!entry.complex) return fillSimple(instance, *type, m_partEntities[0]);
  return fillComplex(instance, *type, m_partEntities);
}

bool Reader::fillSimple(SdaiInstance instance, const InstanceType& type, const EntityDef* entity) {
  const PartialRecord& part = m_parts[0];
  const Param& list = (*m_params)[part.list];
  const std::size_t expected = type.slots().size();
  if (list.count != expected)
    return fail(part.nameBegin, "entity " + support::quoted(support::upperCase(entity->name)) + " takes " + std::to_string(expected) +
                                    (expected == 1 ? " attribute" : " attributes") + ", found " +
                                    std::to_string(list.count));
  std::uint32_t slot = 0;
  for (ListMembers m(*m_params, part.list); !m.done(); m.advance(), ++slot)
    if (!fillSlot(instance, type, slot, m.index(), entity)) return false;
  return true;
}

bool Reader::fillComplex(SdaiInstance instance, const InstanceType& type,
                         const std::vector<const EntityDef*>& entities) {
  for (const InstanceType::Part& typePart : type.parts()) {
    if (std::find(entities.begin(), entities.end(), typePart.entity) == entities.end())
      return fail(m_parts[0].nameBegin - 1,
                  "complex instance lacks the partial record " + support::quoted(support::upperCase(typePart.entity->name)) + "");
  }
  for (std::size_t i = 0; i < m_partCount; ++i) {
    const PartialRecord& part = m_parts[i];
    const InstanceType::Part* typePart = nullptr;
    for (const InstanceType::Part& candidate : type.parts())
      if (candidate.entity == entities[i]) typePart = &candidate;
    if (!typePart)
      return fail(part.nameBegin, "" + support::quoted(support::upperCase(entities[i]->name)) +
                                      " is not one of the entities of this complex instance");
    const Param& list = (*m_params)[part.list];
    const std::size_t expected = typePart->slots.size();
    if (list.count != expected)
      return fail(part.nameBegin, "partial record " + support::quoted(support::upperCase(entities[i]->name)) + " takes " +
                                      std::to_string(expected) +
                                      (expected == 1 ? " attribute" : " attributes") + ", found " +
                                      std::to_string(list.count));
    std::size_t k = 0;
    for (ListMembers m(*m_params, part.list); !m.done(); m.advance(), ++k)
      if (!fillSlot(instance, type, typePart->slots[k], m.index(), entities[i])) return false;
  }
  return true;
}

// Resolves the references of a parameter subtree, keeping each handle in
// its Param; true when one of them is not defined yet.
bool Reader::hasForwardReference(std::uint32_t param) {
  const std::uint32_t end = (*m_params)[param].skip;
  for (std::uint32_t i = param; i < end; ++i) {
    Param& p = (*m_params)[i];
    if (p.kind != ParamKind::Reference) continue;
    const auto id = integerOf(p);
    const SdaiInstance target = id ? m_ids.find(static_cast<std::uint64_t>(*id)) : 0;
    if (target == 0) return true;
    p.count = static_cast<std::uint32_t>(target);
  }
  return false;
}

bool Reader::fillSlot(SdaiInstance instance, const InstanceType& type, std::uint32_t slot,
                      std::uint32_t param, const EntityDef* entity) {
  const Param& p = (*m_params)[param];
  const AttrDef* attr = type.slots()[slot];
  // The schema computes a derived attribute: files written after an older
  // edition of a schema often still give a value there, which is read past.
  if (type.derivedSlots()[slot]) {
    if (p.kind != ParamKind::Derived)
      warn(p.begin, "attribute " + support::quoted(attr->name) + " of " + support::quoted(support::upperCase(entity->name)) +
                        " is derived and takes '*'; the value given is not read");
    return true;
  }
  if (p.kind == ParamKind::Unset) {
    if (!attr->optional)
      warn(p.begin, "attribute " + support::quoted(attr->name) + " of " + support::quoted(support::upperCase(entity->name)) +
                        " is not optional; '$' is read as unset");
    return true;
  }
  // Some producers write '*' in the partial records of complex instances
  // (NAMED_UNIT(*)): nothing is lost in reading it as unset.
  if (p.kind == ParamKind::Derived) {
    warn(p.begin, "attribute " + support::quoted(attr->name) + " of " + support::quoted(support::upperCase(entity->name)) +
                      " is not derived; '*' is read as unset");
    return true;
  }
  if (hasForwardReference(param)) {
    defer(instance, slot, param);
    return true;
  }
  Place place;
  place.entity = entity;
  place.attr = attr;
  Value value;
  if (!convert(param, attr->domain, place, value)) return false;
  if (m_session.setValue(instance, slot, value, false) != sdaiNO_ERR)
    return fail(p.begin, "the value does not fit " + describePlace(place));
  return true;
}

// The record's entity is not kept: the instance and the slot give it again.
void Reader::defer(SdaiInstance instance, std::uint32_t slot, std::uint32_t param) {
  const Param& p = (*m_params)[param];
  Deferred d{instance, slot, p.begin, kLoneReference};
  const bool lone = p.kind == ParamKind::Reference && p.decoded && p.value.integer < kLoneReference &&
                    p.end - p.begin - 1 == decimalDigits(static_cast<std::uint64_t>(p.value.integer));
  if (lone) {
    d.params |= static_cast<std::uint32_t>(p.value.integer);
  } else {
    d.params = static_cast<std::uint32_t>(m_deferredParams.size());
    for (std::uint32_t i = param; i < p.skip; ++i) {
      Param copy = (*m_params)[i];
      copy.skip -= param;
      m_deferredParams.push_back(copy);
    }
  }
  m_deferred.push_back(d);
}

bool Reader::resolveDeferred() {
  m_params = &m_record.params;
  for (std::size_t k = 0; k < m_deferred.size(); ++k) {
    const Deferred d = m_deferred[k];
    // The attribute's parameter tree again, as the record's parameters.
    m_record.params.clear();
    if (d.params & kLoneReference) {
      const std::uint32_t id = d.params & ~kLoneReference;
      Param reference{ParamKind::Reference, true, d.offset, d.offset + 1 + decimalDigits(id), 0, 1, {}};
      reference.value.integer = id;
      m_record.params.push_back(reference);
    } else {
      const std::uint32_t count = m_deferredParams[d.params].skip;
      for (std::uint32_t i = 0; i < count; ++i) m_record.params.push_back(m_deferredParams[d.params + i]);
      m_deferredParams.releaseBefore(d.params);
    }
    if ((k & 4095) == 0) m_deferred.releaseBefore(k);
    const InstanceType* type = m_session.instanceType(d.instance);
    const AttrDef* attr = type->slots()[d.slot];
    Place place;
    place.entity = entityOfSlot(*type, d.slot);
    place.attr = attr;
    Value value;
    if (!convert(0, attr->domain, place, value)) return false;
    if (m_session.setValue(d.instance, d.slot, value, false) != sdaiNO_ERR)
      return fail(d.offset, "the value does not fit " + describePlace(place));
  }
  m_deferred.clear();
  m_deferredParams.clear();
  return true;
}

std::string Reader::describePlace(const Place& place) const {
  std::string out;
  for (int i = place.depth - 1; i >= 0; --i)
    out += "member " + std::to_string(place.members[i]) + " of ";
  out += "attribute " + support::quoted(place.attr ? place.attr->name : std::string("?")) + " of " +
         support::quoted(place.entity ? support::upperCase(place.entity->name) : std::string("?"));
  return out;
}

std::string Reader::describeParam(const Param& p) const {
  switch (p.kind) {
    case ParamKind::Unset: return "'$'";
    case ParamKind::Derived: return "'*'";
    case ParamKind::List: return "an aggregate";
    case ParamKind::Typed:
      return "the typed value " + std::string(m_text.substr(p.begin, p.end - p.begin)) + "(...)";
    default: break;
  }
  std::string_view text = m_text.substr(p.begin, p.end - p.begin);
  if (text.size() > 40) return std::string(text.substr(0, 37)) + "...";
  return std::string(text);
}

std::string Reader::describeInstance(SdaiInstance instance) const {
  const InstanceType* type = m_session.instanceType(instance);
  if (!type) return "?";
  std::string out;
  for (const EntityDef* leaf : type->leaves()) {
    if (!out.empty()) out += ' ';
    out += support::upperCase(leaf->name);
  }
  return type->isComplex() ? "(" + out + ")" : out;
}

bool Reader::mismatch(const Param& p, const std::string& expected, const Place& place) {
  return fail(p.begin, describePlace(place) + " expects " + expected + ", found " + describeParam(p));
}

bool Reader::convertString(const Param& p, Value& out) {
  // Most strings hold nothing that needs decoding.
  const std::string_view body = m_text.substr(p.begin + 1, p.end - p.begin - 2);
  bool plain = true;
  for (const char c : body) {
    if (c == '\\' || c == '\'' || c == '\r' || c == '\n' || static_cast<unsigned char>(c) >= 0x80) {
      plain = false;
      break;
    }
  }
  if (plain) {
    out = m_session.string(body);
    return true;
  }
  std::string message;
  std::size_t at = 0;
  std::size_t latin1At = 0;
  std::size_t keptAt = 0;
  if (!decodeString(body, m_decoded, at, message, &latin1At, &keptAt))
    return fail(p.begin + 1 + static_cast<std::uint32_t>(at), message);
  if (latin1At != std::string_view::npos)
    warn(p.begin + 1 + static_cast<std::uint32_t>(latin1At), notUtf8Message(body, latin1At));
  if (keptAt != std::string_view::npos)
    warn(p.begin + 1 + static_cast<std::uint32_t>(keptAt), keptAsWrittenMessage(body, keptAt));
  out = m_session.string(m_decoded);
  return true;
}

bool Reader::resolveReference(const Param& p, SdaiInstance& out) {
  if (p.count != 0) {  // resolved by hasForwardReference
    out = static_cast<SdaiInstance>(p.count);
    return true;
  }
  const std::string_view digits = m_text.substr(p.begin + 1, p.end - p.begin - 1);
  const auto id = integerOf(p);
  out = id ? m_ids.find(static_cast<std::uint64_t>(*id)) : 0;
  if (out == 0)
    return fail(p.begin, "instance #" + std::string(digits) + " is not defined in the file");
  return true;
}

// True when `type` (an entity, a select, or a defined type over either)
// admits an instance of `target`.
bool admits(const Session& session, const TypeExpr* type, const InstanceType& target, int depth) {
  type = underlyingType(type, nullptr);
  if (!type || depth > 32) return false;
  switch (type->kind) {
    case TypeKind::Generic: return true;
    case TypeKind::Entity: return type->entity == nullptr || target.isKindOf(type->entity);
    case TypeKind::Select:
      for (const TypeExpr::Selection& s : type->selections) {
        if (s.entity && target.isKindOf(s.entity)) return true;
        if (s.defined && admits(session, s.defined->underlying, target, depth + 1)) return true;
      }
      return false;
    default: return false;
  }
}

bool Reader::checkReference(const Param& p, SdaiInstance target, const TypeExpr* type, Place& place) {
  const InstanceType* targetType = m_session.instanceType(target);
  if (targetType) {
    // A file has few pairs of domain and instance type, each met many times.
    const std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) * 31 + reinterpret_cast<std::uintptr_t>(targetType)) / 16 % kAdmittedSlots;
    AdmittedPair& known = m_admitted[slot];
    if (known.type == type && known.target == targetType) return true;
    if (admits(m_session, type, *targetType, 0)) {
      known = AdmittedPair{type, targetType};
      return true;
    }
  }
  return fail(p.begin, describePlace(place) + " expects " + describeType(type) + ", found " +
                           describeParam(p) + " (" + describeInstance(target) + ")");
}

// The defined type called `name` among the members of a select (and of the
// selects it holds).
const DefinedType* selectMember(const TypeExpr* select, std::string_view name, int depth) {
  if (!select || select->kind != TypeKind::Select || depth > 32) return nullptr;
  for (const TypeExpr::Selection& s : select->selections) {
    if (!s.defined) continue;
    if (support::equalsIgnoringCase(s.defined->name, name)) return s.defined;
    const TypeExpr* under = underlyingType(s.defined->underlying, nullptr);
    if (under && under->kind == TypeKind::Select)
      if (const DefinedType* found = selectMember(under, name, depth + 1)) return found;
  }
  return nullptr;
}

bool Reader::convert(std::uint32_t param, const TypeExpr* domain, Place& place, Value& out) {
  const Param& p = (*m_params)[param];
  const DefinedType* named = nullptr;
  const TypeExpr* type = underlyingType(domain, &named);
  if (!type || type->kind == TypeKind::Generic || type->kind == TypeKind::Defined)
    return convertGeneric(param, place, out);
  // A typed parameter of the attribute's own defined type: read its value.
  if (p.kind == ParamKind::Typed && type->kind != TypeKind::Select) {
    const std::string_view name = m_text.substr(p.begin, p.end - p.begin);
    if (named && support::equalsIgnoringCase(named->name, name)) return convert(param + 1, type, place, out);
    return mismatch(p, describeType(domain), place);
  }
  switch (type->kind) {
    case TypeKind::Integer:
      if (p.kind == ParamKind::Integer) {
        const auto v = integerOf(p);
        if (!v) return fail(p.begin, "integer " + describeParam(p) + " does not fit in 64 bits");
        out = Value::integer(*v);
        return true;
      }
      return mismatch(p, describeType(domain), place);
    case TypeKind::Real:
    case TypeKind::Number:
      if (p.kind == ParamKind::Real ||
          (p.kind == ParamKind::Integer && type->kind == TypeKind::Real)) {
        // An integer token for a REAL goes through the text: "-0" is -0.0.
        const auto v = p.kind == ParamKind::Real ? realOf(p) : parseReal(m_text.substr(p.begin, p.end - p.begin));
        if (!v) return fail(p.begin, "real " + describeParam(p) + " is out of range");
        out = Value::real(*v);
        return true;
      }
      if (p.kind == ParamKind::Integer) {
        const auto v = integerOf(p);
        if (!v) return fail(p.begin, "integer " + describeParam(p) + " does not fit in 64 bits");
        out = Value::integer(*v);
        return true;
      }
      return mismatch(p, describeType(domain), place);
    case TypeKind::String:
      if (p.kind == ParamKind::String) return convertString(p, out);
      return mismatch(p, describeType(domain), place);
    case TypeKind::Binary:
      if (p.kind == ParamKind::Binary) {
        out = m_session.binary(m_text.substr(p.begin + 1, p.end - p.begin - 2));
        return true;
      }
      return mismatch(p, describeType(domain), place);
    case TypeKind::Boolean:
    case TypeKind::Logical:
      if (p.kind == ParamKind::Enumeration) {
        const std::string_view item = m_text.substr(p.begin + 1, p.end - p.begin - 2);
        if (support::equalsIgnoringCase(item, "T")) out = type->kind == TypeKind::Boolean ? Value::boolean(true) : Value::logical(Logical::True);
        else if (support::equalsIgnoringCase(item, "F")) out = type->kind == TypeKind::Boolean ? Value::boolean(false) : Value::logical(Logical::False);
        else if (support::equalsIgnoringCase(item, "U") && type->kind == TypeKind::Logical) out = Value::logical(Logical::Unknown);
        else return mismatch(p, describeType(domain), place);
        return true;
      }
      return mismatch(p, describeType(domain), place);
    case TypeKind::Enumeration:
      if (p.kind == ParamKind::Enumeration) {
        const std::string_view item = m_text.substr(p.begin + 1, p.end - p.begin - 2);
        for (const std::string& known : type->items) {
          if (support::equalsIgnoringCase(known, item)) {
            out = m_session.enumeration(known);  // as the schema spells it, as a put keeps it
            return true;
          }
        }
        return fail(p.begin, describePlace(place) + ": " + describeParam(p) + " is not " +
                                 describeType(domain));
      }
      return mismatch(p, describeType(domain), place);
    case TypeKind::Select:
      if (p.kind == ParamKind::Reference) {
        SdaiInstance target;
        if (!resolveReference(p, target) || !checkReference(p, target, domain, place)) return false;
        out = Value::instance(target);
        return true;
      }
      if (p.kind == ParamKind::Typed) {
        const std::string_view name = m_text.substr(p.begin, p.end - p.begin);
        const DefinedType* member = selectMember(type, name, 0);
        if (!member)
          return fail(p.begin, describePlace(place) + ": " + support::quoted(std::string(name)) +
                                   " is not a member type of " +
                                   (named ? "select " + support::quoted(support::upperCase(named->name)) + "" : std::string("the select")));
        Value inner;
        if (!convert(param + 1, member->underlying, place, inner)) return false;
        out = m_session.typed(member, inner);
        return true;
      }
      return mismatch(p, describeType(domain) + " (a reference or a typed value)", place);
    case TypeKind::Aggregate:
      if (p.kind == ParamKind::List) return convertAggregate(param, type, place, out);
      return mismatch(p, describeType(domain), place);
    case TypeKind::Entity:
      if (p.kind == ParamKind::Reference) {
        SdaiInstance target;
        if (!resolveReference(p, target) || !checkReference(p, target, domain, place)) return false;
        out = Value::instance(target);
        return true;
      }
      return mismatch(p, describeType(domain), place);
    default:
      return convertGeneric(param, place, out);
  }
}

bool Reader::convertAggregate(std::uint32_t param, const TypeExpr* type, Place& place, Value& out) {
  // Aggregate bounds are a rule of the population, like WHERE rules, and
  // not checked here: real files often hold an empty SET [1:?].
  // The members are gathered first and appended at once (one buffer per
  // nesting depth, reused from record to record).
  const int depth = place.depth;
  if (m_members.size() <= static_cast<std::size_t>(depth)) m_members.resize(depth + 1);
  m_members[depth].clear();
  // An array keeps its positions: a gap ('$') is what an OPTIONAL member
  // left unset, or a removed instance, leaves in it.
  const bool unsetAllowed = type->aggr == AggrKind::Array;
  std::uint32_t position = 1;
  place.enter();
  for (ListMembers m(*m_params, param); !m.done(); m.advance(), ++position) {
    place.at(position);
    const Param& member = m.current();
    Value value;
    if (member.kind == ParamKind::Unset) {
      if (!unsetAllowed)
        return fail(member.begin, describePlace(place) + " cannot be unset ('$')");
    } else if (member.kind == ParamKind::Derived) {
      return fail(member.begin, describePlace(place) + " cannot be '*'");
    } else if (!convert(m.index(), type->element, place, value)) {
      return false;
    }
    m_members[depth].push_back(value);
  }
  const SdaiAggr aggregate = m_session.createAggregate(type->aggr, type);
  if (aggregate == 0) return failFull((*m_params)[param].begin, "aggregates");
  std::size_t refused = 0;
  SdaiErrorCode code = m_session.appendMembers(aggregate, m_members[depth], false, &refused);
  // A set that repeats a member (some producers write them) keeps it once;
  // `dropped` counts the members left out before the next refused one.
  std::vector<std::uint32_t> dropped;
  while (code == sdaiVA_NVLD && type->aggr == AggrKind::Set) {
    std::size_t position = refused;
    for (const std::uint32_t d : dropped) position += d <= position ? 1 : 0;
    ListMembers m(*m_params, param);
    for (std::size_t i = 0; i < position && !m.done(); ++i) m.advance();
    place.at(static_cast<std::uint32_t>(position + 1));
    warn(m.done() ? (*m_params)[param].begin : m.current().begin,
         describePlace(place) + " repeats a member of the set; it is kept once");
    dropped.push_back(static_cast<std::uint32_t>(position));
    std::sort(dropped.begin(), dropped.end());
    m_members[depth].erase(m_members[depth].begin() + static_cast<std::ptrdiff_t>(refused));
    code = m_session.appendMembers(aggregate, m_members[depth], false, &refused);
  }
  if (code != sdaiNO_ERR) {
    // Point at the refused member.
    for (const std::uint32_t d : dropped) refused += d <= refused ? 1 : 0;
    ListMembers m(*m_params, param);
    for (std::size_t i = 0; i < refused && !m.done(); ++i) m.advance();
    place.at(static_cast<std::uint32_t>(refused + 1));
    const std::uint32_t at = m.done() ? (*m_params)[param].begin : m.current().begin;
    if (code == sdaiVA_NVLD)
      return fail(at, describePlace(place) + " repeats a member of a " +
                          (type->aggr == AggrKind::Set ? "set" : "unique list"));
    return fail(at, "the value does not fit " + describePlace(place));
  }
  place.leave();
  out = Value::aggregate(aggregate);
  return true;
}

// Values of GENERIC domains (and of domains the schema leaves open) keep the
// form the file gives them.
bool Reader::convertGeneric(std::uint32_t param, Place& place, Value& out) {
  const Param& p = (*m_params)[param];
  const std::string_view text = m_text.substr(p.begin, p.end - p.begin);
  switch (p.kind) {
    case ParamKind::Integer: {
      const auto v = integerOf(p);
      if (!v) return fail(p.begin, "integer " + describeParam(p) + " does not fit in 64 bits");
      out = Value::integer(*v);
      return true;
    }
    case ParamKind::Real: {
      const auto v = realOf(p);
      if (!v) return fail(p.begin, "real " + describeParam(p) + " is out of range");
      out = Value::real(*v);
      return true;
    }
    case ParamKind::String: return convertString(p, out);
    case ParamKind::Binary: out = m_session.binary(text.substr(1, text.size() - 2)); return true;
    case ParamKind::Enumeration: {
      const std::string_view item = text.substr(1, text.size() - 2);
      if (support::equalsIgnoringCase(item, "T")) out = Value::logical(Logical::True);
      else if (support::equalsIgnoringCase(item, "F")) out = Value::logical(Logical::False);
      else if (support::equalsIgnoringCase(item, "U")) out = Value::logical(Logical::Unknown);
      else out = m_session.enumeration(item);
      return true;
    }
    case ParamKind::Reference: {
      SdaiInstance target;
      if (!resolveReference(p, target)) return false;
      out = Value::instance(target);
      return true;
    }
    case ParamKind::List: {
      const SdaiAggr aggregate = m_session.createAggregate(AggrKind::List, nullptr);
      if (aggregate == 0) return failFull(p.begin, "aggregates");
      std::uint32_t position = 1;
      place.enter();
      for (ListMembers m(*m_params, param); !m.done(); m.advance(), ++position) {
        place.at(position);
        Value value;
        if (m.current().kind != ParamKind::Unset && !convertGeneric(m.index(), place, value)) return false;
        if (m_session.appendMember(aggregate, value, false) != sdaiNO_ERR)
          return fail(m.current().begin, "the value does not fit " + describePlace(place));
      }
      place.leave();
      out = Value::aggregate(aggregate);
      return true;
    }
    case ParamKind::Typed: {
      const DefinedType* type = m_session.findType(m_schema, text);
      if (!type) return fail(p.begin, "unknown type " + support::quoted(std::string(text)) + " in schema " + support::quoted(m_schema->name) + "");
      Value inner;
      if (!convert(param + 1, type->underlying, place, inner)) return false;
      out = m_session.typed(type, inner);
      return true;
    }
    case ParamKind::Unset: out = Value(); return true;
    case ParamKind::Derived: return fail(p.begin, describePlace(place) + " cannot be '*'");
  }
  return false;
}

}  // namespace

std::string modelNameForFile(std::string_view fileName) {
  fileName = support::baseName(fileName);
  const std::size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
  return fileName.empty() ? std::string("model") : std::string(fileName);
}

namespace {
ReadOptions g_defaultOptions;
}

void setDefaultReadOptions(const ReadOptions& options) { g_defaultOptions = options; }

const ReadOptions& defaultReadOptions() { return g_defaultOptions; }

ReadOutcome readExchangeFile(Session& session, std::string_view text, std::string_view fileName,
                             const ReadOptions& options) {
  Reader reader(session, text, fileName, options);
  return reader.run();
}

ReadOutcome readExchangeFile(Session& session, std::string_view text, std::string_view fileName) {
  return readExchangeFile(session, text, fileName, g_defaultOptions);
}

}  // namespace rt::p21
