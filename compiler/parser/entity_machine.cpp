// entity_machine.cpp - the ENTITY machine: the entity header (name,
// ABSTRACT, SUPERTYPE, SUBTYPE OF), the explicit attributes with their types
// and SELF\entity.attribute redeclarations. The clauses after the explicit
// attributes are in entity_clauses.cpp. Runs while g_topState is
// kTopInEntity, with its state in g_declState and the state of its nested
// machines in g_clauseState.
#include <string>
#include <vector>

#include "compiler/parser/bounds_step.h"
#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/entity_states.h"
#include "compiler/parser/forward_attributes.h"
#include "compiler/parser/machine_support.h"
#include "compiler/parser/machines.h"
#include "compiler/parser/parse_state.h"
#include "support/text.h"

namespace entity {
namespace {

using machine::beginWord;
using machine::expectChar;
using machine::goDead;
using machine::isKind;
using machine::takesWidth;

// Clauses of the attribute and derived type machines.
enum TypeClause : SdaiInteger {
  // Leaving this clause points g_typeCursor at the attribute. Later types hang off the cursor, so
  // a new type has to begin here and not in kTypeWord.
  kTypeStart = 0,
  // Entered again after each OF, so nested aggregations loop through this clause; OPTIONAL and
  // UNIQUE are consumed without leaving it.
  kTypeWord = 1,
  kAfterType = 2,          // everything up to ";" is skipped (a derived expression)
  kAfterAggregation = 3,   // an aggregation keyword and a blank
  kLowerBound = 4,         // after "[": the lower bound
  kUpperBound = 8,
  kAfterBracket = 10,
  kExpectingOf = 11,
  kUnboundedOf = 12,       // the word after an aggregation keyword without bounds
  kWidth = 13,             // inside the parentheses of STRING(...), REAL(...)
  kAfterWidth = 14,        // an optional FIXED
  kAfterSimple = 15        // a simple type and a blank: "(" opens a width
};

// Progress through SELF\e.a RENAMED b. qualifyingEntity handles the first two clauses and
// redeclaredNames the other four. The numbers overlap with those of the other clause enumerations,
// so a value in g_clauseState has a meaning only together with g_declState.
enum RedeclarationClause : SdaiInteger {
  kBeforeQualifier = 0,
  kQualifier = 1,
  kRedeclaredName = 2,
  kAfterRedeclaredName = 3,  // RENAMED or ":"
  kNewName = 4,              // the name after RENAMED
  kAfterNewName = 5
};

// Clauses of supertypeClause. ABSTRACT enters at kAfterAbstract, while a header that begins with
// SUPERTYPE enters directly at kAfterSupertype.
enum SupertypeClause : SdaiInteger {
  kAfterAbstract = 0,
  kExpectingSupertype = 1,
  kAfterSupertype = 2,
  kExpectingOfOrSubtype = 3,
  kAfterSupertypeOf = 4,
  kSupertypeExpression = 5
};

// Clauses of subtypeClause. The entry clause is 0, like kAfterAbstract, so code that switches from
// the supertype clause must set both g_declState and g_clauseState.
enum SubtypeClause : SdaiInteger {
  kAfterSubtype = 0,
  kExpectingSubtypeOf = 1,
  kAfterSubtypeOf = 2,
  kListStart = 3,
  kSupertypeName = 4,
  kAfterList = 5
};

// A new explicit attribute named by the token, at the next position.
void newExplicitAttribute() {
  g_explicitAttribute = attributeForName(g_entity);
  insertAttribute(g_entity, g_explicitAttribute, g_attributePosition);
  // Redeclared attributes draw from the same counter, so positions follow the written order of
  // both kinds: «a : REAL; SELF\e.b : REAL;» uses 0 and then 1.
  g_attributePosition += 1;
}

// Gives the attributes that were waiting in front of the last name their type. In «a, b : OPTIONAL
// REAL;» a waits in the list, b receives the domain and the flag, and at ";" both are copied to a.
// The domain is the same type instance for both, not a duplicate, so a later change to it shows in
// each attribute.
void shareTypeWithListedAttributes() {
  if (g_machineNotes.sharedTypeAttributes.empty()) return;
  SdaiInstance domain = 0;
  sdaiGetAttrBN(g_explicitAttribute, "domain", sdaiINSTANCE, &domain);
  SdaiInteger optional = 0;
  sdaiGetAttrBN(g_explicitAttribute, "optional_flag", sdaiBOOLEAN, &optional);
  for (SdaiInstance attribute : g_machineNotes.sharedTypeAttributes) {
    sdaiPutAttrBN(attribute, "domain", sdaiINSTANCE, domain);
    sdaiPutAttrBN(attribute, "optional_flag", sdaiBOOLEAN, optional);
  }
  // The list must be empty before the next attribute, or that attribute's type would overwrite the
  // domains assigned here.
  g_machineNotes.sharedTypeAttributes.clear();
}

// Text between an explicit attribute's type and its ";" is skipped up to the
// ";" (a derived attribute's expression stands there and is skipped silently).
// Said once per attribute, at the first character skipped: a missing ";"
// would otherwise drop the next attribute without a word.
void textAfterType(bool derived, int line, int column) {
  if (derived || g_machineNotes.textAfterTypeReported) return;
  g_machineNotes.textAfterTypeReported = true;
  reportProblemAt(line, column, Severity::Warning,
                  "Expected ';' after the attribute type; the text up to the next ';' is "
                  "skipped.");
}

// The attribute's type is complete: the next attribute (or derived attribute) follows.
void endOfType(bool derived) {
  // Rearms the warning, so the next attribute can report its own stray text.
  g_machineNotes.textAfterTypeReported = false;
  // Must run while g_explicitAttribute is still the attribute just typed, because the shared
  // domain is read from it.
  if (!derived) shareTypeWithListedAttributes();
  g_declState = derived ? kDeriveStart : kAttributeStart;
  g_clauseState = kTypeStart;
}

// Hangs `type` below the cursor: the attribute's domain or the element type
// of the aggregation before it.
void attachType(SdaiInstance type) {
  // Types are linked from the outside in, as soon as they are created. For «LIST OF SET OF REAL»
  // the cursor goes from the attribute to the LIST, the SET and the REAL: the LIST becomes the
  // domain, the SET the element type of the LIST, and the REAL that of the SET.
  if (isKind(g_typeCursor, "attribute")) {
    sdaiPutAttrBN(g_typeCursor, "domain", sdaiINSTANCE, type);
  } else if (isKind(g_typeCursor, "aggregation_type")) {
    sdaiPutAttrBN(g_typeCursor, "element_type", sdaiINSTANCE, type);
  }
  g_typeCursor = type;
}

// Asked while the word is still in the token, for a "(" that touches it as in «STRING(20)». After
// a blank, kAfterSimple puts the question to the type at the cursor instead.
bool tokenTakesWidth() { return tokenIs("STRING") || tokenIs("BINARY") || tokenIs("REAL"); }

// The bounds of an aggregation type, on the type at the cursor.
const machine::BoundSpec kAggregationBounds = {
    &g_clauseState, kLowerBound, kUpperBound, kAfterBracket, &g_typeCursor, "lower", "upper"};

// Clause 1 at a blank: the type word has ended.
void typeWordEnded(bool derived) {
  // Repeated blanks, or the blank after a consumed OPTIONAL or UNIQUE, arrive with no word; the
  // machine stays in kTypeWord.
  if (g_token.empty()) return;
  if (!derived && tokenIs("OPTIONAL")) {
    // The cursor decides what OPTIONAL means. Before any type it is still the explicit attribute,
    // so the attribute becomes optional; after «ARRAY [1:3] OF» it is the aggregation, which
    // becomes sparse.
    const char* flag = isKind(g_typeCursor, "explicit_attribute") ? "optional_flag" : "sparse";
    sdaiPutAttrBN(g_typeCursor, flag, sdaiBOOLEAN, SdaiInteger{1});
    emptyToken();
    return;
  }
  if (tokenIs("UNIQUE")) {
    if (isKind(g_typeCursor, "aggregation_type")) {
      sdaiPutAttrBN(g_typeCursor, "unique_flag", sdaiBOOLEAN, SdaiInteger{1});
    }
    emptyToken();
    return;
  }
  // The order matters: any word that is neither a simple type nor an aggregation keyword is taken
  // as the name of a type, so the reference to a named type must come last.
  SdaiInstance type = createSimpleType();
  if (type != 0) {
    g_clauseState = kAfterSimple;
  } else if ((type = createAggregationType()) != 0) {
    g_clauseState = kAfterAggregation;
  } else {
    g_clauseState = kAfterType;
    type = referenceNamedType();
    emptyToken();
  }
  attachType(type);
}

// ---- Supertype and subtype clauses ---------------------------------------------

void supertypeClause(unsigned char c) {
  switch (g_clauseState) {
    case kAfterAbstract:
      if (c == ';') {  // «ENTITY e ABSTRACT;»
        g_declState = kAttributeStart;
        g_clauseState = 0;
      } else if (c != ' ') {
        appendToToken();
        g_clauseState = kExpectingSupertype;
      }
      return;
    case kExpectingSupertype:
      if (c == ' ') {
        if (tokenIs("SUPERTYPE")) {
          emptyToken();
          g_clauseState = kAfterSupertype;
        } else if (tokenIs("SUBTYPE")) {  // ABSTRACT SUBTYPE OF (...)
          // Control passes to subtypeClause from the next character on. SUBTYPE is already
          // consumed, so that clause starts by looking for OF.
          emptyToken();
          g_clauseState = kAfterSubtype;
          g_declState = kSubtypeClause;
        } else {
          goDead("Expected SUPERTYPE, SUBTYPE or ';' after ABSTRACT");
        }
        return;
      }
      if (c == ';' && tokenIs("SUPERTYPE")) {
        emptyToken();
        g_declState = kAttributeStart;
        g_clauseState = 0;
        return;
      }
      appendToToken();
      return;
    case kAfterSupertype:
      beginWord(c, g_clauseState, kExpectingOfOrSubtype);
      return;
    case kExpectingOfOrSubtype:
      if (c == ' ') {
        if (tokenIs("OF")) {
          emptyToken();
          g_clauseState = kAfterSupertypeOf;
        } else if (tokenIs("SUBTYPE")) {
          emptyToken();
          g_clauseState = kAfterSubtype;
          g_declState = kSubtypeClause;
        }
      } else if (c == '(') {
        // «OF(» without a blank: the parenthesis is consumed here, so kAfterSupertypeOf, which
        // would wait for it, is bypassed.
        if (tokenIs("OF")) {
          emptyToken();
          g_clauseState = kSupertypeExpression;
        }
      } else {
        appendToToken();
      }
      return;
    case kAfterSupertypeOf:
      expectChar(c, '(', g_clauseState, kSupertypeExpression, "Expected '(' after SUPERTYPE OF");
      return;
    case kSupertypeExpression:  // read and dropped
      // Parentheses are not counted; only the word SUBTYPE followed by a blank, or a ";", ends the
      // expression. In «(a ANDOR b) SUBTYPE OF» the blank after "b)" discards that token, so
      // SUBTYPE is then collected as a word of its own.
      if (c == ' ') {
        if (tokenIs("SUBTYPE")) {
          g_declState = kSubtypeClause;
          g_clauseState = kAfterSubtype;
        }
        emptyToken();
      } else if (c == '(' || c == ',') {
        emptyToken();
      } else if (c == ';') {
        emptyToken();
        g_declState = kAttributeStart;
        g_clauseState = 0;
      } else {
        appendToToken();
      }
      return;
    default:
      return;
  }
}

// Appends the entity named by the token to the supertypes of g_entity, in the order they are
// written.
void addSupertype() {
  SdaiInstance supertype = referenceEntity();
  // referenceEntity can enter the dead state; its result is then not stored and the entity's
  // supertypes stay as they were.
  if (g_topState == kTopDead) return;
  SdaiAggr supertypes = 0;
  sdaiGetAttrBN(g_entity, "supertypes", sdaiAGGR, &supertypes);
  sdaiAppend(supertypes, sdaiINSTANCE, supertype);
  emptyToken();
}

void subtypeClause(unsigned char c) {
  switch (g_clauseState) {
    case kAfterSubtype:
      beginWord(c, g_clauseState, kExpectingSubtypeOf);
      return;
    case kExpectingSubtypeOf:
      if (c == ' ' || c == '(') {
        if (tokenIs("OF")) {
          emptyToken();
          // A "(" that touches OF has already opened the list, so only a blank leads to the clause
          // that waits for one.
          g_clauseState = c == ' ' ? kAfterSubtypeOf : kListStart;
        }
      } else {
        appendToToken();
      }
      return;
    case kAfterSubtypeOf:
      if (c == '(') g_clauseState = kListStart;
      return;
    case kListStart:
      beginWord(c, g_clauseState, kSupertypeName);
      return;
    case kSupertypeName:  // a blank does not end the name
      // The step yields the character that ended a name, or zero while the name goes on. For «(a,
      // b)» the supertype a is added at "," with the clause unchanged, and b at ")", which closes
      // the list.
      if (const char end = machine::listNameStep(c)) {
        addSupertype();
        if (end == ')') g_clauseState = kAfterList;
      }
      return;
    case kAfterList:
      machine::endClause(c, kAttributeStart, "Expected ';' after the SUBTYPE OF list");
      return;
    default:
      return;
  }
}

// ---- SELF\entity.attribute of an explicit attribute ------------------------------

// SELF\e.a [RENAMED b] has been read: the entity's attribute a (or b)
// redeclares attribute a of entity e.
void redeclaredAttributeNamed(const std::string& redeclared, const std::string& renamed) {
  // The attribute being redeclared, created in the qualifying entity when absent.
  const SdaiInstance target =
      forward::attributeOf(g_referencedEntity, redeclared, "A SELF\\ qualifier");
  // Not renamed, it keeps the name as the supertype declares it.
  std::string own = renamed;
  // redeclaredNames returns the same text twice when there is no RENAMED. If e declares Length and
  // the source says SELF\e.LENGTH, the new attribute is therefore called Length.
  if (renamed == redeclared) {
    SdaiString declared = nullptr;
    sdaiGetAttrBN(target, "name", sdaiSTRING_POINTER, &declared);
    if (declared != nullptr) own = declared;
  }
  // The entity's own attribute of that name (ASCII case ignored; the last wins).
  g_explicitAttribute = 0;
  // The entity may already hold an attribute of this name, for instance one that
  // forward::attributeOf created for an earlier reference. Reusing it keeps those references valid
  // and avoids a second attribute with the same name.
  for (SdaiInstance member : aggregateMembers(g_entity, "attributes")) {
    SdaiString name = nullptr;
    sdaiGetAttrBN(member, "name", sdaiSTRING_POINTER, &name);
    if (name != nullptr && support::equalsIgnoringCase(name, own)) g_explicitAttribute = member;
  }
  if (g_explicitAttribute == 0) {
    g_explicitAttribute = sdaiCreateInstanceBN(g_dictionaryModel, "explicit_attribute");
    sdaiPutAttrBN(g_explicitAttribute, "name", sdaiSTRING, own.c_str());
    // Starts as not optional, so the flag has a value even when no OPTIONAL follows; typeWordEnded
    // sets it to 1 if the word appears.
    sdaiPutAttrBN(g_explicitAttribute, "optional_flag", sdaiBOOLEAN, SdaiInteger{0});
  }
  sdaiPutAttrBN(g_explicitAttribute, "redeclaring", sdaiINSTANCE, target);
  insertAttribute(g_entity, g_explicitAttribute, g_attributePosition);
  g_attributePosition += 1;
  // The ":" has been consumed with the names, so the type machine is entered directly rather than
  // through kAfterColon; its first clause skips the blanks before the type.
  g_clauseState = kTypeStart;
  g_declState = kAttributeType;
}

// Each character is offered to qualifyingEntity first, which claims it until the "." has been
// read. After that redeclaredNames collects the names, and the attribute is made only at the ":"
// that completes them.
void redeclaration(unsigned char c) {
  if (qualifyingEntity(c)) return;
  std::string redeclared;
  std::string own;
  if (redeclaredNames(c, redeclared, own)) redeclaredAttributeNamed(redeclared, own);
}

// ---- Header and explicit attributes ----------------------------------------------

void headerWord(unsigned char c) {
  // A ";" that touches the word ends it just as a blank would, but only END_ENTITY and ABSTRACT
  // can stand alone before one.
  if (c == ';') {
    if (tokenIs("END_ENTITY")) {
      emptyToken();
      finishEntity();
    } else if (tokenIs("ABSTRACT")) {  // «ENTITY e ABSTRACT;»
      sdaiPutAttrBN(g_entity, "instantiable", sdaiBOOLEAN, SdaiInteger{0});
      emptyToken();
      g_declState = kAttributeStart;
    } else {
      goDead("Expected ABSTRACT, SUPERTYPE, SUBTYPE or ';' after the entity name");
    }
    return;
  }
  if (c != ' ') {
    appendToToken();
    return;
  }
  if (tokenIs("ABSTRACT")) {
    sdaiPutAttrBN(g_entity, "instantiable", sdaiBOOLEAN, SdaiInteger{0});
    g_clauseState = kAfterAbstract;
    g_declState = kSupertypeClause;
  } else if (tokenIs("SUPERTYPE")) {
    g_clauseState = kAfterSupertype;
    g_declState = kSupertypeClause;
  } else if (tokenIs("SUBTYPE")) {
    g_clauseState = kAfterSubtype;
    g_declState = kSubtypeClause;
  } else if (tokenIs("END_ENTITY")) {
    g_declState = kAfterEnd;
  } else {
    goDead("Expected ABSTRACT, SUPERTYPE, SUBTYPE or ';' after the entity name");
  }
  // The branches above share this step: the keyword must be gone before the next state starts
  // collecting its own word.
  emptyToken();
}

// Decides whether a word opens a clause or names an attribute. Clause keywords are recognised when
// a blank ends them, and END_ENTITY also before ";". Any other word ended by a blank, ":" or ","
// becomes an attribute at once, before its type is known.
void attributeWord(unsigned char c) {
  switch (c) {
    case ' ':
      if (tokenIs("END_ENTITY")) {
        g_declState = kAfterEnd;
      } else if (tokenIs("INVERSE")) {
        g_declState = kInverseStart;
      } else if (tokenIs("UNIQUE")) {
        g_declState = kUniqueStart;
      } else if (tokenIs("DERIVE")) {
        g_declState = kDeriveStart;
      } else if (tokenIs("WHERE")) {
        g_declState = kWhere;
      } else if (tokenIs("SELF")) {  // «SELF \ e.a»: no attribute is called SELF
        g_declState = kAfterSelf;
      } else {
        newExplicitAttribute();
        g_declState = kAfterAttributeName;
        return;
      }
      emptyToken();
      return;
    case ':':
      newExplicitAttribute();
      g_declState = kAfterColon;
      return;
    case ',':  // «a, b : T»: a gets the type written after b
      newExplicitAttribute();
      // The attribute already has its place in the entity; only its type is outstanding. In «a, b
      // : REAL;» as the first attributes, a takes position 0 and b position 1, though b is typed
      // first.
      g_machineNotes.sharedTypeAttributes.push_back(g_explicitAttribute);
      g_declState = kAttributeStart;
      return;
    case ';':
      if (tokenIs("END_ENTITY")) {
        emptyToken();
        finishEntity();
      } else {
        appendToToken();
      }
      return;
    case '\\':
      selfBackslash(kRedeclaration);
      return;
    default:
      appendToToken();
      return;
  }
}

}  // namespace

// ---- Shared with the clause states ------------------------------------------------

void finishEntity() {
  // Zero is kBeforeName, the state in which the next ENTITY must find the machine.
  g_declState = 0;
  g_clauseState = 0;
  g_topState = kTopBetweenDeclarations;
  g_machineNotes.sharedTypeAttributes.clear();
  // Marks the entity as declared and retries the forward references and uniqueness rules that were
  // waiting for it. It has to come after the attributes and supertypes are in place, since those
  // are searched to settle them.
  forward::entityDeclared(g_entity);
}

// Covers «SELF\» written without a blank, when SELF is still in the token. With a blank between
// them, entityMachine makes the same transition from its kAfterSelf states.
void selfBackslash(SdaiInteger redeclaration) {
  if (tokenIs("SELF")) {
    emptyToken();
    g_clauseState = kBeforeQualifier;
    g_declState = redeclaration;
  } else {
    goDead("Expected SELF before '\\'");
    emptyToken();
  }
}

bool qualifyingEntity(unsigned char c) {
  switch (g_clauseState) {
    case kBeforeQualifier:
      if (c != ' ') {
        appendToToken();
        g_clauseState = kQualifier;
      }
      return true;
    case kQualifier:
      if (c == '.') {
        g_referencedEntity = referenceEntity();
        // Still reported as consumed, so that the caller does not pass the "." on to
        // redeclaredNames in the dead state.
        if (g_topState == kTopDead) return true;
        emptyToken();
        g_clauseState = kRedeclaredName;
      } else if (c != ' ') {
        appendToToken();
      }
      return true;
    default:
      return false;
  }
}

// Called once per character, so the first name is kept in g_machineNotes while the token collects
// RENAMED and the new name. «a :» yields a and a; «a RENAMED b :» yields a and b. The outputs are
// untouched until the result is true.
bool redeclaredNames(unsigned char c, std::string& redeclared, std::string& own) {
  switch (g_clauseState) {
    case kRedeclaredName:
      if (c == ':') {
        redeclared = own = g_token;
        emptyToken();
        return true;
      }
      if (c != ' ') {
        appendToToken();
      } else if (!g_token.empty()) {
        g_machineNotes.redeclaredName = g_token;
        emptyToken();
        g_clauseState = kAfterRedeclaredName;
      }
      return false;
    case kAfterRedeclaredName:
      // An empty token means that only blanks stood between the name and the ":", so there is no
      // RENAMED.
      if (c == ':' && g_token.empty()) {
        redeclared = own = g_machineNotes.redeclaredName;
        return true;
      }
      if (c != ' ' && c != ':') {
        appendToToken();
      } else if (tokenIs("RENAMED")) {
        emptyToken();
        g_clauseState = kNewName;
      } else if (!g_token.empty()) {
        goDead("Expected RENAMED or ':' after the redeclared attribute");
      }
      return false;
    case kNewName:
    case kAfterNewName:
      if (c == ':' && !g_token.empty()) {
        redeclared = g_machineNotes.redeclaredName;
        own = g_token;
        emptyToken();
        return true;
      }
      if (c == ' ') {
        // Blanks before the new name are skipped. The first blank after it moves on with the name
        // still in the token, so that a second word is an error rather than being glued to the
        // first.
        if (!g_token.empty()) g_clauseState = kAfterNewName;
      } else if (g_clauseState == kNewName) {
        appendToToken();
      } else {
        goDead("Expected ':' after the new name of a redeclared attribute");
      }
      return false;
    default:
      return false;
  }
}

// Reads one type, one character per call, with g_typeCursor at the innermost type so far. «LIST
// [1:3] OF REAL;» goes from kTypeWord to kAfterAggregation, through the two bounds and
// kAfterBracket to kExpectingOf, and back to kTypeWord for REAL, where ";" attaches it and ends
// the type.
void attributeTypeMachine(bool derived) {
  const unsigned char c = g_currentChar;
  switch (g_clauseState) {
    case kTypeStart:
      if (c == ' ') return;
      // Resets the cursor, which still points into the previous attribute's type; without this the
      // new type would be attached there.
      g_typeCursor = derived ? g_derivedAttribute : g_explicitAttribute;
      appendToToken();
      g_clauseState = kTypeWord;
      return;
    case kTypeWord:
      switch (c) {
        case ' ':
          typeWordEnded(derived);
          return;
        case ';': {
          // The word touches the ";", so the type is created and finished in one step, without
          // passing through kAfterSimple or kAfterType.
          SdaiInstance type = createSimpleType();
          if (type == 0) {
            type = referenceNamedType();
            emptyToken();
          }
          attachType(type);
          endOfType(derived);
          return;
        }
        case '[': {
          // «LIST[» without a blank: the bracket is already read, so the lower bound follows
          // directly.
          SdaiInstance aggregation = createAggregationType();
          if (aggregation == 0) {
            goDead("Expected ARRAY, LIST, SET or BAG before '['");
            return;
          }
          attachType(aggregation);
          g_clauseState = kLowerBound;
          return;
        }
        case ':':  // «REAL:= ...»: the derived attribute's expression follows the type
          if (!derived || g_token.empty()) {
            appendToToken();
            return;
          }
          typeWordEnded(true);
          // Past the ":" a "(" belongs to the expression and must not open a width, which
          // kAfterSimple would allow.
          if (g_clauseState == kAfterSimple) g_clauseState = kAfterType;
          return;
        case '(':
          if (tokenTakesWidth()) {
            attachType(createSimpleType());
            g_clauseState = kWidth;
          } else {
            appendToToken();
          }
          return;
        default:
          appendToToken();
          return;
      }
    case kAfterSimple:
      // «STRING (20)»: the type was already created at the blank, so it is reopened for its width
      // through the cursor.
      if (c == '(' && takesWidth(g_typeCursor)) {
        g_clauseState = kWidth;
      } else if (c == ';') {
        endOfType(derived);
      } else if (c != ' ') {
        g_clauseState = kAfterType;
        textAfterType(derived, g_line, g_column);
      }
      return;
    case kAfterType:
      if (c == ';') {
        endOfType(derived);
      } else if (c != ' ') {
        textAfterType(derived, g_line, g_column);
      }
      return;
    case kWidth:
      if (machine::widthStep(c)) g_clauseState = kAfterWidth;
      return;
    case kAfterWidth:  // the first word after the width: FIXED or not
      if (c != ' ' && c != ';') {
        appendToToken();
        return;
      }
      // Blanks between ")" and the next word do not end anything yet.
      if (g_token.empty() && c == ' ') return;
      // A REAL's parentheses take no FIXED, so the flag is withheld from real types and the word
      // merely consumed.
      if (tokenIs("FIXED") && !isKind(g_typeCursor, "real_type")) {
        sdaiPutAttrBN(g_typeCursor, "fixed_width", sdaiBOOLEAN, SdaiInteger{1});
      }
      if (c == ';') {
        emptyToken();
        endOfType(derived);
      } else {
        g_clauseState = kAfterType;
        // The word has already ended, so the warning uses the position where the token began
        // rather than the current one. The token is emptied only afterwards, because the test
        // still needs it.
        if (!tokenIs("FIXED")) textAfterType(derived, g_tokenLine, g_tokenColumn);
        emptyToken();
      }
      return;
    case kAfterAggregation:
      machine::afterAggregation(c, g_clauseState, kLowerBound, kUnboundedOf);
      return;
    case kLowerBound:
    case kUpperBound:
      machine::boundSpecStep(kAggregationBounds, c);
      return;
    case kAfterBracket:
      beginWord(c, g_clauseState, kExpectingOf);
      return;
    case kExpectingOf:
    case kUnboundedOf: {
      // Must be read before expectOf, which receives g_clauseState and can move it on to
      // kTypeWord.
      const bool unbounded = g_clauseState == kUnboundedOf;
      if (machine::expectOf(c, g_clauseState, kTypeWord,
                            "Expected OF after an aggregation type") && unbounded) {
        // Without brackets no bound was read, so «LIST OF T» gets the lower bound 0 here; the
        // upper bound is left unset.
        sdaiPutAttrBN(g_typeCursor, "lower", sdaiINTEGER, SdaiInteger{0});
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace entity

// Takes one character per call, g_currentChar, and lets g_declState choose its handler. The nested
// machines keep their own place in g_clauseState, so whoever enters one has to set both.
void entityMachine() {
  using namespace entity;
  const unsigned char c = g_currentChar;
  switch (g_declState) {
    case kBeforeName:
      if (c != ' ') {
        // Per-entity state is reset at the first letter of the name, so numbering starts at 0 and
        // no attribute of an earlier entity waits for a type.
        g_attributePosition = 0;
        g_machineNotes.sharedTypeAttributes.clear();
        appendToToken();
        g_declState = kName;
      }
      return;
    case kName:
      if (c == ' ' || c == ';') {
        g_entity = declareEntity();
        if (g_topState == kTopDead) return;  // a name already used by a TYPE
        // A ";" right after the name means there is no header, so the attributes follow at once;
        // after a blank a header word or ";" may still come.
        g_declState = c == ' ' ? kAfterName : kAttributeStart;
      } else {
        appendToToken();
      }
      return;
    case kAfterName:
      if (c == ';') {
        g_declState = kAttributeStart;
      } else if (c != ' ') {
        appendToToken();
        g_declState = kHeaderWord;
      }
      return;
    case kHeaderWord:
      headerWord(c);
      return;
    case kSupertypeClause:
      supertypeClause(c);
      return;
    case kSubtypeClause:
      subtypeClause(c);
      return;
    case kAttributeStart:
      beginWord(c, g_declState, kAttributeWord);
      return;
    case kAttributeWord:
      attributeWord(c);
      return;
    case kAfterAttributeName:
      if (c == ':') {
        g_declState = kAfterColon;
      } else if (c == ',') {
        g_machineNotes.sharedTypeAttributes.push_back(g_explicitAttribute);
        g_declState = kAttributeStart;
      } else if (c != ' ') {
        goDead("Expected ':' after the attribute name");
      }
      return;
    case kAfterColon:  // the type's first character starts the type machine
      if (c != ' ') {
        // The clause may hold a value left by another nested machine. It is reset before the call
        // below, which hands over the current character so that the type does not lose its first
        // letter.
        g_clauseState = kTypeStart;
        g_declState = kAttributeType;
        attributeTypeMachine(false);
      }
      return;
    case kAttributeType:
      attributeTypeMachine(false);
      return;
    case kRedeclaration:
      redeclaration(c);
      return;
    case kAfterSelf:
    case kAfterDerivedSelf:
    case kAfterInverseSelf:
      if (c == '\\') {
        // The same start as in selfBackslash. The state before the "\" selects which of the three
        // redeclaration machines continues, so it is read before being overwritten.
        g_clauseState = kBeforeQualifier;
        g_declState = g_declState == kAfterSelf          ? kRedeclaration
                      : g_declState == kAfterDerivedSelf ? kDerivedRedeclaration
                                                         : kInverseRedeclaration;
      } else if (c != ' ') {
        goDead("Expected '\\' after SELF");
      }
      return;
    case kAfterEnd:
      if (c == ';') {
        finishEntity();
      } else if (c != ' ') {
        goDead("Expected ';' after END_ENTITY");
      }
      return;
    default:  // INVERSE, UNIQUE, DERIVE and WHERE
      clauseStates(c);
      return;
  }
}
