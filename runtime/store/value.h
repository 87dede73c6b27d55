// value.h - a value of an attribute or aggregate member: the store's 16-byte
// cell, and the typed value a select holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "contract/sdai.h"
#include "runtime/schema/schema.h"

namespace rt {

struct TypedValue;

enum class ValueKind : std::uint8_t {
  Unset,
  Integer,      // 64-bit
  Real,         // double
  String,       // text
  Binary,       // the exchange-file hex form without quotes: first digit = unused leading bits
  Boolean,
  Logical,      // False, True, Unknown
  Enumeration,  // the item as written, without dots
  Instance,     // an entity instance handle
  Aggregate,    // an aggregate handle (the aggregate carries its AggrKind)
  Typed         // a defined type and its value, e.g. a select holding a LABEL('x')
};

enum class Logical : std::uint8_t { False = 0, True = 1, Unknown = 2 };

// A value of an attribute or aggregate member, used both ways by the
// exchange-file reader and writer. Trivially copyable, 16 bytes. Scalars are
// made by the static functions; texts and typed values by Session::string,
// binary, enumeration and typed, because their storage belongs to the session.
class Value {
public:
  Value() = default;  // unset

  static Value integer(std::int64_t v) { return {ValueKind::Integer, v}; }
  static Value real(double v) {
    Value r;
    r.m_kind = ValueKind::Real;
    r.m_u.r = v;
    return r;
  }
  static Value boolean(bool v) { return {ValueKind::Boolean, v ? 1 : 0}; }
  static Value logical(Logical v) { return {ValueKind::Logical, static_cast<std::int64_t>(v)}; }
  static Value instance(SdaiInstance v) { return {ValueKind::Instance, v}; }
  static Value aggregate(SdaiAggr v) { return {ValueKind::Aggregate, v}; }

  ValueKind kind() const { return m_kind; }
  bool isSet() const { return m_kind != ValueKind::Unset; }

  // Each accessor is valid only for its kind.
  std::int64_t asInteger() const { return m_u.i; }
  double asReal() const { return m_u.r; }
  bool asBoolean() const { return m_u.i != 0; }
  Logical asLogical() const { return static_cast<Logical>(m_u.i); }
  // String, Binary, Enumeration: NUL-terminated text kept by the session.
  const char* text() const { return m_u.s; }
  std::string_view textView() const { return {m_u.s, m_size}; }
  SdaiInstance asInstance() const { return static_cast<SdaiInstance>(m_u.i); }
  SdaiAggr asAggregate() const { return static_cast<SdaiAggr>(m_u.i); }
  const TypedValue& asTyped() const { return *m_u.t; }

  // Same kind and same content (texts compared by content).
  bool operator==(const Value& other) const;

private:
  friend class Session;
  Value(ValueKind kind, std::int64_t i) : m_kind(kind) { m_u.i = i; }
  ValueKind m_kind = ValueKind::Unset;
  std::uint32_t m_size = 0;  // text length
  union {
    std::int64_t i;
    double r;
    const char* s;
    const TypedValue* t;
  } m_u{0};
};

struct TypedValue {
  const DefinedType* type = nullptr;
  Value value;
};

}  // namespace rt
