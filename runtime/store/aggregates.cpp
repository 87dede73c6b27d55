// aggregates.cpp - aggregates: members appended, inserted, replaced and
// erased; extents and inverses kept up to date; iterators over them.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "runtime/store/store_impl.h"

namespace rt {

// Keeps the members of a session's aggregates in runs of cells taken from memberCells, and edits
// and walks them. Single edits check everything first, then change the cells, shift the iterators
// where positions move, pass the values to adopt or release and end with aggregateChanged. Only
// plain and Npl aggregates accept edits; extents and inverses are derived, and liveAggr brings
// them up to date when they are read. Iterators hold positions, which each insertion, removal or
// rebuild has to correct.
static_assert(sizeof(AggrRec) == 40, "an aggregate record is 40 bytes");

SdaiAggr Session::Impl::newAggr(AggrKind kind, const TypeExpr* type, AggrRole role) {
  AggrRec a;
  a.alive = true;
  a.kind = kind;
  a.type = type;
  a.role = role;
  const std::size_t index = aggrs.add(a);
  // Index 0 means that no record could be added.
  if (index == 0) return full(HandleKind::Aggregate);
  return makeHandle(HandleKind::Aggregate, index);
}

SdaiAggr Session::createAggregate(AggrKind kind, const TypeExpr* type) {
  return m_impl->newAggr(kind, type, AggrRole::Plain);
}

bool Session::aggregateExists(SdaiAggr aggr) const { return m_impl->aggr(aggr) != nullptr; }

AggrKind Session::aggregateKind(SdaiAggr aggr) const {
  AggrRec* a = m_impl->aggr(aggr);
  // An unknown handle answers List too; aggregateExists tells the two apart.
  return a ? a->kind : AggrKind::List;
}

// The span points into the aggregate's own cells. An edit that grows the run moves them, and a
// later read may compact an extent or rebuild an inverse in place, so do not keep it across other
// calls.
std::span<const Value> Session::members(SdaiAggr aggr) {
  AggrRec* a = m_impl->liveAggr(aggr);
  if (!a) return {};
  return a->members();
}

SdaiErrorCode Session::appendMember(SdaiAggr aggr, Value v, bool check) {
  AggrRec* a = m_impl->aggr(aggr);
  if (!a) return sdaiAI_NEXS;
  // Inserting at the current size appends. The last argument is false, so a value that a set
  // already holds gives sdaiVA_NVLD instead of being passed over.
  return m_impl->insertMember(aggr, a->size, v, check, false);
}

namespace {

// Agrees with Value::operator==: equal values hash alike.
std::size_t hashValue(const Value& v, int depth = 0) {
  const std::size_t kind = static_cast<std::size_t>(v.kind());
  switch (v.kind()) {
    case ValueKind::Real: {
      double r = v.asReal();
      // Without this the two zeros, which compare equal, would have different bits and so
      // different hashes.
      if (r == 0) r = 0;  // -0.0 == 0.0
      std::uint64_t bits;
      std::memcpy(&bits, &r, sizeof bits);
      return std::hash<std::uint64_t>{}(bits) * 31 + kind;
    }
    case ValueKind::String:
    case ValueKind::Binary:
    case ValueKind::Enumeration: return std::hash<std::string_view>{}(v.textView()) * 31 + kind;
    case ValueKind::Typed:
      // Below 16 nested wrappers the inner value is left out of the hash. That only makes more
      // values collide; firstDuplicate still compares the values themselves.
      return std::hash<const void*>{}(v.asTyped().type) * 31 +
             (depth < 16 ? hashValue(v.asTyped().value, depth + 1) : 0);
    default: return std::hash<std::int64_t>{}(v.asInteger()) * 31 + kind;
  }
}

// The first of `added` (as an index into it) that equals an earlier member
// of `held` followed by `added`; unset members are never duplicates.
std::size_t firstDuplicate(std::span<const Value> held, std::span<const Value> added) {
  const std::size_t base = held.size();
  // Numbers both spans as one: with 3 held members, index 4 is added[1].
  auto at = [&](std::size_t i) -> const Value& { return i < base ? held[i] : added[i - base]; };
  const std::size_t total = base + added.size();
  if (total <= 16) {
    for (std::size_t i = base; i < total; ++i) {
      if (!at(i).isSet()) continue;
      for (std::size_t j = 0; j < i; ++j)
        if (at(j) == at(i)) return i - base;
    }
    return added.size();
  }
  // By hash, so long sets cost n log n rather than n squared.
  std::vector<std::pair<std::size_t, std::size_t>> keyed;
  keyed.reserve(total);
  for (std::size_t i = 0; i < total; ++i)
    if (at(i).isSet()) keyed.emplace_back(hashValue(at(i)), i);
  // Sorts by hash and then by position, so within a run of equal hashes an earlier member stands
  // before a later one.
  std::sort(keyed.begin(), keyed.end());
  std::size_t first = added.size();
  for (std::size_t r = 0; r < keyed.size();) {
    std::size_t end = r + 1;
    while (end < keyed.size() && keyed[end].first == keyed[r].first) ++end;
    // Equal hashes do not prove equal values, so each member is compared with those before it in
    // the run.
    for (std::size_t i = r + 1; i < end; ++i) {
      const std::size_t later = keyed[i].second;
      // Held members are not reported, and an added one matters only if it comes before the best
      // find so far.
      if (later < base || later - base >= first) continue;
      for (std::size_t j = r; j < i; ++j)
        if (at(keyed[j].second) == at(later)) {
          first = later - base;
          break;
        }
    }
    r = end;
  }
  return first;
}

// The aggregate a value holds, through any typed wrappers; 0 for none.
SdaiAggr aggregateHeld(const Value& v) {
  const Value* inner = &v;
  // Unwraps at most 16 typed wrappers; a value still wrapped after that counts as holding no
  // aggregate.
  for (int guard = 0; inner->kind() == ValueKind::Typed && guard < 16; ++guard)
    inner = &inner->asTyped().value;
  return inner->kind() == ValueKind::Aggregate ? inner->asAggregate() : 0;
}

// The first of `values` that holds an aggregate an earlier one holds already
// (an aggregate has one owner); values.size() when none. Sorted, so that a
// million nested lists cost n log n, not n squared.
std::size_t firstRepeatedAggregate(std::span<const Value> values) {
  std::vector<std::pair<SdaiAggr, std::size_t>> held;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (const SdaiAggr aggr = isScalar(values[i].kind()) ? 0 : aggregateHeld(values[i]))
      held.emplace_back(aggr, i);
  std::sort(held.begin(), held.end());
  std::size_t first = values.size();
  // Equal handles are neighbours after the sort, the later position second. For aggregates 7, 9,
  // 9, 7 the repeats are at positions 3 and 2, and the smaller, 2, is returned.
  for (std::size_t r = 1; r < held.size(); ++r)
    if (held[r].first == held[r - 1].first) first = std::min(first, held[r].second);
  return first;
}

}  // namespace

// Sets refuse duplicates by their kind, lists and arrays only if their type says UNIQUE, bags not
// at all.
bool Session::Impl::noDuplicates(const AggrRec& a) {
  return a.kind == AggrKind::Set ||
         (a.type && a.type->uniqueElements && (a.kind == AggrKind::List || a.kind == AggrKind::Array));
}

// All or nothing: each check runs before the first cell is written, so a refusal leaves the
// aggregate unchanged. `failedAt` is written only on a refusal, with 0 when the aggregate itself
// is at fault.
SdaiErrorCode Session::appendMembers(SdaiAggr h, std::span<const Value> values, bool check,
                                     std::size_t* failedAt) {
  Impl& m = *m_impl;
  auto refuse = [&](std::size_t i, SdaiErrorCode code) {
    if (failedAt) *failedAt = i;
    return code;
  };
  AggrRec* a = m.aggr(h);
  if (!a) return refuse(0, sdaiAI_NEXS);
  if (a->role != AggrRole::Plain && a->role != AggrRole::Npl) return refuse(0, sdaiOP_NVLD);
  const TypeExpr* element = check && a->type ? m.elementType(*a) : nullptr;
  const bool unsetAllowed = Impl::admitsUnset(*a);
  // Found up front but refused only when the loop reaches it, so a fault in an earlier value is
  // reported first.
  const std::size_t repeated = firstRepeatedAggregate(values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Value& v = values[i];
    if (!v.isSet()) {
      if (!unsetAllowed) return refuse(i, sdaiVT_NVLD);
      continue;
    }
    if (!isScalar(v.kind())) {
      if (!m.canHold(h, v)) return refuse(i, v.kind() == ValueKind::Instance ? sdaiIN_NEXS : sdaiAI_NEXS);
      if (i == repeated) return refuse(i, sdaiAI_NEXS);
    }
    if (element && !m.admits(element, v)) return refuse(i, sdaiVT_NVLD);
  }
  if (Impl::noDuplicates(*a)) {
    // Runs after the loop, so a value of the wrong type at index 5 is reported before a duplicate
    // at index 2.
    const std::size_t dup = firstDuplicate(a->members(), values);
    if (dup < values.size()) return refuse(dup, sdaiVA_NVLD);
  }
  // One reservation for all values, made before anything is written: if it throws, the members are
  // still as they were.
  m.reserveMembers(*a, a->size + values.size());
  for (const Value& v : values) {
    a->cells[a->size++] = v;
    if (!isScalar(v.kind())) m.adopt(v, 0, 0, h);
  }
  if (!values.empty()) m.aggregateChanged(*a);
  return sdaiNO_ERR;
}

AggrRec* Session::Impl::liveAggr(SdaiAggr h) {
  AggrRec* a = aggr(h);
  if (!a) return nullptr;
  // refVersion is shared by the session's inverses, so one is rebuilt on its first read after the
  // version moves on, and not at each change.
  if (a->role == AggrRole::Inverse && inverseRecs[a->inverse].version != refVersion)
    refreshInverse(*a);
  if (a->role == AggrRole::Extent && a->removed) compactExtent(h, *a);
  return a;
}

void Session::Impl::reserveMembers(AggrRec& a, std::size_t count) {
  if (count <= a.capacity) return;
  // Size and capacity are 32-bit fields, so a larger count is refused like a failed allocation.
  if (count > UINT32_MAX) throw std::bad_alloc();
  // The first run is as long as asked for; later ones at least double, so repeated appends copy
  // each member a bounded number of times on average. A capacity of 8 and a count of 9 ask for 16.
  std::size_t want = a.capacity == 0 ? count : std::max<std::size_t>(count, 2 * std::size_t(a.capacity));
  want = std::min<std::size_t>(want, UINT32_MAX);
  std::uint32_t capacity = 0;
  Value* run = memberCells.take(static_cast<std::uint32_t>(want), capacity);
  if (a.size) std::copy(a.cells, a.cells + a.size, run);
  // The old run goes back only after its members are copied out.
  memberCells.give(a.cells, a.capacity);
  a.cells = run;
  a.capacity = capacity;
}

// Changes only the cells and the size; checks, iterators and ownership are left to the caller.
void Session::Impl::pushMember(AggrRec& a, const Value& v) {
  // A first member makes room for four, which skips the one and two steps.
  if (a.size == a.capacity) reserveMembers(a, a.capacity == 0 ? 4 : a.size + std::size_t(1));
  a.cells[a.size++] = v;
}

void Session::Impl::insertMemberAt(AggrRec& a, std::size_t index, const Value& v) {
  if (a.size == a.capacity) reserveMembers(a, a.capacity == 0 ? 4 : a.size + std::size_t(1));
  // Copies from the end, because source and target overlap and a forward copy would overwrite
  // members not yet moved.
  std::copy_backward(a.cells + index, a.cells + a.size, a.cells + a.size + 1);
  a.cells[index] = v;
  ++a.size;
}

void Session::Impl::eraseMemberAt(AggrRec& a, std::size_t index) {
  std::copy(a.cells + index + 1, a.cells + a.size, a.cells + index);
  // The vacated last cell is reset to an unset value, so no old member lingers past the size. The
  // index must be below the size; it is not checked here.
  a.cells[--a.size] = Value();
}

void Session::Impl::freeMembers(AggrRec& a) {
  memberCells.give(a.cells, a.capacity);
  a.cells = nullptr;
  a.size = a.capacity = 0;
}

void Session::Impl::compactExtent(SdaiAggr h, AggrRec& rec) {
  // The iterators over the extent in the order of their positions, those
  // before the first member left out.
  std::vector<IterRec*> walking;
  if (rec.walked)
    for (std::uint32_t i : liveIters)
      if (iters[i].aggr == h && iters[i].pos >= 0) walking.push_back(&iters[i]);
  // Sorted so that one forward pass over the members can serve all iterators with the single index
  // `next`.
  std::sort(walking.begin(), walking.end(),
            [](const IterRec* a, const IterRec* b) { return a->pos < b->pos; });
  const std::span<Value> mem = rec.members();
  std::size_t kept = 0, next = 0;
  for (std::size_t i = 0; i < mem.size(); ++i) {
    bool live = inst(mem[i].asInstance()) != nullptr;
    // An iterator on a member that goes rests before the one that follows,
    // as after sdaiRemove.
    for (; next < walking.size() && walking[next]->pos == static_cast<std::int64_t>(i); ++next) {
      // `kept` is the new index of the next live member. With members a, x, b and x gone, an
      // iterator on x moves from 1 to 0 and is off its member, so its next step reaches b, now at
      // 1; one on b moves from 2 to 1.
      walking[next]->pos = static_cast<std::int64_t>(kept) - (live ? 0 : 1);
      if (!live) walking[next]->onMember = false;
    }
    // `kept` never exceeds i, so no member is overwritten before it has been read.
    if (live) mem[kept++] = mem[i];
  }
  for (; next < walking.size(); ++next)  // past the end
    walking[next]->pos = static_cast<std::int64_t>(kept);
  std::fill(mem.begin() + static_cast<std::ptrdiff_t>(kept), mem.end(), Value());
  rec.size = static_cast<std::uint32_t>(kept);
  // Keeps liveAggr from compacting again until another member is marked as removed.
  rec.removed = 0;
}

void Session::Impl::memberErased(SdaiAggr h, std::size_t index) {
  AggrRec* a = aggr(h);
  if (!a || !a->walked) return;
  const auto at = static_cast<std::int64_t>(index);
  for (std::uint32_t i : liveIters) {
    IterRec& r = iters[i];
    // Positions before the erased index still name the same members.
    if (r.aggr != h || r.pos < at) continue;
    if (r.pos == at) r.onMember = false;
    // Erasing index 2 under an iterator at 2 leaves it at 1 and off its member, so the next step
    // lands on 2, where the old member 3 now is.
    --r.pos;
  }
}

void Session::Impl::memberInserted(SdaiAggr h, std::size_t index) {
  AggrRec* a = aggr(h);
  if (!a || !a->walked) return;
  const auto at = static_cast<std::int64_t>(index);
  for (std::uint32_t i : liveIters) {
    IterRec& r = iters[i];
    // An iterator at or after the index follows its member one place up; one before the first
    // member, at -1, stays there.
    if (r.aggr == h && r.pos >= at) ++r.pos;
  }
}

SdaiIterator Session::Impl::newIterator(SdaiAggr h) {
  AggrRec* a = aggr(h);
  if (!a) return 0;
  IterRec rec;
  rec.alive = true;
  rec.aggr = h;
  // The iterator's own place in liveIters, which lets deleteIterator take it out without a search.
  rec.live = static_cast<std::uint32_t>(liveIters.size());
  const std::size_t number = iters.add(rec);
  if (number == 0) return full(HandleKind::Iterator);
  // A number used for the first time gets generation 0; a reused one keeps the generation that
  // deleteIterator gave it.
  if (number == iterGenerations.size()) iterGenerations.push_back(0);
  liveIters.push_back(static_cast<std::uint32_t>(number));
  ++walkers[h];
  a->walked = true;
  // The generation sits above the low kIterNumberBits bits, the number within them.
  return makeHandle(HandleKind::Iterator, (std::size_t(iterGenerations[number]) << kIterNumberBits) | number);
}

bool Session::Impl::deleteIterator(SdaiIterator h) {
  IterRec* r = iter(h);
  if (!r) return false;
  r->alive = false;
  std::uint32_t last = liveIters.back();
  // Fills the gap with the last entry and corrects that entry's stored place. If the iterator is
  // itself the last, it is written onto itself and then popped.
  liveIters[r->live] = last;
  iters[last].live = r->live;
  liveIters.pop_back();
  if (auto w = walkers.find(r->aggr); w != walkers.end() && --w->second == 0) {
    walkers.erase(w);
    // Cleared only with the aggregate's last iterator: while the flag is false, edits do not look
    // for iterators to shift.
    if (AggrRec* a = aggr(r->aggr)) a->walked = false;
  }
  // The number's next use carries the next generation: this handle stays refused.
  const std::size_t number = iterNumber(h);
  iterGenerations[number] = static_cast<std::uint8_t>((iterGenerations[number] + 1) % kIterGenerations);
  iters.retire(number);
  return true;
}

void Session::Impl::refreshInverse(AggrRec& rec) {
  rec.size = 0;
  // Stamped before the early return below, so an inverse without an inverted attribute is not
  // worked through again at each read.
  inverseRecs[rec.inverse].version = refVersion;
  const AttrDef* inv = inverseRecs[rec.inverse].attr;
  const AttrDef* inverted = rootAttr(inv->invertedAttr);
  if (!inverted) return;
  for (const BackRef& ref : refsOf(rec.owner)) {
    auto [referrer, slot] = referrerOf(ref);
    InstRec* from = inst(referrer);
    if (!from) continue;
    // A reference to the owner counts only if the referrer is of the inverted entity and holds it
    // in the slot of the inverted attribute; the same instance may refer to the owner from other
    // slots as well.
    if (inv->invertedEntity && !from->type->isKindOf(inv->invertedEntity)) continue;
    const auto& roots = from->type->lookup().slotOfRoot;
    auto s = roots.find(inverted);
    if (s == roots.end() || s->second != slot) continue;
    pushMember(rec, Value::instance(referrer));
  }
  // Referrers in creation order (handles grow with it), which is the order
  // the writer writes them in and so the order a re-read model has too.
  // References are kept in the order they were set, which may differ.
  auto byCreation = [](const Value& a, const Value& b) { return a.asInstance() < b.asInstance(); };
  const std::span<Value> mem = rec.members();
  if (!std::is_sorted(mem.begin(), mem.end(), byCreation))
    std::stable_sort(mem.begin(), mem.end(), byCreation);
  // A slot refers directly at most once; only references through an
  // aggregate can repeat a referrer, and only a bag lists it again.
  if (rec.kind != AggrKind::Bag) rec.size = static_cast<std::uint32_t>(std::unique(mem.begin(), mem.end()) - mem.begin());
}

// A rebuild replaces all members of an inverse, so positions cannot be shifted one by one. The
// iterator finds its place again from the referrer it stood on (key) and its number among equal
// members (rank). Call it after liveAggr, so that the version compared is the current one.
void Session::Impl::settleIterator(IterRec& r, const AggrRec& a) {
  if (a.role != AggrRole::Inverse) return;
  const std::span<const Value> mem = a.members();
  const std::uint64_t version = inverseRecs[a.inverse].version;
  if (r.synced == version) return;
  r.synced = version;
  r.onMember = false;
  // An iterator that ran off the end stays there, even if the rebuilt inverse has more members.
  if (r.pastEnd) {
    r.pos = static_cast<std::int64_t>(mem.size());
    return;
  }
  if (r.key == 0) {
    r.pos = -1;
    return;
  }
  // Members are in handle order: the referrer's run of equal members.
  auto below = [](const Value& v, SdaiInstance key) { return v.asInstance() < key; };
  // The binary search relies on the handle order that refreshInverse leaves.
  auto lo = std::lower_bound(mem.begin(), mem.end(), r.key, below);
  auto hi = lo;
  while (hi != mem.end() && hi->asInstance() == r.key) ++hi;
  // In a bag 5, 8, 8, 9 an iterator on the second 8 has key 8 and rank 1. If the rebuilt members
  // are 3, 5, 8, 8 it moves to position 3; if they are 3, 5, 8 it rests at 2, off its member, and
  // the next step passes the end.
  if (r.rank < static_cast<std::size_t>(hi - lo)) {
    r.pos = (lo - mem.begin()) + r.rank;
    r.onMember = true;
  } else {
    // It no longer refers: the iterator rests after the referrers before it.
    r.pos = (hi - mem.begin()) - 1;
  }
}

bool Session::Impl::advanceIterator(IterRec& r) {
  AggrRec* a = liveAggr(r.aggr);
  if (!a) {
    r.onMember = false;
    return false;
  }
  settleIterator(r, *a);
  const std::span<const Value> mem = a->members();
  const auto size = static_cast<std::int64_t>(mem.size());
  // Stops at the size, so further calls past the end do not move the position on.
  if (r.pos < size) ++r.pos;
  r.onMember = r.pos < size;
  if (a->role == AggrRole::Inverse) {
    r.pastEnd = !r.onMember;
    // Recorded at each step, because after a rebuild the old position no longer tells which
    // referrer was meant.
    r.key = r.onMember ? mem[static_cast<std::size_t>(r.pos)].asInstance() : 0;
    r.rank = 0;
    for (std::int64_t i = r.pos - 1; r.onMember && i >= 0 && mem[static_cast<std::size_t>(i)].asInstance() == r.key; --i)
      ++r.rank;
  }
  return r.onMember;
}

SdaiAggr Session::Impl::inverseAggr(SdaiInstance target, const AttrDef* inv) {
  auto key = std::make_pair(target, inv);
  // One aggregate per target and inverse attribute: asking again returns the same handle.
  auto it = inverses.find(key);
  if (it != inverses.end()) return it->second;
  // An inverse that is not declared as an aggregate is kept as a set.
  SdaiAggr h = newAggr(inv->isAggregate ? inv->inverseAggr : AggrKind::Set, nullptr,
                       AggrRole::Inverse);
  if (!h) return 0;
  AggrRec* a = aggr(h);
  if (freeInverseRecs.empty()) {
    a->inverse = static_cast<std::uint32_t>(inverseRecs.size());
    inverseRecs.push_back(InverseRec{inv});
    freeInverseRecs.reserve(inverseRecs.size());  // freeing one then never allocates
  } else {
    a->inverse = freeInverseRecs.back();
    freeInverseRecs.pop_back();
    inverseRecs[a->inverse] = InverseRec{inv};
  }
  a->owner = target;
  inverses.emplace(key, h);
  return h;
}

// `v` is a copy, so a value taken from this same aggregate survives the move of its cells. An
// index equal to the size is allowed and appends.
SdaiErrorCode Session::Impl::insertMember(SdaiAggr h, std::size_t index, Value v, bool check,
                                          bool setIgnoresDup) {
  AggrRec* a = aggr(h);
  if (!a) return sdaiAI_NEXS;
  if (a->role != AggrRole::Plain && a->role != AggrRole::Npl) return sdaiOP_NVLD;
  if (index > a->size) return sdaiIX_NVLD;
  if (!v.isSet() && !admitsUnset(*a)) return sdaiVT_NVLD;
  if (!isScalar(v.kind()) && !canHold(h, v))
    return v.kind() == ValueKind::Instance ? sdaiIN_NEXS : sdaiAI_NEXS;
  if (check && a->type && !admits(elementType(*a), v)) return sdaiVT_NVLD;
  const std::span<const Value> held = a->members();
  // Unset values are exempt, so several may stand side by side where unset members are admitted.
  if (v.isSet() && noDuplicates(*a) && std::find(held.begin(), held.end(), v) != held.end())
    return (a->kind == AggrKind::Set && setIgnoresDup) ? sdaiNO_ERR : sdaiVA_NVLD;
  insertMemberAt(*a, index, v);
  memberInserted(h, index);
  if (!isScalar(v.kind())) adopt(v, 0, 0, h);
  aggregateChanged(*a);
  return sdaiNO_ERR;
}

SdaiErrorCode Session::Impl::replaceMember(SdaiAggr h, std::size_t index, Value v, bool check) {
  AggrRec* a = aggr(h);
  if (!a) return sdaiAI_NEXS;
  if (a->role != AggrRole::Plain && a->role != AggrRole::Npl) return sdaiOP_NVLD;
  if (index >= a->size) return sdaiIX_NVLD;
  if (!v.isSet() && !admitsUnset(*a)) return sdaiVT_NVLD;
  if (!canHold(h, v)) return v.kind() == ValueKind::Instance ? sdaiIN_NEXS : sdaiAI_NEXS;
  if (check && a->type && !admits(elementType(*a), v)) return sdaiVT_NVLD;
  // The replaced place itself is skipped, so putting an equal value back is no duplicate.
  if (v.isSet() && noDuplicates(*a))
    for (std::size_t i = 0; i < a->size; ++i)
      if (i != index && a->cells[i] == v) return sdaiVA_NVLD;
  Value old = a->cells[index];
  // Members keep their places, so no iterator needs shifting.
  a->cells[index] = v;
  release(old, 0, 0, h);
  adopt(v, 0, 0, h);
  aggregateChanged(*a);
  return sdaiNO_ERR;
}

SdaiErrorCode Session::Impl::eraseMember(SdaiAggr h, std::size_t index) {
  AggrRec* a = aggr(h);
  if (!a) return sdaiAI_NEXS;
  if (a->role != AggrRole::Plain && a->role != AggrRole::Npl) return sdaiOP_NVLD;
  if (index >= a->size) return sdaiIX_NVLD;
  // Copied first, because the erasure overwrites the cell and release still needs the value.
  Value old = a->cells[index];
  eraseMemberAt(*a, index);
  memberErased(h, index);
  release(old, 0, 0, h);
  aggregateChanged(*a);
  return sdaiNO_ERR;
}

}  // namespace rt
