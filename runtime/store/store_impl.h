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
// A handle is (kind << 27) | index; index 0 is never used.

enum class HandleKind : std::int32_t {
  Session = 1, Repository = 2, Model = 3, SchemaInstance = 4, Instance = 5, Aggregate = 6, Iterator = 7
};
constexpr int kKindShift = 27;
constexpr std::int32_t kIndexMask = (1 << kKindShift) - 1;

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
// that dies is retired; once every record of a full chunk is retired the
// chunk is freed, so the records of deleted models do not stay. Indices are
// never reused: a handle into a freed chunk finds nothing.
template <class T, unsigned kShift = 10>
class RecordTable {
public:
  explicit RecordTable(std::size_t count = 0) {
    for (std::size_t i = 0; i < count; ++i) emplace_back();
  }
  std::size_t size() const { return m_size; }
  // The record at a handle's index; null for 0 (no handle uses it), past
  // the end, and once its chunk was freed.
  T* find(std::size_t i) {
    if (i == 0 || i >= m_size) return nullptr;
    const std::unique_ptr<T[]>& chunk = m_chunks[i >> kShift];
    return chunk ? &chunk[i & kMask] : nullptr;
  }
  T& operator[](std::size_t i) { return m_chunks[i >> kShift][i & kMask]; }
  const T& operator[](std::size_t i) const { return m_chunks[i >> kShift][i & kMask]; }
  T& back() { return (*this)[m_size - 1]; }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if ((m_size >> kShift) == m_chunks.size()) {
      m_chunks.push_back(std::make_unique<T[]>(kChunk));
      m_live.push_back(0);
      m_held += kChunk;
    }
    T& slot = (*this)[m_size];
    slot = T{std::forward<Args>(args)...};
    ++m_live[m_size >> kShift];
    ++m_size;
    return slot;
  }
  void push_back(T value) { emplace_back(std::move(value)); }
  // The record at i died; it is not looked at again.
  void retire(std::size_t i) {
    const std::size_t c = i >> kShift;
    if (--m_live[c] == 0 && (c + 1) * kChunk <= m_size) {
      m_chunks[c].reset();
      m_held -= kChunk;
    }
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

private:
  static constexpr std::size_t kChunk = std::size_t(1) << kShift;
  static constexpr std::size_t kMask = kChunk - 1;
  std::vector<std::unique_ptr<T[]>> m_chunks;
  std::vector<std::uint32_t> m_live;  // per chunk: records made and not retired
  std::size_t m_size = 0;
  std::size_t m_held = 0;  // records in the chunks held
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
  bool alive : 1 = true;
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
  bool alive = true;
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
  Session& session;  // the session these tables belong to
  SdaiSession sessionHandle = makeHandle(HandleKind::Session, 1);
  SdaiRepository repositoryHandle = makeHandle(HandleKind::Repository, 1);
  SchemaSet schemas;

  // Index 0 unused; a deleted model's record is freed, its index not reused.
  RecordTable<std::unique_ptr<ModelRec>, 8> models = RecordTable<std::unique_ptr<ModelRec>, 8>(1);
  NoCaseMap<SdaiModel> modelByName;
  std::vector<std::unique_ptr<SchemaInstance>> schemaInstances = std::vector<std::unique_ptr<SchemaInstance>>(1);
  NoCaseMap<SdaiSchemaInstance> schemaInstanceByName;

  RecordTable<InstRec> instances = RecordTable<InstRec>(1);
  RecordTable<AggrRec> aggrs = RecordTable<AggrRec>(1);
  CellArena memberCells;  // the members of every aggregate
  std::unordered_map<SdaiAggr, std::uint32_t> walkers;  // live iterators per aggregate
  RecordTable<IterRec> iters = RecordTable<IterRec>(1);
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
  SdaiAggr schemaList = 0;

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
    IterRec* r = iters.find(handleIndex(h, HandleKind::Iterator));
    return r && r->alive ? r : nullptr;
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
