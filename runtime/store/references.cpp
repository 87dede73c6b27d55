// references.cpp - references between instances: the back-references an
// instance keeps of who refers to it, and values adopted into and released
// from slots and aggregates.

#include "runtime/store/store_impl.h"

namespace rt {

// The version moves on even when the target does not exist, as it does in the other overload.
void Session::Impl::addRef(SdaiInstance target, const BackRef& ref) {
  if (InstRec* t = inst(target)) addRef(t, ref);
  else ++refVersion;
}

// A lone back-reference sits in the record itself; a second one moves both to a shared list. From
// then on firstRef has `from` 0 and its `slot` is the index of that list, so `overflow` must be
// tested before firstRef is read as a reference.
void Session::Impl::addRef(InstRec* t, const BackRef& ref) {
  ++refVersion;
  if (!t->overflow) {
    if (t->firstRef.from == 0) {
      t->firstRef = ref;
      return;
    }
    const std::uint32_t list = newRefList();
    // The inline reference has to be copied out before firstRef is overwritten with the list
    // index.
    refLists[list].push_back(t->firstRef);
    refLists[list].push_back(ref);
    t->firstRef = BackRef{0, list};
    t->overflow = true;
    return;
  }
  refLists[t->firstRef.slot].push_back(ref);
}

// Lists given back were emptied by freeRefList, so a reused one starts empty and usually with room
// already allocated.
std::uint32_t Session::Impl::newRefList() {
  if (!freeRefLists.empty()) {
    const std::uint32_t list = freeRefLists.back();
    freeRefLists.pop_back();
    return list;
  }
  refLists.emplace_back().reserve(4);
  freeRefLists.reserve(refLists.size());  // freeing a list then never allocates
  return static_cast<std::uint32_t>(refLists.size() - 1);
}

void Session::Impl::freeRefList(std::uint32_t list) {
  refLists[list].clear();
  // Small buffers are kept for the next user; one that grew past 64 entries is asked to give its
  // memory back.
  if (refLists[list].capacity() > 64) refLists[list].shrink_to_fit();
  freeRefLists.push_back(list);
}

// Removes at most one back-reference. A reference through an aggregate is matched by the aggregate
// alone, so a target held twice by one list has two entries and needs two calls.
void Session::Impl::dropRef(SdaiInstance target, SdaiInstance referrer, std::uint32_t slot,
                            SdaiAggr aggr) {
  ++refVersion;
  InstRec* t = inst(target);
  if (!t) return;
  auto matches = [&](const BackRef& r) {
    return aggr ? r.from == aggr : (r.from == referrer && r.slot == slot);
  };
  if (!t->overflow) {
    if (t->firstRef.from != 0 && matches(t->firstRef)) t->firstRef = BackRef{};
    return;
  }
  const std::uint32_t list = t->firstRef.slot;
  auto& refs = refLists[list];
  for (std::size_t i = refs.size(); i-- > 0;) {  // newest first: usually the one
    if (matches(refs[i])) {
      refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (refs.size() <= 1) {  // back to the inline slot
    // With one entry left, it returns to the record. It must be copied before freeRefList clears
    // the list it lives in.
    t->firstRef = refs.empty() ? BackRef{} : refs.front();
    t->overflow = false;
    freeRefList(list);
  }
}

// The span points into the record or the shared list, so it holds only until the target's
// back-references change.
std::span<const BackRef> Session::Impl::refsOf(SdaiInstance target) {
  InstRec* t = inst(target);
  if (!t) return {};
  if (t->overflow) return refLists[t->firstRef.slot];
  return t->firstRef.from ? std::span<const BackRef>(&t->firstRef, 1) : std::span<const BackRef>();
}

// Copies the back-references and leaves the target with none, so the caller can change other
// instances while going through the result.
std::vector<BackRef> Session::Impl::takeRefs(SdaiInstance target) {
  std::span<const BackRef> refs = refsOf(target);
  std::vector<BackRef> out(refs.begin(), refs.end());
  InstRec* t = inst(target);
  if (t) {
    if (t->overflow) freeRefList(t->firstRef.slot);
    t->overflow = false;
    t->firstRef = BackRef{};
  }
  ++refVersion;
  return out;
}

// Finds the instance and slot behind a back-reference. For nested aggregates this is the outermost
// holder, because setOwner hands the same owner down to the inner ones; a dead aggregate gives 0
// and 0.
std::pair<SdaiInstance, std::uint32_t> Session::Impl::referrerOf(const BackRef& r) {
  if (!r.viaAggregate()) return {r.from, r.slot};
  AggrRec* a = aggr(r.from);
  if (!a) return {0, 0};
  return {a->owner, a->slot};
}

// Passes the owner down to nested aggregates, also those inside a typed value. Instance members
// need no change, since their back-references name the aggregate and not its owner.
void Session::Impl::setOwner(SdaiAggr h, SdaiInstance owner, std::uint32_t slot) {
  AggrRec* a = aggr(h);
  if (!a) return;
  a->owner = owner;
  a->slot = slot;
  for (const Value& v : a->members()) {
    if (v.kind() == ValueKind::Aggregate) setOwner(v.asAggregate(), owner, slot);
    else if (v.kind() == ValueKind::Typed && v.asTyped().value.kind() == ValueKind::Aggregate)
      setOwner(v.asTyped().value.asAggregate(), owner, slot);
  }
  ++refVersion;
}

// Does the bookkeeping for a value that has been put somewhere: `in` is the aggregate holding it,
// or 0 when it sits directly in a slot of `referrer`. release undoes it with the same arguments.
void Session::Impl::adopt(const Value& v, SdaiInstance referrer, std::uint32_t slot, SdaiAggr in) {
  switch (v.kind()) {
    case ValueKind::Instance:
      addRef(v.asInstance(), in ? BackRef{in, 0} : BackRef{referrer, slot});
      break;
    case ValueKind::Aggregate: {
      AggrRec* a = aggr(v.asAggregate());
      if (!a) break;
      a->attached = true;
      a->parent = in;
      SdaiInstance owner = referrer;
      std::uint32_t ownerSlot = slot;
      // A nested aggregate takes its owner from its parent. If the parent is attached later,
      // setOwner comes through here again from above.
      if (in) {
        AggrRec* p = aggr(in);
        owner = p ? p->owner : 0;
        ownerSlot = p ? p->slot : 0;
      }
      setOwner(v.asAggregate(), owner, ownerSlot);
      break;
    }
    case ValueKind::Typed: adopt(v.asTyped().value, referrer, slot, in); break;
    default: break;
  }
}

// An aggregate is destroyed, not detached, so a released one cannot be put elsewhere. Scalars need
// nothing.
void Session::Impl::release(const Value& v, SdaiInstance referrer, std::uint32_t slot,
                            SdaiAggr in) {
  switch (v.kind()) {
    case ValueKind::Instance: dropRef(v.asInstance(), referrer, slot, in); break;
    case ValueKind::Aggregate: killAggr(v.asAggregate()); break;
    case ValueKind::Typed: release(v.asTyped().value, referrer, slot, in); break;
    default: break;
  }
}

void Session::Impl::killAggr(SdaiAggr h) {
  AggrRec* a = aggr(h);
  if (!a) return;
  // Nested aggregates die with this one through release, which matches by `h`, so the zero
  // referrer is never looked at. Members of other roles are only dropped: place, for one, enters
  // instances in an extent without a back-reference.
  a->alive = false;
  // The records of nested aggregates never move, nor does this run until
  // it is given back, so the members are released where they are.
  if (a->role == AggrRole::Plain || a->role == AggrRole::Npl)
    for (const Value& v : a->members()) release(v, 0, 0, h);
  freeMembers(*a);
  if (a->role == AggrRole::Inverse) freeInverseRecs.push_back(a->inverse);  // room reserved
  aggrs.retire(handleIndex(h, HandleKind::Aggregate));
  ++refVersion;
}

// Tests whether a value may be put into `holder`, or into an instance slot when that is 0.
// Instances must exist, and aggregates must be plain and have no holder yet, which gives each one
// a single owner.
bool Session::Impl::canHold(SdaiAggr holder, const Value& v) {
  Value inner = v;
  for (int guard = 0; inner.kind() == ValueKind::Typed && guard < 16; ++guard)
    inner = inner.asTyped().value;
  if (inner.kind() == ValueKind::Instance) return inst(inner.asInstance()) != nullptr;
  if (inner.kind() != ValueKind::Aggregate) return true;
  AggrRec* child = aggr(inner.asAggregate());
  if (!child || child->attached || child->role != AggrRole::Plain) return false;
  // An aggregate cannot end up inside itself.
  for (SdaiAggr up = holder; up; ) {
    // If B is already inside A, putting A into B walks from B to its parent A and is refused;
    // putting A into itself fails at the first step.
    if (up == inner.asAggregate()) return false;
    AggrRec* a = aggr(up);
    up = a ? a->parent : 0;
  }
  return true;
}

}  // namespace rt
