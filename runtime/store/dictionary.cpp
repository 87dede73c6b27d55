// dictionary.cpp - the session's own dictionary: one "sdai_dictionary_schema"
// instance per known schema, entity and attribute, in a hidden model; entity
// extents; and the process's session.
#include "runtime/store/store_impl.h"

#include "runtime/schema/builtin_schemas.h"

namespace rt {

namespace {

// Puts a value by attribute name, quietly skipping names the dictionary
// schema lacks: the dictionary describes what it can.
void putNamed(Session& s, SdaiInstance inst, std::string_view name, Value v) {
  const InstanceType* t = s.instanceType(inst);
  int slot = t ? t->slotOf(name) : -1;
  // With the domain check off and the result dropped, a value that setValue refuses simply leaves
  // the slot as it was.
  if (slot >= 0) (void)s.setValue(inst, static_cast<std::uint32_t>(slot), v, false);
}

// Finds the slot before making the list, so a name the dictionary lacks creates no aggregate. Once
// setValue accepts it, the slot owns the list and the caller fills it through the returned handle;
// 0 tells the caller to leave the list out.
SdaiAggr newListIn(Session& s, SdaiInstance inst, std::string_view name) {
  const InstanceType* t = s.instanceType(inst);
  int slot = t ? t->slotOf(name) : -1;
  if (slot < 0) return 0;
  SdaiAggr a = s.createAggregate(AggrKind::List, nullptr);
  if (s.setValue(inst, static_cast<std::uint32_t>(slot), Value::aggregate(a), false) != sdaiNO_ERR)
    return 0;
  return a;
}

}  // namespace

// Works incrementally: dictSchemasBuilt is how many schemas from the front of the set are already
// described, so a call after new ones were added handles just those. With 3 described and 5 known,
// both loops run over indexes 3 and 4. The accessors below call it first, which makes repeated
// calls cheap and picks up late schemas.
void Session::Impl::buildDictionary() {
  Session& s = session;
  const auto& all = schemas.schemas();
  if (dictSchemasBuilt >= all.size()) return;
  const Schema* dict = s.findSchema("sdai_dictionary_schema");
  // Returning before dictSchemasBuilt moves lets a later call describe the whole set once this
  // schema has been added.
  if (!dict) return;
  if (!dictModel) {
    const std::size_t index = models.add(std::make_unique<ModelRec>());
    if (index == 0) return;
    ModelRec& rec = *models[index];
    // The flag makes deleteModel refuse this model. Its name is not entered in modelByName either,
    // so findModel does not return it and a user model may carry the same name.
    rec.hidden = true;
    rec.model.m_handle = makeHandle(HandleKind::Model, index);
    rec.model.m_name = "sdai_dictionary";
    rec.model.m_schema = dict;
    rec.model.m_session = &s;
    dictModel = rec.model.m_handle;
  }
  // A name the dictionary schema lacks gives null here; createInstance then returns 0 and the
  // loops below skip that item.
  auto entity = [&](std::string_view name) { return s.findEntity(dict, name); };
  const EntityDef* schemaDefE = entity("schema_definition");
  const EntityDef* entityDefE = entity("entity_definition");
  const EntityDef* explicitE = entity("explicit_attribute");
  const EntityDef* derivedE = entity("derived_attribute");
  const EntityDef* inverseE = entity("inverse_attribute");
  const EntityDef* definedTypeE = entity("defined_type");

  std::size_t first = dictSchemasBuilt;
  // Advanced before the loop, so a definition that cannot be created below is skipped for good
  // rather than tried again, and no schema is described twice.
  dictSchemasBuilt = all.size();
  for (std::size_t i = first; i < all.size(); ++i) {
    const Schema* schema = all[i].get();
    SdaiInstance sd = s.createInstance(dictModel, schemaDefE);
    if (!sd) continue;
    schemaDefs[schema] = sd;
    putNamed(s, sd, "name", s.string(schema->name));
    for (const auto& e : schema->entities) {
      SdaiInstance ed = s.createInstance(dictModel, entityDefE);
      if (!ed) continue;
      entityDefs[e.get()] = ed;
      putNamed(s, ed, "name", s.string(e->lowerName.empty() ? support::lowerCase(e->name) : e->lowerName));
      putNamed(s, ed, "parent_schema", Value::instance(sd));
      putNamed(s, ed, "complex", Value::boolean(false));
      putNamed(s, ed, "instantiable", Value::boolean(!e->isAbstract));
      putNamed(s, ed, "independent", Value::boolean(true));
      SdaiAggr attrs = newListIn(s, ed, "attributes");
      for (const auto& a : e->attributes) {
        const EntityDef* kind = a->kind == AttrKind::Explicit  ? explicitE
                                : a->kind == AttrKind::Derived ? derivedE
                                                               : inverseE;
        SdaiInstance ad = s.createInstance(dictModel, kind);
        if (!ad) continue;
        // Keyed by the new instance, the opposite way round from entityDefs, because domainText
        // starts from a handle and needs the AttrDef behind it.
        attributeOfDefinition[ad] = a.get();
        putNamed(s, ad, "name", s.string(a->name));
        putNamed(s, ad, "parent_entity", Value::instance(ed));
        if (a->kind == AttrKind::Explicit) putNamed(s, ad, "optional_flag", Value::boolean(a->optional));
        if (attrs) (void)s.appendMember(attrs, Value::instance(ad), false);
      }
    }
    for (const auto& t : schema->types) {
      SdaiInstance td = s.createInstance(dictModel, definedTypeE);
      if (!td) continue;
      typeOfDefinition[td] = t.get();
      putNamed(s, td, "name", s.string(t->lowerName.empty() ? support::lowerCase(t->name) : t->lowerName));
      putNamed(s, td, "parent_schema", Value::instance(sd));
    }
  }
  // Supertypes once every entity of the new schemas has its instance (a
  // supertype may come from an interfaced schema learnt earlier).
  for (std::size_t i = first; i < all.size(); ++i)
    for (const auto& e : all[i]->entities) {
      auto ed = entityDefs.find(e.get());
      if (ed == entityDefs.end()) continue;
      SdaiAggr supers = newListIn(s, ed->second, "supertypes");
      if (!supers) continue;
      for (const EntityDef* sup : e->supertypes) {
        auto sd = entityDefs.find(sup);
        // A supertype without an instance is left out, so the list can be shorter than
        // e->supertypes but keeps its order.
        if (sd != entityDefs.end()) (void)s.appendMember(supers, Value::instance(sd->second), false);
      }
    }
}

SdaiModel Session::dictionaryModel() {
  m_impl->buildDictionary();
  return m_impl->dictModel;
}

SdaiInstance Session::schemaDefinition(const Schema* schema) {
  m_impl->buildDictionary();
  auto it = m_impl->schemaDefs.find(schema);
  return it == m_impl->schemaDefs.end() ? 0 : it->second;
}

SdaiInstance Session::entityDefinition(const EntityDef* entity) {
  m_impl->buildDictionary();
  auto it = m_impl->entityDefs.find(entity);
  return it == m_impl->entityDefs.end() ? 0 : it->second;
}

// ---- Domains as EXPRESS text ----------------------------------------------------------------

namespace {

// A negative bound is an open one: -1 gives "?" and 0 gives "0".
std::string boundText(std::int64_t bound) { return bound < 0 ? "?" : std::to_string(bound); }

std::string namesText(const std::vector<std::string>& names) {
  std::string out = "(";
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i];
  return out + ")";
}

// Recurses through aggregate elements; named types are written by name and not expanded, so a type
// that refers to itself by name ends there. A list with bounds 1 and -1 over reals gives LIST
// [1:?] OF REAL. The depth limit turns nesting beyond 33 levels into GENERIC instead of recursing
// without end.
std::string typeText(const TypeExpr* t, int depth = 0) {
  if (!t || depth > 32) return "GENERIC";
  switch (t->kind) {
    case TypeKind::Integer: return "INTEGER";
    case TypeKind::Real: return t->precision >= 0 ? "REAL(" + std::to_string(t->precision) + ")" : "REAL";
    case TypeKind::Number: return "NUMBER";
    case TypeKind::String:
    case TypeKind::Binary: {
      std::string out = t->kind == TypeKind::String ? "STRING" : "BINARY";
      if (t->width >= 0) out += "(" + std::to_string(t->width) + ")";
      return t->fixed ? out + " FIXED" : out;
    }
    case TypeKind::Boolean: return "BOOLEAN";
    case TypeKind::Logical: return "LOGICAL";
    case TypeKind::Generic: return "GENERIC";
    case TypeKind::Enumeration: return "ENUMERATION OF " + namesText(t->items);
    case TypeKind::Select: {
      std::vector<std::string> names;
      for (const auto& sel : t->selections)
        names.push_back(sel.entity ? sel.entity->name : sel.defined ? sel.defined->name : std::string("?"));
      return "SELECT " + namesText(names);
    }
    case TypeKind::Aggregate: {
      static const char* const kinds[] = {"ARRAY", "LIST", "SET", "BAG"};
      // The enum's numeric value is the index, so the table must keep the order of the enum;
      // domainText has a second table under the same rule.
      std::string out = kinds[static_cast<int>(t->aggr)];
      out += " [" + boundText(t->lower) + ":" + boundText(t->upper) + "] OF ";
      if (t->optionalElements) out += "OPTIONAL ";
      if (t->uniqueElements) out += "UNIQUE ";
      return out + typeText(t->element, depth + 1);
    }
    case TypeKind::Entity: return t->entity ? t->entity->name : t->name;
    case TypeKind::Defined: return t->defined ? t->defined->name : t->name;
  }
  return "GENERIC";
}

}  // namespace

// Takes the handle of a defined type's or an attribute's dictionary instance and finds the schema
// object through the maps buildDictionary filled; another handle gives an empty string. The text
// of an inverse attribute is put together from its parts: a SET with bounds 0 and -1 of entity
// item, inverting attribute owner, becomes SET [0:?] OF item FOR owner.
std::string Session::Impl::domainText(SdaiInstance definition) {
  buildDictionary();
  if (auto type = typeOfDefinition.find(definition); type != typeOfDefinition.end())
    return typeText(type->second->underlying);
  auto found = attributeOfDefinition.find(definition);
  if (found == attributeOfDefinition.end()) return {};
  const AttrDef* a = found->second;
  if (a->kind != AttrKind::Inverse) return typeText(a->domain);
  static const char* const kinds[] = {"ARRAY", "LIST", "SET", "BAG"};
  std::string out;
  if (a->isAggregate)
    out = std::string(kinds[static_cast<int>(a->inverseAggr)]) + " [" + boundText(a->minCardinality) + ":" +
          boundText(a->maxCardinality) + "] OF ";
  out += a->invertedEntity ? a->invertedEntity->name : a->invertedEntityName;
  return out + " FOR " + (a->invertedAttr ? a->invertedAttr->name : a->invertedAttrName);
}

// ---- Extents ---------------------------------------------------------------------------------

SdaiAggr Session::Impl::extent(ModelRec& rec, const EntityDef* entity) {
  // Built once per entity and model; afterwards place() appends new members and removeInstance
  // counts removed ones, so the scan is not repeated.
  auto it = rec.extents.find(entity);
  if (it != rec.extents.end()) return it->second;
  SdaiAggr h = newAggr(AggrKind::Set, nullptr, AggrRole::Extent);
  if (!h) return 0;
  AggrRec* a = aggr(h);
  // instances() drops removed handles first, and isKindOf lets in instances of subtypes too.
  for (SdaiInstance i : rec.model.instances()) {
    InstRec* r = inst(i);
    if (r && r->type->isKindOf(entity)) pushMember(*a, Value::instance(i));
  }
  rec.extents.emplace(entity, h);
  return h;
}

// ---- The process's session ----------------------------------------------------------------

namespace {
std::unique_ptr<Session> g_session;
}

Session* currentSession() { return g_session.get(); }

Session& startSessionWithSchemas(std::vector<std::unique_ptr<Schema>> schemas) {
  // Ends the old session before the new one is built; assigning alone would keep both alive during
  // construction. References to the old session are invalid from here.
  g_session.reset();
  g_session = std::make_unique<Session>();
  for (auto& s : schemas) g_session->addSchema(std::move(s));
  return *g_session;
}

Session& startSession(std::vector<std::unique_ptr<Schema>> extra) {
  g_session.reset();
  g_session = std::make_unique<Session>();
  // A broken built-in text is the build's fault and caught by the schema
  // tests; the session then knows the schemas that did load.
  (void)loadBuiltinSchemas(g_session->impl().schemas);
  for (auto& s : extra) g_session->addSchema(std::move(s));
  return *g_session;
}

void endSession() { g_session.reset(); }

void abandonSessionAtExit() {
  // Only kept, never read: a pointer in static storage keeps the session
  // reachable for leak checkers.
  [[maybe_unused]] static Session* abandoned = nullptr;
  // release() gives up ownership without running the destructor, and currentSession() returns null
  // afterwards.
  abandoned = g_session.release();
}

}  // namespace rt
