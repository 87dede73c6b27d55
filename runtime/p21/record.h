// record.h - one exchange-file record as a light parameter tree: the entity
// name(s) and a flat, pre-order array of parameters that point into the file
// buffer. Values are decoded only when the reader maps them onto the schema.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/p21/diagnostic.h"
#include "runtime/p21/lexer.h"

namespace rt::p21 {

// Aggregates (and typed parameters) nested deeper than this are refused, so
// that no input can exhaust the stack.
inline constexpr int kMaxNesting = 64;

enum class ParamKind : std::uint8_t {
  Unset,        // $
  Derived,      // *
  Integer,
  Real,
  String,
  Enumeration,
  Binary,
  Reference,    // #123
  List,         // ( ... ): the members follow it in the array
  Typed         // NAME( value ): the one value follows it in the array
};

struct Param {
  ParamKind kind = ParamKind::Unset;
  // Integer, Real and Reference tokens are decoded as they are parsed, so
  // that this work runs on the parsing threads: `decoded` is false when the
  // token does not fit (then reading the value again reports it).
  bool decoded = false;
  std::uint32_t begin = 0;  // span in the buffer: the token, or for List '(' .. ')',
  std::uint32_t end = 0;    // for Typed the type name
  std::uint32_t count = 0;  // List: number of direct members; Reference: free for the reader
  std::uint32_t skip = 0;   // index just past this parameter's subtree
  union {
    std::int64_t integer;   // Integer; Reference: the instance number
    double real;            // Real
  } value{0};
};

// The parameters of a record. A plain growable array: push is the parser's
// innermost operation and stays inline, and the storage is kept from record
// to record.
class ParamArray {
public:
  ParamArray() = default;
  ParamArray(const ParamArray&) = delete;
  ParamArray& operator=(const ParamArray&) = delete;

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  void clear() { m_size = 0; }
  // Drops the parameters from `size` on (size <= size()).
  void truncate(std::size_t size) { m_size = size; }
  Param& operator[](std::size_t i) { return m_data[i]; }
  const Param& operator[](std::size_t i) const { return m_data[i]; }
  void push_back(const Param& p) {
    if (m_size == m_capacity) grow();
    m_data[m_size++] = p;
  }
  // A new last parameter, to be filled in.
  Param& append() {
    if (m_size == m_capacity) grow();
    return m_data[m_size++];
  }

private:
  void grow() {
    const std::size_t capacity = m_capacity ? m_capacity * 2 : 256;
    std::unique_ptr<Param[]> data(new Param[capacity]);
    for (std::size_t i = 0; i < m_size; ++i) data[i] = m_data[i];
    m_data = std::move(data);
    m_capacity = capacity;
  }

  std::unique_ptr<Param[]> m_data;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

// A hash of a name's spelling, eight bytes at a step. The parser computes
// it for every entity name, on the parsing threads, so that the reader finds
// the entity of a spelling in one probe of its table.
inline std::uint32_t spellingHash(const char* text, std::size_t size) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
  for (; size >= 8; text += 8, size -= 8) {
    std::uint64_t word;
    std::memcpy(&word, text, 8);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 29;
  }
  if (size > 0) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < size; ++i) word |= std::uint64_t(static_cast<unsigned char>(text[i])) << (8 * i);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 29;
  }
  return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// One NAME( ... ) of a record; a complex instance has several.
struct PartialRecord {
  std::uint32_t nameBegin = 0;
  std::uint32_t nameEnd = 0;
  std::uint32_t nameHash = 0;  // spellingHash of the name as written
  bool userDefined = false;    // !NAME
  std::uint32_t list = 0;      // index of its List parameter
};

// One record, or for RecordParser::appendInstance the parts and parameters
// of several records one after another (begin, id and complex then
// describe the last one).
struct Record {
  std::uint32_t begin = 0;   // offset of the record's first token
  std::uint64_t id = 0;      // instance number; 0 for header records
  bool complex = false;      // written as #n=(A(..)B(..));
  std::vector<PartialRecord> parts;
  ParamArray params;

  void clear() {
    parts.clear();
    params.clear();
    complex = false;
    id = 0;
  }
};

// The members of a List parameter, in order.
class ListMembers {
public:
  ListMembers(const ParamArray& params, std::uint32_t list)
      : m_params(params), m_index(list + 1), m_left(params[list].count) {}
  bool done() const { return m_left == 0; }
  std::uint32_t index() const { return m_index; }
  const Param& current() const { return m_params[m_index]; }
  void advance() {
    m_index = m_params[m_index].skip;
    --m_left;
  }

private:
  const ParamArray& m_params;
  std::uint32_t m_index;
  std::uint32_t m_left;
};

class RecordParser {
public:
  explicit RecordParser(Lexer& lexer) : m_lexer(lexer) {}

  // entity_instance = INSTANCE_NAME "=" ( simple_record | "(" simple_record+ ")" ) ";"
  // `name` is the INSTANCE_NAME token, already consumed.
  [[nodiscard]] bool parseInstance(Token name, Record& out);
  // The same, keeping the parts and parameters already in `out`: the new
  // record's indices count from the start of `out`. On failure `out` holds
  // what it held before.
  [[nodiscard]] bool appendInstance(Token name, Record& out);
  // header_entity = KEYWORD "(" parameters ")" ";" ; `keyword` already consumed.
  [[nodiscard]] bool parseHeaderRecord(Token keyword, Record& out);

  const OffsetDiagnostic& error() const { return m_error; }

  // Off, every record goes through the token path (tests compare the two).
  void useFastPath(bool on) { m_fastPath = on; }

private:
  bool tokenInstanceBody(Record& out);
  void pushLeaf(Record& out, ParamKind kind, std::uint32_t begin, std::uint32_t end);
  bool parseSimpleRecord(Token keyword, Record& out);
  // The fast path for well-formed records; gives up (false) on anything
  // unusual, and the token path then reads the record and reports.
  bool fastInstanceBody(Record& out);
  bool fastList(Record& out, int depth);
  bool fastParameter(Record& out, int depth);
  bool fastNumber(Record& out, std::uint32_t start);
  Param& pushDecoded(Record& out, ParamKind kind, std::uint32_t begin, std::uint32_t end);
  bool fastKeyword(std::uint32_t& begin, std::uint32_t& end);
  void fastSpace();
  bool parseList(Record& out, int depth);
  bool parseParameter(Record& out, int depth, Token token);
  bool expect(TokenKind kind, const char* what, Token& token);
  bool fail(Token at, std::string message);
  bool failExpected(Token at, const char* what);

  Lexer& m_lexer;
  OffsetDiagnostic m_error;
  const char* m_data = nullptr;  // fast path: the buffer, its size and the position
  std::uint32_t m_size = 0;
  std::uint32_t m_pos = 0;
  bool m_fastPath = true;
};

}  // namespace rt::p21
