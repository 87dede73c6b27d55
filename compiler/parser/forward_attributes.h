// forward_attributes.h - attribute names that the ENTITY machine meets before
// it can tell which entity declares them.
//
// An INVERSE ... FOR a, a SELF\e.a qualifier or a UNIQUE rule may name an
// attribute that an entity inherits from a supertype whose declaration comes
// later in the source. The names are kept here and looked up again each time
// an entity declaration ends:
// - an attribute created ahead of time in entity e (for FOR or SELF\e.a) that
//   e's own declaration never declares, but a supertype of e does, is
//   replaced by the supertype's attribute everywhere and removed;
// - a uniqueness rule receives its attributes, in their written order, once
//   every name is found.
// A name still unknown once the entity and all its supertypes are declared
// is reported as a warning.
#pragma once

#include <string>
#include <vector>

#include "contract/sdai.h"

namespace forward {

// The attribute called `name` that `entity` has or inherits; otherwise a new
// explicit_attribute of that name appended to the entity's own attributes
// and kept as created ahead of time. `use` says what named it, for the
// warning.
SdaiInstance attributeOf(SdaiInstance entity, const std::string& name, const char* use);

// The entity's own declaration names `attribute` with `spelling`: an
// attribute created ahead of time under another letter case takes the
// declared name, with a warning at the place that named it first.
void declaredSpelling(SdaiInstance attribute, const std::string& spelling);

// `entity` declares `attribute` (an inverse or derived attribute) under a
// name that an attribute created ahead of time in it holds: that stand-in is
// replaced by `attribute` everywhere and removed.
void declaredInstead(SdaiInstance entity, const std::string& name, SdaiInstance attribute);

// The attributes of a uniqueness rule, by name as written ("a" or
// "SELF\e.a"), for the rule's entity: appended to the rule now when all are
// known, or as soon as they are.
void ruleAttributes(SdaiInstance rule, SdaiInstance entity, std::vector<std::string> names,
                    int line, int column);

// An ENTITY declaration has ended: pending names are looked up again.
void entityDeclared(SdaiInstance entity);

// Forgets every pending name and the entities declared so far.
void forgetPending();

}  // namespace forward
