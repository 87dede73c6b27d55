// session.cpp - the instance store: schemas seen by a session, models,
// schema instances, instances and their slots, aggregates and references.
#include <algorithm>
#include <cstring>

#include "runtime/store/store_impl.h"

namespace rt {

// The memory budget per instance rests on these sizes.
static_assert(sizeof(Value) == 16, "a value cell is 16 bytes");
static_assert(sizeof(InstRec) == 32, "an instance record is 32 bytes");
static_assert(sizeof(AggrRec) == 64, "an aggregate record is 64 bytes");

// ============================================================================
// Names
// ============================================================================

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerChar(a[i]) != lowerChar(b[i])) return false;
  return true;
}

std::string toLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerChar(c);
  return out;
}

std::size_t NoCaseHash::operator()(std::string_view s) const {
  std::size_t h = 1469598103934665603ull;  // FNV-1a over lower-cased bytes
  for (char c : s) {
    h ^= static_cast<unsigned char>(lowerChar(c));
    h *= 1099511628211ull;
  }
  return h;
}

const TypeExpr* resolveDefined(const TypeExpr* t) {
  for (int guard = 0; t && t->kind == TypeKind::Defined && guard < 64; ++guard)
    t = t->defined ? t->defined->underlying : nullptr;
  return t;
}

// ============================================================================
// Value
// ============================================================================

Value Value::integer(std::int64_t v) {
  Value r;
  r.m_kind = ValueKind::Integer;
  r.m_u.i = v;
  return r;
}
Value Value::real(double v) {
  Value r;
  r.m_kind = ValueKind::Real;
  r.m_u.r = v;
  return r;
}
Value Value::boolean(bool v) {
  Value r;
  r.m_kind = ValueKind::Boolean;
  r.m_u.i = v ? 1 : 0;
  return r;
}
Value Value::logical(Logical v) {
  Value r;
  r.m_kind = ValueKind::Logical;
  r.m_u.i = static_cast<std::int64_t>(v);
  return r;
}
Value Value::instance(SdaiInstance v) {
  Value r;
  r.m_kind = ValueKind::Instance;
  r.m_u.i = v;
  return r;
}
Value Value::aggregate(SdaiAggr v) {
  Value r;
  r.m_kind = ValueKind::Aggregate;
  r.m_u.i = v;
  return r;
}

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
// InstanceType
// ============================================================================

bool InstanceType::isKindOf(const EntityDef* entity) const {
  return entity && std::find(m_entities.begin(), m_entities.end(), entity) != m_entities.end();
}

int InstanceType::slotOf(std::string_view name) const {
  auto it = m_lookup->byName.find(name);
  if (it == m_lookup->byName.end() || it->second.kind != AttrRef::Kind::Explicit) return -1;
  return static_cast<int>(it->second.slot);
}

namespace {

// Every supertype of e, transitively, each once, in depth-first declared order.
void collectAncestors(const EntityDef* e, std::vector<EntityDef*>& out, int depth) {
  if (depth > 64) return;
  for (EntityDef* s : e->supertypes) {
    if (!s || std::find(out.begin(), out.end(), s) != out.end()) continue;
    out.push_back(s);
    collectAncestors(s, out, depth + 1);
  }
}

// The exchange-file parameter list of an entity: inherited explicit
// attributes first (supertypes in declared order, depth first, each once),
// then its own explicit attributes that redeclare nothing.
void collectExplicit(const EntityDef* e, std::vector<const AttrDef*>& out,
                     std::vector<const EntityDef*>& seen, int depth) {
  if (depth > 64 || std::find(seen.begin(), seen.end(), e) != seen.end()) return;
  seen.push_back(e);
  for (EntityDef* s : e->supertypes)
    if (s) collectExplicit(s, out, seen, depth + 1);
  for (const auto& a : e->attributes)
    if (a->kind == AttrKind::Explicit && !a->redeclares) out.push_back(a.get());
}

int depthOf(const EntityDef* e) {
  std::vector<EntityDef*> anc;
  collectAncestors(e, anc, 0);
  return static_cast<int>(anc.size());
}

}  // namespace

const InstanceType* Session::Impl::instanceType(std::vector<const EntityDef*> leaves) {
  std::sort(leaves.begin(), leaves.end(), [](const EntityDef* a, const EntityDef* b) {
    return a->lowerName < b->lowerName || (a->lowerName == b->lowerName && a < b);
  });
  auto found = types.find(leaves);
  if (found != types.end()) return found->second.get();

  auto t = std::make_unique<InstanceType>();
  t->m_lookup = std::make_shared<InstanceType::Lookup>();
  for (const EntityDef* e : leaves) t->m_leaves.push_back(const_cast<EntityDef*>(e));
  for (const EntityDef* e : leaves) {
    if (std::find(t->m_entities.begin(), t->m_entities.end(), e) == t->m_entities.end())
      t->m_entities.push_back(const_cast<EntityDef*>(e));
    std::vector<EntityDef*> anc;
    collectAncestors(e, anc, 0);
    for (EntityDef* a : anc)
      if (std::find(t->m_entities.begin(), t->m_entities.end(), a) == t->m_entities.end())
        t->m_entities.push_back(a);
  }
  std::vector<EntityDef*> sortedEntities = t->m_entities;
  std::sort(sortedEntities.begin(), sortedEntities.end(),
            [](const EntityDef* a, const EntityDef* b) { return a->lowerName < b->lowerName; });

  // Root declarations in slot order.
  std::vector<const AttrDef*> roots;
  if (leaves.size() == 1) {
    const EntityDef* e = leaves[0];
    if (!e->explicitAttrs.empty()) {
      for (const AttrDef* a : e->explicitAttrs) roots.push_back(rootAttr(a));
    } else {
      std::vector<const EntityDef*> seen;
      collectExplicit(e, roots, seen, 0);
    }
  } else {
    for (const EntityDef* e : sortedEntities)
      for (const auto& a : e->attributes)
        if (a->kind == AttrKind::Explicit && !a->redeclares) roots.push_back(a.get());
  }
  auto& lookup = *t->m_lookup;
  for (std::size_t i = 0; i < roots.size(); ++i)
    lookup.slotOfRoot.emplace(roots[i], static_cast<std::uint32_t>(i));

  // Most specific redeclaration per slot, and DERIVE redeclarations.
  t->m_slots.assign(roots.begin(), roots.end());
  t->m_derived.assign(roots.size(), false);
  std::vector<int> bestDepth(roots.size(), -1);
  for (const EntityDef* e : t->m_entities) {
    int d = depthOf(e);
    for (const auto& a : e->attributes) {
      if (!a->redeclares) continue;
      auto it = lookup.slotOfRoot.find(rootAttr(a.get()));
      if (it == lookup.slotOfRoot.end()) continue;
      std::uint32_t s = it->second;
      if (a->kind == AttrKind::Derived) t->m_derived[s] = true;
      if (a->kind == AttrKind::Explicit && d > bestDepth[s]) {
        bestDepth[s] = d;
        t->m_slots[s] = a.get();
      }
    }
  }

  // Parts: every entity by lower-case name with the slots it declares first.
  for (EntityDef* e : sortedEntities) {
    InstanceType::Part part;
    part.entity = e;
    for (const auto& a : e->attributes) {
      if (a->kind != AttrKind::Explicit || a->redeclares) continue;
      auto it = lookup.slotOfRoot.find(a.get());
      if (it != lookup.slotOfRoot.end()) part.slots.push_back(it->second);
    }
    t->m_parts.push_back(std::move(part));
  }

  // Names: explicit slots first, then derived and inverse attributes of the
  // leaves and their supertypes (nearest declaration wins).
  for (std::size_t i = 0; i < roots.size(); ++i) {
    AttrRef ref{AttrRef::Kind::Explicit, static_cast<std::uint32_t>(i), t->m_slots[i]};
    lookup.byName.emplace(t->m_slots[i]->name, ref);
    lookup.byName.emplace(roots[i]->name, ref);
  }
  for (const EntityDef* e : t->m_entities)
    for (const auto& a : e->attributes) {
      if (a->kind == AttrKind::Inverse)
        lookup.byName.emplace(a->name, AttrRef{AttrRef::Kind::Inverse, 0, a.get()});
      else if (a->kind == AttrKind::Derived && !a->redeclares)
        lookup.byName.emplace(a->name, AttrRef{AttrRef::Kind::Derived, 0, a.get()});
    }
  const InstanceType* result = t.get();
  types.emplace(std::move(leaves), std::move(t));
  return result;
}

// ============================================================================
// Schemas seen from a schema
// ============================================================================

const SchemaView& Session::Impl::view(const Schema* schema) const {
  if (viewsForCount != schemas.schemas().size()) {  // a schema was learnt since
    views.clear();
    viewsForCount = schemas.schemas().size();
  }
  auto found = views.find(schema);
  if (found != views.end()) return *found->second;
  auto v = std::make_unique<SchemaView>();
  // Breadth-first over the interfaced schemas: own declarations win, then
  // nearer schemas. Listed names are taken under their alias.
  std::vector<const Schema*> queue{schema};
  v->reach.insert(schema);
  for (std::size_t q = 0; q < queue.size() && q < 4096; ++q) {
    const Schema* s = queue[q];
    if (q == 0) {
      for (const auto& e : s->entities) v->entities.emplace(e->name, e.get());
      for (const auto& t : s->types) v->types.emplace(t->name, t.get());
    }
    for (const auto& in : s->interfaced) {
      if (!in.schema) continue;
      if (in.names.empty()) {
        for (const auto& e : in.schema->entities) v->entities.emplace(e->name, e.get());
        for (const auto& t : in.schema->types) v->types.emplace(t->name, t.get());
      } else {
        for (const auto& [there, alias] : in.names) {
          const std::string& here = alias.empty() ? there : alias;
          if (const EntityDef* e = in.schema->findEntity(there)) v->entities.emplace(here, e);
          if (const DefinedType* t = in.schema->findType(there)) v->types.emplace(here, t);
        }
      }
      if (v->reach.insert(in.schema).second) queue.push_back(in.schema);
    }
  }
  const SchemaView& result = *v;
  views[schema] = std::move(v);
  return result;
}

// ============================================================================
// Session
// ============================================================================

Session::Session() : m_impl(std::make_unique<Impl>()) {}
Session::~Session() = default;

SdaiSession Session::handle() const { return m_impl->sessionHandle; }
SdaiRepository Session::repository() const { return m_impl->repositoryHandle; }
const SchemaSet& Session::schemas() const { return m_impl->schemas; }
SchemaSet& Session::schemaSet() { return m_impl->schemas; }

Schema* Session::addSchema(std::unique_ptr<Schema> schema) {
  if (!schema) return nullptr;
  m_impl->views.clear();
  return m_impl->schemas.add(std::move(schema));
}

const Schema* Session::findSchema(std::string_view name) const {
  for (const auto& s : m_impl->schemas.schemas())
    if (equalsNoCase(s->name, name)) return s.get();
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
  if (!schema || name.empty() || m.modelByName.count(name)) return 0;
  m.models.emplace_back();
  ModelRec& rec = m.models.back();
  rec.model.m_handle = makeHandle(HandleKind::Model, m.models.size() - 1);
  rec.model.m_name = std::string(name);
  rec.model.m_schema = schema;
  rec.model.m_session = this;
  m.modelByName.emplace(std::string(name), rec.model.m_handle);
  return rec.model.m_handle;
}

const std::vector<SdaiInstance>& Model::instances() const {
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

bool Session::deleteModel(SdaiModel h) {
  Impl& m = *m_impl;
  ModelRec* rec = m.modelRec(h);
  if (!rec || rec->hidden) return false;
  // Remove the newest instances first: their back-references sit at the
  // ends of the targets' lists, which keeps each removal short.
  // Taken, not copied: a model is deleted after a read ran out of memory too.
  std::vector<SdaiInstance> doomed;
  doomed.swap(rec->model.m_instances);
  rec->model.m_removed = 0;
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) removeInstance(*it);
  for (auto& [entity, extent] : rec->extents) m.killAggr(extent);
  rec->extents.clear();
  rec->chunks.clear();
  rec->alive = false;
  m.modelByName.erase(rec->model.m_name);
  for (auto& si : m.schemaInstances)
    if (si) si->m_models.erase(std::remove(si->m_models.begin(), si->m_models.end(), h),
                               si->m_models.end());
  return true;
}

// ---- Instances ---------------------------------------------------------------------

SdaiInstance Session::createInstance(SdaiModel model, const EntityDef* entity) {
  const EntityDef* one[1] = {entity};
  return createComplexInstance(model, one);
}

SdaiInstance Session::createComplexInstance(SdaiModel model,
                                            std::span<const EntityDef* const> entities) {
  Impl& m = *m_impl;
  ModelRec* rec = m.modelRec(model);
  if (!rec || entities.empty()) return 0;
  const InstanceType* type = nullptr;
  if (entities.size() == 1) {  // the common case, without building a key
    const EntityDef* e = entities[0];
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

const InstanceType* Session::Impl::combinedType(const SchemaView& view,
                                                std::span<const EntityDef* const> entities) {
  std::vector<const EntityDef*> leaves;
  for (const EntityDef* e : entities) {
    if (!e || !view.reach.count(e->schema)) return nullptr;
    if (std::find(leaves.begin(), leaves.end(), e) == leaves.end()) leaves.push_back(e);
  }
  // Drop every entity that is a supertype of another one in the list.
  std::vector<const EntityDef*> kept;
  for (const EntityDef* e : leaves) {
    bool super = false;
    for (const EntityDef* o : leaves) {
      if (o == e) continue;
      std::vector<EntityDef*> anc;
      collectAncestors(o, anc, 0);
      if (std::find(anc.begin(), anc.end(), e) != anc.end()) { super = true; break; }
    }
    if (!super) kept.push_back(e);
  }
  if (kept.size() == 1 && kept[0]->isAbstract) return nullptr;
  return instanceType(std::move(kept));
}

SdaiInstance Session::Impl::place(ModelRec& model, const InstanceType* type) {
  Impl& m = *this;
  ModelRec* rec = &model;

  // Cells from the model's slab; chunks never move.
  std::size_t n = type->slots().size();
  Value* cells = nullptr;
  if (n) {
    if (rec->chunks.empty() || rec->chunkUsed + n > rec->chunkSize) {
      std::size_t size = std::max<std::size_t>(4096, n);
      rec->chunks.push_back(std::make_unique<Value[]>(size));
      rec->chunkUsed = 0;
      rec->chunkSize = size;
    }
    cells = rec->chunks.back().get() + rec->chunkUsed;
    rec->chunkUsed += n;
  }
  if (m.instances.size() > static_cast<std::size_t>(kIndexMask)) return 0;
  m.instances.push_back(InstRec{type, cells, rec->model.m_handle});
  SdaiInstance h = makeHandle(HandleKind::Instance, m.instances.size() - 1);
  rec->model.m_instances.push_back(h);
  ++rec->changes;
  if (rec->extents.empty()) return h;
  for (const EntityDef* e : type->entities()) {
    auto ex = rec->extents.find(e);
    if (ex == rec->extents.end()) continue;
    AggrRec* extent = m.aggr(ex->second);
    extent->members.push_back(Value::instance(h));
    m.memberInserted(ex->second, extent->members.size() - 1);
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
    auto& mem = a->members;
    for (std::size_t i = mem.size(); i-- > 0;) {
      if (mem[i].kind() != ValueKind::Instance || mem[i].asInstance() != h) continue;
      if (a->kind == AggrKind::Array) {
        mem[i] = Value();  // arrays keep their positions
      } else {
        mem.erase(mem.begin() + static_cast<std::ptrdiff_t>(i));
        m.memberErased(ref.from, i);
      }
      break;  // one back-reference per member
    }
  }
  // Its own references and aggregates.
  std::size_t n = type->slots().size();
  for (std::size_t s = 0; s < n; ++s) {
    Value old = r->cells[s];
    r->cells[s] = Value();
    m.release(old, h, static_cast<std::uint32_t>(s), 0);
  }
  // Inverse aggregates of the instance.
  for (auto it = m.inverses.lower_bound({h, nullptr}); it != m.inverses.end() && it->first.first == h;) {
    m.killAggr(it->second);
    it = m.inverses.erase(it);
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
      if (a && ++a->removed * 2 > a->members.size()) m.compactExtent(ex->second, *a);
    }
    const Model& model = rec->model;
    if (++model.m_removed * 2 > model.m_instances.size()) m.compactOrder(model);
  }
  return sdaiNO_ERR;
}

// ---- References ------------------------------------------------------------------------

void Session::Impl::addRef(SdaiInstance target, const BackRef& ref) {
  if (InstRec* t = inst(target)) addRef(t, ref);
  else ++refVersion;
}

void Session::Impl::addRef(InstRec* t, const BackRef& ref) {
  ++refVersion;
  if (!t->overflow) {
    if (t->firstRef.from == 0) {
      t->firstRef = ref;
      return;
    }
    const std::uint32_t list = newRefList();
    refLists[list].push_back(t->firstRef);
    refLists[list].push_back(ref);
    t->firstRef = BackRef{0, list};
    t->overflow = true;
    return;
  }
  refLists[t->firstRef.slot].push_back(ref);
}

std::uint32_t Session::Impl::newRefList() {
  if (!freeRefLists.empty()) {
    const std::uint32_t list = freeRefLists.back();
    freeRefLists.pop_back();
    return list;
  }
  refLists.emplace_back().reserve(4);
  return static_cast<std::uint32_t>(refLists.size() - 1);
}

void Session::Impl::freeRefList(std::uint32_t list) {
  refLists[list].clear();
  if (refLists[list].capacity() > 64) refLists[list].shrink_to_fit();
  freeRefLists.push_back(list);
}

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
    t->firstRef = refs.empty() ? BackRef{} : refs.front();
    t->overflow = false;
    freeRefList(list);
  }
}

std::span<const BackRef> Session::Impl::refsOf(SdaiInstance target) {
  InstRec* t = inst(target);
  if (!t) return {};
  if (t->overflow) return refLists[t->firstRef.slot];
  return t->firstRef.from ? std::span<const BackRef>(&t->firstRef, 1) : std::span<const BackRef>();
}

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

std::pair<SdaiInstance, std::uint32_t> Session::Impl::referrerOf(const BackRef& r) {
  if (!r.viaAggregate()) return {r.from, r.slot};
  AggrRec* a = aggr(r.from);
  if (!a) return {0, 0};
  return {a->owner, a->slot};
}

void Session::Impl::setOwner(SdaiAggr h, SdaiInstance owner, std::uint32_t slot) {
  AggrRec* a = aggr(h);
  if (!a) return;
  a->owner = owner;
  a->slot = slot;
  for (const Value& v : a->members) {
    if (v.kind() == ValueKind::Aggregate) setOwner(v.asAggregate(), owner, slot);
    else if (v.kind() == ValueKind::Typed && v.asTyped().value.kind() == ValueKind::Aggregate)
      setOwner(v.asTyped().value.asAggregate(), owner, slot);
  }
  ++refVersion;
}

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
  a->alive = false;
  std::vector<Value> members = std::move(a->members);
  a->members.clear();
  if (a->role == AggrRole::Plain || a->role == AggrRole::Npl)
    for (const Value& v : members) release(v, 0, 0, h);
  ++refVersion;
}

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
    if (up == inner.asAggregate()) return false;
    AggrRec* a = aggr(up);
    up = a ? a->parent : 0;
  }
  return true;
}

// ---- Aggregates ------------------------------------------------------------------------

SdaiAggr Session::Impl::newAggr(AggrKind kind, const TypeExpr* type, AggrRole role) {
  if (aggrs.size() > static_cast<std::size_t>(kIndexMask)) return 0;
  aggrs.emplace_back();
  AggrRec& a = aggrs.back();
  a.kind = kind;
  a.type = type;
  a.role = role;
  return makeHandle(HandleKind::Aggregate, aggrs.size() - 1);
}

SdaiAggr Session::createAggregate(AggrKind kind, const TypeExpr* type) {
  return m_impl->newAggr(kind, type, AggrRole::Plain);
}

bool Session::aggregateExists(SdaiAggr aggr) const { return m_impl->aggr(aggr) != nullptr; }

AggrKind Session::aggregateKind(SdaiAggr aggr) const {
  AggrRec* a = m_impl->aggr(aggr);
  return a ? a->kind : AggrKind::List;
}

std::span<const Value> Session::members(SdaiAggr aggr) {
  std::vector<Value>* mem = m_impl->liveMembers(aggr);
  if (!mem) return {};
  return {mem->data(), mem->size()};
}

SdaiErrorCode Session::appendMember(SdaiAggr aggr, Value v, bool check) {
  AggrRec* a = m_impl->aggr(aggr);
  if (!a) return sdaiAI_NEXS;
  return m_impl->insertMember(aggr, a->members.size(), v, check, false);
}

namespace {

// Agrees with Value::operator==: equal values hash alike.
std::size_t hashValue(const Value& v, int depth = 0) {
  const std::size_t kind = static_cast<std::size_t>(v.kind());
  switch (v.kind()) {
    case ValueKind::Real: {
      double r = v.asReal();
      if (r == 0) r = 0;  // -0.0 == 0.0
      std::uint64_t bits;
      std::memcpy(&bits, &r, sizeof bits);
      return std::hash<std::uint64_t>{}(bits) * 31 + kind;
    }
    case ValueKind::String:
    case ValueKind::Binary:
    case ValueKind::Enumeration: return std::hash<std::string_view>{}(v.textView()) * 31 + kind;
    case ValueKind::Typed:
      return std::hash<const void*>{}(v.asTyped().type) * 31 +
             (depth < 16 ? hashValue(v.asTyped().value, depth + 1) : 0);
    default: return std::hash<std::int64_t>{}(v.asInteger()) * 31 + kind;
  }
}

// The first of `added` (as an index into it) that equals an earlier member
// of `held` followed by `added`; unset members are never duplicates.
std::size_t firstDuplicate(const std::vector<Value>& held, std::span<const Value> added) {
  const std::size_t base = held.size();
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
  std::sort(keyed.begin(), keyed.end());
  std::size_t first = added.size();
  for (std::size_t r = 0; r < keyed.size();) {
    std::size_t end = r + 1;
    while (end < keyed.size() && keyed[end].first == keyed[r].first) ++end;
    for (std::size_t i = r + 1; i < end; ++i) {
      const std::size_t later = keyed[i].second;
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
  for (std::size_t r = 1; r < held.size(); ++r)
    if (held[r].first == held[r - 1].first) first = std::min(first, held[r].second);
  return first;
}

}  // namespace

bool Session::Impl::noDuplicates(const AggrRec& a) {
  return a.kind == AggrKind::Set ||
         (a.type && a.type->uniqueElements && (a.kind == AggrKind::List || a.kind == AggrKind::Array));
}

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
    const std::size_t dup = firstDuplicate(a->members, values);
    if (dup < values.size()) return refuse(dup, sdaiVA_NVLD);
  }
  a->members.reserve(a->members.size() + values.size());
  for (const Value& v : values) {
    a->members.push_back(v);
    if (!isScalar(v.kind())) m.adopt(v, 0, 0, h);
  }
  if (!values.empty()) m.aggregateChanged(*a);
  return sdaiNO_ERR;
}

std::vector<Value>* Session::Impl::liveMembers(SdaiAggr h) {
  AggrRec* a = aggr(h);
  if (!a) return nullptr;
  if (a->role == AggrRole::Inverse && inverseRecs[a->inverse].version != refVersion)
    refreshInverse(*a);
  if (a->role == AggrRole::Extent && a->removed) compactExtent(h, *a);
  return &a->members;
}

void Session::Impl::compactExtent(SdaiAggr h, AggrRec& rec) {
  // The iterators over the extent in the order of their positions, those
  // before the first member left out.
  std::vector<IterRec*> walking;
  if (rec.walkers)
    for (std::uint32_t i : liveIters)
      if (iters[i].aggr == h && iters[i].pos >= 0) walking.push_back(&iters[i]);
  std::sort(walking.begin(), walking.end(),
            [](const IterRec* a, const IterRec* b) { return a->pos < b->pos; });
  auto& mem = rec.members;
  std::size_t kept = 0, next = 0;
  for (std::size_t i = 0; i < mem.size(); ++i) {
    bool live = inst(mem[i].asInstance()) != nullptr;
    // An iterator on a member that goes rests before the one that follows,
    // as after sdaiRemove.
    for (; next < walking.size() && walking[next]->pos == static_cast<std::int64_t>(i); ++next) {
      walking[next]->pos = static_cast<std::int64_t>(kept) - (live ? 0 : 1);
      if (!live) walking[next]->onMember = false;
    }
    if (live) mem[kept++] = mem[i];
  }
  for (; next < walking.size(); ++next)  // past the end
    walking[next]->pos = static_cast<std::int64_t>(kept);
  mem.resize(kept);
  rec.removed = 0;
}

void Session::Impl::memberErased(SdaiAggr h, std::size_t index) {
  AggrRec* a = aggr(h);
  if (!a || !a->walkers) return;
  const auto at = static_cast<std::int64_t>(index);
  for (std::uint32_t i : liveIters) {
    IterRec& r = iters[i];
    if (r.aggr != h || r.pos < at) continue;
    if (r.pos == at) r.onMember = false;
    --r.pos;
  }
}

void Session::Impl::memberInserted(SdaiAggr h, std::size_t index) {
  AggrRec* a = aggr(h);
  if (!a || !a->walkers) return;
  const auto at = static_cast<std::int64_t>(index);
  for (std::uint32_t i : liveIters) {
    IterRec& r = iters[i];
    if (r.aggr == h && r.pos >= at) ++r.pos;
  }
}

SdaiIterator Session::Impl::newIterator(SdaiAggr h) {
  AggrRec* a = aggr(h);
  if (!a || iters.size() > static_cast<std::size_t>(kIndexMask)) return 0;
  IterRec rec;
  rec.aggr = h;
  rec.live = static_cast<std::uint32_t>(liveIters.size());
  iters.push_back(rec);
  liveIters.push_back(static_cast<std::uint32_t>(iters.size() - 1));
  ++a->walkers;
  return makeHandle(HandleKind::Iterator, iters.size() - 1);
}

bool Session::Impl::deleteIterator(SdaiIterator h) {
  IterRec* r = iter(h);
  if (!r) return false;
  r->alive = false;
  std::uint32_t last = liveIters.back();
  liveIters[r->live] = last;
  iters[last].live = r->live;
  liveIters.pop_back();
  if (AggrRec* a = aggr(r->aggr)) --a->walkers;
  return true;
}

void Session::Impl::refreshInverse(AggrRec& rec) {
  rec.members.clear();
  inverseRecs[rec.inverse].version = refVersion;
  const AttrDef* inv = inverseRecs[rec.inverse].attr;
  const AttrDef* inverted = rootAttr(inv->invertedAttr);
  if (!inverted) return;
  for (const BackRef& ref : refsOf(rec.owner)) {
    auto [referrer, slot] = referrerOf(ref);
    InstRec* from = inst(referrer);
    if (!from) continue;
    if (inv->invertedEntity && !from->type->isKindOf(inv->invertedEntity)) continue;
    const auto& roots = from->type->lookup().slotOfRoot;
    auto s = roots.find(inverted);
    if (s == roots.end() || s->second != slot) continue;
    rec.members.push_back(Value::instance(referrer));
  }
  // Referrers in creation order (handles grow with it), which is the order
  // the writer writes them in and so the order a re-read model has too.
  // References are kept in the order they were set, which may differ.
  auto byCreation = [](const Value& a, const Value& b) { return a.asInstance() < b.asInstance(); };
  auto& mem = rec.members;
  if (!std::is_sorted(mem.begin(), mem.end(), byCreation))
    std::stable_sort(mem.begin(), mem.end(), byCreation);
  // A slot refers directly at most once; only references through an
  // aggregate can repeat a referrer, and only a bag lists it again.
  if (rec.kind != AggrKind::Bag) mem.erase(std::unique(mem.begin(), mem.end()), mem.end());
}

void Session::Impl::settleIterator(IterRec& r, const AggrRec& a, const std::vector<Value>& mem) {
  if (a.role != AggrRole::Inverse) return;
  const std::uint64_t version = inverseRecs[a.inverse].version;
  if (r.synced == version) return;
  r.synced = version;
  r.onMember = false;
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
  auto lo = std::lower_bound(mem.begin(), mem.end(), r.key, below);
  auto hi = lo;
  while (hi != mem.end() && hi->asInstance() == r.key) ++hi;
  if (r.rank < static_cast<std::size_t>(hi - lo)) {
    r.pos = (lo - mem.begin()) + r.rank;
    r.onMember = true;
  } else {
    // It no longer refers: the iterator rests after the referrers before it.
    r.pos = (hi - mem.begin()) - 1;
  }
}

bool Session::Impl::advanceIterator(IterRec& r) {
  AggrRec* a = aggr(r.aggr);
  std::vector<Value>* mem = liveMembers(r.aggr);
  if (!a || !mem) {
    r.onMember = false;
    return false;
  }
  settleIterator(r, *a, *mem);
  const auto size = static_cast<std::int64_t>(mem->size());
  if (r.pos < size) ++r.pos;
  r.onMember = r.pos < size;
  if (a->role == AggrRole::Inverse) {
    r.pastEnd = !r.onMember;
    r.key = r.onMember ? (*mem)[static_cast<std::size_t>(r.pos)].asInstance() : 0;
    r.rank = 0;
    for (std::int64_t i = r.pos - 1; r.onMember && i >= 0 && (*mem)[static_cast<std::size_t>(i)].asInstance() == r.key; --i)
      ++r.rank;
  }
  return r.onMember;
}

SdaiAggr Session::Impl::inverseAggr(SdaiInstance target, const AttrDef* inv) {
  auto key = std::make_pair(target, inv);
  auto it = inverses.find(key);
  if (it != inverses.end()) return it->second;
  SdaiAggr h = newAggr(inv->isAggregate ? inv->inverseAggr : AggrKind::Set, nullptr,
                       AggrRole::Inverse);
  if (!h) return 0;
  AggrRec* a = aggr(h);
  a->inverse = static_cast<std::uint32_t>(inverseRecs.size());
  inverseRecs.push_back(InverseRec{inv});
  a->owner = target;
  inverses.emplace(key, h);
  return h;
}

SdaiErrorCode Session::Impl::insertMember(SdaiAggr h, std::size_t index, Value v, bool check,
                                          bool setIgnoresDup) {
  AggrRec* a = aggr(h);
  if (!a) return sdaiAI_NEXS;
  if (a->role != AggrRole::Plain && a->role != AggrRole::Npl) return sdaiOP_NVLD;
  if (index > a->members.size()) return sdaiIX_NVLD;
  if (!v.isSet() && !admitsUnset(*a)) return sdaiVT_NVLD;
  if (!isScalar(v.kind()) && !canHold(h, v))
    return v.kind() == ValueKind::Instance ? sdaiIN_NEXS : sdaiAI_NEXS;
  if (check && a->type && !admits(elementType(*a), v)) return sdaiVT_NVLD;
  if (v.isSet() && noDuplicates(*a) &&
      std::find(a->members.begin(), a->members.end(), v) != a->members.end())
    return (a->kind == AggrKind::Set && setIgnoresDup) ? sdaiNO_ERR : sdaiVA_NVLD;
  if (a->members.capacity() == 0) a->members.reserve(4);  // skips the 1, 2 steps
  if (index == a->members.size()) a->members.push_back(v);
  else a->members.insert(a->members.begin() + static_cast<std::ptrdiff_t>(index), v);
  memberInserted(h, index);
  if (!isScalar(v.kind())) adopt(v, 0, 0, h);
  aggregateChanged(*a);
  return sdaiNO_ERR;
}

SdaiErrorCode Session::Impl::replaceMember(SdaiAggr h, std::size_t index, Value v, bool check) {
  AggrRec* a = aggr(h);
  if (!a) return sdaiAI_NEXS;
  if (a->role != AggrRole::Plain && a->role != AggrRole::Npl) return sdaiOP_NVLD;
  if (index >= a->members.size()) return sdaiIX_NVLD;
  if (!v.isSet() && !admitsUnset(*a)) return sdaiVT_NVLD;
  if (!canHold(h, v)) return v.kind() == ValueKind::Instance ? sdaiIN_NEXS : sdaiAI_NEXS;
  if (check && a->type && !admits(elementType(*a), v)) return sdaiVT_NVLD;
  if (v.isSet() && noDuplicates(*a))
    for (std::size_t i = 0; i < a->members.size(); ++i)
      if (i != index && a->members[i] == v) return sdaiVA_NVLD;
  Value old = a->members[index];
  a->members[index] = v;
  release(old, 0, 0, h);
  adopt(v, 0, 0, h);
  aggregateChanged(*a);
  return sdaiNO_ERR;
}

SdaiErrorCode Session::Impl::eraseMember(SdaiAggr h, std::size_t index) {
  AggrRec* a = aggr(h);
  if (!a) return sdaiAI_NEXS;
  if (a->role != AggrRole::Plain && a->role != AggrRole::Npl) return sdaiOP_NVLD;
  if (index >= a->members.size()) return sdaiIX_NVLD;
  Value old = a->members[index];
  a->members.erase(a->members.begin() + static_cast<std::ptrdiff_t>(index));
  memberErased(h, index);
  release(old, 0, 0, h);
  aggregateChanged(*a);
  return sdaiNO_ERR;
}

// ---- Type checks -------------------------------------------------------------------------

bool Session::Impl::admits(const TypeExpr* t, const Value& v, int depth) {
  if (!t || !v.isSet() || depth > 32) return true;
  switch (t->kind) {
    case TypeKind::Generic: return true;
    case TypeKind::Integer: return v.kind() == ValueKind::Integer;
    case TypeKind::Real:
    case TypeKind::Number: return v.kind() == ValueKind::Integer || v.kind() == ValueKind::Real;
    case TypeKind::String: return v.kind() == ValueKind::String;
    case TypeKind::Binary: return v.kind() == ValueKind::Binary;
    case TypeKind::Boolean: return v.kind() == ValueKind::Boolean;
    case TypeKind::Logical: return v.kind() == ValueKind::Logical || v.kind() == ValueKind::Boolean;
    case TypeKind::Enumeration: {
      if (v.kind() != ValueKind::Enumeration) return false;
      if (t->items.empty() || t->extensible) return true;
      for (const auto& item : t->items)
        if (equalsNoCase(item, v.textView())) return true;
      return false;
    }
    case TypeKind::Aggregate: return v.kind() == ValueKind::Aggregate;
    case TypeKind::Entity: {
      if (v.kind() != ValueKind::Instance) return false;
      InstRec* r = inst(v.asInstance());
      return r && (!t->entity || r->type->isKindOf(t->entity));
    }
    case TypeKind::Defined: {
      if (!t->defined) return true;
      if (v.kind() == ValueKind::Typed) {
        if (v.asTyped().type == t->defined) return admits(t->defined->underlying, v.asTyped().value, depth + 1);
        // A select-based defined type may hold another select's typed value.
        const TypeExpr* u = resolveDefined(t);
        return u && u->kind == TypeKind::Select && admits(u, v, depth + 1);
      }
      return admits(t->defined->underlying, v, depth + 1);
    }
    case TypeKind::Select: {
      for (const auto& sel : t->selections) {
        if (sel.entity) {
          if (v.kind() != ValueKind::Instance) continue;
          InstRec* r = inst(v.asInstance());
          if (r && r->type->isKindOf(sel.entity)) return true;
        } else if (sel.defined) {
          const TypeExpr* u = resolveDefined(sel.defined->underlying);
          if (v.kind() == ValueKind::Typed && v.asTyped().type == sel.defined) return true;
          // Nested selects admit what their own selections admit.
          if (u && u->kind == TypeKind::Select &&
              (v.kind() == ValueKind::Instance || v.kind() == ValueKind::Typed) &&
              admits(u, v, depth + 1))
            return true;
          // An entity reference through a defined type naming an entity.
          if (u && u->kind == TypeKind::Entity && v.kind() == ValueKind::Instance &&
              admits(u, v, depth + 1))
            return true;
        }
      }
      return t->selections.empty();
    }
  }
  return false;
}

// ---- Session-owned values -------------------------------------------------------------------

const char* Session::intern(std::string_view text) {
  Impl& m = *m_impl;
  std::size_t need = text.size() + 1;
  if (m.textBlocks.empty() || m.textUsed + need > m.textSize) {
    std::size_t size = std::max<std::size_t>(64 * 1024, need);
    m.textBlocks.push_back(std::make_unique<char[]>(size));
    m.textUsed = 0;
    m.textSize = size;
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
