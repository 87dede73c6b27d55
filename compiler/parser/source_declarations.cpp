// source_declarations.cpp - the declared supertypes and declaration places of a compile.
#include "compiler/parser/source_declarations.h"

#include <tuple>

SourceDeclarations SourceDeclarations::ofCompile(SdaiModel model) {
  SourceDeclarations declarations;
  if (model == 0) return declarations;
  for (SdaiInstance entity : aggregateInstances(sdaiGetEntityExtentBN(model, "entity_definition"))) {
    // The list is copied out now because flattenSupertypes later rewrites it in the dictionary. An
    // entity without supertypes gets an entry too, so supertypesOf finds it here.
    declarations.m_supertypes[entity] = aggregateMembers(entity, "supertypes");
  }
  declarations.m_places = declarationPlaces();
  return declarations;
}

std::vector<SdaiInstance> SourceDeclarations::supertypesOf(SdaiInstance entity) const {
  const auto found = m_supertypes.find(entity);
  if (found != m_supertypes.end()) return found->second;
  return aggregateMembers(entity, "supertypes");
}

DeclarationPlace SourceDeclarations::placeOf(SdaiInstance named) const {
  const auto found = m_places.find(named);
  return found == m_places.end() ? DeclarationPlace{} : found->second;
}

bool SourceDeclarations::inSourceOrder(SdaiInstance a, SdaiInstance b) const {
  const DeclarationPlace pa = placeOf(a);
  const DeclarationPlace pb = placeOf(b);
  const bool knownA = pa.line > 0;
  const bool knownB = pb.line > 0;
  return std::make_tuple(!knownA, pa.line, pa.column, a) < std::make_tuple(!knownB, pb.line, pb.column, b);
}
