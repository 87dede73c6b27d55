// values.cpp - values: the 16-byte cell, and the texts and typed values
// the session keeps for them.
#include <algorithm>
#include <cstring>
#include <new>

#include "runtime/store/store_impl.h"

namespace rt {

// Kinds are compared first, so integer 1 differs from real 1.0. Typed values need the same
// definition and, by recursion, equal inner values. Reals follow the rules of double: 0.0 equals
// -0.0, and a NaN equals nothing. Aggregates compare by handle, not by their members.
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

const char* Session::Impl::intern(std::string_view text) {
  // One byte more for the closing NUL. With 65530 of 65536 bytes used, a text of 5 characters
  // needs 6 and just fits; one of 6 needs 7 and opens a new block.
  std::size_t need = text.size() + 1;
  if (textBlocks.empty() || textUsed + need > textBlocks.back().size) {
    // A text too long for a standard block gets one of exactly its size. Blocks never grow or move
    // their contents, so pointers handed out earlier stay valid when more are added.
    std::size_t size = std::max<std::size_t>(64 * 1024, need);
    textBlocks.push_back(TextBlock{std::make_unique<char[]>(size), size});
    textUsed = 0;
    textHeld += size;
  }
  char* p = textBlocks.back().data.get() + textUsed;
  // An empty view may hold a null pointer, which memcpy must not be given.
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  p[text.size()] = '\0';
  textUsed += need;
  return p;
}

// Copies the cell but not the text it points to, so a kept typed value also depends on the text
// block of its inner value.
const TypedValue* Session::Impl::keepTyped(const DefinedType* type, const Value& value) {
  if (typedBlocks.empty() || typedUsed == kTypedBlock) {
    typedBlocks.push_back(std::make_unique<TypedValue[]>(kTypedBlock));
    typedUsed = 0;
  }
  TypedValue* t = &typedBlocks.back()[typedUsed++];
  *t = TypedValue{type, value};
  return t;
}

void Session::Impl::sweepValuesIfGrown() {
  // Waiting until the bytes held are more than double what the last sweep kept spreads the cost of
  // the walk: after keeping 10 MB, the next sweep comes above 20 MB. With at most one block of
  // each sort nothing could be freed, as the newest stays.
  if (valueBytesHeld() <= 2 * valueBytesKept || (textBlocks.size() <= 1 && typedBlocks.size() <= 1)) return;
  // The walk needs a little memory; without it the blocks stay until the
  // next deletion (a model is deleted after a read ran out of memory too).
  try {
    sweepValues();
  } catch (const std::bad_alloc&) {
  }
}

namespace {

// Which of a set of blocks an address falls in, by the blocks' sorted starts.
class BlockIndex {
public:
  void add(const void* start, std::size_t bytes, std::size_t block) {
    m_spans.push_back({static_cast<const char*>(start), bytes, block});
  }
  // Call after the last add and before the first find, which searches by halves.
  void sort() {
    std::sort(m_spans.begin(), m_spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  }
  // The block holding p, or npos.
  std::size_t find(const void* p) const {
    const char* c = static_cast<const char*>(p);
    // Finds the first block starting after p, so the one before it is the only candidate. With
    // blocks of 50 bytes at 100 and 300, address 120 falls in the first, while 200 lies past its
    // end at 150 and gives npos.
    auto it = std::upper_bound(m_spans.begin(), m_spans.end(), c,
                               [](const char* x, const Span& s) { return x < s.start; });
    if (it == m_spans.begin()) return npos;
    --it;
    return c < it->start + it->bytes ? it->block : npos;
  }
  static constexpr std::size_t npos = ~std::size_t(0);

private:
  struct Span {
    const char* start;
    std::size_t bytes;
    std::size_t block;
  };
  std::vector<Span> m_spans;
};

}  // namespace

// Marks the blocks that stored values point into, then frees the others whole. Nothing is moved
// within a block, so the cells need no update, but one live text keeps its entire block. A value
// that a caller holds and has not stored yet is not seen by the walk, so its storage may go.
void Session::Impl::sweepValues() {
  BlockIndex texts, typed;
  for (std::size_t b = 0; b < textBlocks.size(); ++b) texts.add(textBlocks[b].data.get(), textBlocks[b].size, b);
  for (std::size_t b = 0; b < typedBlocks.size(); ++b)
    typed.add(typedBlocks[b].get(), kTypedBlock * sizeof(TypedValue), b);
  texts.sort();
  typed.sort();
  // The newest block of each is being filled and stays.
  std::vector<bool> textKept(textBlocks.size()), typedKept(typedBlocks.size());
  if (!textKept.empty()) textKept.back() = true;
  if (!typedKept.empty()) typedKept.back() = true;
  auto mark = [&](const Value& v) {
    const Value* at = &v;
    for (int depth = 0; depth < 16; ++depth) {
      switch (at->kind()) {
        case ValueKind::String:
        case ValueKind::Binary:
        case ValueKind::Enumeration:
          if (std::size_t b = texts.find(at->text()); b != BlockIndex::npos) textKept[b] = true;
          return;
        case ValueKind::Typed:
          // Marks the block of the typed value, then goes on to the value inside, which may be a
          // text in another block: LABEL('x') keeps one of each.
          if (std::size_t b = typed.find(&at->asTyped()); b != BlockIndex::npos) typedKept[b] = true;
          at = &at->asTyped().value;
          break;
        default: return;
      }
    }
  };
  // Every value the store holds: in the slots of live instances and among
  // the members of live aggregates.
  models.forEach([&](const std::unique_ptr<ModelRec>& rec) {
    if (!rec) return;
    for (SdaiInstance h : rec->model.m_instances)
      if (const InstRec* r = inst(h))
        for (std::size_t s = 0; s < r->type->slots().size(); ++s) mark(r->cells[s]);
  });
  aggrs.forEach([&](const AggrRec& a) {
    if (a.alive)
      for (const Value& v : a.members()) mark(v);
  });

  // Closes the gaps in place and in order, so the newest block stays last, where textUsed and
  // typedUsed expect it. With the middle one of three blocks unmarked, the third moves to index 1
  // and the resize cuts the list to two.
  std::size_t kept = 0;
  for (std::size_t b = 0; b < textBlocks.size(); ++b) {
    if (!textKept[b]) {
      textHeld -= textBlocks[b].size;
      continue;
    }
    textBlocks[kept++] = std::move(textBlocks[b]);
  }
  textBlocks.resize(kept);
  kept = 0;
  for (std::size_t b = 0; b < typedBlocks.size(); ++b)
    if (typedKept[b]) typedBlocks[kept++] = std::move(typedBlocks[b]);
  typedBlocks.resize(kept);
  // Sets the base that the next growth test doubles.
  valueBytesKept = valueBytesHeld();
}

Value Session::string(std::string_view text) {
  Value r;
  r.m_kind = ValueKind::String;
  // The length is kept beside the pointer, so textView needs no search for the NUL.
  r.m_size = static_cast<std::uint32_t>(text.size());
  r.m_u.s = m_impl->intern(text);
  return r;
}
Value Session::binary(std::string_view hex) {
  Value r = string(hex);
  r.m_kind = ValueKind::Binary;
  return r;
}
// Any item is taken here; whether the name belongs to the enumeration is decided by admits when a
// checked put is made.
Value Session::enumeration(std::string_view item) {
  Value r = string(item);
  r.m_kind = ValueKind::Enumeration;
  return r;
}

Value Session::typed(const DefinedType* type, Value value) {
  Value r;
  r.m_kind = ValueKind::Typed;
  // The cell holds only a pointer, which keeps it at 16 bytes however deep the typed value nests.
  // The type and value are not checked against each other here.
  r.m_u.t = m_impl->keepTyped(type, value);
  return r;
}

}  // namespace rt
