// values.cpp - values: the 16-byte cell, and the texts and typed values
// the session keeps for them.
#include <cstring>

#include "runtime/store/store_impl.h"

namespace rt {

bool Value::operator==(const Value& o) const {
  if (m_kind != o.m_kind) return false;
  switch (m_kind) {
    case ValueKind::Unset: return true;
    case ValueKind::Real: return m_u.r == o.m_u.r;
    case ValueKind::String:
    case ValueKind::Binary:
    case ValueKind::Enumeration: return textView() == o.textView();
    case ValueKind::Typed:
      return m_u.t->type == o.m_u.t->type && m_u.t->value == o.m_u.t->value;
    default: return m_u.i == o.m_u.i;
  }
}

// ============================================================================
// Session-owned values
// ============================================================================

const char* Session::intern(std::string_view text) {
  Impl& m = *m_impl;
  std::size_t need = text.size() + 1;
  if (m.textBlocks.empty() || m.textUsed + need > m.textSize) {
    std::size_t size = std::max<std::size_t>(64 * 1024, need);
    m.textBlocks.push_back(std::make_unique<char[]>(size));
    m.textUsed = 0;
    m.textSize = size;
    m.textHeld += size;
  }
  char* p = m.textBlocks.back().get() + m.textUsed;
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  m.textUsed += need;
  return p;
}

Value Session::string(std::string_view text) {
  Value r;
  r.m_kind = ValueKind::String;
  r.m_size = static_cast<std::uint32_t>(text.size());
  r.m_u.s = intern(text);
  return r;
}
Value Session::binary(std::string_view hex) {
  Value r = string(hex);
  r.m_kind = ValueKind::Binary;
  return r;
}
Value Session::enumeration(std::string_view item) {
  Value r = string(item);
  r.m_kind = ValueKind::Enumeration;
  return r;
}

Value Session::typed(const DefinedType* type, Value value) {
  m_impl->typedValues.push_back(TypedValue{type, value});
  Value r;
  r.m_kind = ValueKind::Typed;
  r.m_u.t = &m_impl->typedValues.back();
  return r;
}

}  // namespace rt
