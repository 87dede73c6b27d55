// store_impl.h - the instance store's inner tables, shared by the store's
// own sources (session, dictionary, contract operations). Not for callers
// outside runtime/store/.
#pragma once

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/store/cell_arena.h"
#include "runtime/store/store.h"
#include "support/text.h"

namespace rt {

// ---- Case-insensitive names -------------------------------------------------

struct NoCaseHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const;
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return support::equalsIgnoringCase(a, b); }
};
template <class T>
using NoCaseMap = std::unordered_map<std::string, T, NoCaseHash, NoCaseEqual>;

// ---- Handles ------------------------------------------------------------------
// A handle is (kind << 27) | index; index 0 is never used. An iterator's
// handle splits the index into a number (its low kIterNumberBits) and the
// generation of that number (the bits above), so that a deleted iterator's
// handle is refused once its number serves another.

enum class HandleKind : std::int32_t {
  Session = 1, Repository = 2, Model = 3, SchemaInstance = 4, Instance = 5, Aggregate = 6, Iterator = 7
};
constexpr int kKindShift = 27;
constexpr std::int32_t kIndexMask = (1 << kKindShift) - 1;
constexpr int kIterNumberBits = 20;
constexpr std::int32_t kIterNumberMask = (1 << kIterNumberBits) - 1;
constexpr std::uint32_t kIterGenerations = 1u << (kKindShift - kIterNumberBits);

inline std::int32_t makeHandle(HandleKind kind, std::size_t index) {
  return (static_cast<std::int32_t>(kind) << kKindShift) | static_cast<std::int32_t>(index);
}
// Index of a handle of the given kind, or 0 when the handle is of another kind.
inline std::size_t handleIndex(std::int32_t handle, HandleKind kind) {
  if (handle <= 0 || (handle >> kKindShift) != static_cast<std::int32_t>(kind)) return 0;
  return static_cast<std::size_t>(handle & kIndexMask);
}

// ---- Record tables ------------------------------------------------------------

// A table of records that never move once made (as in a deque), indexed in
// a shift and a mask: handles are resolved on every store call. A record
// that dies is retired; a chunk whose numbers have all been given is freed
// once its records are dead, so the records of deleted models do not stay.
//
// Numbers: fresh ones (growing) up to the table's limit; a retired number is
// given again only when no fresh one is left, or once `reuseAt` numbers wait
// (the iterators' pool), the oldest retired first. So a stale handle names
// nothing for as long as the numbers allow, and the table runs out only when
// `limit - 1` records are alive at once. Dead records read as T{}: a chunk
// made again for a reused number holds default records besides it.
template <class T, unsigned kShift = 10>
class RecordTable {
public:
  explicit RecordTable(std::size_t limit) : m_limit(limit) { m_size = 1; grow(); }
  // Index 0 is never given; indices are below `limit`.
  void setLimit(std::size_t limit) { m_limit = std::max<std::size_t>(limit, 2); }
  std::size_t limit() const { return m_limit; }
  // Retired numbers are given again once this many wait (0: only when no
  // fresh number is left); a table with such a pool keeps its chunks.
  void reuseAt(std::size_t waiting) { m_reuseAt = waiting; }
  // The record at a handle's index; null for 0 (no handle uses it), past
  // the end, and once its chunk was freed.
  T* find(std::size_t i) {
    if (i == 0 || i >= m_size) return nullptr;
    const std::unique_ptr<T[]>& chunk = m_chunks[i >> kShift];
    return chunk ? &chunk[i & kMask] : nullptr;
  }
  T& operator[](std::size_t i) { return m_chunks[i >> kShift][i & kMask]; }
  const T& operator[](std::size_t i) const { return m_chunks[i >> kShift][i & kMask]; }
  // Stores a record under a number (see above); 0 when the table is full.
  std::size_t add(T value) {
    std::size_t i = 0;
    if (!m_waiting.empty() && (m_size >= m_limit || (m_reuseAt && m_waitingCount >= m_reuseAt))) {
      Range& oldest = m_waiting.front();
      i = oldest.begin++;
      if (oldest.begin == oldest.end) m_waiting.pop_front();
      --m_waitingCount;
    } else if (m_size < m_limit) {
      i = m_size++;
    } else {
      return 0;
    }
    const std::size_t c = i >> kShift;
    if (c == m_chunks.size()) grow();
    if (!m_chunks[c]) {
      m_chunks[c] = std::make_unique<T[]>(kChunk);
      m_held += kChunk;
    }
    m_chunks[c][i & kMask] = std::move(value);
    ++m_live[c];
    ++m_alive;
    return i;
  }
  // The record at i died; it is not looked at again, and its number waits.
  void retire(std::size_t i) {
    const std::size_t c = i >> kShift;
    m_chunks[c][i & kMask] = T{};
    --m_alive;
    // A chunk whose numbers have all been given goes once its records are
    // dead; a pool's chunks stay, as their numbers come back soon.
    if (--m_live[c] == 0 && m_reuseAt == 0 && (c + 1) * kChunk <= m_size) {
      m_chunks[c].reset();
      m_held -= kChunk;
    }
    // Runs of numbers: a model's records die together, newest first.
    const auto n = static_cast<std::uint32_t>(i);
    if (!m_waiting.empty() && m_waiting.back().end == n) ++m_waiting.back().end;
    else if (!m_waiting.empty() && m_waiting.back().begin == n + 1) --m_waiting.back().begin;
    else m_waiting.push_back(Range{n, n + 1});
    ++m_waitingCount;
  }
  // Calls f with every record of the chunks still held, live or dead.
  template <class F>
  void forEach(F&& f) const {
    for (std::size_t c = 0; c < m_chunks.size(); ++c)
      if (m_chunks[c])
        for (std::size_t i = 0, n = std::min(kChunk, m_size - (c << kShift)); i < n; ++i) f(m_chunks[c][i]);
  }
  // Records held in chunks, live or dead.
  std::size_t held() const { return m_held; }
  // Records alive; records that can still be added.
  std::size_t alive() const { return m_alive; }
  std::size_t room() const { return m_limit - 1 - std::min(m_alive, m_limit - 1); }

private:
  static constexpr std::size_t kChunk = std::size_t(1) << kShift;
  static constexpr std::size_t kMask = kChunk - 1;
  struct Range {
    std::uint32_t begin, end;
  };
  void grow() {
    m_chunks.push_back(nullptr);
    m_live.push_back(0);
  }
  std::vector<std::unique_ptr<T[]>> m_chunks;
  std::vector<std::uint32_t> m_live;  // per chunk: records added and not retired
  std::size_t m_size = 0;             // numbers given so far, 0 included
  std::size_t m_limit;
  std::size_t m_held = 0;  // records in the chunks held
  std::size_t m_alive = 0;
  std::deque<Range> m_waiting;  // retired numbers, oldest first
  std::size_t m_waitingCount = 0;
  std::size_t m_reuseAt = 0;
};

// ---- Attribute lookup of an instance type -------------------------------------

struct AttrRef {
  enum class Kind : std::uint8_t { Explicit, Derived, Inverse } kind = Kind::Explicit;
  std::uint32_t slot = 0;           // Explicit
  const AttrDef* attr = nullptr;    // the declaration found
};

struct InstanceType::Lookup {
  NoCaseMap<AttrRef> byName;
  // Root declaration (redeclares followed to the end) -> slot.
  std::unordered_map<const AttrDef*, std::uint32_t> slotOfRoot;
};

inline const AttrDef* rootAttr(const AttrDef* a) {
  for (int guard = 0; a && a->redeclares && guard < 64; ++guard) a = a->redeclares;
  return a;
}

// ---- Records ------------------------------------------------------------------

// One reference to an instance: from a slot of an instance (`from` is the
// referring instance) or from an aggregate (`from` is the aggregate, whose
// owner and slot tell the referrer). Handle kinds tell the two apart.
struct BackRef {
  SdaiInteger from = 0;
  std::uint32_t slot = 0;
  bool viaAggregate() const { return handleIndex(from, HandleKind::Aggregate) != 0; }
};

// 32 bytes. Most instances are referred to at most once, so the first
// reference sits here; further ones move all references to a list of
// Impl::refLists, whose index then sits in firstRef.slot.
struct InstRec {
  const InstanceType* type = nullptr;  // null once removed
  Value* cells = nullptr;
  SdaiModel model = 0;
  bool overflow = false;  // references kept in Impl::refLists[firstRef.slot]
  BackRef firstRef;       // the only reference when !overflow and firstRef.from != 0
};

struct ModelRec {
  Model model;
  bool hidden = false;
  // Counts every creation and removal of its instances and every change of
  // their values, so that a program can tell whether the model changed.
  std::uint64_t changes = 0;
  std::vector<std::unique_ptr<Value[]>> chunks;
  std::size_t chunkUsed = 0, chunkSize = 0;
  std::size_t cellsHeld = 0;  // in all chunks
  // The cells of removed instances, by their count, for the next instance of
  // as many slots: a model whose instances come and go stays its size.
  std::vector<std::vector<Value*>> freeCells;
  bool deleting = false;  // its cells go with it
  std::unordered_map<const EntityDef*, SdaiAggr> extents;
  // Simple instance types already admitted in this model (visible, not abstract).
  std::unordered_map<const EntityDef*, const InstanceType*> typeOf;
};

enum class AggrRole : std::uint8_t { Plain, Npl, Extent, Inverse, SchemaList };

// 40 bytes. The members sit in a run of Impl::memberCells; what only
// inverse aggregates need sits in Impl::inverseRecs, and the count of
// iterators over an aggregate in Impl::walkers.
struct AggrRec {
  Value* cells = nullptr;  // `size` members, then room up to `capacity`
  std::uint32_t size = 0;
  std::uint32_t capacity = 0;
  const TypeExpr* type = nullptr;  // the aggregate's TypeExpr; null = members unchecked
  // Where the aggregate is held: the root instance (0 when unattached or not
  // owned by an instance) and the enclosing aggregate. An inverse
  // aggregate's owner is the instance it is the inverse of.
  SdaiInstance owner = 0;
  union {
    std::uint32_t slot = 0;  // Plain: the slot of `owner` that holds it
    // Extent: removed instances still among the members (dropped on the
    // next read, or once they are half of them).
    std::uint32_t removed;
    std::uint32_t inverse;  // Inverse: its index into Impl::inverseRecs
  };
  SdaiAggr parent = 0;
  AggrRole role = AggrRole::Plain;
  AggrKind kind = AggrKind::List;
  bool alive : 1 = false;  // set by newAggr
  bool attached : 1 = false;
  bool walked : 1 = false;  // iterators over it exist (Impl::walkers counts them)

  std::span<Value> members() const { return {cells, size}; }
};

// An inverse aggregate's attribute and the reference version it was last
// brought up to date with.
struct InverseRec {
  const AttrDef* attr = nullptr;
  std::uint64_t version = ~std::uint64_t(0);
};

struct IterRec {
  bool alive = false;  // set by newIterator
  SdaiAggr aggr = 0;
  std::int64_t pos = -1;  // index of the current member; -1 before the first
  bool onMember = false;
  std::uint32_t live = 0;  // its place in Impl::liveIters
  // Over an inverse, whose members are rebuilt from the references, the
  // iterator stands on a referrer rather than an index: `key` is the member
  // it reached (0 before the first), `rank` which of equal members (bags),
  // `pastEnd` whether it went past the last. `pos` and `onMember` are found
  // again from them whenever the inverse was rebuilt since `synced`.
  SdaiInstance key = 0;
  std::uint32_t rank = 0;
  bool pastEnd = false;
  std::uint64_t synced = ~std::uint64_t(0);
};

struct SchemaView {
  NoCaseMap<const EntityDef*> entities;
  NoCaseMap<const DefinedType*> types;
  std::unordered_set<const Schema*> reach;  // the schema and all it interfaces
};

struct Session::Impl {
  explicit Impl(Session& owner) : session(owner) {}
  static constexpr std::size_t kNumbers = std::size_t(kIndexMask) + 1;  // per kind, 0 included
  std::size_t numberLimit = kNumbers;  // lowered by limitNumbers
  // sdaiSS_FULL once a creation found no room; set back by each contract
  // operation that creates something.
  SdaiErrorCode creationError = sdaiNO_ERR;
  // A creation that found no room: notes it and gives the 0 it returns.
  std::int32_t full(HandleKind) {
    creationError = sdaiSS_FULL;
    return 0;
  }
  Session& session;  // the session these tables belong to
  SdaiSession sessionHandle = makeHandle(HandleKind::Session, 1);
  SdaiRepository repositoryHandle = makeHandle(HandleKind::Repository, 1);
  SchemaSet schemas;

  // Index 0 unused; a deleted model's record is freed.
  RecordTable<std::unique_ptr<ModelRec>, 8> models{kNumbers};
  NoCaseMap<SdaiModel> modelByName;
  std::vector<std::unique_ptr<SchemaInstance>> schemaInstances = std::vector<std::unique_ptr<SchemaInstance>>(1);
  NoCaseMap<SdaiSchemaInstance> schemaInstanceByName;

  RecordTable<InstRec> instances{kNumbers};
  RecordTable<AggrRec> aggrs{kNumbers};
  CellArena memberCells;  // the members of every aggregate
  std::unordered_map<SdaiAggr, std::uint32_t> walkers;  // live iterators per aggregate
  // Iterators are many and short-lived: their numbers come back once
  // kIterPool wait, each with its next generation (iterGenerations).
  static constexpr std::size_t kIterPool = 4096;
  RecordTable<IterRec> iters = [] {
    RecordTable<IterRec> table(std::size_t(kIterNumberMask) + 1);
    table.reuseAt(kIterPool);
    return table;
  }();
  std::vector<std::uint8_t> iterGenerations = std::vector<std::uint8_t>(1);  // per number
  std::vector<std::uint32_t> liveIters;  // indices into iters of those not deleted
  // Reference lists of instances referred to more than once; freed lists
  // are reused.
  std::vector<std::vector<BackRef>> refLists;
  std::vector<std::uint32_t> freeRefLists;
  std::uint32_t newRefList();
  void freeRefList(std::uint32_t list);
  std::map<std::pair<SdaiInstance, const AttrDef*>, SdaiAggr> inverses;
  std::vector<InverseRec> inverseRecs;
  std::vector<std::uint32_t> freeInverseRecs;  // those of deleted inverses, for reuse
  std::uint64_t refVersion = 0;  // bumped on every change of a reference

  std::map<std::vector<const EntityDef*>, std::unique_ptr<InstanceType>> types;
  mutable std::unordered_map<const Schema*, std::unique_ptr<SchemaView>> views;
  mutable std::size_t viewsForCount = 0;  // schema count the views were made for

  // Texts and typed values of values, in blocks that never move (a value
  // points into them). The newest block of each is filled; sweepValues frees
  // the older ones that no value in the store points into.
  struct TextBlock {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
  };
  std::vector<TextBlock> textBlocks;
  std::size_t textUsed = 0;  // of the newest block
  std::size_t textHeld = 0;  // in all blocks
  static constexpr std::size_t kTypedBlock = 256;
  std::vector<std::unique_ptr<TypedValue[]>> typedBlocks;
  std::size_t typedUsed = 0;  // of the newest block
  std::size_t valueBytesKept = 0;  // what the last sweep kept
  const char* intern(std::string_view text);
  const TypedValue* keepTyped(const DefinedType* type, const Value& value);
  std::size_t valueBytesHeld() const { return textHeld + typedBlocks.size() * kTypedBlock * sizeof(TypedValue); }
  // Frees the older text and typed-value blocks no value of a live instance
  // or aggregate points into; once they hold twice what the last sweep kept,
  // so that the walk over the live values costs as much as they grew.
  void sweepValuesIfGrown();
  void sweepValues();

  // Dictionary.
  SdaiModel dictModel = 0;
  std::size_t dictSchemasBuilt = 0;
  std::unordered_map<const Schema*, SdaiInstance> schemaDefs;
  std::unordered_map<const EntityDef*, SdaiInstance> entityDefs;
  // What the attribute and defined_type instances describe, for their domains' texts.
  std::unordered_map<SdaiInstance, const AttrDef*> attributeOfDefinition;
  std::unordered_map<SdaiInstance, const DefinedType*> typeOfDefinition;
  SdaiAggr schemaList = 0;
  // The EXPRESS text of an attribute's or defined type's domain ("" for
  // another instance).
  std::string domainText(SdaiInstance definition);

  // ---- Lookups ----
  ModelRec* modelRec(SdaiModel h) {
    std::unique_ptr<ModelRec>* r = models.find(handleIndex(h, HandleKind::Model));
    return r ? r->get() : nullptr;
  }
  InstRec* inst(SdaiInstance h) {
    InstRec* r = instances.find(handleIndex(h, HandleKind::Instance));
    return r && r->type ? r : nullptr;
  }
  AggrRec* aggr(SdaiAggr h) {
    AggrRec* a = aggrs.find(handleIndex(h, HandleKind::Aggregate));
    return a && a->alive ? a : nullptr;
  }
  IterRec* iter(SdaiIterator h) {
    const std::size_t index = handleIndex(h, HandleKind::Iterator);
    const std::size_t number = index & kIterNumberMask;
    IterRec* r = iters.find(number);
    if (!r || !r->alive || iterGenerations[number] != (index >> kIterNumberBits)) return nullptr;
    return r;
  }
  static std::size_t iterNumber(SdaiIterator h) {
    return handleIndex(h, HandleKind::Iterator) & kIterNumberMask;
  }
  SchemaInstance* schemaInstance(SdaiSchemaInstance h) {
    std::size_t i = handleIndex(h, HandleKind::SchemaInstance);
    return (i && i < schemaInstances.size()) ? schemaInstances[i].get() : nullptr;
  }

  const SchemaView& view(const Schema* schema) const;
  const InstanceType* instanceType(std::vector<const EntityDef*> leaves);
  std::unordered_map<const EntityDef*, const InstanceType*> simpleTypes;
  // The type of several entities combined (supertypes of others dropped);
  // null when one is not visible in the schema or the result is abstract.
  const InstanceType* combinedType(const SchemaView& view, std::span<const EntityDef* const> entities);
  // Complex types by [schema, entities sorted by address, each once].
  std::map<std::vector<const void*>, const InstanceType*> complexTypes;
  std::vector<const void*> complexKey;  // reused for look-ups
  // A new instance of the type in the model.
  SdaiInstance place(ModelRec& model, const InstanceType* type);

  // ---- Values and references ----
  SdaiAggr newAggr(AggrKind kind, const TypeExpr* type, AggrRole role);
  void addRef(SdaiInstance target, const BackRef& ref);
  void addRef(InstRec* t, const BackRef& ref);  // t: the target's live record
  void dropRef(SdaiInstance target, SdaiInstance referrer, std::uint32_t slot, SdaiAggr aggr);
  // The references to an instance in the order they were set; valid until
  // the next change of a reference.
  std::span<const BackRef> refsOf(SdaiInstance target);
  // Takes every reference to an instance away (for its removal).
  std::vector<BackRef> takeRefs(SdaiInstance target);
  // Records the references a value brings in at (referrer, slot, aggr), and
  // attaches an aggregate value there.
  void adopt(const Value& v, SdaiInstance referrer, std::uint32_t slot, SdaiAggr aggr);
  // Drops the references of a value that leaves (referrer, slot, aggr);
  // an aggregate value is deleted.
  void release(const Value& v, SdaiInstance referrer, std::uint32_t slot, SdaiAggr aggr);
  void killAggr(SdaiAggr a);
  // True when the value may be put into `holder` (0: an instance slot):
  // instances exist, aggregates are unattached plain ones and not the
  // holder or one that encloses it.
  bool canHold(SdaiAggr holder, const Value& v);
  void setOwner(SdaiAggr a, SdaiInstance owner, std::uint32_t slot);
  // The referrer and slot a back-reference stands for (0 when the
  // aggregate is not held by an instance).
  std::pair<SdaiInstance, std::uint32_t> referrerOf(const BackRef& r);

  // An aggregate with its members brought up to date (removed instances
  // leave extents here; inverses are recomputed when stale); null when stale.
  AggrRec* liveAggr(SdaiAggr a);
  // Member runs: room for `count` members (exactly that for an aggregate
  // with none yet, at least double otherwise), a member added at the end or
  // at an index, one erased, and the run given back.
  void reserveMembers(AggrRec& a, std::size_t count);
  void pushMember(AggrRec& a, const Value& v);
  void insertMemberAt(AggrRec& a, std::size_t index, const Value& v);
  void eraseMemberAt(AggrRec& a, std::size_t index);
  void freeMembers(AggrRec& a);
  // Drops removed instances from an extent; iterators over it keep their
  // place among the members that stay.
  void compactExtent(SdaiAggr h, AggrRec& rec);
  // Drops removed instances from a model's creation order.
  void compactOrder(const Model& model);
  // Iterators over an aggregate after the member at `index` left it: those
  // past it step back, one on it goes between its neighbours.
  void memberErased(SdaiAggr h, std::size_t index);
  // Iterators over an aggregate after a member came in at `index`: those on
  // or past it step forward, so each stays on its member.
  void memberInserted(SdaiAggr h, std::size_t index);
  // Brings an iterator over an inverse to its referrer's place among the
  // members `mem` (the inverse brought up to date); others are left alone.
  void settleIterator(IterRec& r, const AggrRec& a);
  // Moves an iterator to the next member (false past the last).
  bool advanceIterator(IterRec& r);
  // Iterators: a new one over an aggregate (0 when it is stale), and the
  // deletion of one (false when it is stale).
  SdaiIterator newIterator(SdaiAggr h);
  bool deleteIterator(SdaiIterator it);
  void refreshInverse(AggrRec& rec);
  SdaiAggr inverseAggr(SdaiInstance target, const AttrDef* inv);
  // The live extent of an entity in a model (made on first request).
  SdaiAggr extent(ModelRec& rec, const EntityDef* entity);

  // ---- Type checks ----
  bool admits(const TypeExpr* domain, const Value& v, int depth = 0);
  const TypeExpr* elementType(const AggrRec& rec) const {
    return rec.type && rec.type->kind == TypeKind::Aggregate ? rec.type->element : nullptr;
  }

  // Unset members are admitted only by arrays, which keep their positions:
  // an ARRAY OF OPTIONAL by its declaration, any other once an instance it
  // held is removed. An exchange file writes such a gap as '$', and the
  // reader takes it back as it is.
  static bool admitsUnset(const AggrRec& a) { return a.kind == AggrKind::Array; }
  // Sets, and lists and arrays OF UNIQUE, refuse a second equal member.
  static bool noDuplicates(const AggrRec& a);

  // ---- Aggregate editing shared by the contract ----
  // One more change of the model that holds the instance, or the instance
  // that holds the aggregate (non-persistent lists and extents hold none).
  void instanceChanged(SdaiInstance h) {
    if (InstRec* r = inst(h))
      if (ModelRec* rec = modelRec(r->model)) ++rec->changes;
  }
  void aggregateChanged(const AggrRec& a) {
    if (a.role == AggrRole::Plain) instanceChanged(a.owner);
  }
  [[nodiscard]] SdaiErrorCode insertMember(SdaiAggr a, std::size_t index, Value v, bool check,
                                           bool setIgnoresDup);
  [[nodiscard]] SdaiErrorCode replaceMember(SdaiAggr a, std::size_t index, Value v, bool check);
  [[nodiscard]] SdaiErrorCode eraseMember(SdaiAggr a, std::size_t index);

  // ---- Dictionary ----
  void buildDictionary();
};

// Values that hold no reference and no aggregate need no bookkeeping.
inline bool isScalar(ValueKind k) {
  return k != ValueKind::Instance && k != ValueKind::Aggregate && k != ValueKind::Typed;
}

// Resolves a chain of defined types to the first non-Defined expression.
const TypeExpr* resolveDefined(const TypeExpr* t);

}  // namespace rt
