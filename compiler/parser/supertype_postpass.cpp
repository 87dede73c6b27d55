// supertype_postpass.cpp - the supertype post-pass.
#include "compiler/parser/supertype_postpass.h"

#include "compiler/parser/parse_state.h"

namespace {

// The entity's "supertypes" aggregate when it has members, else 0.
SdaiAggr declaredSupertypes(SdaiInstance entity) {
  SdaiAggr supertypes = 0;
  sdaiGetAttrBN(entity, "supertypes", sdaiAGGR, &supertypes);
  // An empty aggregate counts as no supertypes, so callers need to test for 0 only.
  return supertypes != 0 && sdaiGetMemberCount(supertypes) > 0 ? supertypes : 0;
}

}  // namespace

// Walks depth first and puts a supertype in front before visiting its own supertypes, so for e
// below a below r the list ends as r, a.
void collectSupertypes(SdaiInstance entity, SdaiNPL list) {
  // The test uses the count before this call, so 65 calls do their work and later ones return at
  // once. This also ends the walk when supertypes form a cycle.
  const SdaiInteger visitsBefore = g_visitCount++;
  if (visitsBefore > kSupertypeWalkLimit) return;
  const SdaiAggr supertypes = declaredSupertypes(entity);
  if (supertypes == 0) return;
  SdaiIterator it = sdaiCreateIterator(supertypes);
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInstance supertype = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &supertype);
    // Removing first keeps an ancestor reached by two paths single and moves it to the front.
    RemoveItemFromAggregate(0, list, sdaiINSTANCE, supertype);
    sdaiPrepend(list, sdaiINSTANCE, supertype);
    collectSupertypes(supertype, list);
  }
  sdaiDeleteIterator(it);
}

void flattenSupertypes(SdaiModel model) {
  if (model == 0) return;
  // First every walk, over the supertypes as declared; then the rewrites.
  const SdaiNPL pairs = sdaiCreateNPL();
  SdaiIterator entities = sdaiCreateIterator(sdaiGetEntityExtentBN(model, "entity_definition"));
  sdaiBeginning(entities);
  while (sdaiNext(entities)) {
    SdaiInstance entity = 0;
    sdaiGetAggrByIterator(entities, sdaiINSTANCE, &entity);
    if (declaredSupertypes(entity) == 0) continue;
    g_visitCount = 0;
    const SdaiNPL ancestors = sdaiCreateNPL();
    collectSupertypes(entity, ancestors);
    // An entity whose one supertype has none itself takes two calls and keeps its declared list. A
    // second supertype or a grandparent makes it three.
    if (g_visitCount < kSupertypeRewriteThreshold) {
      sdaiDeleteNPL(ancestors);
    } else {
      // Entity and list handle alternate in `pairs`; the loop below reads them back in this order.
      sdaiAppend(pairs, sdaiINSTANCE, entity);
      sdaiAppend(pairs, sdaiINTEGER, ancestors);
    }
  }
  sdaiDeleteIterator(entities);

  SdaiIterator pair = sdaiCreateIterator(pairs);
  sdaiBeginning(pair);
  while (sdaiNext(pair)) {
    SdaiInstance entity = 0;
    sdaiGetAggrByIterator(pair, sdaiINSTANCE, &entity);
    if (!sdaiNext(pair)) break;
    SdaiNPL ancestors = 0;
    sdaiGetAggrByIterator(pair, sdaiINTEGER, &ancestors);
    // Starts an empty aggregate in place of the declared one, which is why no walk may still be
    // pending here.
    const SdaiAggr supertypes = sdaiCreateAggrBN(entity, "supertypes");
    SdaiIterator ancestor = sdaiCreateIterator(ancestors);
    sdaiBeginning(ancestor);
    while (sdaiNext(ancestor)) {
      SdaiInstance member = 0;
      sdaiGetAggrByIterator(ancestor, sdaiINSTANCE, &member);
      sdaiAppend(supertypes, sdaiINSTANCE, member);
    }
    sdaiDeleteIterator(ancestor);
    sdaiDeleteNPL(ancestors);
  }
  sdaiDeleteIterator(pair);
  sdaiDeleteNPL(pairs);
}
