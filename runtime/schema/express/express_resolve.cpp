// express_resolve.cpp - links read schemas into a SchemaSet: interfaces,
// references, supertypes, redeclarations, inverses, uniqueness rules, the
// exchange-file attribute order and BASED_ON extensions.
//
// Everything that can fail is checked before any schema already in the set
// is touched, so a failed resolution leaves the set as it was.
#include "runtime/schema/express/express_reader.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "runtime/schema/express/express_lexer.h"
#include "support/text.h"

namespace rt {
namespace {


// Links a batch of freshly read schemas to each other and to those the set holds, then hands them
// over. resolveSchemas builds one Resolver and calls run(), which fills pointers and derived lists
// inside the batch and only reads the set, then commit(), which moves the batch in and rebuilds
// the enumeration and select lists of the whole set. The passes share the batch and a per-entity
// progress map, and each relies on the results of the ones before it. A problem found in run() is
// thrown as a ResolveFailure, which resolveSchemas turns into the returned diagnostic.
struct ResolveFailure {
  support::Diagnostic diag;
};

// Deepest SUBTYPE OF chain and BASED_ON chain; deeper ones are errors.
constexpr int kMaxInheritanceDepth = 1000;

class Resolver {
public:
  // Both references must outlive the resolver. The batch is the by-value parameter of
  // resolveSchemas, so after a failure its half-linked schemas are destroyed when that function
  // returns.
  Resolver(SchemaSet& set, std::vector<std::unique_ptr<Schema>>& batch, bool mayShadowKnown)
      : m_set(set), m_batch(batch), m_mayShadowKnown(mayShadowKnown) {}

  // Each pass finishes for the whole batch before the next starts, because a schema may refer to
  // one that stands later in the batch. Merging the loops would let a pass read links or ancestor
  // lists that are not filled yet.
  void run() {
    checkSchemaNames();
    for (auto& s : m_batch) linkInterfaces(*s);
    for (auto& s : m_batch) checkInterfaceItems(*s);
    for (auto& s : m_batch) resolveTypes(*s);
    for (auto& s : m_batch) resolveSupertypes(*s);
    for (auto& s : m_batch)
      for (auto& e : s->entities) computeAncestors(e.get(), 0);
    for (auto& s : m_batch)
      for (auto& e : s->entities) resolveAttributes(e.get());
    for (auto& s : m_batch)
      for (auto& e : s->entities) computeExplicitAttrs(e.get());
    for (auto& s : m_batch)
      for (auto& t : s->types) {
        checkBasedOnChain(t.get());
        checkAliasChain(t.get());
      }
  }

  // The part that touches schemas already in the set; cannot fail.
  void commit() {
    // Subtype links are added while the batch still owns its schemas; the next loop moves them out
    // and leaves null pointers behind. Only direct supertypes gain an entry, and a supertype may
    // belong to a schema already in the set.
    for (auto& s : m_batch)
      for (auto& e : s->entities)
        for (EntityDef* super : e->supertypes) super->subtypes.push_back(e.get());
    for (auto& s : m_batch) {
      // The flag makes later resolutions skip these entities in computeAncestors and
      // computeExplicitAttrs and use their lists as they stand.
      s->resolved = true;
      m_set.add(std::move(s));
    }
    m_batch.clear();
    // Must follow the add() calls, since it walks the schemas of the set and has to see the new
    // ones.
    completeEnumerationsAndSelects();
  }

private:
  // Pass the schema whose source holds `pos`: the diagnostic takes its file name from `s`.
  [[noreturn]] void fail(const Schema& s, SourcePos pos, std::string message) {
    throw ResolveFailure{{s.fileName, pos.line, pos.column, std::move(message)}};
  }

  // The batch is searched before the set, so when a known name may be shadowed, an interface in
  // the batch links to the new schema of that name and not to the known one.
  Schema* findSchema(const std::string& lowerName) const {
    for (auto& s : m_batch)
      if (s && s->lowerName == lowerName) return s.get();
    return m_set.find(lowerName);
  }

  void checkSchemaNames() {
    for (std::size_t i = 0; i < m_batch.size(); ++i) {
      Schema& s = *m_batch[i];
      // Shadowing lifts only this check. Two schemas of one name within the batch are refused
      // below in either case, and the later one is reported with the place of the earlier.
      if (!m_mayShadowKnown && m_set.find(s.lowerName)) fail(s, s.pos, "schema " + support::quoted(s.name) + " is already known");
      for (std::size_t j = 0; j < i; ++j)
        if (m_batch[j]->lowerName == s.lowerName)
          fail(s, s.pos, "schema " + support::quoted(s.name) + " is already declared in " + m_batch[j]->fileName + " at line " +
                             std::to_string(m_batch[j]->pos.line));
    }
  }

  void linkInterfaces(Schema& s) {
    for (auto& in : s.interfaced) {
      in.schema = findSchema(support::lowerCase(in.schemaName));
      if (!in.schema) fail(s, in.pos, "unknown schema " + support::quoted(in.schemaName));
    }
  }

  // USE FROM names entities and types only; REFERENCE FROM may also name
  // functions, rules and constants, which this reader skips.
  void checkInterfaceItems(Schema& s) {
    for (auto& in : s.interfaced) {
      if (in.isReference) continue;
      // Only the name in the other schema is checked, not the alias used here. An empty list
      // stands for everything and passes. The lookup may go on through that schema's own
      // interfaces, so all of them must be linked by now.
      for (auto& [there, here] : in.names)
        if (!in.schema->findEntity(there) && !in.schema->findType(there))
          fail(s, in.pos, "schema " + support::quoted(in.schema->name) + " has no entity or type " + support::quoted(there));
    }
  }

  // Own declarations first, then what the interfaces bring in.
  static bool lookupNamed(const Schema& s, const std::string& name, EntityDef*& entity, DefinedType*& type) {
    // Both outputs are reset, so on success exactly one is set and on failure neither. Types are
    // tried before entities at each level, but an own entity still wins over an interfaced type of
    // the same name.
    entity = nullptr;
    type = nullptr;
    if ((type = s.findOwnType(name))) return true;
    if ((entity = s.findOwnEntity(name))) return true;
    if ((type = s.findType(name))) return true;
    if ((entity = s.findEntity(name))) return true;
    return false;
  }

  EntityDef* lookupEntity(const Schema& s, const std::string& name, SourcePos pos, const char* where) {
    EntityDef* e;
    DefinedType* t;
    if (!lookupNamed(s, name, e, t)) fail(s, pos, "unknown entity " + support::quoted(name) + where);
    if (!e) fail(s, pos, support::quoted(name) + " is a type, not an entity" + where);
    return e;
  }

  void resolveTypes(Schema& s) {
    for (auto& up : s.typeExprs) {
      TypeExpr* t = up.get();
      // The reader cannot tell an entity from a type by its name, so each named reference arrives
      // as Defined. Those that turn out to be entities change kind here, and the INVERSE check in
      // resolveAttributes depends on that.
      if (t->kind == TypeKind::Defined && !t->name.empty()) {
        EntityDef* e;
        DefinedType* d;
        if (!lookupNamed(s, t->name, e, d)) fail(s, t->pos, "unknown type " + support::quoted(t->name));
        if (e) {
          t->kind = TypeKind::Entity;
          t->entity = e;
        } else {
          t->defined = d;
        }
      } else if (t->kind == TypeKind::Select) {
        // Members are only checked here, while an error can still be reported. Their pointers are
        // filled in by completeEnumerationsAndSelects, once the extensions are known.
        for (auto& name : t->ownSelections) {
          EntityDef* e;
          DefinedType* d;
          if (!lookupNamed(s, name, e, d)) fail(s, t->pos, "unknown type " + support::quoted(name) + " in SELECT");
        }
      }
      if ((t->kind == TypeKind::Enumeration || t->kind == TypeKind::Select) && !t->basedOnName.empty()) {
        DefinedType* base = s.findOwnType(t->basedOnName);
        if (!base) base = s.findType(t->basedOnName);
        const char* want = t->kind == TypeKind::Enumeration ? "an enumeration" : "a select";
        if (!base) fail(s, t->pos, "unknown type " + support::quoted(t->basedOnName) + " after BASED_ON");
        // The kinds must match exactly. A type that merely renames an enumeration has kind Defined
        // or Entity, not Enumeration, and is refused as a base.
        if (!base->underlying || base->underlying->kind != t->kind)
          fail(s, t->pos, support::quoted(base->name) + " after BASED_ON is not " + want + " type");
        if (!base->underlying->extensible)
          fail(s, t->pos, support::quoted(base->name) + " after BASED_ON is not EXTENSIBLE");
        t->basedOn = base;
      }
    }
  }

  void resolveSupertypes(Schema& s) {
    for (auto& e : s.entities)
      for (auto& [name, pos] : e->supertypeNames)
        e->supertypes.push_back(lookupEntity(s, name, pos, " in SUBTYPE OF"));
  }

  // 0 = not yet, 1 = on the current path, 2 = done.
  void computeAncestors(EntityDef* e, int depth) {
    // Finding state 1 again means the walk has come back to an entity whose supertypes are still
    // being visited, which is a cycle. State 2 lets entities shared by several subtypes be
    // computed once.
    int& state = m_state[e];
    if (state == 2 || e->schema->resolved) return;
    if (state == 1) fail(*e->schema, e->pos, "entity " + support::quoted(e->name) + " is its own supertype");
    if (depth > kMaxInheritanceDepth) fail(*e->schema, e->pos, "SUBTYPE OF nesting too deep");
    state = 1;
    std::vector<EntityDef*> out;
    std::unordered_set<const EntityDef*> seen;
    auto addOnce = [&](EntityDef* a) {
      if (seen.insert(a).second) out.push_back(a);
    };
    // Each supertype is followed by its own ancestors, and repeats are dropped. If D is a subtype
    // of (B, C) and both are subtypes of A, B brings B and A, then C is added and its A is
    // skipped, giving B, A, C.
    for (EntityDef* super : e->supertypes) {
      computeAncestors(super, depth + 1);
      addOnce(super);
      for (EntityDef* a : super->ancestors) addOnce(a);
    }
    e->ancestors = std::move(out);
    m_state[e] = 2;
  }

  void resolveAttributes(EntityDef* e) {
    Schema& s = *e->schema;
    for (auto& up : e->attributes) {
      AttrDef* a = up.get();
      if (!a->redeclaredEntityName.empty()) {
        EntityDef* super = lookupEntity(s, a->redeclaredEntityName, a->pos, " after SELF\\");
        // isKindOf is also true for the entity itself, so that case is excluded separately: a
        // redeclaration has to name a real supertype.
        if (!e->isKindOf(super) || super == e)
          fail(s, a->pos, support::quoted(super->name) + " is not a supertype of " + support::quoted(e->name));
        // The attribute found may itself be a redeclaration, so these links form chains. They lead
        // towards supertypes and end at the original declaration, which rootOf returns.
        a->redeclares = super->findAttribute(a->redeclaredAttrName);
        if (!a->redeclares)
          fail(s, a->pos, "entity " + support::quoted(super->name) + " has no attribute " + support::quoted(a->redeclaredAttrName));
      }
      if (a->kind == AttrKind::Inverse) {
        // For an aggregate inverse the entity reference is the element of the domain; for a
        // single-valued one it is the domain itself.
        TypeExpr* ref = a->isAggregate ? a->domain->element : a->domain;
        if (ref->kind != TypeKind::Entity)
          fail(s, ref->pos, support::quoted(ref->name) + " after INVERSE is a type, not an entity");
        a->invertedEntity = ref->entity;
        // An entity named after FOR replaces the domain's entity as the place where the inverted
        // attribute is looked up.
        if (!a->invertedEntityName.empty())
          a->invertedEntity = lookupEntity(s, a->invertedEntityName, a->pos, " after FOR");
        a->invertedAttr = a->invertedEntity->findAttribute(a->invertedAttrName);
        if (!a->invertedAttr || a->invertedAttr->kind != AttrKind::Explicit)
          fail(s, a->pos, "entity " + support::quoted(a->invertedEntity->name) + " has no explicit attribute " +
                              support::quoted(a->invertedAttrName));
      }
    }
    for (auto& rule : e->uniqueRules) {
      rule.attrs.clear();
      for (auto& name : rule.attrNames) {
        // The attribute may be inherited. `attrs` is filled in step with `attrNames`, so equal
        // indexes belong together.
        AttrDef* a = e->findAttribute(name);
        if (!a) fail(s, rule.pos, "entity " + support::quoted(e->name) + " has no attribute " + support::quoted(name) + " for UNIQUE");
        rule.attrs.push_back(a);
      }
    }
  }

  static const AttrDef* rootOf(const AttrDef* a) {
    while (a->redeclares) a = a->redeclares;
    return a;
  }
  static bool redeclaresChain(const AttrDef* a, const AttrDef* target) {
    for (; a; a = a->redeclares)
      if (a == target) return true;
    return false;
  }

  // The exchange-file order; see EntityDef::explicitAttrs. Each entry is the
  // latest explicit declaration of the attribute that the entity sees.
  void computeExplicitAttrs(EntityDef* e) {
    // State 3 follows the 2 left by computeAncestors and marks the list as begun. It needs no
    // cycle check, because computeAncestors has already refused cycles and overlong chains.
    if (e->schema->resolved || m_state[e] == 3) return;
    m_state[e] = 3;
    std::vector<AttrDef*> attrs;
    std::vector<bool> derived;
    // Attributes are matched by their original declaration, so different redeclarations of one
    // attribute share a single position.
    auto indexOfRoot = [&](const AttrDef* root) -> int {
      for (std::size_t i = 0; i < attrs.size(); ++i)
        if (rootOf(attrs[i]) == root) return static_cast<int>(i);
      return -1;
    };
    for (EntityDef* super : e->supertypes) {
      computeExplicitAttrs(super);
      for (std::size_t i = 0; i < super->explicitAttrs.size(); ++i) {
        AttrDef* a = super->explicitAttrs[i];
        bool d = super->derivedHere[i];
        int at = indexOfRoot(rootOf(a));
        if (at < 0) {
          attrs.push_back(a);
          derived.push_back(d);
        } else {
          // When an attribute arrives through two supertypes, the later one replaces the entry
          // only if it redeclares the one held; otherwise the first stays. The derived mark is
          // kept if either path sets it.
          if (a != attrs[at] && redeclaresChain(a, attrs[at])) attrs[at] = a;
          if (d) derived[at] = true;
        }
      }
    }
    for (auto& up : e->attributes) {
      AttrDef* a = up.get();
      if (a->kind == AttrKind::Inverse) continue;
      // Own explicit attributes are appended and own derived ones get no position. With x and y
      // inherited, an entity that redeclares x explicitly and adds z gets new x, y, z. If it
      // derives x instead, the list is old x, y, z with marks true, false, false.
      if (!a->redeclares) {
        if (a->kind == AttrKind::Explicit) {
          attrs.push_back(a);
          derived.push_back(false);
        }
        continue;
      }
      int at = indexOfRoot(rootOf(a));
      if (at < 0) continue;  // redeclares a derived or inverse attribute
      if (a->kind == AttrKind::Explicit) {
        // An explicit redeclaration takes over the position and clears an inherited derived mark,
        // so the value is written again.
        attrs[at] = a;
        derived[at] = false;
      } else {
        derived[at] = true;
      }
    }
    e->explicitAttrs = std::move(attrs);
    e->derivedHere = std::move(derived);
  }

  void checkBasedOnChain(DefinedType* t) {
    int steps = 0;
    // A chain can lead into a cycle that does not contain `t`. The comparison with `t` would not
    // end that walk, but the step limit does.
    for (DefinedType* b = t->underlying->basedOn; b; b = b->underlying->basedOn) {
      if (b == t) fail(*t->schema, t->pos, "type " + support::quoted(t->name) + " is BASED_ON itself");
      if (++steps > kMaxInheritanceDepth) fail(*t->schema, t->pos, "BASED_ON nesting too deep");
    }
  }

  // TYPE a = b; TYPE b = a; would send every walk of underlying types round
  // in circles.
  void checkAliasChain(DefinedType* t) {
    int steps = 0;
    // Only plain references are followed; the walk stops at aggregates, selects and entities. For
    // a = b and b = a, starting at a, the first step reaches b and the second finds a again and
    // fails.
    for (const TypeExpr* u = t->underlying; u->kind == TypeKind::Defined && u->defined; u = u->defined->underlying) {
      if (u->defined == t) fail(*t->schema, t->pos, "type " + support::quoted(t->name) + " is defined by itself");
      if (++steps > kMaxInheritanceDepth) fail(*t->schema, t->pos, "type nesting too deep");
    }
  }

  // Complete item and member lists over the whole set: a type's list is its
  // base's list, then its own, then those of every type BASED_ON it.
  void completeEnumerationsAndSelects() {
    // Known types are included because a new type may extend one of them and so lengthen its list.
    // Extensions are cleared and rebuilt in set order, which keeps repeated resolutions from
    // adding them twice.
    std::vector<DefinedType*> all;
    for (auto& s : m_set.schemas())
      for (auto& t : s->types)
        if (t->underlying && (t->underlying->kind == TypeKind::Enumeration || t->underlying->kind == TypeKind::Select)) {
          all.push_back(t.get());
          t->extensions.clear();
        }
    // All extension links must be in place before the first list is built, since forChain follows
    // them downwards.
    for (DefinedType* t : all)
      if (t->underlying->basedOn) t->underlying->basedOn->extensions.push_back(t);
    for (DefinedType* t : all) {
      TypeExpr* u = t->underlying;
      if (u->kind == TypeKind::Enumeration) {
        u->items.clear();
        std::unordered_set<std::string> seen;
        auto addItems = [&](const DefinedType* from) {
          // Items are compared in lower case, and the first spelling met is the one kept.
          for (auto& item : from->underlying->ownItems)
            if (seen.insert(support::lowerCase(item)).second) u->items.push_back(item);
        };
        forChain(t, addItems);
      } else {
        u->selections.clear();
        auto addMembers = [&](const DefinedType* from) {
          for (auto& name : from->underlying->ownSelections) {
            TypeExpr::Selection sel;
            // Names are looked up in the schema that declares them, not in that of the type being
            // completed, which may not see them or may know them under another alias.
            lookupNamed(*from->schema, name, sel.entity, sel.defined);
            bool dup = std::any_of(u->selections.begin(), u->selections.end(), [&](const TypeExpr::Selection& o) {
              return o.entity == sel.entity && o.defined == sel.defined;
            });
            if (!dup) u->selections.push_back(sel);
          }
        };
        forChain(t, addMembers);
      }
    }
  }

  // Calls f on the BASED_ON chain of t (farthest base first), t itself, then
  // every extension of t, depth first.
  template <class F>
  static void forChain(const DefinedType* t, F& f) {
    std::vector<const DefinedType*> bases;
    // Bases contribute only their own entries, not their other extensions. If E1 has (a), and E2
    // with (b) and E3 with (c) are both based on it, E1 lists a, b, c but E2 only a, b.
    for (const DefinedType* b = t->underlying->basedOn; b; b = b->underlying->basedOn) bases.push_back(b);
    for (auto it = bases.rbegin(); it != bases.rend(); ++it) f(*it);
    std::vector<const DefinedType*> stack{t};
    while (!stack.empty()) {
      const DefinedType* cur = stack.back();
      stack.pop_back();
      f(cur);
      // Pushed in reverse so that the first extension is popped first. The loop ends only because
      // checkBasedOnChain has refused cycles before commit() runs.
      for (auto it = cur->extensions.rbegin(); it != cur->extensions.rend(); ++it) stack.push_back(*it);
    }
  }

  SchemaSet& m_set;
  std::vector<std::unique_ptr<Schema>>& m_batch;
  bool m_mayShadowKnown;
  // Progress per entity: computeAncestors uses 0 to 2, and computeExplicitAttrs then sets 3.
  std::unordered_map<const EntityDef*, int> m_state;
};

}  // namespace

std::optional<support::Diagnostic> resolveSchemas(SchemaSet& set, std::vector<std::unique_ptr<Schema>> schemas,
                                                  bool mayShadowKnown) {
  // Exceptions become diagnostics here. bad_alloc has to be caught before std::exception, its base
  // class, or its handler would not be reached. Failures other than ResolveFailure carry no file
  // name and position 0.
  try {
    Resolver resolver(set, schemas, mayShadowKnown);
    resolver.run();
    resolver.commit();
  } catch (const ResolveFailure& failure) {
    return failure.diag;
  } catch (const std::bad_alloc&) {
    return support::Diagnostic{"", 0, 0, "out of memory"};
  } catch (const std::exception& e) {
    return support::Diagnostic{"", 0, 0, std::string("cannot resolve: ") + e.what()};
  }
  return std::nullopt;
}

}  // namespace rt
