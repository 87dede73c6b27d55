// writer.cpp - the exchange-file writer.
#include "runtime/p21/writer.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "support/output_file.h"
#include "runtime/p21/file_origin.h"
#include "runtime/p21/header.h"
#include "runtime/p21/record.h"
#include "runtime/p21/value_text.h"
#include "runtime/store/store.h"
#include "support/diagnostic.h"
#include "support/files.h"
#include "support/text.h"

namespace rt::p21 {
namespace {

// Turns the instances of a schema instance's models into numbered text records, either appended to
// a caller's string or streamed to a file in chunks of about kChunk bytes. Writer first collects
// and numbers the instances through NumberMap, so that a reference can name a record that comes
// later, then writes the records one by one, with writeValue recursing into aggregates and typed
// values. The text goes through TextOut, which keeps the string larger than its contents; the
// string is usable again only after finish(), which Writer's destructor calls.
constexpr std::size_t kChunk = 1 << 20;
// The room a TextOut starts with beyond what its string already holds; it
// doubles as needed. A file's writer reserves a chunk and starts with that.
constexpr std::size_t kFirstRoom = 4096;

// The text being written, in a std::string used as a plain buffer: it is
// kept sized to its room while writing and the bytes written are counted
// apart, so that each value is written with one room check and no
// per-character bookkeeping. finish() gives the string its true size.
class TextOut {
public:
  // Text already in the string is kept and written after: m_size takes the old length before the
  // resize. Spare capacity is used first, so a caller that reserved enough causes no reallocation
  // here.
  explicit TextOut(std::string& text) : m_text(text), m_size(text.size()) {
    m_text.resize(std::max(m_text.capacity(), m_size + kFirstRoom));
  }
  // Room for `n` bytes at the returned place; wrote() then takes the end.
  char* room(std::size_t n) {
    // The subtraction cannot wrap, because m_size never passes the string's length. A pointer from
    // an earlier room() is invalid after a grow, so write and call wrote() before asking for room
    // again.
    if (m_text.size() - m_size < n) [[unlikely]]
      grow(n);
    return m_text.data() + m_size;
  }
  // `end` must point into the buffer as the latest room() returned it; the new size is measured
  // from the buffer's start, not added to the old one.
  void wrote(const char* end) { m_size = static_cast<std::size_t>(end - m_text.data()); }
  void put(char c) { *room(1) = c; ++m_size; }
  // `bytes` must not view this buffer, since room() may move it before the copy.
  void put(std::string_view bytes) {
    std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    m_size += bytes.size();
  }
  void putUpper(std::string_view name) {
    char* at = room(name.size());
    for (const char c : name) *at++ = support::upperLetter(c);
    wrote(at);
  }
  std::size_t size() const { return m_size; }
  std::string_view view() const { return std::string_view(m_text.data(), m_size); }
  // Only the count goes back to zero; the string keeps its length, so the next chunk reuses the
  // same room.
  void clear() { m_size = 0; }
  void finish() { m_text.resize(m_size); }

private:
  // Doubling keeps the copying cheap over many small values, and the second term covers one large
  // request: with 8192 bytes of buffer, 8000 used and 20000 wanted, the new length is 28000.
  [[gnu::noinline]] void grow(std::size_t n) { m_text.resize(std::max(m_text.size() * 2, m_size + n)); }

  std::string& m_text;
  std::size_t m_size;
};

// Instance handle -> file number. Handles of the models written are mostly
// dense, so a vector over their range serves; a wide range falls back to a map.
class NumberMap {
public:
  // `numbers[i]` is the number of `order[i]`.
  void build(const std::vector<SdaiInstance>& order, const std::vector<std::uint32_t>& numbers) {
    if (order.empty()) return;
    const auto [lo, hi] = std::minmax_element(order.begin(), order.end());
    m_base = *lo;
    const std::uint64_t range = static_cast<std::uint64_t>(*hi) - static_cast<std::uint64_t>(*lo) + 1;
    m_useDense = range <= 4 * order.size() + 65536;
    if (m_useDense) m_dense.assign(static_cast<std::size_t>(range), 0);
    else m_sparse.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const std::uint32_t number = numbers[i];
      if (m_useDense) m_dense[static_cast<std::size_t>(order[i] - m_base)] = number;
      else m_sparse.emplace(order[i], number);
    }
  }
  std::uint32_t find(SdaiInstance instance) const {
    if (m_useDense) {
      if (instance < m_base) return 0;
      const std::uint64_t at = static_cast<std::uint64_t>(instance - m_base);
      return at < m_dense.size() ? m_dense[static_cast<std::size_t>(at)] : 0;
    }
    const auto it = m_sparse.find(instance);
    return it == m_sparse.end() ? 0 : it->second;
  }

private:
  SdaiInstance m_base = 0;
  bool m_useDense = true;
  std::vector<std::uint32_t> m_dense;
  std::unordered_map<SdaiInstance, std::uint32_t> m_sparse;
};

// The numbers the instances of `order` (sorted by handle) are written
// with: #1, #2, ... in order, or with `keep` the numbers the files they
// were read from gave them, the others numbered on from the largest kept.
// Numbers past 32 bits are not kept.
std::vector<std::uint32_t> numbersFor(Session& session, const SchemaInstance& si,
                                      const std::vector<SdaiInstance>& order, bool keep) {
  std::vector<std::uint32_t> numbers(order.size(), 0);
  std::vector<const FileNumbers*> kept;
  if (keep)
    for (SdaiModel model : si.models())
      if (const ModelOrigin* origin = originOf(model); origin && !origin->numbers.empty())
        kept.push_back(&origin->numbers);
  if (kept.empty()) {
    for (std::size_t i = 0; i < order.size(); ++i) numbers[i] = static_cast<std::uint32_t>(i + 1);
    return numbers;
  }
  // Numbers of one file are unique; those of several may meet.
  std::unordered_set<std::uint32_t> used;
  std::uint32_t largest = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (const FileNumbers* file : kept) {
      const std::uint64_t n = file->find(order[i]);
      if (n == 0) continue;
      if (n <= UINT32_MAX && (kept.size() == 1 || used.insert(static_cast<std::uint32_t>(n)).second)) {
        numbers[i] = static_cast<std::uint32_t>(n);
        largest = std::max(largest, numbers[i]);
      }
      break;
    }
  }
  for (std::uint32_t& n : numbers) {
    if (n != 0) continue;
    if (largest == UINT32_MAX) {  // no room above: all renumbered
      for (std::size_t i = 0; i < order.size(); ++i) numbers[i] = static_cast<std::uint32_t>(i + 1);
      return numbers;
    }
    n = ++largest;
  }
  return numbers;
}

class Writer {
public:
  Writer(Session& session, std::string& out, support::OutputFile* file, const WriteOptions& options)
      : m_session(session), m_out(out), m_file(file), m_options(options) {}
  ~Writer() { m_out.finish(); }

  bool writeRecords(const SchemaInstance& si);
  const std::string& error() const { return m_error; }

private:
  bool writeValue(const Value& value, int depth);
  // An entity's name in capitals, made once per entity of the write.
  std::string_view upperName(const EntityDef* entity) {
    // Runs of instances of one entity skip the map lookup. The kept view stays valid while the map
    // grows, because unordered_map does not move its elements on a rehash.
    if (entity == m_lastEntity) return m_lastName;
    auto [it, made] = m_upperNames.try_emplace(entity);
    if (made) it->second = support::upperCase(entity->name);
    m_lastEntity = entity;
    m_lastName = it->second;
    return m_lastName;
  }
  bool failAttribute(const std::string& what);
  bool flushIfFull();

  Session& m_session;
  TextOut m_out;
  support::OutputFile* m_file;
  WriteOptions m_options;
  std::string m_encoded;  // a string value's token
  NumberMap m_numbers;
  std::unordered_map<const EntityDef*, std::string> m_upperNames;
  const EntityDef* m_lastEntity = nullptr;
  std::string_view m_lastName;
  std::string m_error;
  std::uint32_t m_current = 0;          // number of the instance being written
  const AttrDef* m_currentAttr = nullptr;
};

// Always returns false, so that callers can return its result directly. For a value nested in an
// aggregate it names the outer attribute, as m_currentAttr changes only from slot to slot.
bool Writer::failAttribute(const std::string& what) {
  m_error = "#" + std::to_string(m_current) + ", attribute " +
            support::quoted(m_currentAttr ? m_currentAttr->name : std::string("?")) + ": " + what;
  return false;
}

bool Writer::flushIfFull() {
  // Without a file the whole text stays in the string. The check runs between records, so a chunk
  // can exceed kChunk by up to one record, and what remains below kChunk at the end is left for
  // the caller to write.
  if (!m_file || m_out.size() < kChunk) return true;
  if (!m_file->write(m_out.view())) {
    m_error = m_file->error();
    return false;
  }
  m_out.clear();
  return true;
}

bool Writer::writeRecords(const SchemaInstance& si) {
  std::vector<SdaiInstance> order;
  for (SdaiModel handle : si.models()) {
    const Model* model = m_session.model(handle);
    if (!model) continue;
    order.insert(order.end(), model->instances().begin(), model->instances().end());
  }
  // Creation order across the models too (handles grow with it): a re-read
  // model then lists every inverse's referrers in the order this one does.
  if (!std::is_sorted(order.begin(), order.end())) std::sort(order.begin(), order.end());
  const std::vector<std::uint32_t> numbers = numbersFor(m_session, si, order, m_options.keepFileNumbers);
  m_numbers.build(order, numbers);
  for (std::size_t i = 0; i < order.size(); ++i) {
    m_current = numbers[i];
    const InstanceType* type = m_session.instanceType(order[i]);
    if (!type) continue;
    const std::span<const Value> values = m_session.values(order[i]);
    char* at = m_out.room(kMaxIntegerText + 2);
    *at++ = '#';
    at = writeInteger(at, m_current);
    *at++ = '=';
    m_out.wrote(at);
    auto writeSlots = [&](auto&& slotAt, std::size_t count) {
      m_out.put('(');
      for (std::size_t k = 0; k < count; ++k) {
        if (k) m_out.put(',');
        const std::uint32_t slot = slotAt(k);
        m_currentAttr = type->slots()[slot];
        if (type->derivedSlots()[slot]) m_out.put('*');
        else if (!writeValue(values[slot], 0)) return false;
      }
      m_out.put(')');
      return true;
    };
    if (!type->isComplex()) {
      m_out.put(upperName(type->leaves()[0]));
      if (!writeSlots([](std::size_t k) { return static_cast<std::uint32_t>(k); }, values.size()))
        return false;
    } else {
      m_out.put('(');
      for (const InstanceType::Part& part : type->parts()) {
        m_out.put(upperName(part.entity));
        if (!writeSlots([&](std::size_t k) { return part.slots[k]; }, part.slots.size())) return false;
      }
      m_out.put(')');
    }
    m_out.put(";\n");
    if (!flushIfFull()) return false;
  }
  return true;
}

// Appends one value, and returns false with m_error set when it cannot be expressed. `depth`
// counts the aggregates and typed values around it, 0 for an attribute's own value.
bool Writer::writeValue(const Value& value, int depth) {
  switch (value.kind()) {
    case ValueKind::Unset: m_out.put('$'); return true;
    case ValueKind::Integer: m_out.wrote(writeInteger(m_out.room(kMaxIntegerText), value.asInteger())); return true;
    case ValueKind::Real: {
      const char* end = writeReal(m_out.room(kMaxRealText), value.asReal());
      // wrote() is not called on this path, so nothing of the value is counted as written.
      if (!end) return failAttribute("a real that is not finite cannot be written");
      m_out.wrote(end);
      return true;
    }
    case ValueKind::String: {
      // Most strings are printable ASCII without quote or backslash: copied
      // as they are between quotes.
      const std::string_view text = value.textView();
      bool plain = true;
      for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7E || b == '\'' || b == '\\') {
          plain = false;
          break;
        }
      }
      if (plain) {
        char* at = m_out.room(text.size() + 2);
        *at++ = '\'';
        std::memcpy(at, text.data(), text.size());
        at += text.size();
        *at++ = '\'';
        m_out.wrote(at);
        return true;
      }
      // The token is built apart because its length is not known beforehand; reusing the member
      // keeps its allocation from string to string.
      m_encoded.clear();
      appendEncodedString(m_encoded, text);
      m_out.put(m_encoded);
      return true;
    }
    case ValueKind::Binary:
      m_out.put('"');
      m_out.put(value.textView());
      m_out.put('"');
      return true;
    case ValueKind::Boolean: m_out.put(value.asBoolean() ? ".T." : ".F."); return true;
    case ValueKind::Logical:
      m_out.put(value.asLogical() == Logical::True    ? ".T."
                : value.asLogical() == Logical::False ? ".F."
                                                      : ".U.");
      return true;
    case ValueKind::Enumeration:
      m_out.put('.');
      m_out.putUpper(value.textView());
      m_out.put('.');
      return true;
    case ValueKind::Instance: {
      // References are written as file numbers, not handles, so the target has to be among the
      // instances numbered for this write.
      const std::uint32_t number = m_numbers.find(value.asInstance());
      if (number == 0)
        return failAttribute("refers to an instance that is in none of the schema instance's models");
      char* at = m_out.room(kMaxIntegerText + 1);
      *at++ = '#';
      m_out.wrote(writeInteger(at, number));
      return true;
    }
    case ValueKind::Aggregate: {
      // Bounds the recursion. Aggregates and typed values share the one count, so a mixture of
      // both meets the same limit; a plain value at the limit is still accepted.
      if (depth >= kMaxNesting)
        return failAttribute("aggregates are nested more than " + std::to_string(kMaxNesting) + " levels deep");
      m_out.put('(');
      bool first = true;
      for (const Value& member : m_session.members(value.asAggregate())) {
        if (!first) m_out.put(',');
        first = false;
        if (!writeValue(member, depth + 1)) return false;
      }
      m_out.put(')');
      return true;
    }
    case ValueKind::Typed: {
      if (depth >= kMaxNesting)
        return failAttribute("values are nested more than " + std::to_string(kMaxNesting) + " levels deep");
      const TypedValue& typed = value.asTyped();
      m_out.putUpper(typed.type ? std::string_view(typed.type->name) : std::string_view("?"));
      m_out.put('(');
      if (!writeValue(typed.value, depth + 1)) return false;
      m_out.put(')');
      return true;
    }
  }
  // The switch has no default, so this is reached only for a kind outside the cases above.
  return failAttribute("holds a value of an unknown kind");
}

}  // namespace

namespace {
WriteOptions g_defaultWriteOptions;
}

void setDefaultWriteOptions(const WriteOptions& options) { g_defaultWriteOptions = options; }

const WriteOptions& defaultWriteOptions() { return g_defaultWriteOptions; }

namespace {

// The header of the file the schema instance's first model was read from,
// when it named the schema instance's schema, with the new file's name and
// time; else the toolkit's. (Zentor's first model is the library; the
// supplier libraries read beside it do not give the header.)
HeaderFields headerFor(const SchemaInstance& si, const std::string& path, const std::string& description,
                       const std::string& originatingSystem) {
  HeaderFields fields;
  fields.name = std::string(support::baseName(path));
  fields.timeStamp = currentTimeStamp();
  const ModelOrigin* origin = si.models().empty() ? nullptr : originOf(si.models().front());
  // A union of schemas is named by its members.
  const std::vector<std::string> schemaNames =
      si.schema()->unionOf.empty() ? std::vector<std::string>{si.schema()->name} : si.schema()->unionOf;
  bool namesSchema = false;
  if (origin)
    for (const std::string& name : origin->header.schemaNames)
      for (const std::string& own : schemaNames)
        namesSchema = namesSchema || support::equalsIgnoringCase(schemaNameWithoutIdentifier(name), own);
  if (namesSchema) {
    const HeaderInfo& read = origin->header;
    fields.schemaNames = read.schemaNames;
    fields.description = read.description;
    fields.author = read.author;
    fields.organization = read.organization;
    fields.originatingSystem = read.originatingSystem;
    fields.authorization = read.authorization;
    return fields;
  }
  for (const std::string& name : schemaNames) fields.schemaNames.push_back(support::upperCase(name));
  if (!description.empty()) fields.description = {description};
  fields.originatingSystem = originatingSystem.empty() ? std::string(kOriginatingSystem) : originatingSystem;
  return fields;
}

}  // namespace

bool appendDataRecords(Session& session, SdaiSchemaInstance schemaInstance, std::string& out,
                       std::string& error, const WriteOptions& options) {
  const SchemaInstance* si = session.schemaInstance(schemaInstance);
  if (!si) {
    error = "schema instance " + std::to_string(schemaInstance) + " does not exist";
    return false;
  }
  Writer writer(session, out, nullptr, options);
  if (!writer.writeRecords(*si)) {
    error = writer.error();
    return false;
  }
  return true;
}

bool writeExchangeFile(Session& session, SdaiSchemaInstance schemaInstance, const std::string& path,
                       std::string& error, const std::string& description,
                       const std::string& originatingSystem, const WriteOptions& options) {
  // A file being written has no position to point at: the text names the
  // instance and attribute where there is one.
  auto fail = [&](const std::string& message) {
    error = support::formatDiagnostic(path, 0, 0, support::Severity::Error, message);
    return false;
  };
  const SchemaInstance* si = session.schemaInstance(schemaInstance);
  if (!si) return fail("schema instance " + std::to_string(schemaInstance) + " does not exist");
  if (!si->schema()) return fail("the schema instance has no schema");
  support::OutputFile file;
  if (!file.open(path)) return fail(file.error());
  std::string out;
  out.reserve(kChunk + 4096);
  appendHeader(out, headerFor(*si, path, description, originatingSystem));
  out += "DATA;\n";
  {
    Writer writer(session, out, &file, options);
    if (!writer.writeRecords(*si)) return fail(writer.error());  // the temporary file goes with `file`
  }
  out += "ENDSEC;\nEND-ISO-10303-21;\n";
  if (!file.write(out) || !file.commit()) return fail(file.error());
  return true;
}

}  // namespace rt::p21
