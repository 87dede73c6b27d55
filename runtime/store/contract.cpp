// contract.cpp - the SDAI operations of contract/sdai.h on the process's
// session: names resolved case-insensitively, values converted from and to
// the typed codes, every handle checked before use.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "contract/sdai.h"
#include "runtime/store/store_impl.h"

using namespace rt;

namespace {

// The current session's tables, every operation's one way in (the session
// itself is their `session`); null before startSession.
Session::Impl* impl() {
  Session* s = currentSession();
  return s ? &s->impl() : nullptr;
}

// The tables for an operation that creates something: the room error it
// may leave for sdaipiCreationError starts clear.
Session::Impl* creating() {
  Session::Impl* m = impl();
  if (m) m->creationError = sdaiNO_ERR;
  return m;
}

// Returns a pointer into the type's own lookup table, so there is nothing to free. A null name and
// an unknown one both give null, which the callers report as sdaiAT_NDEF or as 0. The entry says
// whether the attribute is explicit, inverse or derived; its slot number is used here for explicit
// ones.
const AttrRef* findAttr(const InstRec& r, SdaiString name) {
  if (!name) return nullptr;
  const auto& byName = r.type->lookup().byName;
  auto it = byName.find(std::string_view(name));
  return it == byName.end() ? nullptr : &it->second;
}

// ---- Put conversions --------------------------------------------------------

// The defined type of a select that holds values of the given kinds.
const DefinedType* selectMember(const TypeExpr* select, std::initializer_list<TypeKind> kinds,
                                int depth = 0) {
  // The depth limit ends the search in selects that contain each other. The null test covers a
  // select that did not resolve.
  if (!select || depth > 16) return nullptr;
  // Two passes, so that a direct member wins over one inside a nested select whatever their order.
  // For SELECT (inner, count), where inner is a select with an INTEGER type and count is INTEGER
  // itself, an integer goes to count. Among direct members the first in the select's order wins,
  // not the first in kinds.
  for (const auto& sel : select->selections) {
    if (!sel.defined) continue;
    const TypeExpr* u = resolveDefined(sel.defined->underlying);
    if (!u) continue;
    for (TypeKind k : kinds)
      if (u->kind == k) return sel.defined;
  }
  for (const auto& sel : select->selections) {
    if (!sel.defined) continue;
    const TypeExpr* u = resolveDefined(sel.defined->underlying);
    // What comes back is the innermost defined type. A value is therefore wrapped once, in the
    // type that holds it, and the selects passed on the way leave no wrapper.
    if (u && u->kind == TypeKind::Select)
      if (const DefinedType* d = selectMember(u, kinds, depth + 1)) return d;
  }
  return nullptr;
}

// Wraps a value for a select domain into the typed value of the select's
// member that takes it; other domains take it as it is.
Value forDomain(Session& s, const TypeExpr* domain, Value v,
                std::initializer_list<TypeKind> kinds) {
  // A null domain means that nothing is known about the place, so the value passes unchanged.
  const TypeExpr* u = resolveDefined(domain);
  if (!u || u->kind != TypeKind::Select) return v;
  const DefinedType* d = selectMember(u, kinds);
  // When no member takes these kinds the value goes on unwrapped and no error is raised here.
  return d ? s.typed(d, v) : v;
}

// The kind a select member or plain domain gives an integer or boolean.
TypeKind scalarKind(const TypeExpr* domain, std::initializer_list<TypeKind> kinds) {
  const TypeExpr* u = resolveDefined(domain);
  if (u && u->kind == TypeKind::Select) {
    const DefinedType* d = selectMember(u, kinds);
    // No suitable member, like no domain at all, ends up as Generic. Callers compare the result
    // with the kind they want, so Generic simply means that no special treatment applies.
    u = d ? resolveDefined(d->underlying) : nullptr;
  }
  return u ? u->kind : TypeKind::Generic;
}

// The value an integer-coded put stands for; sdaiTY_NVLD when the code does
// not fit.
SdaiErrorCode intValue(Session& s, const TypeExpr* domain, SdaiPrimitiveType code, SdaiInteger value,
                       Value& out) {
  switch (code) {
    // Only wraps the number as an instance reference. Whether such an instance exists is not
    // looked up at this point.
    case sdaiINSTANCE: out = Value::instance(value); return sdaiNO_ERR;
    // A number becomes a real where the chosen place is REAL: 5 is kept as 5.0. In a select
    // listing a REAL type before an INTEGER one, the REAL type is chosen, because either kind will
    // do and select order decides. The same kinds list goes to scalarKind and forDomain, so the
    // value's form and its wrapper come from the same member.
    case sdaiINTEGER: {
      auto kinds = {TypeKind::Integer, TypeKind::Number, TypeKind::Real};
      Value v = scalarKind(domain, kinds) == TypeKind::Real ? Value::real(value)
                                                            : Value::integer(value);
      out = forDomain(s, domain, v, kinds);
      return sdaiNO_ERR;
    }
    case sdaiBOOLEAN: {
      // Other numbers are refused instead of being read as true, since 2 could otherwise slip in
      // as a boolean.
      if (value != 0 && value != 1) return sdaiTY_NVLD;
      auto kinds = {TypeKind::Boolean, TypeKind::Logical};
      // A LOGICAL place gets a logical value even though the code says boolean. Unknown cannot be
      // expressed through this code.
      Value v = scalarKind(domain, kinds) == TypeKind::Logical
                    ? Value::logical(value ? Logical::True : Logical::False)
                    : Value::boolean(value != 0);
      out = forDomain(s, domain, v, kinds);
      return sdaiNO_ERR;
    }
    // An aggregate code lands here too: a typed put cannot attach an existing aggregate.
    // sdaiCreateAggrBN makes one in place instead.
    default: return sdaiTY_NVLD;
  }
}

// Length of the valid UTF-8 sequence starting at s[i], 0 when the bytes
// there are not one (overlong forms and surrogates included).
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  std::size_t length;
  std::uint32_t cp, min;
  if (b0 < 0x80) return 1;
  // Each lead byte keeps its payload bits and sets the smallest code point that needs that length.
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) { length = 2; cp = b0 & 0x1Fu; min = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { length = 3; cp = b0 & 0x0Fu; min = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { length = 4; cp = b0 & 0x07u; min = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text is invalid; this test also keeps the loop below
  // within the view.
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits. For E2 82 AC the lead gives 2, then 2 * 64 + 2 = 0x82,
    // then 0x82 * 64 + 0x2C = 0x20AC, the euro sign.
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // The length alone proves nothing: E0 80 80 decodes to 0, below the 0x800 that three bytes
  // require, ED A0 80 gives the surrogate D800, and F4 90 80 80 gives 0x110000, past the last code
  // point.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Texts are kept as UTF-8. A byte that begins no valid UTF-8 sequence is
// taken as a Latin-1 character (E9 is é), as a program on an 8-bit code page
// passes it; the exchange-file reader and writer treat such bytes alike, so
// the text a get returns is the text a re-read model holds.
std::string_view asUtf8(std::string_view text, std::string& converted) {
  // The result views either the caller's text or the buffer `converted`, so both must outlive its
  // use. Text that is valid throughout is returned without a copy; the buffer is filled from the
  // first bad byte on.
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = utf8Length(text, i);
    if (n == 0) break;
    i += n;
  }
  if (i == text.size()) return text;
  converted.assign(text.substr(0, i));
  while (i < text.size()) {
    // Validity is tested again at every position, so valid sequences after a bad byte are copied
    // whole and only the stray bytes are converted.
    const std::size_t n = utf8Length(text, i);
    if (n != 0) {
      converted.append(text.substr(i, n));
      i += n;
      continue;
    }
    const auto b = static_cast<unsigned char>(text[i++]);
    // Every byte that gets here is 0x80 or above, so two output bytes are enough. For E9, E9 >> 6
    // is 3 and gives C3, and the low six bits 29 give A9: C3 A9 is é in UTF-8.
    converted += static_cast<char>(0xC0 | (b >> 6));
    converted += static_cast<char>(0x80 | (b & 0x3F));
  }
  return converted;
}

// The item of an enumeration as the schema spells it ("Blue" is blue), so
// that equal items are equal members and survive the writer's upper case.
// An enumeration without a fixed list takes a name of letters, digits and
// underscores, which is all an exchange file can write. Empty when refused.
std::string_view enumerationItem(const TypeExpr* enumeration, std::string_view item) {
  // The result views the schema's spelling on a match and the caller's text otherwise, so it must
  // be used before that text goes away.
  for (const auto& known : enumeration->items)
    if (support::equalsIgnoringCase(known, item)) return known;
  // A fixed list refuses whatever it does not contain. An extensible enumeration, or one without
  // items, goes on to the check of the name's form and keeps the caller's spelling.
  if (!enumeration->items.empty() && !enumeration->extensible) return {};
  // The cast to unsigned char is required: passing a negative char to the character tests is
  // undefined behaviour.
  if (item.empty() || !(std::isalpha(static_cast<unsigned char>(item[0])) || item[0] == '_')) return {};
  for (char c : item)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return {};
  return item;
}

// A binary as an exchange file writes it: the count of unused leading bits
// (0 to 3), then hex digits, kept in upper case. Empty when refused.
std::string binaryDigits(std::string_view text) {
  // An accepted text has at least its count digit, so an empty result can only mean refusal. "0"
  // alone passes as a binary without digits, and "12f" becomes "12F": one unused bit, then the
  // digits 2F.
  if (text.empty() || text[0] < '0' || text[0] > '3') return {};
  std::string digits(text);
  for (char& c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
    c = support::upperLetter(c);
  }
  return digits;
}

// The value a text-coded put stands for; sdaiTY_NVLD when the code does not
// fit, sdaiVT_NVLD when the text is no item of the enumeration or no binary.
SdaiErrorCode textValue(Session& s, const TypeExpr* domain, SdaiPrimitiveType code, SdaiString value,
                        Value& out) {
  // A null text is answered like a wrong code. Both text codes are treated the same from here on.
  if ((code != sdaiSTRING && code != sdaiSTRING_POINTER) || !value) return sdaiTY_NVLD;
  auto kinds = {TypeKind::String, TypeKind::Enumeration, TypeKind::Binary};
  // Plain strings are the fallback: a domain that is neither enumeration nor binary, a null one
  // included, gets a string value, and a mismatch is not reported here.
  const TypeKind kind = scalarKind(domain, kinds);
  if (kind == TypeKind::Enumeration) {
    const TypeExpr* e = resolveDefined(domain);
    // For a select, the enumeration's item list is needed, not the select itself. Asking for
    // Enumeration alone finds the same member that scalarKind found, since that one was the first
    // to match any of the three kinds.
    if (e && e->kind == TypeKind::Select)
      if (const DefinedType* d = selectMember(e, {TypeKind::Enumeration})) e = resolveDefined(d->underlying);
    const std::string_view item = e ? enumerationItem(e, value) : std::string_view(value);
    if (item.empty()) return sdaiVT_NVLD;
    out = s.enumeration(item);
  } else if (kind == TypeKind::Binary) {
    const std::string digits = binaryDigits(value);
    if (digits.empty()) return sdaiVT_NVLD;
    out = s.binary(digits);
  } else {
    // The buffer is declared here because asUtf8 may return a view into it, and it has to live
    // until s.string has run.
    std::string converted;
    out = s.string(asUtf8(value, converted));
  }
  out = forDomain(s, domain, out, kinds);
  return sdaiNO_ERR;
}

// ---- Get conversions ----------------------------------------------------------

Value unwrap(Value v) {
  // The bound stops the walk after 16 wrappers; a value nested deeper stays Typed and then fails
  // the kind tests of the readers.
  for (int guard = 0; v.kind() == ValueKind::Typed && guard < 16; ++guard) v = v.asTyped().value;
  return v;
}

SdaiErrorCode readInt(Value v, SdaiPrimitiveType code, SdaiInteger* out) {
  // Typed wrappers are dropped, so a caller reads a select's value without learning which member
  // type it has. sdaipiGetAttrValueBN is the way to see that type.
  v = unwrap(v);
  // An unset value is reported before the out pointer and the code are looked at, so a caller gets
  // sdaiAT_NSET even with a null pointer.
  if (!v.isSet()) return sdaiAT_NSET;
  if (!out) return sdaiVT_NVLD;
  switch (code) {
    case sdaiAGGR:
      if (v.kind() != ValueKind::Aggregate) return sdaiVT_NVLD;
      *out = v.asAggregate();
      return sdaiNO_ERR;
    case sdaiINSTANCE:
      if (v.kind() != ValueKind::Instance) return sdaiVT_NVLD;
      *out = v.asInstance();
      return sdaiNO_ERR;
    case sdaiINTEGER:
      // The value is compared with the 32-bit limits before it is narrowed: 2147483648 gives
      // sdaiVT_NVLD instead of a wrapped negative number. A real is refused too, even when it is
      // whole.
      if (v.kind() != ValueKind::Integer || v.asInteger() < INT32_MIN || v.asInteger() > INT32_MAX)
        return sdaiVT_NVLD;
      *out = static_cast<SdaiInteger>(v.asInteger());
      return sdaiNO_ERR;
    case sdaiBOOLEAN:
      if (v.kind() == ValueKind::Boolean) {
        *out = v.asBoolean() ? 1 : 0;
        return sdaiNO_ERR;
      }
      // Unknown has no 0 or 1 to stand for it, so it falls through to sdaiVT_NVLD and is not
      // passed off as false.
      if (v.kind() == ValueKind::Logical && v.asLogical() != Logical::Unknown) {
        *out = v.asLogical() == Logical::True ? 1 : 0;
        return sdaiNO_ERR;
      }
      return sdaiVT_NVLD;
    default: return sdaiTY_NVLD;
  }
}

SdaiErrorCode readText(Value v, SdaiPrimitiveType code, SdaiString* out) {
  // Here the code is checked first, so a wrong code on an unset value gives sdaiTY_NVLD, whereas
  // readInt would say sdaiAT_NSET.
  if (code != sdaiSTRING && code != sdaiSTRING_POINTER) return sdaiTY_NVLD;
  v = unwrap(v);
  if (!v.isSet()) return sdaiAT_NSET;
  if (!out) return sdaiVT_NVLD;
  if (v.kind() != ValueKind::String && v.kind() != ValueKind::Enumeration &&
      v.kind() != ValueKind::Binary)
    return sdaiVT_NVLD;
  *out = v.text();
  return sdaiNO_ERR;
}

// What a put passes: an integer by the integer overloads (instances,
// aggregates, numbers, booleans), a text by the text overloads.
struct Given {
  // Both constructors are implicit on purpose of use: the public overloads hand over their value
  // and its C++ type alone picks the integer or the text path. A null text still counts as text,
  // because isText is kept apart from the pointer, and textValue then refuses it.
  Given(SdaiInteger v) : integer(v) {}
  Given(SdaiString v) : text(v), isText(true) {}
  SdaiInteger integer = 0;
  SdaiString text = nullptr;
  bool isText = false;
};

// The value a put stands for in the domain.
SdaiErrorCode valueFor(Session& s, const TypeExpr* domain, SdaiPrimitiveType code, Given given,
                       Value& out) {
  return given.isText ? textValue(s, domain, code, given.text, out)
                      : intValue(s, domain, code, given.integer, out);
}

// ---- Attributes --------------------------------------------------------------------

SdaiErrorCode putAttr(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType code,
                      Given given) {
  // The checks run from the outside in: session, instance, attribute, value. The first that fails
  // names the error, and nothing is stored before all have passed.
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  InstRec* r = m->inst(instance);
  if (!r) return sdaiIN_NEXS;
  const AttrRef* a = findAttr(*r, attribute);
  if (!a) return sdaiAT_NDEF;
  // A slot the entity redeclares as DERIVE is written as '*': a value put
  // there would not survive an export.
  if (a->kind != AttrRef::Kind::Explicit || r->type->derivedSlots()[a->slot]) return sdaiAT_NDEF;
  Session& s = m->session;
  const TypeExpr* domain = r->type->slots()[a->slot]->domain;
  Value v;
  // This form relies on sdaiNO_ERR being zero: any other code enters the branch and is returned.
  if (const SdaiErrorCode made = valueFor(s, domain, code, given, v)) return made;
  return s.setValue(instance, a->slot, v, true);
}

template <class Out>
SdaiErrorCode getAttr(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType code,
                      Out* out) {
  // One body serves both output types; the type of `out` selects the reader at the end. The value
  // comes from the slot's cell for an explicit attribute and from a list of referrers for an
  // inverse one.
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  InstRec* r = m->inst(instance);
  if (!r) return sdaiIN_NEXS;
  const AttrRef* a = findAttr(*r, attribute);
  if (!a) return sdaiAT_NDEF;
  Value v;
  if (a->kind == AttrRef::Kind::Explicit) {
    v = r->cells[a->slot];
  } else if (a->kind == AttrRef::Kind::Inverse) {
    // Cleared so that an sdaiSS_FULL seen below can only come from this inverseAggr call and not
    // from an earlier operation.
    m->creationError = sdaiNO_ERR;
    SdaiAggr agg = m->inverseAggr(instance, a->attr);
    if (!agg) return m->creationError == sdaiSS_FULL ? sdaiSS_FULL : sdaiAI_NEXS;
    if (a->attr->isAggregate) {
      v = Value::aggregate(agg);
    } else {
      // An inverse declared as a single reference is still held as a list here: its first member
      // is the answer, and an empty list means that the attribute is not set.
      const AggrRec* inverse = m->liveAggr(agg);
      if (!inverse || inverse->size == 0) return sdaiAT_NSET;
      v = inverse->cells[0];
    }
  } else {
    return sdaiAT_NSET;  // derived values are not evaluated
  }
  // Must be decided at compile time, because each reader accepts one pointer type and the other
  // call would not compile.
  if constexpr (std::is_same_v<Out, SdaiString>) return readText(v, code, out);
  else return readInt(v, code, out);
}

// ---- Aggregates ------------------------------------------------------------------------

// The element domain of an aggregate (null when its members are unchecked).
const TypeExpr* elementDomain(Session::Impl& m, SdaiAggr h) {
  AggrRec* a = m.aggr(h);
  return a ? m.elementType(*a) : nullptr;
}

SdaiErrorCode memberValue(SdaiAggr h, SdaiPrimitiveType code, Given given, Value& out) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  // A non-persistent list holds instances and integers (list handles) only.
  if (const AggrRec* a = m->aggr(h); a && a->role == AggrRole::Npl && code != sdaiINSTANCE && code != sdaiINTEGER)
    return sdaiTY_NVLD;
  // An unknown handle gives a null domain here rather than an error. The callers look the
  // aggregate up themselves and report the missing handle.
  const TypeExpr* domain = elementDomain(*m, h);
  return valueFor(m->session, domain, code, given, out);
}

SdaiErrorCode insertAt(SdaiAggr h, bool atFront, bool listsOnly, bool setsAndBagsOnly,
                       SdaiPrimitiveType code, Given given) {
  // Append and prepend pass listsOnly, add passes setsAndBagsOnly, and an array counts as a list.
  // So sdaiAdd on a list and sdaiAppend on a set both give sdaiOP_NVLD, before the value is
  // converted.
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  AggrRec* a = m->aggr(h);
  if (!a) return sdaiAI_NEXS;
  bool isList = a->kind == AggrKind::List || a->kind == AggrKind::Array;
  if (listsOnly && !isList) return sdaiOP_NVLD;
  if (setsAndBagsOnly && isList) return sdaiOP_NVLD;
  Value v;
  if (const SdaiErrorCode made = memberValue(h, code, given, v)) return made;
  // Position 0 puts the member in front of the others; position size, one past the last, appends
  // it.
  return m->insertMember(h, atFront ? 0 : a->size, v, true, true);
}

template <class Out>
SdaiErrorCode getByIndex(SdaiAggr h, SdaiInteger index, SdaiPrimitiveType code, Out* out) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  const AggrRec* a = m->liveAggr(h);
  if (!a) return sdaiAI_NEXS;
  // Indexes count from 0, so with three members 2 is the last one accepted. The negative test has
  // to come first, since the cast would turn -1 into a huge number.
  if (index < 0 || static_cast<std::size_t>(index) >= a->size) return sdaiIX_NVLD;
  Value v = a->cells[index];
  if constexpr (std::is_same_v<Out, SdaiString>) return readText(v, code, out);
  else return readInt(v, code, out);
}

SdaiErrorCode putByIndex(SdaiAggr h, SdaiInteger index, SdaiPrimitiveType code, Given given) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  if (!m->aggr(h)) return sdaiAI_NEXS;
  // The lower bound is tested before the cast to an unsigned index. The upper bound is not
  // compared here; the index goes on to replaceMember.
  if (index < 0) return sdaiIX_NVLD;
  Value v;
  if (const SdaiErrorCode made = memberValue(h, code, given, v)) return made;
  return m->replaceMember(h, static_cast<std::size_t>(index), v, true);
}

// Index of the first member equal to the value, or -1.
std::int64_t findMember(SdaiAggr h, SdaiPrimitiveType code, Given given) {
  // Every failure, from a closed session to a value that cannot be converted, gives -1 like an
  // absent member. sdaiIsMember therefore answers 0 in all these cases.
  Session::Impl* m = impl();
  if (!m) return -1;
  const AggrRec* a = m->liveAggr(h);
  if (!a) return -1;
  Value v;
  // The value sought takes the same conversion as a put, so it is compared in stored form: "Blue"
  // finds the item the schema spells blue, and Latin-1 text finds its UTF-8 form.
  if (memberValue(h, code, given, v) != sdaiNO_ERR) return -1;
  Value plain = unwrap(v);
  for (std::size_t i = 0; i < a->size; ++i) {
    const Value& x = a->cells[i];
    // The unwrapped comparison also matches a member stored under another type of the select: 5 is
    // found whichever defined type wraps it.
    if (x == v || unwrap(x) == plain) return static_cast<std::int64_t>(i);
    // An integer put into a real-valued aggregate compares by value.
    Value ux = unwrap(x);
    // Needed where the conversion leaves the number an integer, as with a NUMBER domain or none: 3
    // then matches a stored 3.0.
    if (ux.kind() == ValueKind::Real && plain.kind() == ValueKind::Integer &&
        ux.asReal() == static_cast<double>(plain.asInteger()))
      return static_cast<std::int64_t>(i);
  }
  return -1;
}

SdaiErrorCode removeItem(SdaiAggr h, SdaiPrimitiveType code, Given given) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  AggrRec* a = m->aggr(h);
  if (!a) return sdaiAI_NEXS;
  // Members can be removed by value from ordinary aggregates and non-persistent lists. Other
  // roles, such as the schema list that GetSchemaeList refills, refuse it.
  if (a->role != AggrRole::Plain && a->role != AggrRole::Npl) return sdaiOP_NVLD;
  // Finds the first equal member, so one call removes one occurrence and later duplicates stay.
  std::int64_t i = findMember(h, code, given);
  if (i < 0) return sdaiNO_ERR;  // absent: nothing to do
  return m->eraseMember(h, static_cast<std::size_t>(i));
}

// ---- Iterators ------------------------------------------------------------------------

IterRec* onMember(Session::Impl& m, SdaiIterator it, SdaiErrorCode& err) {
  // Returns the iterator's record once it stands on an existing member. Otherwise it returns null
  // with the reason in err; on success err is left alone, so callers set it to sdaiNO_ERR
  // beforehand.
  IterRec* r = m.iter(it);
  if (!r) { err = sdaiIR_NEXS; return nullptr; }
  const AggrRec* a = m.liveAggr(r->aggr);
  if (!a) { err = sdaiAI_NEXS; return nullptr; }
  // Runs before the position is read, so the test below and the callers use the position it
  // leaves, not one from before a change to the aggregate.
  m.settleIterator(*r, *a);
  // An iterator that was just created, reset or moved past a removed member may be between
  // members; reading through it gives sdaiIR_NSET until sdaiNext reaches one.
  if (!r->onMember || r->pos < 0 || static_cast<std::size_t>(r->pos) >= a->size) {
    err = sdaiIR_NSET;
    return nullptr;
  }
  return r;
}

template <class Out>
SdaiErrorCode getByIterator(SdaiIterator it, SdaiPrimitiveType code, Out* out) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  SdaiErrorCode err = sdaiNO_ERR;
  IterRec* r = onMember(*m, it, err);
  if (!r) return err;
  // Once the iterator is resolved, the access is one by index, with the same conversions and error
  // codes as sdaiGetAggrByIndex.
  return getByIndex(r->aggr, static_cast<SdaiInteger>(r->pos), code, out);
}

SdaiErrorCode putByIterator(SdaiIterator it, SdaiPrimitiveType code, Given given) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  SdaiErrorCode err = sdaiNO_ERR;
  IterRec* r = onMember(*m, it, err);
  if (!r) return err;
  return putByIndex(r->aggr, static_cast<SdaiInteger>(r->pos), code, given);
}

}  // namespace

// ============================================================================
// Repository, models, schema instances
// ============================================================================

SdaiRepository sdaiOpenRepositoryBN(SdaiSession session, SdaiString repositoryName) {
  Session::Impl* m = impl();
  // There is a single repository with a fixed name, compared without regard to case. Opening it
  // just hands out its handle, so repeated calls give the same one.
  if (!m || session != m->sessionHandle || !repositoryName) return 0;
  return support::equalsIgnoringCase(repositoryName, "sdai00.rp") ? m->repositoryHandle : 0;
}

SdaiModel sdaiCreateModelBN(SdaiRepository repository, SdaiString modelName,
                            SdaiString schemaName) {
  Session::Impl* m = creating();
  if (!m || repository != m->repositoryHandle || !modelName || !schemaName) return 0;
  // An unknown schema name is not caught here; what findSchema returns goes straight to
  // createModel.
  return m->session.createModel(modelName, m->session.findSchema(schemaName));
}

SdaiInteger sdaipiGetModelChangeCount(SdaiModel model) {
  Session::Impl* m = impl();
  if (!m) return 0;
  const ModelRec* rec = m->modelRec(model);
  // Wraps after 2^32 changes; callers compare counts for equality only.
  return rec ? static_cast<SdaiInteger>(static_cast<std::uint32_t>(rec->changes)) : 0;
}

SdaiSchemaInstance sdaiCreateSchemaInstanceBN(SdaiString name, SdaiString schemaName,
                                              SdaiRepository repository) {
  Session::Impl* m = creating();
  if (!m || repository != m->repositoryHandle || !name || !schemaName) return 0;
  return m->session.createSchemaInstance(name, m->session.findSchema(schemaName));
}

SdaiErrorCode sdaiAddModel(SdaiSchemaInstance schemaInstance, SdaiModel model) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  return m->session.addModel(schemaInstance, model);
}

SdaiErrorCode sdaiDeleteModel(SdaiModel model) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  return m->session.deleteModel(model) ? sdaiNO_ERR : sdaiMO_NEXS;
}

SdaiAggr GetSchemaeList() {
  Session::Impl* m = creating();
  if (!m) return 0;
  Session& s = m->session;
  m->buildDictionary();
  // The list is made on the first call and its handle is kept. Later calls refill the same list,
  // so a handle obtained earlier shows the new contents.
  if (!m->schemaList) m->schemaList = m->newAggr(AggrKind::List, nullptr, AggrRole::SchemaList);
  AggrRec* a = m->aggr(m->schemaList);
  if (!a) return 0;
  // Emptied before refilling; otherwise each call would add every schema once more.
  a->size = 0;
  for (const auto& schema : s.schemas().schemas())
    if (SdaiInstance def = s.schemaDefinition(schema.get())) m->pushMember(*a, Value::instance(def));
  return m->schemaList;
}

// ============================================================================
// Instances
// ============================================================================

SdaiInstance sdaiCreateInstanceBN(SdaiModel model, SdaiString entityName) {
  Session::Impl* m = creating();
  if (!m || !entityName) return 0;
  const ModelRec* rec = m->modelRec(model);
  if (!rec) return 0;
  // The name is looked up in the schema of the model, so the same entity name may lead to
  // different entities in models of different schemas.
  return m->session.createInstance(model, m->session.findEntity(rec->model.schema(), entityName));
}

SdaiErrorCode sdaipiRemoveInstance(SdaiInstance instance) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  return m->session.removeInstance(instance);
}

SdaiInstance sdaipiAddSubtypeInstanceBN(SdaiInstance instance, SdaiModel model,
                                        SdaiString subtypeName) {
  // The source instance is kept unchanged: a second instance of the named entity is created, the
  // set values are copied over, and its new handle is returned. Callers that want to replace the
  // old one must move references and remove it themselves.
  Session::Impl* m = creating();
  if (!m || !subtypeName) return 0;
  Session& s = m->session;
  InstRec* from = m->inst(instance);
  const Model* mo = s.model(model);
  if (!from || !mo) return 0;
  const EntityDef* sub = s.findEntity(mo->schema(), subtypeName);
  if (!sub) return 0;
  SdaiInstance created = s.createInstance(model, sub);
  if (!created) return 0;
  // The records are looked up again by handle, here and in the loop below, so that nothing after
  // createInstance depends on the pointer `from` taken before it.
  const InstanceType* fromType = m->inst(instance)->type;
  const InstanceType* toType = m->inst(created)->type;
  // Deletes a copy that found no place (aggregates, also inside a typed value).
  auto discard = [&](const Value& v) {
    Value inner = unwrap(v);
    if (inner.kind() == ValueKind::Aggregate) m->killAggr(inner.asAggregate());
  };
  // A copy of a value for a slot of domain `domain`. Aggregates are copied
  // deeply, because each aggregate has one holder, and take the slot's
  // aggregate type, so that every member is checked against what the new
  // entity declares. Unset when a member does not fit.
  std::function<Value(const Value&, const TypeExpr*, int)> copy =
      [&](const Value& v, const TypeExpr* domain, int depth) -> Value {
    // Nesting beyond this depth returns an unset value, which the callers of copy treat as a value
    // that does not fit, so the whole call fails rather than cutting the data short.
    if (depth > 32) return Value();
    if (v.kind() == ValueKind::Aggregate) {
      const AggrRec* a = m->aggr(v.asAggregate());
      if (!a) return Value();
      const TypeExpr* t = resolveDefined(domain);
      // A slot that does not resolve to an aggregate, such as a select, says nothing about the
      // members, so the source's own aggregate type is used. If that is missing as well, the kind
      // is kept and the element domain is null.
      if (!t || t->kind != TypeKind::Aggregate) t = a->type;
      SdaiAggr c = m->newAggr(t ? t->aggr : a->kind, t, AggrRole::Plain);
      if (!c) return Value();
      const TypeExpr* element = t && t->kind == TypeKind::Aggregate ? t->element : nullptr;
      // The loop walks a copy of the members, because it makes further aggregates and inserts into
      // the store as it goes.
      const std::vector<Value> members(a->members().begin(), a->members().end());
      for (const Value& x : members) {
        // Unset members, as an array may have, are copied as unset. A failure is a member that was
        // set and came back unset.
        Value cx = x.isSet() ? copy(x, element, depth + 1) : Value();
        if ((x.isSet() && !cx.isSet()) ||
            m->insertMember(c, m->aggr(c)->size, cx, true, false) != sdaiNO_ERR) {
          // The copied member has not been accepted by the new aggregate yet, so it is deleted
          // separately before the aggregate itself.
          discard(cx);
          m->killAggr(c);
          return Value();
        }
      }
      return Value::aggregate(c);
    }
    // An aggregate inside a typed value needs its own copy too; it is then wrapped again in the
    // same defined type.
    if (v.kind() == ValueKind::Typed && v.asTyped().value.kind() == ValueKind::Aggregate) {
      Value inner = copy(v.asTyped().value, v.asTyped().type->underlying, depth + 1);
      return inner.isSet() ? s.typed(v.asTyped().type, inner) : Value();
    }
    // Numbers, texts and instance references are passed on as they are, so the new instance refers
    // to the same instances as the old one.
    return v;
  };
  // Every set value goes to the slot of the same attribute. One the new
  // entity cannot hold (its redeclaration narrows the type, or derives the
  // attribute) would be lost without a word, so the call fails instead and
  // leaves nothing behind.
  const auto& toSlots = toType->lookup().slotOfRoot;
  for (std::size_t i = 0; i < fromType->slots().size(); ++i) {
    Value v = m->inst(instance)->cells[i];
    if (!v.isSet()) continue;
    // Slot numbers differ between the two types, so slots are matched through the root attribute,
    // which a redeclared attribute shares with the one it redeclares.
    auto to = toSlots.find(rootAttr(fromType->slots()[i]));
    bool carried = false;
    if (to != toSlots.end() && !toType->derivedSlots()[to->second]) {
      Value c = copy(v, toType->slots()[to->second]->domain, 0);
      // setValue makes the new instance the holder of a copied aggregate. If it refuses, the copy
      // has no holder and must be deleted here.
      if (c.isSet() && s.setValue(created, to->second, c, true) == sdaiNO_ERR) carried = true;
      else discard(c);
    }
    if (!carried) {
      (void)s.removeInstance(created);
      return 0;
    }
  }
  return created;
}

SdaiInstance sdaiGetInstanceType(SdaiInstance instance) {
  Session::Impl* m = impl();
  if (!m) return 0;
  const InstRec* r = m->inst(instance);
  if (!r || r->type->leaves().empty()) return 0;
  // An instance of several leaf entities is represented by its first leaf.
  // sdaipiGetInstanceTypeName gives the names of them all.
  return m->session.entityDefinition(r->type->leaves().front());
}

SdaiBoolean sdaiIsKindOfBN(SdaiInstance instance, SdaiString entityName) {
  Session::Impl* m = impl();
  if (!m || !entityName) return 0;
  const InstRec* r = m->inst(instance);
  if (!r) return 0;
  const InstanceType* t = r->type;
  // Names of the type's own entities are compared first, which settles the usual case without a
  // schema lookup.
  for (const EntityDef* e : t->entities())
    if (support::equalsIgnoringCase(e->name, entityName)) return 1;
  // An alias under which the model's schema sees the entity.
  const ModelRec* rec = m->modelRec(r->model);
  const EntityDef* named = rec ? m->session.findEntity(rec->model.schema(), entityName) : nullptr;
  return named && t->isKindOf(named) ? 1 : 0;
}

SdaiModel sdaiGetInstanceModel(SdaiInstance instance) {
  Session::Impl* m = impl();
  const InstRec* r = m ? m->inst(instance) : nullptr;
  return r ? r->model : 0;
}

SdaiInteger sdaiGetModelInstanceCount(SdaiModel model) {
  Session::Impl* m = impl();
  const ModelRec* rec = m ? m->modelRec(model) : nullptr;
  return rec ? static_cast<SdaiInteger>(rec->model.instances().size()) : 0;
}

// ============================================================================
// Attributes
// ============================================================================

SdaiErrorCode sdaiPutAttrBN(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType type,
                            SdaiInteger value) {
  return putAttr(instance, attribute, type, value);
}
SdaiErrorCode sdaiPutAttrBN(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType type,
                            SdaiString value) {
  return putAttr(instance, attribute, type, value);
}
SdaiErrorCode sdaiGetAttrBN(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType type,
                            SdaiInteger* out) {
  return getAttr(instance, attribute, type, out);
}
SdaiErrorCode sdaiGetAttrBN(SdaiInstance instance, SdaiString attribute, SdaiPrimitiveType type,
                            SdaiString* out) {
  return getAttr(instance, attribute, type, out);
}

SdaiBoolean sdaiTestAttrBN(SdaiInstance instance, SdaiString attribute) {
  Session::Impl* m = impl();
  if (!m) return 0;
  InstRec* r = m->inst(instance);
  if (!r) return 0;
  const AttrRef* a = findAttr(*r, attribute);
  if (!a) return 0;
  // Answers 1 if the slot's cell is set, without converting the value. A missing instance, an
  // unknown attribute and a derived one give 0, so 0 alone does not prove that the attribute
  // exists.
  if (a->kind == AttrRef::Kind::Explicit) return r->cells[a->slot].isSet() ? 1 : 0;
  if (a->kind == AttrRef::Kind::Inverse) {
    const AggrRec* inverse = m->liveAggr(m->inverseAggr(instance, a->attr));
    return inverse && inverse->size ? 1 : 0;
  }
  return 0;
}

SdaiAggr sdaiCreateAggrBN(SdaiInstance instance, SdaiString attribute) {
  Session::Impl* m = creating();
  if (!m) return 0;
  Session& s = m->session;
  InstRec* r = m->inst(instance);
  if (!r) return 0;
  const AttrRef* a = findAttr(*r, attribute);
  if (!a || a->kind != AttrRef::Kind::Explicit || r->type->derivedSlots()[a->slot]) return 0;
  const TypeExpr* domain = r->type->slots()[a->slot]->domain;
  const TypeExpr* u = resolveDefined(domain);
  // An attribute without a resolvable domain, or a generic one, takes a LIST with unchecked
  // members. Any other domain, a select included, refuses a bare aggregate.
  if (u && u->kind != TypeKind::Aggregate && u->kind != TypeKind::Generic) return 0;
  AggrKind kind = (u && u->kind == TypeKind::Aggregate) ? u->aggr : AggrKind::List;
  const TypeExpr* type = (u && u->kind == TypeKind::Aggregate) ? u : nullptr;
  SdaiAggr h = m->newAggr(kind, type, AggrRole::Plain);
  if (!h) return 0;
  // The aggregate exists before it is attached. If the slot refuses it, it has no holder, so it is
  // deleted and the caller gets 0.
  if (s.setValue(instance, a->slot, Value::aggregate(h), true) != sdaiNO_ERR) {
    m->killAggr(h);
    return 0;
  }
  return h;
}

SdaiAggr sdaiGetEntityExtentBN(SdaiModel model, SdaiString entityName) {
  // Goes through creating() because the extent may have to be made; a caller that gets 0 can ask
  // sdaipiCreationError whether room was the cause.
  Session::Impl* m = creating();
  if (!m || !entityName) return 0;
  Session& s = m->session;
  ModelRec* rec = m->modelRec(model);
  if (!rec) return 0;
  const EntityDef* e = s.findEntity(rec->model.schema(), entityName);
  if (!e) return 0;
  return m->extent(*rec, e);
}

SdaiInstance sdaiGetAttrDefinition(SdaiInstance entityDefinition, SdaiString name) {
  Session::Impl* m = impl();
  if (!m || !name) return 0;
  // Own "attributes" first, then the supertypes' (declared order, depth
  // first, each entity once, bounded depth).
  std::vector<SdaiInstance> visited;
  std::function<SdaiInstance(SdaiInstance, int)> look = [&](SdaiInstance e, int depth) -> SdaiInstance {
    if (depth > 64 || !m->inst(e)) return 0;
    // An entity reached along two supertype paths is searched once; this also ends a cycle before
    // the depth limit does.
    if (std::find(visited.begin(), visited.end(), e) != visited.end()) return 0;
    visited.push_back(e);
    SdaiAggr attrs = 0;
    // Reads the definition with the same public calls a client would use, as the dictionary's
    // entities are themselves instances with "attributes" and "supertypes".
    if (sdaiGetAttrBN(e, "attributes", sdaiAGGR, &attrs) == sdaiNO_ERR) {
      const AggrRec* list = m->liveAggr(attrs);
      for (std::size_t i = 0; list && i < list->size; ++i) {
        Value v = list->cells[i];
        if (v.kind() != ValueKind::Instance) continue;
        SdaiString attrName = nullptr;
        if (sdaiGetAttrBN(v.asInstance(), "name", sdaiSTRING_POINTER, &attrName) == sdaiNO_ERR &&
            attrName && support::equalsIgnoringCase(attrName, name))
          return v.asInstance();
        // Looked up again because the get calls in the loop work on the same store; the loop
        // condition allows for the list having gone.
        list = m->liveAggr(attrs);
      }
    }
    SdaiAggr supers = 0;
    if (sdaiGetAttrBN(e, "supertypes", sdaiAGGR, &supers) == sdaiNO_ERR) {
      // The supertypes are copied out first, so the recursion below does not run while this list's
      // members are being walked.
      std::vector<SdaiInstance> list;
      if (const AggrRec* held = m->liveAggr(supers))
        for (const Value& v : held->members())
          if (v.kind() == ValueKind::Instance) list.push_back(v.asInstance());
      for (SdaiInstance sup : list)
        if (SdaiInstance found = look(sup, depth + 1)) return found;
    }
    return 0;
  };
  return look(entityDefinition, 0);
}

// ============================================================================
// Aggregates
// ============================================================================

SdaiInteger sdaiGetMemberCount(SdaiAggr aggregate) {
  Session::Impl* m = impl();
  if (!m) return 0;
  const AggrRec* a = m->liveAggr(aggregate);
  return a ? static_cast<SdaiInteger>(a->size) : 0;
}

SdaiErrorCode sdaiGetAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type,
                                 SdaiInteger* out) {
  return getByIndex(aggregate, index, type, out);
}
SdaiErrorCode sdaiGetAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type,
                                 SdaiString* out) {
  return getByIndex(aggregate, index, type, out);
}
SdaiErrorCode sdaiPutAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type,
                                 SdaiInteger value) {
  return putByIndex(aggregate, index, type, value);
}
SdaiErrorCode sdaiPutAggrByIndex(SdaiAggr aggregate, SdaiInteger index, SdaiPrimitiveType type,
                                 SdaiString value) {
  return putByIndex(aggregate, index, type, value);
}

SdaiErrorCode sdaiAppend(SdaiAggr list, SdaiPrimitiveType type, SdaiInteger value) {
  // The three flags are atFront, listsOnly and setsAndBagsOnly; the overloads below differ in them
  // alone.
  return insertAt(list, false, true, false, type, value);
}
SdaiErrorCode sdaiAppend(SdaiAggr list, SdaiPrimitiveType type, SdaiString value) {
  return insertAt(list, false, true, false, type, value);
}
SdaiErrorCode sdaiPrepend(SdaiAggr list, SdaiPrimitiveType type, SdaiInteger value) {
  return insertAt(list, true, true, false, type, value);
}
SdaiErrorCode sdaiPrepend(SdaiAggr list, SdaiPrimitiveType type, SdaiString value) {
  return insertAt(list, true, true, false, type, value);
}
SdaiErrorCode sdaiAdd(SdaiAggr aggregate, SdaiPrimitiveType type, SdaiInteger value) {
  return insertAt(aggregate, false, false, true, type, value);
}
SdaiErrorCode sdaiAdd(SdaiAggr aggregate, SdaiPrimitiveType type, SdaiString value) {
  return insertAt(aggregate, false, false, true, type, value);
}

SdaiBoolean sdaiIsMember(SdaiAggr aggregate, SdaiPrimitiveType type, SdaiInteger value) {
  return findMember(aggregate, type, value) >= 0 ? 1 : 0;
}
SdaiBoolean sdaiIsMember(SdaiAggr aggregate, SdaiPrimitiveType type, SdaiString value) {
  return findMember(aggregate, type, value) >= 0 ? 1 : 0;
}

// The first argument is accepted and ignored; the aggregate's handle identifies it fully.
SdaiErrorCode RemoveItemFromAggregate(SdaiInteger, SdaiAggr aggregate, SdaiPrimitiveType type,
                                      SdaiInteger value) {
  return removeItem(aggregate, type, value);
}
SdaiErrorCode RemoveItemFromAggregate(SdaiInteger, SdaiAggr aggregate, SdaiPrimitiveType type,
                                      SdaiString value) {
  return removeItem(aggregate, type, value);
}

// ============================================================================
// Iterators
// ============================================================================

SdaiIterator sdaiCreateIterator(SdaiAggr aggregate) {
  Session::Impl* m = creating();
  return m ? m->newIterator(aggregate) : 0;
}

SdaiErrorCode sdaiBeginning(SdaiIterator iterator) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  IterRec* r = m->iter(iterator);
  if (!r) return sdaiIR_NEXS;
  // Position -1 with onMember false is the place before the first member: a get here gives
  // sdaiIR_NSET, and the next sdaiNext goes to the first member if there is one.
  r->pos = -1;
  r->onMember = false;
  r->key = 0;
  r->pastEnd = false;
  return sdaiNO_ERR;
}

SdaiBoolean sdaiNext(SdaiIterator iterator) {
  Session::Impl* m = impl();
  if (!m) return 0;
  IterRec* r = m->iter(iterator);
  return r && m->advanceIterator(*r) ? 1 : 0;
}

SdaiErrorCode sdaiGetAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type,
                                    SdaiInteger* out) {
  return getByIterator(iterator, type, out);
}
SdaiErrorCode sdaiGetAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type,
                                    SdaiString* out) {
  return getByIterator(iterator, type, out);
}
SdaiErrorCode sdaiPutAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type,
                                    SdaiInteger value) {
  return putByIterator(iterator, type, value);
}
SdaiErrorCode sdaiPutAggrByIterator(SdaiIterator iterator, SdaiPrimitiveType type,
                                    SdaiString value) {
  return putByIterator(iterator, type, value);
}

SdaiErrorCode sdaiRemove(SdaiIterator iterator) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  SdaiErrorCode err = sdaiNO_ERR;
  IterRec* r = onMember(*m, iterator, err);
  if (!r) return err;
  // The erase sets every iterator on the member (this one too) between its
  // neighbours: the next sdaiNext reaches the member that followed it.
  return m->eraseMember(r->aggr, static_cast<std::size_t>(r->pos));
}

SdaiErrorCode sdaiDeleteIterator(SdaiIterator iterator) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  return m->deleteIterator(iterator) ? sdaiNO_ERR : sdaiIR_NEXS;
}

SdaiErrorCode sdaipiCreationError() {
  Session::Impl* m = impl();
  // The error stays until the next operation that clears it. Reading an inverse attribute clears
  // it too, so it should be asked for directly after the call that returned 0.
  return m ? m->creationError : sdaiSS_NOPN;
}

// ============================================================================
// Non-persistent lists
// ============================================================================

SdaiNPL sdaiCreateNPL() {
  Session::Impl* m = creating();
  return m ? m->newAggr(AggrKind::List, nullptr, AggrRole::Npl) : 0;
}

SdaiErrorCode sdaiDeleteNPL(SdaiNPL list) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  AggrRec* a = m->aggr(list);
  // An aggregate that belongs to an attribute is answered like an unknown handle, so a list still
  // held by an instance cannot be deleted this way.
  if (!a || a->role != AggrRole::Npl) return sdaiAI_NEXS;
  m->killAggr(list);
  return sdaiNO_ERR;
}

// ============================================================================
// Schemas
// ============================================================================

SdaiBoolean sdaipiSchemaHasEntityBN(SdaiString schemaName, SdaiString entityName) {
  Session::Impl* m = impl();
  if (!m || !schemaName || !entityName) return 0;
  const Schema* schema = m->session.findSchema(schemaName);
  if (!schema) return 0;
  const EntityDef* entity = m->session.findEntity(schema, entityName);
  // An abstract entity counts as missing, although the schema declares it, because it cannot be
  // instantiated on its own.
  return entity != nullptr && !entity->isAbstract;
}

// ============================================================================
// Values of any kind
// ============================================================================

namespace {

// Texts and typed values are handed out as pointers, not copies, so the result depends on the
// storage behind the value. Instances and aggregates come out as handle numbers in the integer
// field.
SdaipiValue toPublic(const Value& v) {
  SdaipiValue out;
  switch (v.kind()) {
    case ValueKind::Unset: break;
    case ValueKind::Integer: out.kind = sdaipiINTEGER; out.integer = v.asInteger(); break;
    case ValueKind::Real: out.kind = sdaipiREAL; out.real = v.asReal(); break;
    case ValueKind::Boolean: out.kind = sdaipiBOOLEAN; out.integer = v.asBoolean() ? 1 : 0; break;
    // The enumerator's number is the public code, and fromPublic casts it back; renumbering
    // Logical would change what clients see.
    case ValueKind::Logical: out.kind = sdaipiLOGICAL; out.integer = static_cast<std::int64_t>(v.asLogical()); break;
    case ValueKind::Instance: out.kind = sdaipiINSTANCE; out.integer = v.asInstance(); break;
    case ValueKind::Aggregate: out.kind = sdaipiAGGREGATE; out.integer = v.asAggregate(); break;
    case ValueKind::String:
    case ValueKind::Binary:
    case ValueKind::Enumeration:
      out.kind = v.kind() == ValueKind::String   ? sdaipiSTRING
                 : v.kind() == ValueKind::Binary ? sdaipiBINARY
                                                 : sdaipiENUMERATION;
      out.text = v.text();
      out.size = v.textView().size();
      break;
    case ValueKind::Typed:
      out.kind = sdaipiTYPED;
      out.text = v.asTyped().type->name.c_str();
      out.size = v.asTyped().type->name.size();
      // Kept so that sdaipiGetTypedValue can open this wrapper later. The nested value is thus
      // converted one layer at a time.
      out.typed = &v.asTyped();
      break;
  }
  return out;
}

// Deletes the aggregates a converted value made, when it found no place.
void discardMade(Session::Impl& m, const Value& v) {
  const Value inner = unwrap(v);
  if (inner.kind() == ValueKind::Aggregate) m.killAggr(inner.asAggregate());
}

// The store's value for a value of any kind put where `domain` is expected,
// fitted as the typed puts fit theirs. Aggregates come out unattached.
SdaiErrorCode fromPublic(Session::Impl& m, const Schema* schema, const TypeExpr* domain,
                         const SdaipiValue& in, Value& out, int depth) {
  Session& s = m.session;
  // Aggregates and typed wrappers both add to the depth, which bounds the recursion over input
  // that the caller nests at will.
  if (depth > 32) return sdaiVT_NVLD;
  switch (in.kind) {
    case sdaipiUNSET: out = Value(); return sdaiNO_ERR;
    case sdaipiINTEGER: {
      // A select's INTEGER member first, then one of another number type.
      if (scalarKind(domain, {TypeKind::Integer}) == TypeKind::Integer) {
        out = forDomain(s, domain, Value::integer(in.integer), {TypeKind::Integer});
        return sdaiNO_ERR;
      }
      auto kinds = {TypeKind::Integer, TypeKind::Number, TypeKind::Real};
      const Value v = scalarKind(domain, kinds) == TypeKind::Real ? Value::real(static_cast<double>(in.integer))
                                                                  : Value::integer(in.integer);
      out = forDomain(s, domain, v, kinds);
      return sdaiNO_ERR;
    }
    case sdaipiREAL:
      if (!std::isfinite(in.real)) return sdaiVT_NVLD;  // no exchange file can hold it
      out = forDomain(s, domain, Value::real(in.real), {TypeKind::Real, TypeKind::Number});
      return sdaiNO_ERR;
    case sdaipiBOOLEAN:
    case sdaipiLOGICAL: {
      // The range is checked before the cast to Logical, and 2 is open to the logical kind alone.
      if (in.integer < 0 || in.integer > 2 || (in.kind == sdaipiBOOLEAN && in.integer == 2)) return sdaiVT_NVLD;
      const auto truth = static_cast<Logical>(in.integer);
      auto kinds = {TypeKind::Boolean, TypeKind::Logical};
      // Unknown always becomes a logical value. True and false follow the domain, so a boolean put
      // into a LOGICAL place is stored as a logical.
      const bool logical = truth == Logical::Unknown || scalarKind(domain, kinds) == TypeKind::Logical;
      out = forDomain(s, domain, logical ? Value::logical(truth) : Value::boolean(truth == Logical::True),
                      logical ? std::initializer_list<TypeKind>{TypeKind::Logical} : kinds);
      return sdaiNO_ERR;
    }
    case sdaipiSTRING:
    case sdaipiBINARY:
    case sdaipiENUMERATION: {
      if (!in.text) return sdaiVT_NVLD;
      // The caller's text is counted, not terminated. The copy adds the terminator that c_str
      // needs below, and refusing embedded zeros keeps textValue from seeing a shortened text.
      const std::string text(in.text, in.size);
      if (text.find('\0') != std::string::npos) return sdaiVT_NVLD;  // no exchange file can hold it
      if (in.kind != sdaipiSTRING) {
        const TypeKind wanted = in.kind == sdaipiBINARY ? TypeKind::Binary : TypeKind::Enumeration;
        // The caller named the kind, so the domain must offer it: an enumeration item for a plain
        // STRING attribute is refused instead of being stored as text.
        if (scalarKind(domain, {wanted}) != wanted) return sdaiVT_NVLD;
      }
      return textValue(s, domain, sdaiSTRING, text.c_str(), out);
    }
    case sdaipiINSTANCE:
      // The public field is wider than a handle. Without this test a large number could be
      // narrowed to the handle of some other instance.
      if (in.integer < INT32_MIN || in.integer > INT32_MAX) return sdaiIN_NEXS;
      out = Value::instance(static_cast<SdaiInstance>(in.integer));
      return sdaiNO_ERR;
    case sdaipiAGGREGATE: {
      // An empty aggregate may come with a null member pointer; a count without members is
      // refused.
      if (in.count && !in.members) return sdaiVT_NVLD;
      const TypeExpr* u = resolveDefined(domain);
      // A select does not take a bare aggregate, since nothing says which member type is meant.
      // The caller wraps it as a typed value.
      if (u && u->kind != TypeKind::Aggregate && u->kind != TypeKind::Generic) return sdaiVT_NVLD;
      const TypeExpr* type = u && u->kind == TypeKind::Aggregate ? u : nullptr;
      const SdaiAggr made = m.newAggr(type ? type->aggr : AggrKind::List, type, AggrRole::Plain);
      // creationError was cleared by the operation that started the conversion, so sdaiSS_FULL
      // here tells lack of room from other failures.
      if (!made) return m.creationError == sdaiSS_FULL ? sdaiSS_FULL : sdaiAI_NEXS;
      for (std::size_t i = 0; i < in.count; ++i) {
        Value member;
        SdaiErrorCode err = fromPublic(m, schema, type ? type->element : nullptr, in.members[i], member, depth + 1);
        // Members go in one by one at the end. On the first failure the member not yet held and
        // the partly filled aggregate are both deleted, so a failed conversion leaves no aggregate
        // from this level behind.
        if (err == sdaiNO_ERR) err = m.insertMember(made, m.aggr(made)->size, member, true, false);
        if (err != sdaiNO_ERR) {
          discardMade(m, member);
          m.killAggr(made);
          return err;
        }
      }
      out = Value::aggregate(made);
      return sdaiNO_ERR;
    }
    case sdaipiTYPED: {
      if (!in.text || in.count != 1 || !in.members) return sdaiVT_NVLD;
      const DefinedType* type = s.findType(schema, std::string_view(in.text, in.size));
      if (!type) return sdaiVT_NVLD;
      const TypeExpr* u = resolveDefined(domain);
      if (u && u->kind == TypeKind::Select) {
        Value inner;
        // Inside a select the value is fitted to the named type's own definition and then wrapped
        // in that type.
        if (const SdaiErrorCode err = fromPublic(m, schema, type->underlying, in.members[0], inner, depth + 1))
          return err;
        out = s.typed(type, inner);
        return sdaiNO_ERR;
      }
      // Outside a select a value carries no type of its own: it must be of
      // the domain's type (or one the domain is defined as) and is stored plain.
      bool named = false;
      // Follows the chain of defined types. If the domain is radius, defined as length, defined as
      // REAL, a value named radius or length is accepted, and the number is stored without the
      // name.
      for (const TypeExpr* t = domain; t && t->kind == TypeKind::Defined && t->defined && !named;
           t = t->defined->underlying)
        named = t->defined == type;
      if (!named) return sdaiVT_NVLD;
      return fromPublic(m, schema, domain, in.members[0], out, depth + 1);
    }
    // Derived is a kind that reads report; it cannot be put.
    case sdaipiDERIVED: return sdaiVT_NVLD;
  }
  return sdaiVT_NVLD;
}

// One buffer serves the whole process. A text returned from it is overwritten by the next call
// that fills it, so callers copy what they want to keep, and calls from several threads need
// outside locking.
std::string g_lateBoundText;  // the last text result of the operations below

}  // namespace

SdaiErrorCode sdaipiGetAttrValueBN(SdaiInstance instance, SdaiString attribute, SdaipiValue* out) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  if (!out) return sdaiVT_NVLD;
  InstRec* r = m->inst(instance);
  if (!r) return sdaiIN_NEXS;
  const AttrRef* a = findAttr(*r, attribute);
  if (!a) return sdaiAT_NDEF;
  *out = SdaipiValue();
  // Both forms of derivation are reported as a kind of their own with sdaiNO_ERR: an attribute
  // that is derived, and an explicit slot that the entity redeclares as derived.
  if (a->kind == AttrRef::Kind::Derived ||
      (a->kind == AttrRef::Kind::Explicit && r->type->derivedSlots()[a->slot])) {
    out->kind = sdaipiDERIVED;
    return sdaiNO_ERR;
  }
  if (a->kind == AttrRef::Kind::Explicit) {
    *out = toPublic(r->cells[a->slot]);
    return sdaiNO_ERR;
  }
  // Cleared for the same reason as in getAttr: the test two lines on must see the outcome of this
  // call alone.
  m->creationError = sdaiNO_ERR;
  const SdaiAggr inverse = m->inverseAggr(instance, a->attr);
  if (!inverse) return m->creationError == sdaiSS_FULL ? sdaiSS_FULL : sdaiAI_NEXS;
  if (a->attr->isAggregate) {
    *out = toPublic(Value::aggregate(inverse));
  } else {
    const AggrRec* referrers = m->liveAggr(inverse);
    // Without a referrer the result stays unset and the call succeeds, whereas getAttr reports
    // sdaiAT_NSET.
    if (referrers && referrers->size) *out = toPublic(referrers->cells[0]);
  }
  return sdaiNO_ERR;
}

SdaiErrorCode sdaipiGetAggrValueByIndex(SdaiAggr aggregate, SdaiInteger index, SdaipiValue* out) {
  Session::Impl* m = impl();
  if (!m) return sdaiSS_NOPN;
  if (!out) return sdaiVT_NVLD;
  const AggrRec* a = m->liveAggr(aggregate);
  if (!a) return sdaiAI_NEXS;
  if (index < 0 || static_cast<std::size_t>(index) >= a->size) return sdaiIX_NVLD;
  *out = toPublic(a->cells[index]);
  return sdaiNO_ERR;
}

SdaiErrorCode sdaipiGetTypedValue(const SdaipiValue* typed, SdaipiValue* out) {
  // The typed pointer is filled by the get operations. A typed value a caller built from members
  // for a put has none and is refused.
  if (!typed || !out || typed->kind != sdaipiTYPED || !typed->typed) return sdaiVT_NVLD;
  *out = toPublic(static_cast<const TypedValue*>(typed->typed)->value);
  return sdaiNO_ERR;
}

SdaiErrorCode sdaipiPutAttrValueBN(SdaiInstance instance, SdaiString attribute, const SdaipiValue* value) {
  Session::Impl* m = creating();
  if (!m) return sdaiSS_NOPN;
  if (!value) return sdaiVT_NVLD;
  InstRec* r = m->inst(instance);
  if (!r) return sdaiIN_NEXS;
  const AttrRef* a = findAttr(*r, attribute);
  if (!a) return sdaiAT_NDEF;
  if (a->kind != AttrRef::Kind::Explicit || r->type->derivedSlots()[a->slot]) return sdaiAT_NDEF;
  // The model's schema is needed because typed values name their defined type as text, which is
  // resolved in that schema.
  const ModelRec* rec = m->modelRec(r->model);
  if (!rec) return sdaiMO_NEXS;
  const std::uint32_t slot = a->slot;
  Value v;
  if (const SdaiErrorCode err = fromPublic(*m, rec->model.schema(), r->type->slots()[slot]->domain, *value, v, 0))
    return err;
  const SdaiErrorCode put = m->session.setValue(instance, slot, v, true);
  // A refused value may have brought new aggregates with it; they have no holder and are deleted
  // here.
  if (put != sdaiNO_ERR) discardMade(*m, v);
  return put;
}

SdaiInstance sdaipiCreateComplexInstanceBN(SdaiModel model, const SdaiString* entityNames, SdaiInteger count) {
  Session::Impl* m = creating();
  if (!m || !entityNames || count <= 0) return 0;
  const ModelRec* rec = m->modelRec(model);
  if (!rec) return 0;
  std::vector<const EntityDef*> entities;
  for (SdaiInteger i = 0; i < count; ++i) {
    const EntityDef* e = entityNames[i] ? m->session.findEntity(rec->model.schema(), entityNames[i]) : nullptr;
    // One null or unknown name fails the whole call before anything is created.
    if (!e) return 0;
    entities.push_back(e);
  }
  return m->session.createComplexInstance(model, entities);
}

const char* sdaipiGetInstanceTypeName(SdaiInstance instance) {
  Session::Impl* m = impl();
  const InstRec* r = m ? m->inst(instance) : nullptr;
  if (!r || r->type->leaves().empty()) return "";
  // A simple instance returns its entity's own name and leaves the shared buffer alone. Leaves A
  // and B of a complex one are joined as "A+B".
  if (!r->type->isComplex()) return r->type->leaves().front()->name.c_str();
  g_lateBoundText.clear();
  for (const EntityDef* leaf : r->type->leaves()) {
    if (!g_lateBoundText.empty()) g_lateBoundText += '+';
    g_lateBoundText += leaf->name;
  }
  return g_lateBoundText.c_str();
}

const char* sdaipiGetInstanceAttrNames(SdaiInstance instance) {
  Session::Impl* m = impl();
  const InstRec* r = m ? m->inst(instance) : nullptr;
  g_lateBoundText.clear();
  if (!r) return "";
  // Names come in slot order, each ended by a line break, the last one included: "Id\nName\n" for
  // two slots. Inverse attributes have no slot and do not appear.
  for (const AttrDef* slot : r->type->slots()) {
    g_lateBoundText += slot->name;
    g_lateBoundText += '\n';
  }
  return g_lateBoundText.c_str();
}

SdaiInstance sdaipiGetModelInstanceByIndex(SdaiModel model, SdaiInteger index) {
  Session::Impl* m = impl();
  const ModelRec* rec = m ? m->modelRec(model) : nullptr;
  // A hidden model is answered like an unknown one, here and in sdaipiGetModelInstanceIndex, which
  // is the reverse of this lookup.
  if (!rec || rec->hidden || index < 0) return 0;
  const std::vector<SdaiInstance>& order = rec->model.instances();
  return static_cast<std::size_t>(index) < order.size() ? order[static_cast<std::size_t>(index)] : 0;
}

SdaiInteger sdaipiGetModelInstanceIndex(SdaiModel model, SdaiInstance instance) {
  Session::Impl* m = impl();
  const ModelRec* rec = m ? m->modelRec(model) : nullptr;
  if (!rec || rec->hidden) return -1;
  // Creation order is the order of the handles.
  const std::vector<SdaiInstance>& order = rec->model.instances();
  // The binary search needs the handles in ascending order. It stops at the first handle not below
  // the one sought, so equality is tested afterwards: among 3, 7 and 9, 7 gives index 1, while 8
  // stops at 9 and gives -1.
  const auto at = std::lower_bound(order.begin(), order.end(), instance);
  return at != order.end() && *at == instance ? static_cast<SdaiInteger>(at - order.begin()) : -1;
}

const char* sdaipiGetDomainText(SdaiInstance definition) {
  Session::Impl* m = impl();
  if (!m) return "";
  g_lateBoundText = m->domainText(definition);
  return g_lateBoundText.c_str();
}
