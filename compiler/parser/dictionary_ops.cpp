// dictionary_ops.cpp - the dictionary building operations and the name index
// behind findNamedType.
#include "compiler/parser/dictionary_ops.h"

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <unordered_set>
#include <vector>

#include "compiler/parser/forward_attributes.h"
#include "compiler/parser/keywords.h"
#include "compiler/parser/parse_state.h"
#include "support/text.h"

namespace {

// ---- Name index ----------------------------------------------------------------
// EXPRESS names are case-insensitive: the index is keyed by the lower-case
// name, after the lower-case name of the schema that holds it ("s.name").
// Each key lists the named_type extent's members of that name, in extent
// order. The extent is in creation order, so a new named type goes to
// the back of its name's list; a replaced placeholder leaves it and its
// replacement, being the newest instance, goes to the back. findNamedType
// returns the front, what a scan of the extent in index order would find.

struct SourcePosition {
  int line = 0;
  int column = 0;
};

// A reference by name, as written.
struct NameUse {
  std::string spelling;
  SourcePosition position;
};

// A USE FROM or REFERENCE FROM of a schema.
struct Interface {
  std::string fromSchema;  // lower case
  std::vector<InterfacedName> names;  // empty: all of them
};

struct SchemaScope {
  SdaiInstance definition = 0;
  bool ended = false;  // read to its END_SCHEMA
  std::vector<Interface> interfaces;
};

struct NamedTypeIndex {
  SdaiModel model = 0;
  bool built = false;
  // The schemas by lower-case name, and the one being read.
  std::unordered_map<std::string, SchemaScope> schemas;
  std::string scope;
  std::unordered_map<std::string, std::vector<SdaiInstance>> byName;
  // The schema whose names hold each undeclared named type.
  std::unordered_map<SdaiInstance, std::string> scopeOf;
  // The named types that are referenced but not (yet) declared - placeholders
  // and entities named only in SUBTYPE OF, INVERSE or SELF\ - with every
  // reference to them: the declaration checks their spellings.
  std::unordered_map<SdaiInstance, std::vector<NameUse>> undeclared;
  // Positions already warned about a spelling, so that a name looked up again
  // at the same place is reported once.
  std::set<std::pair<int, int>> spellingWarnings;
  // Where each entity and defined type was last declared (its name).
  std::unordered_map<SdaiInstance, SourcePosition> declaredAt;
};

NamedTypeIndex& nameIndex() {
  static NamedTypeIndex index;
  return index;
}

bool hasName(SdaiInstance instance) {
  SdaiString text = nullptr;
  sdaiGetAttrBN(instance, "name", sdaiSTRING_POINTER, &text);
  return text != nullptr;
}

// The lower-case entity name of the instance's type ("" when unknown).
std::string typeName(SdaiInstance instance) {
  return textAttribute(sdaiGetInstanceType(instance), "name");
}

std::string nameKey(const std::string& scope, const std::string& name) {
  return scope + "." + support::lowerCase(name);
}

NamedTypeIndex& currentIndex() {
  NamedTypeIndex& index = nameIndex();
  if (index.built && index.model == g_dictionaryModel) return index;
  index.byName.clear();
  index.schemas.clear();
  index.scopeOf.clear();
  index.undeclared.clear();
  index.spellingWarnings.clear();
  index.declaredAt.clear();
  index.model = g_dictionaryModel;
  index.built = true;
  index.scope.clear();
  if (g_schemaDefinition != 0) {
    index.scope = support::lowerCase(textAttribute(g_schemaDefinition, "name"));
    index.schemas[index.scope].definition = g_schemaDefinition;
  }
  // A model brought with named types in it: each is its parent schema's, one
  // without a parent schema belongs to the schema being read.
  SdaiAggr extent = sdaiGetEntityExtentBN(g_dictionaryModel, "named_type");
  SdaiInteger count = sdaiGetMemberCount(extent);
  for (SdaiInteger i = 0; i < count; ++i) {
    SdaiInstance member = 0;
    sdaiGetAggrByIndex(extent, i, sdaiINSTANCE, &member);
    if (member == 0 || !hasName(member)) continue;
    SdaiInstance parent = 0;
    sdaiGetAttrBN(member, "parent_schema", sdaiINSTANCE, &parent);
    const std::string scope = parent != 0 ? support::lowerCase(textAttribute(parent, "name")) : index.scope;
    index.byName[nameKey(scope, textAttribute(member, "name"))].push_back(member);
    if (typeName(member) == "named_type") {
      index.undeclared[member];
      index.scopeOf[member] = scope;
    }
  }
  return index;
}

void indexAdd(const std::string& scope, const std::string& name, SdaiInstance instance) {
  if (instance != 0) currentIndex().byName[nameKey(scope, name)].push_back(instance);
}

// Takes `placeholder` out of the index of `scope`, with `replacement` (0 for
// none) in its place; a replacement that is itself undeclared keeps its uses.
void indexReplace(const std::string& scope, const std::string& name, SdaiInstance placeholder,
                  SdaiInstance replacement) {
  NamedTypeIndex& index = currentIndex();
  std::vector<SdaiInstance>& list = index.byName[nameKey(scope, name)];
  list.erase(std::remove(list.begin(), list.end(), placeholder), list.end());
  if (replacement != 0) list.push_back(replacement);
  index.scopeOf.erase(placeholder);
  auto uses = index.undeclared.find(placeholder);
  if (uses == index.undeclared.end()) return;
  std::vector<NameUse> moved = std::move(uses->second);
  index.undeclared.erase(uses);
  if (replacement != 0) {
    index.undeclared[replacement] = std::move(moved);
    index.scopeOf[replacement] = scope;
  }
}

// The first named type called `name` among the names of `scope`, or 0.
SdaiInstance inScope(const std::string& scope, const std::string& name) {
  NamedTypeIndex& index = currentIndex();
  auto it = index.byName.find(nameKey(scope, name));
  return it == index.byName.end() || it->second.empty() ? 0 : it->second.front();
}

bool isDeclared(SdaiInstance instance) {
  return instance != 0 && !currentIndex().undeclared.count(instance);
}

// What a reference to `name` from the schema `scope` names: the schema whose
// names hold it (or would, once declared), its name there, and the named type
// found there (0 when there is none yet).
struct Resolution {
  std::string scope;
  std::string name;
  SdaiInstance found = 0;
};

// The names already looked for in one resolution ("schema.name"): each is
// looked for once, so that interfaces in a cycle end and the search stays
// linear in the number of interfaces.
using Visited = std::unordered_set<std::string>;
// A chain of interfaces longer than this (each passing the name to the next
// schema) is not followed further: the recursion stays shallow.
constexpr std::size_t kLongestInterfaceChain = 256;

// The name through the interfaces of `scope` alone: those that list it, then
// the whole-schema ones whose schema declares it, of schemas read to their
// END_SCHEMA (of all schemas when `allRead`).
Resolution throughInterfaces(const std::string& scope, const std::string& name, bool allRead,
                             Visited& visited);

Resolution resolve(const std::string& scope, const std::string& name, bool allRead, Visited& visited) {
  const SdaiInstance local = inScope(scope, name);
  if (local != 0 || visited.size() > kLongestInterfaceChain || !visited.insert(nameKey(scope, name)).second) {
    return Resolution{scope, name, local};
  }
  return throughInterfaces(scope, name, allRead, visited);
}

Resolution throughInterfaces(const std::string& scope, const std::string& name, bool allRead,
                             Visited& visited) {
  NamedTypeIndex& index = currentIndex();
  const Resolution none{scope, name, 0};
  const auto schema = index.schemas.find(scope);
  if (schema == index.schemas.end()) return none;
  const std::string wanted = support::lowerCase(name);
  // Nothing adds schemas to the table while a name is resolved.
  const std::vector<Interface>& interfaces = schema->second.interfaces;
  for (const Interface& interface : interfaces) {
    for (const InterfacedName& listed : interface.names) {
      if (support::lowerCase(listed.here) == wanted) {
        return resolve(interface.fromSchema, listed.there, allRead, visited);
      }
    }
  }
  for (const Interface& interface : interfaces) {
    if (!interface.names.empty()) continue;
    const auto from = index.schemas.find(interface.fromSchema);
    if (from == index.schemas.end() || (!allRead && !from->second.ended)) continue;
    const Resolution there = resolve(interface.fromSchema, name, allRead, visited);
    if (isDeclared(there.found)) return there;
  }
  return none;
}

// A reference from the schema being read to the name in the token.
Resolution resolveToken() {
  Visited visited;
  return resolve(currentIndex().scope, g_token, false, visited);
}

// The definition of the schema `scope`, 0 while it is only named by an interface.
SdaiInstance definitionOf(const std::string& scope) {
  const NamedTypeIndex& index = currentIndex();
  const auto schema = index.schemas.find(scope);
  return schema == index.schemas.end() ? 0 : schema->second.definition;
}

void warnSpelling(const std::string& spelling, const std::string& declared,
                  SourcePosition position) {
  if (!nameIndex().spellingWarnings.insert({position.line, position.column}).second) return;
  reportProblemAt(position.line, position.column, Severity::Warning,
                  quoted(spelling) + " is declared as " + quoted(declared) +
                      "; the declared name is used.");
}

// `spelling` (the token, or the name an interface gives it), written at the
// token's place, names `instance`: a declared name spelt otherwise is
// reported now; references to a name not declared yet are kept for its
// declaration.
void noteReference(SdaiInstance instance, const std::string& spelling) {
  if (instance == 0) return;
  NamedTypeIndex& index = currentIndex();
  const SourcePosition position{g_tokenLine, g_tokenColumn};
  auto uses = index.undeclared.find(instance);
  if (uses != index.undeclared.end()) {
    uses->second.push_back(NameUse{spelling, position});
    return;
  }
  const std::string declared = textAttribute(instance, "name");
  if (declared != spelling) warnSpelling(spelling, declared, position);
}

// `instance` is declared under the token's spelling: it takes that name, and
// every earlier reference spelt otherwise is reported.
void noteDeclaration(SdaiInstance instance) {
  NamedTypeIndex& index = currentIndex();
  auto uses = index.undeclared.find(instance);
  if (uses == index.undeclared.end()) return;
  std::vector<NameUse> references = std::move(uses->second);
  index.undeclared.erase(uses);
  if (textAttribute(instance, "name") != g_token) {
    sdaiPutAttrBN(instance, "name", sdaiSTRING, g_token.c_str());
  }
  for (const NameUse& use : references) {
    if (use.spelling != g_token) warnSpelling(use.spelling, g_token, use.position);
  }
}

// ---- Deferred redirects --------------------------------------------------------
// Redirecting a placeholder's references walks seven extents of the model; done
// for every forward-declared name, a compile would cost the number of
// placeholders times the size of the model. While a source is parsed the
// replacements are collected instead, and one walk at the end redirects them
// all and removes the placeholders. Nothing reads a replaced placeholder in
// between: the name index already answers with its replacement.

struct DeferredRedirects {
  bool active = false;
  std::unordered_map<SdaiInstance, SdaiInstance> replacementOf;
  std::vector<SdaiInstance> placeholders;  // in the order they were replaced
  // Whether an entity named only where it is referenced was replaced by
  // another schema's: supertypes and inverse domains are then walked too.
  bool entities = false;
};

DeferredRedirects& deferred() {
  static DeferredRedirects state;
  return state;
}

// The replacement of a replaced placeholder, or 0.
SdaiInstance replacementFor(SdaiInstance value) {
  if (value == 0) return 0;
  const auto& map = deferred().replacementOf;
  auto it = map.find(value);
  return it == map.end() ? 0 : it->second;
}

// The walks behind replaceTypeReferences and finishDeferredRedirects.

// The members of every select_type's "selections".
template <typename Replace>
void replaceInSelectionsWith(SdaiModel model, const Replace& replace) {
  SdaiIterator it = sdaiCreateIterator(sdaiGetEntityExtentBN(model, "select_type"));
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInstance select = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &select);
    SdaiAggr selections = 0;
    sdaiGetAttrBN(select, "selections", sdaiAGGR, &selections);
    replaceMembersWith(selections, replace);
  }
  sdaiDeleteIterator(it);
}

// Every place the dictionary refers to a type, always in this order.
template <typename Replace>
void replaceReferencesWith(SdaiModel model, const Replace& replace) {
  replaceInExtentWith(model, "explicit_item", "local_definition", replace);
  replaceInExtentWith(model, "interoperable_type", "native_type", replace);
  replaceInExtentWith(model, "derived_attribute", "domain", replace);
  replaceInExtentWith(model, "explicit_attribute", "domain", replace);
  replaceInSelectionsWith(model, replace);
  replaceInExtentWith(model, "aggregation_type", "element_type", replace);
  replaceInExtentWith(model, "defined_type", "domain", replace);
}

// Where an entity is named without going through the type references: the
// supertypes of entities and the domains of inverse attributes.
template <typename Replace>
void replaceEntityReferencesWith(SdaiModel model, const Replace& replace) {
  SdaiIterator it = sdaiCreateIterator(sdaiGetEntityExtentBN(model, "entity_definition"));
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInstance entity = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &entity);
    SdaiAggr supertypes = 0;
    sdaiGetAttrBN(entity, "supertypes", sdaiAGGR, &supertypes);
    replaceMembersWith(supertypes, replace);
  }
  sdaiDeleteIterator(it);
  replaceInExtentWith(model, "inverse_attribute", "domain", replace);
}

// ---- Shared steps ----------------------------------------------------------------

// A new named instance called `name` among the names of `scope`; a
// reference (`declared` false) leaves it among the undeclared names.
SdaiInstance createNamed(const char* entity, bool declared, const std::string& scope,
                         const std::string& name) {
  SdaiInstance instance = sdaiCreateInstanceBN(g_dictionaryModel, entity);
  sdaiPutAttrBN(instance, "name", sdaiSTRING, name.c_str());
  indexAdd(scope, name, instance);
  if (instance != 0 && !declared) {
    NamedTypeIndex& index = currentIndex();
    index.undeclared[instance].push_back(NameUse{name, SourcePosition{g_tokenLine, g_tokenColumn}});
    index.scopeOf[instance] = scope;
  }
  return instance;
}

const char* keywordOfKind(const std::string& entity) {
  if (entity == "defined_type") return "TYPE";
  if (entity == "entity_definition") return "ENTITY";
  return entity.c_str();
}

// declareDefinedType, declareEntity and referenceEntity: `kind` is the
// entity to declare; `declaration` is false when the name is only referenced.
SdaiInstance declareNamed(const char* kind, bool isEntity, bool declaration) {
  const SourcePosition namedAt{g_tokenLine, g_tokenColumn};
  const auto declared = [&](SdaiInstance instance) {
    if (declaration && instance != 0) currentIndex().declaredAt[instance] = namedAt;
    return instance;
  };
  SdaiInstance instance = 0;
  // A declaration names a type of the schema being read; a reference may
  // name one of another schema through an interface.
  const Resolution resolution = declaration
                                    ? Resolution{currentIndex().scope, g_token, inScope(currentIndex().scope, g_token)}
                                    : resolveToken();
  const SdaiInstance parentSchema = declaration ? g_schemaDefinition : definitionOf(resolution.scope);
  SdaiInstance found = resolution.found;
  if (found != 0) {
    std::string foundKind = typeName(found);
    const bool declaredBefore = declaration && foundKind == kind && !currentIndex().undeclared.count(found);
    if (declaration) {
      if (foundKind == "named_type" || foundKind == kind) noteDeclaration(found);
    } else {
      noteReference(found, resolution.name);
    }
    if (foundKind == "named_type") {
      instance = sdaipiAddSubtypeInstanceBN(found, g_dictionaryModel, kind);
      emptyToken();
      if (deferred().active && instance != 0) {
        deferred().replacementOf[found] = instance;
        deferred().placeholders.push_back(found);
      } else {
        replaceTypeReferences(g_dictionaryModel, found, instance);
        sdaipiRemoveInstance(found);
      }
      indexReplace(resolution.scope, resolution.name, found, instance);
    } else if (foundKind == kind) {
      if (declaredBefore) {
        reportProblemAt(g_tokenLine, g_tokenColumn, Severity::Warning,
                        std::string(isEntity ? "The ENTITY " : "The TYPE ") + quoted(g_token) +
                            " is declared a second time; both declarations go into one definition.");
      }
      // An entity named before in another schema's interface gets its
      // schema only now.
      if (declaration && parentSchema != 0) {
        sdaiPutAttrBN(found, "parent_schema", sdaiINSTANCE, parentSchema);
      }
      if (isEntity) emptyToken();
      return declared(found);
    } else {
      reportProblemAt(g_tokenLine, g_tokenColumn, Severity::Error,
                      quoted(g_token) + " is declared as " + keywordOfKind(foundKind) +
                          " and cannot also be " + (isEntity ? "an ENTITY" : "a TYPE") +
                          "; the rest of the source is ignored.");
      g_topState = kTopDead;
      return 0;
    }
  } else {
    instance = createNamed(kind, declaration, resolution.scope, resolution.name);
    emptyToken();
  }
  if (!sdaiTestAttrBN(instance, "where_rules")) sdaiCreateAggrBN(instance, "where_rules");
  if (isEntity) {
    sdaiCreateAggrBN(instance, "supertypes");
    sdaiCreateAggrBN(instance, "attributes");
    sdaiCreateAggrBN(instance, "uniqueness_rules");
    sdaiPutAttrBN(instance, "complex", sdaiBOOLEAN, SdaiInteger{0});
    sdaiPutAttrBN(instance, "instantiable", sdaiBOOLEAN, SdaiInteger{1});
    sdaiPutAttrBN(instance, "independent", sdaiBOOLEAN, SdaiInteger{1});
  }
  if (parentSchema != 0) sdaiPutAttrBN(instance, "parent_schema", sdaiINSTANCE, parentSchema);
  return declared(instance);
}

// The entity's own attribute called `name` (letter case ignored), or 0.
SdaiInstance ownAttribute(SdaiInstance entity, const std::string& name) {
  const std::string wanted = support::lowerCase(name);
  for (SdaiInstance attribute : aggregateMembers(entity, "attributes")) {
    if (support::lowerCase(textAttribute(attribute, "name")) == wanted) return attribute;
  }
  return 0;
}

// The entity among `entity` and its supertypes whose own attributes hold
// `attribute` (0 when none does), first supertypes first. Each entity is
// looked at once, so that supertype cycles and diamonds cost linear time.
SdaiInstance ownerOf(SdaiInstance entity, SdaiInstance attribute) {
  std::vector<SdaiInstance> pending{entity};
  std::unordered_set<SdaiInstance> seen;
  while (!pending.empty()) {
    const SdaiInstance current = pending.back();
    pending.pop_back();
    if (current == 0 || !seen.insert(current).second) continue;
    for (SdaiInstance member : aggregateMembers(current, "attributes")) {
      if (member == attribute) return current;
    }
    const std::vector<SdaiInstance> supertypes = aggregateMembers(current, "supertypes");
    pending.insert(pending.end(), supertypes.rbegin(), supertypes.rend());
  }
  return 0;
}

struct KeywordEntity {
  const char* keyword;
  const char* entity;
  bool fixedLength;  // string and binary types carry "fixed_length" false
};

// Tried in this order.
constexpr KeywordEntity kSimpleTypes[] = {
    {"INTEGER", "integer_type", false}, {"STRING", "string_type", true},
    {"REAL", "real_type", false},       {"BINARY", "binary_type", true},
    {"LOGICAL", "logical_type", false}, {"BOOLEAN", "boolean_type", false},
    {"NUMBER", "number_type", false}};

}  // namespace

// ---- Where names are declared -------------------------------------------------------

std::unordered_map<SdaiInstance, DeclarationPlace> declarationPlaces() {
  std::unordered_map<SdaiInstance, DeclarationPlace> places;
  for (const auto& [instance, at] : currentIndex().declaredAt) places[instance] = {at.line, at.column};
  return places;
}

// ---- Reading the dictionary --------------------------------------------------------

std::vector<SdaiInstance> aggregateInstances(SdaiAggr aggregate) {
  std::vector<SdaiInstance> members;
  const SdaiInteger count = sdaiGetMemberCount(aggregate);
  for (SdaiInteger i = 0; i < count; ++i) {
    SdaiInstance member = 0;
    sdaiGetAggrByIndex(aggregate, i, sdaiINSTANCE, &member);
    members.push_back(member);
  }
  return members;
}

std::vector<SdaiInstance> aggregateMembers(SdaiInstance instance, const char* attribute) {
  SdaiAggr aggregate = 0;
  sdaiGetAttrBN(instance, attribute, sdaiAGGR, &aggregate);
  return aggregateInstances(aggregate);
}

std::string textAttribute(SdaiInstance instance, const char* attribute) {
  SdaiString text = nullptr;
  sdaiGetAttrBN(instance, attribute, sdaiSTRING_POINTER, &text);
  return text ? std::string(text) : std::string();
}

// ---- Named types -----------------------------------------------------------------

SdaiInstance findNamedType() { return resolveToken().found; }

SdaiInstance findNamedTypeReference() {
  const Resolution resolution = resolveToken();
  noteReference(resolution.found, resolution.name);
  return resolution.found;
}

SdaiInstance referenceNamedType() {
  const Resolution resolution = resolveToken();
  noteReference(resolution.found, resolution.name);
  if (resolution.found != 0) return resolution.found;
  SdaiInstance placeholder = createNamed("named_type", false, resolution.scope, resolution.name);
  emptyToken();
  sdaiCreateAggrBN(placeholder, "where_rules");
  return placeholder;
}

SdaiInstance declareDefinedType() { return declareNamed("defined_type", false, true); }

SdaiInstance declareEntity() { return declareNamed("entity_definition", true, true); }

SdaiInstance referenceEntity() { return declareNamed("entity_definition", true, false); }

void replaceTypeReferences(SdaiModel model, SdaiInstance oldType, SdaiInstance newType) {
  replaceReferencesWith(model, [&](SdaiInstance value, SdaiInstance* replacement) {
    *replacement = newType;
    return value != 0 && value == oldType;
  });
}

void beginDeferredRedirects() { deferred().active = true; }

void finishDeferredRedirects() {
  DeferredRedirects& state = deferred();
  state.active = false;
  if (!state.placeholders.empty()) {
    const auto replace = [](SdaiInstance value, SdaiInstance* replacement) {
      *replacement = replacementFor(value);
      return *replacement != 0;
    };
    replaceReferencesWith(g_dictionaryModel, replace);
    if (state.entities) replaceEntityReferencesWith(g_dictionaryModel, replace);
    for (SdaiInstance placeholder : state.placeholders) sdaipiRemoveInstance(placeholder);
  }
  state.replacementOf.clear();
  state.placeholders.clear();
  state.entities = false;
}

// ---- Schemas ---------------------------------------------------------------------

SdaiInstance enterSchema(SdaiInstance definition, const std::string& name) {
  NamedTypeIndex& index = currentIndex();
  index.scope = support::lowerCase(name);
  SchemaScope& schema = index.schemas[index.scope];
  if (schema.definition == 0) schema.definition = definition;
  schema.ended = false;
  return schema.definition;
}

void endSchema() {
  NamedTypeIndex& index = currentIndex();
  const auto schema = index.schemas.find(index.scope);
  if (schema != index.schemas.end()) schema->second.ended = true;
}

void addInterface(const std::string& fromSchema, std::vector<InterfacedName> names) {
  NamedTypeIndex& index = currentIndex();
  const std::string from = support::lowerCase(fromSchema);
  index.schemas[index.scope].interfaces.push_back(Interface{from, std::move(names)});
  // The other schema's names exist from now on, whether it is read or not.
  index.schemas[from];
}

void resolveInterfacedNames() {
  NamedTypeIndex& index = currentIndex();
  struct Handover {
    SdaiInstance undeclared;
    std::string scope;
    std::string name;
  };
  std::vector<Handover> handovers;
  for (const auto& [instance, uses] : index.undeclared) {
    const auto scope = index.scopeOf.find(instance);
    if (scope == index.scopeOf.end()) continue;
    handovers.push_back(Handover{instance, scope->second, textAttribute(instance, "name")});
  }
  // In creation order, so that the result does not depend on the table's order.
  std::sort(handovers.begin(), handovers.end(),
            [](const Handover& a, const Handover& b) { return a.undeclared < b.undeclared; });
  std::vector<std::pair<SdaiInstance, SdaiInstance>> replaced;
  for (const Handover& h : handovers) {
    const bool entity = typeName(h.undeclared) == "entity_definition";
    // An entity named in INVERSE FOR or SELF\ holds attributes made for it.
    if (entity && !aggregateMembers(h.undeclared, "attributes").empty()) continue;
    Visited visited{nameKey(h.scope, h.name)};
    const SdaiInstance declaration = throughInterfaces(h.scope, h.name, true, visited).found;
    if (!isDeclared(declaration) || declaration == h.undeclared) continue;
    if (entity && typeName(declaration) != "entity_definition") continue;
    const std::string declaredName = textAttribute(declaration, "name");
    for (const NameUse& use : index.undeclared[h.undeclared]) {
      if (use.spelling != declaredName) warnSpelling(use.spelling, declaredName, use.position);
    }
    indexReplace(h.scope, h.name, h.undeclared, 0);
    replaced.emplace_back(h.undeclared, declaration);
    if (entity) deferred().entities = true;
  }
  for (const auto& pair : replaced) {
    const SdaiInstance undeclared = pair.first;
    const SdaiInstance declaration = pair.second;
    if (deferred().active) {
      deferred().replacementOf[undeclared] = declaration;
      deferred().placeholders.push_back(undeclared);
    } else {
      const auto replace = [&](SdaiInstance value, SdaiInstance* replacement) {
        *replacement = declaration;
        return value != 0 && value == undeclared;
      };
      replaceReferencesWith(g_dictionaryModel, replace);
      replaceEntityReferencesWith(g_dictionaryModel, replace);
      sdaipiRemoveInstance(undeclared);
    }
  }
  if (!deferred().active) deferred().entities = false;
}

void resetNamedTypeIndex() {
  deferred() = DeferredRedirects{};
  NamedTypeIndex& index = nameIndex();
  index.built = false;
  index.model = 0;
  index.schemas.clear();
  index.scope.clear();
  index.scopeOf.clear();
  index.byName.clear();
  index.undeclared.clear();
  index.spellingWarnings.clear();
  index.declaredAt.clear();
}

void reportUndeclaredTypes() {
  NamedTypeIndex& index = currentIndex();
  struct Undeclared {
    SourcePosition position;
    std::string name;
    bool entity;
    std::string where;
  };
  std::vector<Undeclared> undeclared;
  // With several schemas, the one whose names were searched is said.
  const bool severalSchemas = index.schemas.size() > 1;
  for (const auto& [instance, uses] : index.undeclared) {
    const SourcePosition first = uses.empty() ? SourcePosition{} : uses.front().position;
    std::string where;
    const auto scope = index.scopeOf.find(instance);
    if (severalSchemas && scope != index.scopeOf.end()) {
      const SdaiInstance definition = definitionOf(scope->second);
      where = " in the schema " +
              quoted(definition != 0 ? textAttribute(definition, "name") : scope->second);
    }
    undeclared.push_back(Undeclared{first, textAttribute(instance, "name"),
                                    typeName(instance) == "entity_definition", where});
  }
  std::sort(undeclared.begin(), undeclared.end(), [](const Undeclared& a, const Undeclared& b) {
    return std::tie(a.position.line, a.position.column, a.name) <
           std::tie(b.position.line, b.position.column, b.name);
  });
  for (const Undeclared& u : undeclared) {
    reportProblemAt(u.position.line, u.position.column, Severity::Warning,
                    std::string(u.entity ? "The entity " : "The type ") + quoted(u.name) +
                        " is referenced but never declared" + u.where + keywordHint(u.name) + ".");
  }
}

// ---- Cycles ------------------------------------------------------------------------

namespace {

// The members of a cycle shown in a message; a longer cycle is cut in the middle.
constexpr std::size_t kCycleNamesShown = 10;

// The nodes' successors within `nodes`, in their written order.
using Successors = std::unordered_map<SdaiInstance, std::vector<SdaiInstance>>;

// The strongly connected parts of the graph that hold a cycle (several nodes,
// or one that is its own successor), each in no particular order. Tarjan's
// algorithm without recursion: linear in nodes and edges, whatever the depth.
std::vector<std::vector<SdaiInstance>> cyclicParts(const std::vector<SdaiInstance>& nodes,
                                                   const Successors& successors) {
  struct Frame {
    SdaiInstance node;
    std::size_t next;  // the next successor to visit
  };
  std::unordered_map<SdaiInstance, int> order, low;
  std::unordered_set<SdaiInstance> onStack;
  std::vector<SdaiInstance> stack;
  std::vector<std::vector<SdaiInstance>> parts;
  int visited = 0;
  for (SdaiInstance start : nodes) {
    if (order.count(start)) continue;
    std::vector<Frame> frames;
    const auto enter = [&](SdaiInstance node) {
      order[node] = low[node] = visited++;
      stack.push_back(node);
      onStack.insert(node);
      frames.push_back(Frame{node, 0});
    };
    enter(start);
    while (!frames.empty()) {
      const SdaiInstance node = frames.back().node;
      const std::vector<SdaiInstance>& next = successors.at(node);
      if (frames.back().next < next.size()) {
        const SdaiInstance successor = next[frames.back().next++];
        if (!order.count(successor)) {
          enter(successor);
        } else if (onStack.count(successor)) {
          low[node] = std::min(low[node], order[successor]);
        }
        continue;
      }
      frames.pop_back();
      if (!frames.empty()) {
        const SdaiInstance parent = frames.back().node;
        low[parent] = std::min(low[parent], low[node]);
      }
      if (low[node] != order[node]) continue;
      std::vector<SdaiInstance> part;
      SdaiInstance member = 0;
      do {
        member = stack.back();
        stack.pop_back();
        onStack.erase(member);
        part.push_back(member);
      } while (member != node);
      const bool selfLoop = std::find(next.begin(), next.end(), node) != next.end();
      if (part.size() > 1 || selfLoop) parts.push_back(std::move(part));
    }
  }
  return parts;
}

// A shortest way from `from` back to itself inside `part`: from, ..., from.
std::vector<SdaiInstance> cycleThrough(SdaiInstance from, const std::vector<SdaiInstance>& part,
                                       const Successors& successors) {
  const std::unordered_set<SdaiInstance> inPart(part.begin(), part.end());
  std::unordered_map<SdaiInstance, SdaiInstance> reachedFrom;
  std::deque<SdaiInstance> pending{from};
  while (!pending.empty()) {
    const SdaiInstance node = pending.front();
    pending.pop_front();
    for (SdaiInstance successor : successors.at(node)) {
      if (successor == from) {
        std::vector<SdaiInstance> cycle{from};
        for (SdaiInstance at = node; at != from; at = reachedFrom[at]) cycle.push_back(at);
        std::reverse(cycle.begin() + 1, cycle.end());
        cycle.push_back(from);
        return cycle;
      }
      if (inPart.count(successor) && reachedFrom.emplace(successor, node).second) {
        pending.push_back(successor);
      }
    }
  }
  return {from, from};
}

// 'a' SUBTYPE OF 'b' SUBTYPE OF 'a': the names joined by `link`; of a long
// cycle the first names, "..." and the last.
std::string cycleText(const std::vector<SdaiInstance>& cycle, const char* link,
                      const char* members) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < cycle.size(); ++i) {
    if (cycle.size() > kCycleNamesShown && i + 1 == kCycleNamesShown) names.push_back("...");
    if (cycle.size() <= kCycleNamesShown || i + 1 < kCycleNamesShown || i + 1 == cycle.size()) {
      names.push_back(quoted(textAttribute(cycle[i], "name")));
    }
  }
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : link) + name;
  if (cycle.size() > kCycleNamesShown) {
    text += " (" + std::to_string(cycle.size() - 1) + " " + members + " in the cycle)";
  }
  return text;
}

// Reports each cyclic part of the graph at its member declared last.
void reportCyclesOf(const std::vector<SdaiInstance>& nodes, const Successors& successors,
                    const char* keyword, const char* members, const char* what, const char* link) {
  const NamedTypeIndex& index = currentIndex();
  for (const std::vector<SdaiInstance>& part : cyclicParts(nodes, successors)) {
    SdaiInstance closing = 0;
    SourcePosition closedAt;
    for (SdaiInstance member : part) {
      const auto at = index.declaredAt.find(member);
      if (at == index.declaredAt.end()) continue;
      if (closing == 0 || std::tie(at->second.line, at->second.column) >
                              std::tie(closedAt.line, closedAt.column)) {
        closing = member;
        closedAt = at->second;
      }
    }
    if (closing == 0) continue;
    const std::vector<SdaiInstance> cycle = cycleThrough(closing, part, successors);
    reportProblemAt(closedAt.line, closedAt.column, Severity::Error,
                    std::string("The ") + keyword + " " + quoted(textAttribute(closing, "name")) +
                        " is " + what + ": " + cycleText(cycle, link, members) + ".");
  }
}

}  // namespace

void reportCycles() {
  if (g_dictionaryModel == 0) return;
  const std::vector<SdaiInstance> entities =
      aggregateInstances(sdaiGetEntityExtentBN(g_dictionaryModel, "entity_definition"));
  Successors supertypes;
  for (SdaiInstance entity : entities) supertypes[entity];
  for (SdaiInstance entity : entities) {
    for (SdaiInstance supertype : aggregateMembers(entity, "supertypes")) {
      if (supertypes.count(supertype)) supertypes[entity].push_back(supertype);
    }
  }
  reportCyclesOf(entities, supertypes, "ENTITY", "entities", "its own supertype", " SUBTYPE OF ");

  // A defined type's domain that is a defined type: TYPE a = b;
  const std::vector<SdaiInstance> types =
      aggregateInstances(sdaiGetEntityExtentBN(g_dictionaryModel, "defined_type"));
  Successors domains;
  for (SdaiInstance type : types) domains[type];
  for (SdaiInstance type : types) {
    SdaiInstance domain = 0;
    sdaiGetAttrBN(type, "domain", sdaiINSTANCE, &domain);
    if (domains.count(domain)) domains[type].push_back(domain);
  }
  reportCyclesOf(types, domains, "TYPE", "types", "defined through itself", " = ");
}

// ---- Types -------------------------------------------------------------------------

SdaiInstance createSimpleType() {
  for (const KeywordEntity& simple : kSimpleTypes) {
    if (!tokenIs(simple.keyword)) continue;
    SdaiInstance type = sdaiCreateInstanceBN(g_dictionaryModel, simple.entity);
    if (type == 0) return 0;
    if (simple.fixedLength) sdaiPutAttrBN(type, "fixed_length", sdaiBOOLEAN, SdaiInteger{0});
    emptyToken();
    return type;
  }
  return 0;
}

SdaiInstance createAggregationType() {
  SdaiInstance type = 0;
  if (tokenIs("ARRAY")) {
    type = sdaiCreateInstanceBN(g_dictionaryModel, "array_type");
    sdaiPutAttrBN(type, "unique_flag", sdaiBOOLEAN, SdaiInteger{0});
    sdaiPutAttrBN(type, "sparse", sdaiBOOLEAN, SdaiInteger{0});
  } else if (tokenIs("LIST")) {
    type = sdaiCreateInstanceBN(g_dictionaryModel, "list_type");
    sdaiPutAttrBN(type, "unique_flag", sdaiBOOLEAN, SdaiInteger{0});
  } else if (tokenIs("SET")) {
    type = sdaiCreateInstanceBN(g_dictionaryModel, "set_type");
  } else if (tokenIs("BAG")) {
    type = sdaiCreateInstanceBN(g_dictionaryModel, "bag_type");
  }
  if (type != 0) emptyToken();
  return type;
}

// ---- Attributes and rules --------------------------------------------------------

SdaiInstance attributeForName(SdaiInstance entity) {
  SdaiInstance attribute = ownAttribute(entity, g_token);
  if (attribute != 0) {
    forward::declaredSpelling(attribute, g_token);
  } else {
    // A supertype's attribute of this name stays as it is: the subtype gets
    // its own, and the source is at fault (a redeclaration needs SELF\).
    if (SdaiInstance inherited = sdaiGetAttrDefinition(entity, g_token.c_str())) {
      const std::string owner = textAttribute(ownerOf(entity, inherited), "name");
      reportProblemAt(g_tokenLine, g_tokenColumn, Severity::Error,
                      "The attribute " + quoted(g_token) + " is inherited from " + quoted(owner) +
                          "; a subtype redeclares it only as SELF\\" + owner + "." +
                          textAttribute(inherited, "name") + ".");
    }
    attribute = sdaiCreateInstanceBN(g_dictionaryModel, "explicit_attribute");
    sdaiPutAttrBN(attribute, "name", sdaiSTRING, g_token.c_str());
    sdaiPutAttrBN(attribute, "optional_flag", sdaiBOOLEAN, SdaiInteger{0});
  }
  emptyToken();
  return attribute;
}

SdaiInstance createInverseAttribute() {
  SdaiInstance attribute = sdaiCreateInstanceBN(g_dictionaryModel, "inverse_attribute");
  sdaiPutAttrBN(attribute, "name", sdaiSTRING, g_token.c_str());
  emptyToken();
  return attribute;
}

SdaiInstance createUniquenessRule(bool labelled) {
  SdaiInstance rule = sdaiCreateInstanceBN(g_dictionaryModel, "uniqueness_rule");
  if (labelled && !g_token.empty()) {
    sdaiPutAttrBN(rule, "label", sdaiSTRING, g_token.c_str());
    emptyToken();
  }
  sdaiCreateAggrBN(rule, "attributes");
  return rule;
}

void insertAttribute(SdaiInstance entity, SdaiInstance attribute, SdaiInteger position) {
  SdaiAggr attributes = 0;
  sdaiGetAttrBN(entity, "attributes", sdaiAGGR, &attributes);
  if (position == -1) {
    if (!sdaiIsMember(attributes, sdaiINSTANCE, attribute)) {
      sdaiAppend(attributes, sdaiINSTANCE, attribute);
    }
    return;
  }
  SdaiInstance member = 0;
  sdaiGetAggrByIndex(attributes, position, sdaiINSTANCE, &member);
  if (member == 0) {
    sdaiAppend(attributes, sdaiINSTANCE, attribute);
  } else if (member != attribute) {
    RemoveItemFromAggregate(0, attributes, sdaiINSTANCE, attribute);
    sdaiAppend(attributes, sdaiINSTANCE, member);
    sdaiPutAggrByIndex(attributes, position, sdaiINSTANCE, attribute);
  }
}

void addUniquenessRule(SdaiInstance entity, SdaiInstance rule) {
  SdaiAggr rules = 0;
  sdaiGetAttrBN(entity, "uniqueness_rules", sdaiAGGR, &rules);
  sdaiAppend(rules, sdaiINSTANCE, rule);
}

void addRuleAttribute(SdaiInstance rule, SdaiInstance attribute) {
  SdaiAggr attributes = 0;
  sdaiGetAttrBN(rule, "attributes", sdaiAGGR, &attributes);
  sdaiAppend(attributes, sdaiINSTANCE, attribute);
}

void addSelection() {
  SdaiInstance type = findNamedTypeReference();
  if (type == 0) type = referenceNamedType();
  sdaiAppend(g_selections, sdaiINSTANCE, type);
}
