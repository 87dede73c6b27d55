// session.cpp - the session: its schemas, models, schema instances, and
// the instances in a model with their slots.
#include <algorithm>

#include "runtime/store/store_impl.h"

namespace rt {

// The memory budget per instance rests on these sizes.
static_assert(sizeof(Value) == 16, "a value cell is 16 bytes");
static_assert(sizeof(InstRec) == 32, "an instance record is 32 bytes");

Session::Session() : m_impl(std::make_unique<Impl>(*this)) {}
Session::~Session() = default;

SdaiSession Session::handle() const { return m_impl->sessionHandle; }
SdaiRepository Session::repository() const { return m_impl->repositoryHandle; }
const SchemaSet& Session::schemas() const { return m_impl->schemas; }
SchemaSet& Session::schemaSet() { return m_impl->schemas; }

Schema* Session::addSchema(std::unique_ptr<Schema> schema) {
  if (!schema) return nullptr;
  // Cached views were built from the schemas known so far; without this, findEntity and findType
  // could go on answering from them and miss the new one.
  m_impl->views.clear();
  return m_impl->schemas.add(std::move(schema));
}

const Schema* Session::findSchema(std::string_view name) const {
  for (const auto& s : m_impl->schemas.schemas())
    if (support::equalsIgnoringCase(s->name, name)) return s.get();
  return nullptr;
}

const EntityDef* Session::findEntity(const Schema* schema, std::string_view name) const {
  if (!schema) return nullptr;
  const SchemaView& v = m_impl->view(schema);
  auto it = v.entities.find(name);
  return it == v.entities.end() ? nullptr : it->second;
}

const DefinedType* Session::findType(const Schema* schema, std::string_view name) const {
  if (!schema) return nullptr;
  const SchemaView& v = m_impl->view(schema);
  auto it = v.types.find(name);
  return it == v.types.end() ? nullptr : it->second;
}

// ---- Models and schema instances -------------------------------------------------

SdaiModel Session::createModel(std::string_view name, const Schema* schema) {
  Impl& m = *m_impl;
  m.creationError = sdaiNO_ERR;  // a read into the model starts here
  // These refusals return 0 with creationError at sdaiNO_ERR, which tells them from a store that
  // has run out of numbers.
  if (!schema || name.empty() || m.modelByName.count(name)) return 0;
  const std::size_t index = m.models.add(std::make_unique<ModelRec>());
  if (index == 0) return m.full(HandleKind::Model);
  ModelRec& rec = *m.models[index];
  rec.model.m_handle = makeHandle(HandleKind::Model, index);
  rec.model.m_name = std::string(name);
  rec.model.m_schema = schema;
  rec.model.m_session = this;
  m.modelByName.emplace(std::string(name), rec.model.m_handle);
  return rec.model.m_handle;
}

const std::vector<SdaiInstance>& Model::instances() const {
  // Read access is const but may compact: the mutable list is cleaned just when a removal has left
  // stale handles in it.
  if (m_removed && m_session) m_session->impl().compactOrder(*this);
  return m_instances;
}

void Session::Impl::compactOrder(const Model& model) {
  auto& order = model.m_instances;
  order.erase(std::remove_if(order.begin(), order.end(), [&](SdaiInstance i) { return !inst(i); }),
              order.end());
  model.m_removed = 0;
}

const Model* Session::model(SdaiModel h) const {
  ModelRec* rec = m_impl->modelRec(h);
  return rec ? &rec->model : nullptr;
}

SdaiModel Session::findModel(std::string_view name) const {
  auto it = m_impl->modelByName.find(name);
  return it == m_impl->modelByName.end() ? 0 : it->second;
}

SdaiSchemaInstance Session::createSchemaInstance(std::string_view name, const Schema* schema) {
  Impl& m = *m_impl;
  if (!schema || name.empty() || m.schemaInstanceByName.count(name)) return 0;
  // The vector's size is the number the new handle takes, so a handle's number is its index; the
  // limit must therefore be tested before anything is added.
  if (m.schemaInstances.size() >= m.numberLimit) return m.full(HandleKind::SchemaInstance);
  auto si = std::make_unique<SchemaInstance>();
  si->m_handle = makeHandle(HandleKind::SchemaInstance, m.schemaInstances.size());
  si->m_name = std::string(name);
  si->m_schema = schema;
  SdaiSchemaInstance h = si->m_handle;
  m.schemaInstances.push_back(std::move(si));
  m.schemaInstanceByName.emplace(std::string(name), h);
  return h;
}

const SchemaInstance* Session::schemaInstance(SdaiSchemaInstance si) const {
  return m_impl->schemaInstance(si);
}

SdaiErrorCode Session::addModel(SdaiSchemaInstance h, SdaiModel model) {
  SchemaInstance* si = m_impl->schemaInstance(h);
  if (!si) return sdaiSI_NEXS;
  if (!m_impl->modelRec(model)) return sdaiMO_NEXS;
  if (std::find(si->m_models.begin(), si->m_models.end(), model) == si->m_models.end())
    si->m_models.push_back(model);
  return sdaiNO_ERR;
}

// Empties the model through removeInstance, so references from other models are cleared, then
// drops its extents, its name and its entries in schema instances, and frees the record after that
// because rec is read until then. The hidden dictionary model is refused.
bool Session::deleteModel(SdaiModel h) {
  Impl& m = *m_impl;
  ModelRec* rec = m.modelRec(h);
  if (!rec || rec->hidden) return false;
  // Remove the newest instances first: their back-references sit at the
  // ends of the targets' lists, which keeps each removal short.
  // Taken, not copied: a model is deleted after a read ran out of memory too.
  std::vector<SdaiInstance> doomed;
  doomed.swap(rec->model.m_instances);
  // Tells removeInstance not to keep freed cells for reuse, since their slabs go with the model.
  rec->deleting = true;
  rec->model.m_removed = 0;
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) removeInstance(*it);
  for (auto& [entity, extent] : rec->extents) m.killAggr(extent);
  m.modelByName.erase(rec->model.m_name);
  for (auto& si : m.schemaInstances)
    if (si) si->m_models.erase(std::remove(si->m_models.begin(), si->m_models.end(), h),
                               si->m_models.end());
  const std::size_t index = handleIndex(h, HandleKind::Model);
  m.models[index].reset();  // its slabs with it
  m.models.retire(index);
  m.sweepValuesIfGrown();
  return true;
}

Session::Footprint Session::footprint() const {
  const Impl& m = *m_impl;
  Footprint f;
  m.models.forEach([&](const std::unique_ptr<ModelRec>& rec) {
    if (!rec) return;
    ++f.models;
    f.slotCells += rec->cellsHeld;
  });
  f.instanceRecords = m.instances.held();
  f.aggregateRecords = m.aggrs.held();
  f.iteratorRecords = m.iters.held();
  f.memberCells = m.memberCells.cellsHeld();
  f.textBytes = m.textHeld;
  f.typedValues = m.typedBlocks.size() * Impl::kTypedBlock;
  // The tables report their own room; schema instances sit in a plain vector, so theirs is
  // computed. The inner min stops the unsigned difference from wrapping when the limit was lowered
  // below the count: limit 5 with 8 held gives 5 - 5 = 0.
  f.handlesLeft = std::min({m.models.room(), m.instances.room(), m.aggrs.room(), m.iters.room(),
                            m.numberLimit - std::min(m.numberLimit, m.schemaInstances.size())});
  return f;
}

SdaiErrorCode Session::creationError() const { return m_impl->creationError; }

void Session::limitNumbers(std::size_t numbers) {
  Impl& m = *m_impl;
  m.numberLimit = std::min(numbers, Impl::kNumbers);
  m.models.setLimit(m.numberLimit);
  m.instances.setLimit(m.numberLimit);
  m.aggrs.setLimit(m.numberLimit);
  // Iterator numbers have fewer bits in their handle, so their limit is also cut to what
  // kIterNumberMask can hold.
  m.iters.setLimit(std::min<std::size_t>(m.numberLimit, std::size_t(kIterNumberMask) + 1));
}

// ---- Instances ---------------------------------------------------------------------

SdaiInstance Session::createInstance(SdaiModel model, const EntityDef* entity) {
  const EntityDef* one[1] = {entity};
  return createComplexInstance(model, one);
}

// Settles the instance type and leaves cells and lists to place(). One entity goes through two
// caches, by model and then by session; several go through complexTypes.
SdaiInstance Session::createComplexInstance(SdaiModel model,
                                            std::span<const EntityDef* const> entities) {
  Impl& m = *m_impl;
  ModelRec* rec = m.modelRec(model);
  if (!rec || entities.empty()) return 0;
  const InstanceType* type = nullptr;
  if (entities.size() == 1) {  // the common case, without building a key
    const EntityDef* e = entities[0];
    // A hit needs no tests: an entity enters this map after passing the null, abstract and
    // visibility tests below, for this model's schema.
    auto known = rec->typeOf.find(e);
    if (known != rec->typeOf.end()) {
      type = known->second;
    } else {
      const SchemaView& view = m.view(rec->model.m_schema);
      if (!e || e->isAbstract || !view.reach.count(e->schema)) return 0;
      auto found = m.simpleTypes.find(e);
      if (found != m.simpleTypes.end()) type = found->second;
      else type = m.simpleTypes[e] = m.instanceType({e});
      rec->typeOf.emplace(e, type);
    }
  } else {
    // Combined types are kept by the model's schema and the set of entities
    // given, so a file's repeated complex records build each type once.
    auto& key = m.complexKey;
    key.assign(1, rec->model.m_schema);
    for (const EntityDef* e : entities) {
      if (!e) return 0;
      key.push_back(e);
    }
    // Sorting and dropping repeats makes the key independent of how the entities were given: B, A,
    // A and A, B both give the same key. The schema stays in front because both steps start at
    // begin() + 1.
    std::sort(key.begin() + 1, key.end());
    key.erase(std::unique(key.begin() + 1, key.end()), key.end());
    auto known = m.complexTypes.find(key);
    if (known != m.complexTypes.end()) {
      type = known->second;
    } else {
      type = m.combinedType(m.view(rec->model.m_schema), entities);
      if (!type) return 0;
      m.complexTypes.emplace(key, type);
    }
  }
  return m.place(*rec, type);
}

SdaiInstance Session::Impl::place(ModelRec& model, const InstanceType* type) {
  Impl& m = *this;
  ModelRec* rec = &model;
  // Tested before cells are taken, so a full table leaves the model unchanged.
  if (m.instances.room() == 0) return m.full(HandleKind::Instance);

  // Cells from the model's slab; chunks never move.
  std::size_t n = type->slots().size();
  Value* cells = nullptr;
  // freeCells is indexed by slot count, so a reused run fits exactly; removeInstance has reset its
  // cells, and new chunks start value-initialised, so both kinds begin unset. A type without slots
  // keeps a null pointer.
  if (n < rec->freeCells.size() && !rec->freeCells[n].empty()) {
    cells = rec->freeCells[n].back();
    rec->freeCells[n].pop_back();
  } else if (n) {
    // An instance's cells must be contiguous, so a chunk's short tail is left unused: at n = 10,
    // 409 instances fill 4090 of 4096 cells and the next opens a new chunk. A type with more than
    // 4096 slots gets a chunk of its own size.
    if (rec->chunks.empty() || rec->chunkUsed + n > rec->chunkSize) {
      std::size_t size = std::max<std::size_t>(4096, n);
      rec->chunks.push_back(std::make_unique<Value[]>(size));
      rec->chunkUsed = 0;
      rec->chunkSize = size;
      rec->cellsHeld += size;
    }
    cells = rec->chunks.back().get() + rec->chunkUsed;
    rec->chunkUsed += n;
  }
  const std::size_t index = m.instances.add(InstRec{type, cells, rec->model.m_handle, false, {}});
  SdaiInstance h = makeHandle(HandleKind::Instance, index);
  rec->model.m_instances.push_back(h);
  ++rec->changes;
  if (rec->extents.empty()) return h;
  // entities() includes the supertypes, so the instance joins the extent of each one that has been
  // built; others are filled when extent() first runs.
  for (const EntityDef* e : type->entities()) {
    auto ex = rec->extents.find(e);
    if (ex == rec->extents.end()) continue;
    AggrRec* extent = m.aggr(ex->second);
    m.pushMember(*extent, Value::instance(h));
    m.memberInserted(ex->second, extent->size - 1);
  }
  return h;
}

bool Session::exists(SdaiInstance instance) const { return m_impl->inst(instance) != nullptr; }

const InstanceType* Session::instanceType(SdaiInstance instance) const {
  InstRec* r = m_impl->inst(instance);
  return r ? r->type : nullptr;
}

SdaiModel Session::instanceModel(SdaiInstance instance) const {
  InstRec* r = m_impl->inst(instance);
  return r ? r->model : 0;
}

std::span<const Value> Session::values(SdaiInstance instance) const {
  InstRec* r = m_impl->inst(instance);
  if (!r) return {};
  return {r->cells, r->type->slots().size()};
}

Value Session::value(SdaiInstance instance, std::uint32_t slot) const {
  InstRec* r = m_impl->inst(instance);
  if (!r || slot >= r->type->slots().size()) return {};
  return r->cells[slot];
}

// Checks come before the cell is written, so a refusal leaves the slot as it was. Three paths
// follow: scalar over scalar, an instance reference, and the rest, where an aggregate or typed
// value arrives or a scalar replaces a value that refers.
SdaiErrorCode Session::setValue(SdaiInstance instance, std::uint32_t slot, Value v, bool check) {
  Impl& m = *m_impl;
  InstRec* r = m.inst(instance);
  if (!r) return sdaiIN_NEXS;
  if (slot >= r->type->slots().size()) return sdaiAT_NDEF;
  Value& cell = r->cells[slot];
  // Scalars into a slot holding nothing that refers: no bookkeeping.
  if (isScalar(v.kind()) && isScalar(cell.kind())) {
    if (check && !m.admits(r->type->slots()[slot]->domain, v)) return sdaiVT_NVLD;
    cell = v;
    m.instanceChanged(instance);
    return sdaiNO_ERR;
  }
  if (v.kind() == ValueKind::Instance) {
    InstRec* target = m.inst(v.asInstance());
    if (!target) return sdaiIN_NEXS;
    if (check && !m.admits(r->type->slots()[slot]->domain, v)) return sdaiVT_NVLD;
    Value old = cell;
    cell = v;
    // The old value's hold is released before the new back-reference is added, so putting the same
    // instance again leaves one reference, not two.
    if (!isScalar(old.kind())) m.release(old, instance, slot, 0);
    m.addRef(target, BackRef{instance, slot});
    m.instanceChanged(instance);
    return sdaiNO_ERR;
  }
  if (!m.canHold(0, v)) return sdaiAI_NEXS;
  if (check && !m.admits(r->type->slots()[slot]->domain, v)) return sdaiVT_NVLD;
  Value old = cell;
  cell = v;
  m.release(old, instance, slot, 0);
  m.adopt(v, instance, slot, 0);
  m.instanceChanged(instance);
  return sdaiNO_ERR;
}

// Undoes the ties in order: references to h, its own values, its inverse aggregates, its cells,
// then the extent and order counts. The type is copied at the start because the record's pointer
// is cleared before the extents are visited.
SdaiErrorCode Session::removeInstance(SdaiInstance h) {
  Impl& m = *m_impl;
  InstRec* r = m.inst(h);
  if (!r) return sdaiIN_NEXS;
  ModelRec* rec = m.modelRec(r->model);
  const InstanceType* type = r->type;
  if (rec) ++rec->changes;

  // References to it: referring slots read unset, aggregates lose it.
  for (const BackRef& ref : m.takeRefs(h)) {
    if (!ref.viaAggregate()) {
      InstRec* from = m.inst(ref.from);
      if (!from) continue;
      Value& cell = from->cells[ref.slot];
      if (cell.kind() == ValueKind::Instance && cell.asInstance() == h) cell = Value();
      else if (cell.kind() == ValueKind::Typed) cell = Value();
      continue;
    }
    AggrRec* a = m.aggr(ref.from);
    if (!a) continue;
    const std::span<Value> mem = a->members();
    // Searches from the end, where deleteModel's newest-first order tends to put the match. A
    // member held twice has two back-references and each pass takes one: from a list (x, y, x) the
    // last x goes first, then the other.
    for (std::size_t i = mem.size(); i-- > 0;) {
      if (mem[i].kind() != ValueKind::Instance || mem[i].asInstance() != h) continue;
      if (a->kind == AggrKind::Array) {
        mem[i] = Value();  // arrays keep their positions
      } else {
        m.eraseMemberAt(*a, i);
        m.memberErased(ref.from, i);
      }
      break;  // one back-reference per member
    }
  }
  // Its own references and aggregates.
  std::size_t n = type->slots().size();
  for (std::size_t s = 0; s < n; ++s) {
    Value old = r->cells[s];
    // Cleared before release, so the cell no longer names the value while it is being released,
    // and the cells can be handed out again as unset.
    r->cells[s] = Value();
    m.release(old, h, static_cast<std::uint32_t>(s), 0);
  }
  // Inverse aggregates of the instance.
  for (auto it = m.inverses.lower_bound({h, nullptr}); it != m.inverses.end() && it->first.first == h;) {
    // The map is ordered by instance first, so the entries of h are contiguous and start at
    // lower_bound({h, nullptr}); erase returns the next one.
    m.killAggr(it->second);
    it = m.inverses.erase(it);
  }
  if (rec && n != 0 && !rec->deleting) {  // cleared above
    if (rec->freeCells.size() <= n) rec->freeCells.resize(n + 1);
    rec->freeCells[n].push_back(r->cells);
  }
  r->type = nullptr;
  r->cells = nullptr;
  ++m.refVersion;
  // The extents and the model's creation order keep the handle until their
  // next read; dropping it now would move every later member.
  if (rec) {
    for (const EntityDef* e : type->entities()) {
      auto ex = rec->extents.find(e);
      if (ex == rec->extents.end()) continue;
      AggrRec* a = m.aggr(ex->second);
      // Compacts once more than half of the handles are dead, so the cost is spread over many
      // removals: with 10 held, five removals compare 10 > 10 and wait, the sixth compares 12 > 10
      // and compacts.
      if (a && ++a->removed * 2 > a->size) m.compactExtent(ex->second, *a);
    }
    const Model& model = rec->model;
    if (++model.m_removed * 2 > model.m_instances.size()) m.compactOrder(model);
  }
  // The number is given back last, once nothing above still looks h up.
  m.instances.retire(handleIndex(h, HandleKind::Instance));
  return sdaiNO_ERR;
}

}  // namespace rt
