// entity_states.h - the states of the ENTITY machine (g_declState) and the
// pieces that its header and attribute part (entity_machine.cpp) shares with
// its clause part (entity_clauses.cpp).
#pragma once

#include <string>

#include "contract/sdai.h"

namespace entity {

enum EntityState : SdaiInteger {
  kBeforeName = 0,
  kName = 1,
  kAfterName = 2,
  kAttributeStart = 3,   // start of an explicit attribute or of a clause
  kAttributeWord = 4,    // attribute name or clause keyword
  kAfterAttributeName = 5,
  kAfterColon = 6,
  kAttributeType = 7,    // the attribute type machine (g_clauseState)
  kHeaderWord = 11,
  kInverseStart = 12,
  kInverseWord = 13,
  kAfterInverseName = 14,
  kInverseAfterColon = 15,
  kInverseKind = 16,     // SET, BAG or the domain entity
  kInverseRest = 17,     // the inverse machine (g_clauseState)
  kRedeclaration = 18,   // SELF\entity.attribute of an explicit attribute
  kAfterEnd = 19,        // END_ENTITY and a blank: waiting for ";"
  kUniqueStart = 20,
  kUniqueWord = 21,      // rule label or first attribute
  kUniqueAttributes = 22,
  kDeriveStart = 23,
  kDeriveWord = 24,
  kSupertypeClause = 26,
  kSubtypeClause = 27,
  kDerivedRedeclaration = 28,
  kAfterDerivedName = 29,
  kDerivedType = 30,     // the derived type machine (g_clauseState)
  kWhere = 31,           // a WHERE clause, skipped up to END_ENTITY
  kAfterSelf = 32,       // SELF and a blank in the explicit attributes: "\" follows
  kAfterDerivedSelf = 33, // the same in DERIVE
  kInverseRedeclaration = 34,  // SELF\entity.attribute of an inverse attribute
  kAfterInverseSelf = 35       // SELF and a blank in INVERSE
};

// Ends the declaration and hands control back to the top-level machine.
void finishEntity();

// One character of the attribute type machine (explicit attributes, state 7)
// or of the derived type machine (state 30).
void attributeTypeMachine(bool derived);

// "\" after a word: «SELF\» starts the redeclaration machine in state
// `redeclaration`; any other word enters the dead state.
void selfBackslash(SdaiInteger redeclaration);

// Clauses 0 and 1 of the two redeclaration machines: the qualifying entity of
// SELF\entity.attribute, ended by "." (g_referencedEntity := that entity).
// Returns true when the character was consumed there.
bool qualifyingEntity(unsigned char c);
// The clauses after it: the redeclared attribute's name, with an optional
// RENAMED and the attribute's new name. True at the ":" that ends them, with
// `redeclared` and `own` (the new name, or the same one) filled in.
bool redeclaredNames(unsigned char c, std::string& redeclared, std::string& own);

// One character in a clause state (entity_clauses.cpp): INVERSE, UNIQUE,
// DERIVE or WHERE.
void clauseStates(unsigned char c);

}  // namespace entity
