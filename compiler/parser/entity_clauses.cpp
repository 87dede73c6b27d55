// entity_clauses.cpp - the ENTITY machine's clause states after the explicit
// attributes: INVERSE (inverse attributes), UNIQUE (uniqueness rules), DERIVE
// (derived attributes and their SELF\entity.attribute redeclarations) and
// WHERE, whose rules are skipped up to END_ENTITY.
#include <string>
#include <utility>
#include <vector>

#include "compiler/parser/bounds_step.h"
#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/entity_states.h"
#include "compiler/parser/forward_attributes.h"
#include "compiler/parser/machine_support.h"
#include "compiler/parser/parse_state.h"

namespace entity {
namespace {

using machine::beginWord;
using machine::expectChar;
using machine::expectOf;
using machine::goDead;

// Clauses of the inverse machine (state kInverseRest).
enum InverseClause : SdaiInteger {
  // These values are stored in g_clauseState while g_declState is kInverseRest. «SET [1:3] OF e
  // FOR a;» passes kExpectingBracket, kMinimum, kMaximum, kAfterBracket, kExpectingOf,
  // kBeforeDomain, kDomain, kExpectingFor, kBeforeInverted and kInverted in that order.
  kExpectingBracket = 0,  // after SET or BAG and a blank
  kMinimum = 1,           // after "[": the minimum cardinality
  kMaximum = 5,
  kAfterBracket = 7,
  kExpectingOf = 8,
  kBeforeDomain = 9,
  kDomain = 10,
  kExpectingFor = 11,
  kBeforeInverted = 12,
  kInverted = 13,
  kAfterInverted = 14,
  kUnboundedOf = 15       // the word after SET or BAG without bounds
};

// Writes to g_inverseAttribute, so newInverseAttribute must have run for the attribute being
// parsed.
void putInverse(const char* attribute, SdaiInteger value) {
  sdaiPutAttrBN(g_inverseAttribute, attribute, sdaiINTEGER, value);
}

// ---- INVERSE ------------------------------------------------------------------

void newInverseAttribute() {
  // The name is copied first because createInverseAttribute takes it from g_token, while
  // declaredInstead still needs it afterwards.
  const std::string name = g_token;
  g_inverseAttribute = createInverseAttribute();
  forward::declaredInstead(g_entity, name, g_inverseAttribute);
  // The position is 0-based and moves on by one per attribute: at position 2 the new attribute
  // goes in at 2 and the next one at 3.
  insertAttribute(g_entity, g_inverseAttribute, g_attributePosition);
  g_attributePosition += 1;
}

// The attribute named after FOR, in the domain entity (created there ahead of
// its own declaration when the entity does not have it yet). «FOR e.a» names
// the entity that declares it.
void inverseTarget() {
  // Without a qualifier the owner is the domain entity, which domainEntity left in
  // g_referencedEntity earlier in the same attribute.
  SdaiInstance owner = g_referencedEntity;
  std::string name = g_token;
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) {
    // referenceEntity reads its name from g_token, so the qualifier is put there alone. For «e.a»
    // the dot is at index 1: the token becomes "e" and name becomes "a".
    g_token = name.substr(0, dot);
    owner = referenceEntity();
    // A failed entity reference has already stopped the parse, so inverted_attr is left unset.
    if (g_topState == kTopDead) return;
    name = name.substr(dot + 1);
  }
  const SdaiInstance inverted = forward::attributeOf(owner, name, "An inverse attribute's FOR");
  emptyToken();
  sdaiPutAttrBN(g_inverseAttribute, "inverted_attr", sdaiINSTANCE, inverted);
}

// Turns the completed word in g_token into the attribute's domain and keeps the entity in
// g_referencedEntity, where inverseTarget looks for the attribute named after FOR. Returns false
// when the reference put the parser in the dead state; callers then skip their remaining steps.
bool domainEntity() {
  g_referencedEntity = referenceEntity();
  if (g_topState == kTopDead) return false;
  sdaiPutAttrBN(g_inverseAttribute, "domain", sdaiINSTANCE, g_referencedEntity);
  return true;
}

// Decides what a word is from the character that ends it. Before a blank the clause keywords are
// tested first, so that only other words become attribute names; before ':' the word is taken as a
// name without a keyword test. The attribute is created as soon as its name ends, before its type
// is known.
void inverseWord(unsigned char c) {
  switch (c) {
    case ' ':
      if (tokenIs("END_ENTITY")) {
        emptyToken();
        g_declState = kAfterEnd;
      } else if (tokenIs("UNIQUE")) {
        emptyToken();
        g_declState = kUniqueStart;
      } else if (tokenIs("WHERE")) {
        emptyToken();
        g_declState = kWhere;
      } else if (tokenIs("SELF")) {  // «SELF \ e.a»
        emptyToken();
        g_declState = kAfterInverseSelf;
      } else {
        newInverseAttribute();
        g_declState = kAfterInverseName;
      }
      return;
    case ':':
      newInverseAttribute();
      g_declState = kInverseAfterColon;
      return;
    case '\\':
      selfBackslash(kInverseRedeclaration);
      return;
    // The ';' here has already been read, so END_ENTITY finishes the entity at once instead of
    // waiting in kAfterEnd as it does after a blank.
    case ';':
      if (tokenIs("END_ENTITY")) {
        emptyToken();
        finishEntity();
      } else if (tokenIs("INVERSE")) {
        emptyToken();
        g_declState = kInverseStart;
      } else if (tokenIs("UNIQUE")) {
        emptyToken();
        g_declState = kUniqueStart;
      } else {
        goDead("Expected an inverse attribute, UNIQUE, WHERE or END_ENTITY");
      }
      return;
    default:
      appendToToken();
      return;
  }
}

// Reads the first word after the colon: SET or BAG opens an aggregate, while another word, once a
// blank ends it, is itself the domain entity. A '[' ends the word only after SET or BAG.
void inverseKind(unsigned char c) {
  const bool set = tokenIs("SET");
  const bool bag = tokenIs("BAG");
  if ((c == ' ' || c == '[') && (set || bag)) {
    // BAG allows duplicates and stores 1; SET stores 0.
    sdaiPutAttrBN(g_inverseAttribute, "duplicates", sdaiBOOLEAN, SdaiInteger{bag ? 1 : 0});
    emptyToken();
    // In «SET[0:3]» the bracket has just been consumed, so parsing goes straight to the minimum;
    // in «SET [0:3]» the blank came first and the bracket is still expected.
    g_clauseState = c == ' ' ? kExpectingBracket : kMinimum;
    g_declState = kInverseRest;
    return;
  }
  if (c != ' ') {
    appendToToken();
    return;
  }
  // A single entity: at most one referencing instance.
  g_declState = kInverseRest;
  // The domain name is already complete in the token, so the states for OF and the domain are
  // skipped.
  g_clauseState = kExpectingFor;
  if (!domainEntity()) return;
  putInverse("min_cardinality", 0);
  putInverse("max_cardinality", 1);
  sdaiPutAttrBN(g_inverseAttribute, "duplicates", sdaiBOOLEAN, SdaiInteger{0});
}

// The bounds of SET or BAG in an inverse attribute: its cardinalities.
const machine::BoundSpec kCardinalityBounds = {
    &g_clauseState, kMinimum, kMaximum, kAfterBracket, &g_inverseAttribute, "min_cardinality",
    "max_cardinality"};

// Handles one character of the part after SET, BAG or a single domain entity, up to the ';'. Each
// case either collects into g_token or moves g_clauseState on; g_declState changes only when the
// attribute ends.
void inverseRest(unsigned char c) {
  switch (g_clauseState) {
    case kExpectingBracket:  // "[" or, without bounds, SET OF entity
      machine::afterAggregation(c, g_clauseState, kMinimum, kUnboundedOf);
      return;
    case kUnboundedOf:
      // Without bounds only the minimum is written, as 0, and max_cardinality is not written on
      // this path. After explicit bounds, kExpectingOf writes neither value, since the bound
      // states deal with both.
      if (expectOf(c, g_clauseState, kBeforeDomain, "Expected OF after SET or BAG")) {
        putInverse("min_cardinality", 0);
      }
      return;
    case kMinimum:
    case kMaximum:
      machine::boundSpecStep(kCardinalityBounds, c);
      return;
    case kAfterBracket:
      beginWord(c, g_clauseState, kExpectingOf);
      return;
    case kExpectingOf:
      expectOf(c, g_clauseState, kBeforeDomain,
               "Expected OF after the bounds of an inverse attribute");
      return;
    case kBeforeDomain:
      beginWord(c, g_clauseState, kDomain);
      return;
    case kDomain:
      // Only a blank ends the domain name. If the entity cannot be referenced, the clause state
      // stays where it is.
      if (c != ' ') {
        appendToToken();
      } else if (domainEntity()) {
        g_clauseState = kExpectingFor;
      }
      return;
    case kExpectingFor:
      if (c != ' ') {
        // Further blanks before FOR arrive with an empty token and must be passed over; otherwise
        // they would be reported as a wrong word.
        appendToToken();
      } else if (g_token.empty()) {
        return;
      } else if (tokenIs("FOR")) {
        emptyToken();
        g_clauseState = kBeforeInverted;
      } else {
        goDead("Expected FOR after the domain of an inverse attribute");
        emptyToken();
      }
      return;
    case kBeforeInverted:
      beginWord(c, g_clauseState, kInverted);
      return;
    case kInverted:
      // A blank ends the name but not the attribute, so kAfterInverted still waits for the ';'. A
      // ';' directly after the name does both, and the next word of the INVERSE clause can begin.
      if (c == ' ') {
        g_clauseState = kAfterInverted;
        inverseTarget();
      } else if (c == ';') {
        g_clauseState = 0;
        g_declState = kInverseStart;
        inverseTarget();
      } else {
        appendToToken();
      }
      return;
    case kAfterInverted:
      machine::endClause(c, kInverseStart, "Expected ';' after the inverted attribute");
      return;
    default:
      return;
  }
}

// ---- UNIQUE ---------------------------------------------------------------------

void newUniquenessRule(bool labelled) {
  // The place of the rule's first word, its label or its first attribute, is saved now because the
  // token's place changes as further names are read. endOfRule passes it on with the names.
  g_machineNotes.ruleLine = g_tokenLine;
  g_machineNotes.ruleColumn = g_tokenColumn;
  g_uniquenessRule = createUniquenessRule(labelled);
  addUniquenessRule(g_entity, g_uniquenessRule);
  g_machineNotes.ruleNames.clear();
}

// Queues the name as text only; no attribute is looked up until endOfRule has the whole list.
void ruleName() {
  g_machineNotes.ruleNames.push_back(g_token);
  emptyToken();
}

// The rule's ";": its attributes are looked up in g_entity.
void endOfRule() {
  // The list is handed over with std::move, which leaves a vector in an unspecified state, so the
  // clear afterwards makes it definitely empty for the next rule.
  forward::ruleAttributes(g_uniquenessRule, g_entity, std::move(g_machineNotes.ruleNames), g_machineNotes.ruleLine,
                          g_machineNotes.ruleColumn);
  g_machineNotes.ruleNames.clear();
}

// Reads the first word of a rule, whose ending shows the rule's form: ':' makes it a label, ','
// the first of several attributes, and ';' the only attribute. Since blanks are dropped, «a , b;»
// still has "a" in the token when the comma comes.
void uniqueWord(unsigned char c) {
  switch (c) {
    case ' ':  // a blank does not end the word, except after the clause's last rule
      if (tokenIs("WHERE")) {
        emptyToken();
        g_declState = kWhere;
      } else if (tokenIs("END_ENTITY")) {
        emptyToken();
        g_declState = kAfterEnd;
      }
      return;
    case ':':
      newUniquenessRule(true);
      g_declState = kUniqueAttributes;
      return;
    case ',':
      // The unlabelled rule is created while the token still holds its first attribute, which
      // ruleName then queues. Creating the rule must therefore leave the token as it is.
      newUniquenessRule(false);
      ruleName();
      g_declState = kUniqueAttributes;
      return;
    case ';':
      if (tokenIs("END_ENTITY")) {
        emptyToken();
        finishEntity();
      } else if (!g_token.empty()) {  // «UNIQUE a;»: a rule of one attribute
        newUniquenessRule(false);
        ruleName();
        endOfRule();
      }
      return;
    default:
      appendToToken();
      return;
  }
}

// ---- DERIVE ---------------------------------------------------------------------

void newDerivedAttribute() {
  g_derivedAttribute = sdaiCreateInstanceBN(g_dictionaryModel, "derived_attribute");
  sdaiPutAttrBN(g_derivedAttribute, "name", sdaiSTRING, g_token.c_str());
  // This call and the name attribute above both read g_token, so the token can be emptied only
  // after them.
  forward::declaredInstead(g_entity, g_token, g_derivedAttribute);
  emptyToken();
  insertAttribute(g_entity, g_derivedAttribute, g_attributePosition);
  g_attributePosition += 1;
  g_clauseState = 0;
  g_declState = kDerivedType;
}

// Sorts words as inverseWord does, but a name followed by a blank creates nothing yet: it waits in
// the token until kAfterDerivedName sees the ':'.
void deriveWord(unsigned char c) {
  switch (c) {
    case ' ':
      if (tokenIs("INVERSE")) {
        g_declState = kInverseStart;
      } else if (tokenIs("END_ENTITY")) {
        g_declState = kAfterEnd;
      } else if (tokenIs("UNIQUE")) {
        g_declState = kUniqueStart;
      } else if (tokenIs("WHERE")) {
        g_declState = kWhere;
      } else if (tokenIs("SELF")) {  // «SELF \ e.a»
        g_declState = kAfterDerivedSelf;
      } else {
        g_declState = kAfterDerivedName;  // the token is the name
        // Returns past the emptyToken below, which would erase the name that newDerivedAttribute
        // needs at the ':'.
        return;
      }
      emptyToken();
      return;
    case ':':
      newDerivedAttribute();
      return;
    case '\\':
      selfBackslash(kDerivedRedeclaration);
      return;
    case ';':
      if (tokenIs("UNIQUE")) {
        g_declState = kUniqueStart;
      } else if (tokenIs("INVERSE")) {
        g_declState = kInverseStart;
      } else if (tokenIs("END_ENTITY")) {
        finishEntity();
      } else {
        appendToToken();
        return;
      }
      emptyToken();
      return;
    default:
      appendToToken();
      return;
  }
}

// SELF\entity.attribute [RENAMED name] in INVERSE: an inverse attribute that
// redeclares it, at the next position.
void inverseRedeclaration(unsigned char c) {
  // Each character goes to the entity qualifier first, then to the attribute names. The two
  // strings are new on every call, so redeclaredNames must deliver both in the call where it
  // returns true.
  if (qualifyingEntity(c)) return;
  std::string redeclared;
  std::string own;
  if (!redeclaredNames(c, redeclared, own)) return;
  const SdaiInstance target =
      forward::attributeOf(g_referencedEntity, redeclared, "A SELF\\ qualifier");
  // newInverseAttribute takes its name from g_token, so the attribute's own name is put there, not
  // the redeclared one. The target was looked up in the entity named after SELF\, not in g_entity.
  g_token = own;
  newInverseAttribute();
  sdaiPutAttrBN(g_inverseAttribute, "redeclaring", sdaiINSTANCE, target);
  g_clauseState = 0;
  g_declState = kInverseAfterColon;
}

// SELF\entity.attribute in DERIVE: a derived attribute that redeclares it,
// appended at the end of the entity's attributes.
void derivedRedeclaration(unsigned char c) {
  if (qualifyingEntity(c)) return;
  std::string redeclared;
  std::string own;
  if (!redeclaredNames(c, redeclared, own)) return;
  const SdaiInstance target =
      forward::attributeOf(g_referencedEntity, redeclared, "A SELF\\ qualifier");
  g_derivedAttribute = sdaiCreateInstanceBN(g_dictionaryModel, "derived_attribute");
  sdaiPutAttrBN(g_derivedAttribute, "name", sdaiSTRING, own.c_str());
  sdaiPutAttrBN(g_derivedAttribute, "redeclaring", sdaiINSTANCE, target);
  SdaiAggr attributes = 0;
  sdaiGetAttrBN(g_entity, "attributes", sdaiAGGR, &attributes);
  // g_attributePosition is not advanced here. If it is 2 and the entity has two attributes, this
  // one lands at index 2, and a plain derived attribute that follows is also placed at 2, ahead of
  // it.
  sdaiAppend(attributes, sdaiINSTANCE, g_derivedAttribute);
  g_clauseState = 0;
  g_declState = kDerivedType;
}

}  // namespace

// Takes one character of the source and passes it to the handler for g_declState. Progress between
// calls is kept in globals such as g_declState, g_clauseState and g_token, and states not listed
// are ignored.
void clauseStates(unsigned char c) {
  switch (g_declState) {
    case kInverseStart:
      beginWord(c, g_declState, kInverseWord);
      return;
    case kInverseWord:
      inverseWord(c);
      return;
    case kAfterInverseName:
      expectChar(c, ':', g_declState, kInverseAfterColon,
                 "Expected ':' after the inverse attribute's name");
      return;
    case kInverseAfterColon:
      beginWord(c, g_declState, kInverseKind);
      return;
    case kInverseKind:
      inverseKind(c);
      return;
    case kInverseRest:
      inverseRest(c);
      return;
    case kInverseRedeclaration:
      inverseRedeclaration(c);
      return;

    case kUniqueStart:
      beginWord(c, g_declState, kUniqueWord);
      return;
    case kUniqueWord:
      uniqueWord(c);
      return;
    case kUniqueAttributes:
      if (c == ',' || c == ';') {
        // The name is queued before the ';' is acted on, so that endOfRule also gets the last
        // attribute. For «r1: a, b;» the comma queues "a", and the ';' queues "b" and then closes
        // the rule.
        ruleName();
        if (c == ';') {
          endOfRule();
          g_declState = kUniqueWord;
        }
      } else if (c != ' ') {
        appendToToken();
      }
      return;

    case kDeriveStart:
      beginWord(c, g_declState, kDeriveWord);
      return;
    case kDeriveWord:
      deriveWord(c);
      return;
    case kAfterDerivedName:
      // The name is still in the token from kDeriveWord, and blanks before the ':' are skipped.
      if (c == ':') {
        newDerivedAttribute();
      } else if (c != ' ') {
        goDead("Expected ':' after the derived attribute's name");
      }
      return;
    case kDerivedRedeclaration:
      derivedRedeclaration(c);
      return;
    case kDerivedType:
      attributeTypeMachine(true);
      return;

    case kWhere:
      machine::skipRules(c, "END_ENTITY", finishEntity, kAfterEnd);
      return;
    default:
      return;
  }
}

}  // namespace entity
