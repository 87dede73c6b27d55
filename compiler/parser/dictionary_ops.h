// dictionary_ops.h - the building blocks the parser machines use to create
// dictionary instances in g_dictionaryModel, with the forward-reference
// scheme: a type name used before its declaration becomes a named_type
// placeholder, which its declaration later turns into the real instance.
//
// Operations without arguments take their name or keyword from g_token.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "contract/sdai.h"

// Names are matched without regard to letter case. A reference spelt
// otherwise than the declaration resolves to it with a warning at the
// reference; a declaration gives its spelling to a name referenced before.
//
// Each SCHEMA of a source has names of its own: a declaration is looked for
// only in the schema being read, a reference there first and then through
// the schema's USE FROM and REFERENCE FROM interfaces. A name an interface
// lists («USE FROM b (x, y AS z)») is b's from the start: referenced before b
// is read, it becomes b's placeholder, which b's declaration takes over. A
// name of a whole-schema interface («USE FROM b;») is b's once b has been read
// to its END_SCHEMA; before that it is a placeholder of the schema being read,
// which resolveInterfacedNames hands over to b's declaration at the end.

// The named type called by the token (first match in the named_type extent's
// order), or 0. The token is never changed.
SdaiInstance findNamedType();
// findNamedType for a reference written at the token's place.
SdaiInstance findNamedTypeReference();
// findNamedTypeReference, or a new named_type placeholder of that name
// (token emptied).
SdaiInstance referenceNamedType();
// The defined_type / entity_definition that the token declares, turning a
// placeholder into it; 0 (and the dead state) on a kind clash.
SdaiInstance declareDefinedType();
SdaiInstance declareEntity();
// The entity_definition called by the token where it is only referenced
// (SUBTYPE OF, INVERSE, SELF\): created, not declared, when the name is new.
SdaiInstance referenceEntity();
// Redirects every reference to `oldType` in the model's type-carrying
// attributes to `newType`.
void replaceTypeReferences(SdaiModel model, SdaiInstance oldType, SdaiInstance newType);
// A new simple / aggregation type for the keyword in the token, or 0 when the
// token is no such keyword (the token then stays).
SdaiInstance createSimpleType();
SdaiInstance createAggregationType();
// The entity's attribute called by the token, or a new explicit_attribute.
SdaiInstance attributeForName(SdaiInstance entity);
SdaiInstance createInverseAttribute();
SdaiInstance createUniquenessRule(bool labelled);
// Places the attribute at the 0-based position of the entity's attributes
// (-1: append unless present).
void insertAttribute(SdaiInstance entity, SdaiInstance attribute, SdaiInteger position);
void addUniquenessRule(SdaiInstance entity, SdaiInstance rule);
void addRuleAttribute(SdaiInstance rule, SdaiInstance attribute);
// Appends the named type called by the token to g_selections.
void addSelection();

// ---- Schemas and their interfaces -------------------------------------------

// A name an interface lists: `there` in the other schema, `here` (its alias
// after AS, else the same name) in the schema that lists it.
struct InterfacedName {
  std::string there;
  std::string here;
};

// `definition` (the schema_definition just created) begins the schema called
// `name`: its declarations and references go to that schema's names from
// now on. Returns the earlier definition when a schema of that name was read
// before in this compile (its names are continued), else `definition`.
SdaiInstance enterSchema(SdaiInstance definition, const std::string& name);
// END_SCHEMA: the names of the schema being read are complete.
void endSchema();
// USE FROM / REFERENCE FROM `fromSchema` in the schema being read, for the
// listed names or, when `names` is empty, all of them.
void addInterface(const std::string& fromSchema, std::vector<InterfacedName> names);
// After the last declaration: each name still undeclared in a schema that a
// whole-schema interface of that schema declares is replaced by the other
// schema's declaration (a placeholder, or an entity named only in SUBTYPE OF
// or INVERSE that holds no attributes of its own), and the placeholder removed.
void resolveInterfacedNames();

// ---- Where names are declared -------------------------------------------------

struct DeclarationPlace {
  int line = 0;
  int column = 0;
};
// Where each entity and defined type of the current model was declared (its
// name; the last declaration of one declared twice).
std::unordered_map<SdaiInstance, DeclarationPlace> declarationPlaces();

// ---- Reading the dictionary ---------------------------------------------------

// The members of an aggregate of instances, in order (0 where one is unset).
std::vector<SdaiInstance> aggregateInstances(SdaiAggr aggregate);
// The members of the instance's aggregate attribute.
std::vector<SdaiInstance> aggregateMembers(SdaiInstance instance, const char* attribute);
// A text attribute, "" when unset.
std::string textAttribute(SdaiInstance instance, const char* attribute);

// ---- Changing references ------------------------------------------------------
// Where `replace(value, &replacement)` is true, the reference `value` becomes
// `replacement`: in `attribute` of every instance of `entity` in the model, or
// among the members of an aggregate of instances.

template <typename Replace>
void replaceInExtentWith(SdaiModel model, const char* entity, const char* attribute,
                         const Replace& replace) {
  SdaiIterator it = sdaiCreateIterator(sdaiGetEntityExtentBN(model, entity));
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInstance instance = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &instance);
    SdaiInstance value = 0;
    sdaiGetAttrBN(instance, attribute, sdaiINSTANCE, &value);
    SdaiInstance replacement = 0;
    if (replace(value, &replacement)) sdaiPutAttrBN(instance, attribute, sdaiINSTANCE, replacement);
  }
  sdaiDeleteIterator(it);
}

template <typename Replace>
void replaceMembersWith(SdaiAggr aggregate, const Replace& replace) {
  SdaiIterator it = sdaiCreateIterator(aggregate);
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInstance value = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &value);
    SdaiInstance replacement = 0;
    if (replace(value, &replacement)) sdaiPutAggrByIterator(it, sdaiINSTANCE, replacement);
  }
  sdaiDeleteIterator(it);
}

// ---- Name index and undeclared names ----------------------------------------
// findNamedType answers from an index of the named types by name, kept by the
// operations above and rebuilt from the extent when g_dictionaryModel changes.

// Forgets the index (and any deferred redirects); the next lookup rebuilds it
// from g_dictionaryModel.
void resetNamedTypeIndex();

// Between these two calls (parseSource makes them around the whole source), a
// declared placeholder's replacement is recorded but its references are
// redirected and the placeholder removed only at finishDeferredRedirects, in
// one walk of the model for all placeholders. The finished model is the same.
void beginDeferredRedirects();
void finishDeferredRedirects();
// Adds a warning for every named type referenced and never declared (a
// named_type placeholder, or an entity named only where it is referenced),
// at its first reference.
void reportUndeclaredTypes();
// Adds an error for every cycle of supertypes (an entity its own supertype
// through SUBTYPE OF) and of defined types (TYPE a = b; TYPE b = a;), naming
// the cycle, at the name of the declaration that closes it: the one of its
// members declared last. The dictionary keeps the cycle as written.
void reportCycles();
