// instance_types.cpp - instance types: the slots, parts and names of a
// simple or complex instance, and the entities and types a schema sees.
#include <algorithm>

#include "runtime/store/store_impl.h"

namespace rt {

// The search covers the leaves and all collected supertypes, so an instance is a kind of its own
// entity as well; a null entity gives false.
bool InstanceType::isKindOf(const EntityDef* entity) const {
  return entity && std::find(m_entities.begin(), m_entities.end(), entity) != m_entities.end();
}

// The kind test matters because derived and inverse names sit in the same index with slot 0 as a
// filler; without it, asking for an inverse attribute would return the first parameter.
int InstanceType::slotOf(std::string_view name) const {
  auto it = m_lookup->byName.find(name);
  if (it == m_lookup->byName.end() || it->second.kind != AttrRef::Kind::Explicit) return -1;
  return static_cast<int>(it->second.slot);
}

namespace {

// Every supertype of e, transitively, each once, in depth-first declared order.
void collectAncestors(const EntityDef* e, std::vector<EntityDef*>& out, int depth) {
  // The search of `out` below already ends cycles; this limit bounds the recursion on very long
  // chains. Entities more than 65 levels above the starting one are not collected.
  if (depth > 64) return;
  for (EntityDef* s : e->supertypes) {
    if (!s || std::find(out.begin(), out.end(), s) != out.end()) continue;
    // Recorded before the recursion, so a shared supertype is met once. With D under B and C, and
    // both under A, the result is B, A, C.
    out.push_back(s);
    collectAncestors(s, out, depth + 1);
  }
}

// The exchange-file parameter list of an entity: inherited explicit
// attributes first (supertypes in declared order, depth first, each once),
// then its own explicit attributes that redeclare nothing.
void collectExplicit(const EntityDef* e, std::vector<const AttrDef*>& out,
                     std::vector<const EntityDef*>& seen, int depth) {
  // The seen list gives a shared supertype one set of slots. With D under B and C, and both under
  // A, the attributes come out in the order A, B, C, D.
  if (depth > 64 || std::find(seen.begin(), seen.end(), e) != seen.end()) return;
  seen.push_back(e);
  for (EntityDef* s : e->supertypes)
    if (s) collectExplicit(s, out, seen, depth + 1);
  for (const auto& a : e->attributes)
    if (a->kind == AttrKind::Explicit && !a->redeclares) out.push_back(a.get());
}

// Counts distinct supertypes instead of measuring the longest chain. That is enough to rank
// redeclarations: a subtype has all the supertypes of its parent plus the parent itself, so its
// number is higher.
int depthOf(const EntityDef* e) {
  std::vector<EntityDef*> anc;
  collectAncestors(e, anc, 0);
  return static_cast<int>(anc.size());
}

}  // namespace

// Builds the type of a set of leaves once and returns the same pointer afterwards; `types` owns
// it. The leaves must already be free of duplicates and of each other's supertypes, which
// combinedType sees to.
const InstanceType* Session::Impl::instanceType(std::vector<const EntityDef*> leaves) {
  // Sorting makes the key independent of the order given, so A+B and B+A share one type. The
  // address decides between entities of equal name, which keeps them distinct and the order
  // definite.
  std::sort(leaves.begin(), leaves.end(), [](const EntityDef* a, const EntityDef* b) {
    return a->lowerName < b->lowerName || (a->lowerName == b->lowerName && a < b);
  });
  auto found = types.find(leaves);
  if (found != types.end()) return found->second.get();

  auto t = std::make_unique<InstanceType>();
  t->m_lookup = std::make_shared<InstanceType::Lookup>();
  for (const EntityDef* e : leaves) t->m_leaves.push_back(const_cast<EntityDef*>(e));
  // Each leaf goes in ahead of its not yet listed supertypes. The name index below relies on this
  // order, since the first declaration entered under a name stays.
  for (const EntityDef* e : leaves) {
    if (std::find(t->m_entities.begin(), t->m_entities.end(), e) == t->m_entities.end())
      t->m_entities.push_back(const_cast<EntityDef*>(e));
    std::vector<EntityDef*> anc;
    collectAncestors(e, anc, 0);
    for (EntityDef* a : anc)
      if (std::find(t->m_entities.begin(), t->m_entities.end(), a) == t->m_entities.end())
        t->m_entities.push_back(a);
  }
  // A sorted copy, because m_entities has to keep its leaf-first order for the name index.
  std::vector<EntityDef*> sortedEntities = t->m_entities;
  std::sort(sortedEntities.begin(), sortedEntities.end(),
            [](const EntityDef* a, const EntityDef* b) { return a->lowerName < b->lowerName; });

  // Root declarations in slot order.
  std::vector<const AttrDef*> roots;
  if (leaves.size() == 1) {
    const EntityDef* e = leaves[0];
    // The schema's own list may hold redeclarations, so each is taken back to its root, the key
    // that slotOfRoot uses. An empty list means either no attributes or a list not filled in; the
    // walk handles both.
    if (!e->explicitAttrs.empty()) {
      for (const AttrDef* a : e->explicitAttrs) roots.push_back(rootAttr(a));
    } else {
      std::vector<const EntityDef*> seen;
      collectExplicit(e, roots, seen, 0);
    }
  } else {
    // For a complex instance the slots run through the entities by name. If A declares two
    // attributes and B one, A has slots 0 and 1 and B has slot 2.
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
  // Starting at -1 lets a redeclaration from any entity replace the root. If A's attribute is
  // redeclared by B (one supertype) and again by C under B (two), C's wins whichever is visited
  // first; on a tie the entity earlier in m_entities keeps the slot.
  std::vector<int> bestDepth(roots.size(), -1);
  for (const EntityDef* e : t->m_entities) {
    int d = depthOf(e);
    for (const auto& a : e->attributes) {
      if (!a->redeclares) continue;
      auto it = lookup.slotOfRoot.find(rootAttr(a.get()));
      // A redeclaration whose root is not an explicit attribute of this instance has no slot to
      // refine.
      if (it == lookup.slotOfRoot.end()) continue;
      std::uint32_t s = it->second;
      // One DERIVE redeclaration anywhere in the instance marks the slot; the attribute stored in
      // m_slots is left as it is.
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
    // A redeclaration may carry another name than its root, so both names lead to the slot. As
    // emplace keeps an existing entry, a name shared by two slots stays with the lower one.
    lookup.byName.emplace(t->m_slots[i]->name, ref);
    lookup.byName.emplace(roots[i]->name, ref);
  }
  for (const EntityDef* e : t->m_entities)
    for (const auto& a : e->attributes) {
      // Runs after the explicit slots, so a derived or inverse attribute cannot take a name from
      // one of them. DERIVE redeclarations are left out; they show up in derivedSlots() instead.
      if (a->kind == AttrKind::Inverse)
        lookup.byName.emplace(a->name, AttrRef{AttrRef::Kind::Inverse, 0, a.get()});
      else if (a->kind == AttrKind::Derived && !a->redeclares)
        lookup.byName.emplace(a->name, AttrRef{AttrRef::Kind::Derived, 0, a.get()});
    }
  // Taken before the move below, which leaves `t` null.
  const InstanceType* result = t.get();
  types.emplace(std::move(leaves), std::move(t));
  return result;
}

const InstanceType* Session::Impl::combinedType(const SchemaView& view,
                                                std::span<const EntityDef* const> entities) {
  std::vector<const EntityDef*> leaves;
  for (const EntityDef* e : entities) {
    // One null entity, or one from a schema the view does not reach, refuses the whole
    // combination.
    if (!e || !view.reach.count(e->schema)) return nullptr;
    if (std::find(leaves.begin(), leaves.end(), e) == leaves.end()) leaves.push_back(e);
  }
  // Drop every entity that is a supertype of another one in the list.
  std::vector<const EntityDef*> kept;
  // For A and its subtype B, A is found among B's supertypes and dropped, which leaves B alone and
  // a simple instance.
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
  // The abstract test applies only when a single entity is left; several leaves combined are
  // accepted.
  if (kept.size() == 1 && kept[0]->isAbstract) return nullptr;
  return instanceType(std::move(kept));
}

// ============================================================================
// Schemas seen from a schema
// ============================================================================

const SchemaView& Session::Impl::view(const Schema* schema) const {
  // Clearing destroys the cached views, so a reference returned earlier must not be held across
  // the loading of a schema.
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
    // Only the starting schema adds its own declarations here; those of the others are entered by
    // the schema that interfaces them, which knows the listed names and aliases.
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
          // A name listed with an alias is entered under the alias alone.
          const std::string& here = alias.empty() ? there : alias;
          if (const EntityDef* e = in.schema->findEntity(there)) v->entities.emplace(here, e);
          if (const DefinedType* t = in.schema->findType(there)) v->types.emplace(here, t);
        }
      }
      // The insert fails for a schema already reached, so schemas that interface each other do not
      // loop. The whole schema counts as reached even if only some names were listed, so `reach`
      // can admit entities that have no entry by name.
      if (v->reach.insert(in.schema).second) queue.push_back(in.schema);
    }
  }
  const SchemaView& result = *v;
  views[schema] = std::move(v);
  return result;
}

}  // namespace rt
