// supertype_postpass.h - after a compile, rewrites the "supertypes" of every
// entity with several or inherited supertypes to list all its ancestors once.
#pragma once

#include "contract/sdai.h"

// The walk counts its calls in g_visitCount (parse_state.h), set to 0 before
// each entity's walk. A walk that finds g_visitCount above this returns at once.
inline constexpr SdaiInteger kSupertypeWalkLimit = 64;
// An entity whose walk counted this many calls or more is rewritten.
inline constexpr SdaiInteger kSupertypeRewriteThreshold = 3;

// Puts the ancestors of `entity` into `list` (a non-persistent list), each once,
// the one visited last in front.
void collectSupertypes(SdaiInstance entity, SdaiNPL list);
// The pass over every entity_definition of `model`; does nothing for model 0.
void flattenSupertypes(SdaiModel model);
