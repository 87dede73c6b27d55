// source_declarations.h - what the source says of its declarations beyond
// what the dictionary keeps: where each entity and defined type is declared,
// and each entity's supertypes as written in its SUBTYPE OF. The supertype
// post-pass rewrites the dictionary's lists to all ancestors; the view and
// the diagram show the declared ones, and the source order.
#pragma once

#include <unordered_map>
#include <vector>

#include "compiler/parser/dictionary_ops.h"
#include "contract/sdai.h"

class SourceDeclarations {
public:
  // Taken from the compile of g_dictionaryModel after the parse, before
  // flattenSupertypes runs; empty for model 0.
  static SourceDeclarations ofCompile(SdaiModel model);

  // The entity's supertypes as its source declares them; an entity the
  // compile did not see (none taken) reads the dictionary's list.
  std::vector<SdaiInstance> supertypesOf(SdaiInstance entity) const;
  // Where the entity or type is declared; line 0 when unknown.
  DeclarationPlace placeOf(SdaiInstance named) const;
  // Whether `a` comes before `b` in the source: by place, those of no known
  // place last, in creation order among themselves.
  bool inSourceOrder(SdaiInstance a, SdaiInstance b) const;

private:
  std::unordered_map<SdaiInstance, std::vector<SdaiInstance>> m_supertypes;
  std::unordered_map<SdaiInstance, DeclarationPlace> m_places;
};
