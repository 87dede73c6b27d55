// schema_diagram.h - a compiled schema drawn as an EXPRESS-G style diagram:
// entities as boxes ("(ABS)" above the name of an abstract one), thick lines
// from each entity to the supertypes its source declares, and optionally the attributes as
// labelled lines to their types (dashed when optional). Laid out by
// Graphviz's dot; written as SVG, PNG or, without layout, as DOT source.
#pragma once

#include <string>

#include "compiler/parser/source_declarations.h"
#include "contract/sdai.h"

struct DiagramOptions {
  std::string path;         // .svg, .png or .dot
  bool attributes = false;  // draw the attributes too
  std::string root;         // "" for the whole schema, else an entity and its subtypes
};

// Writes the diagram of the dictionary model, with the supertype links that
// `declarations` holds; "" when it was written, else why not (an unknown
// format, an unknown root entity, a file that cannot be written).
std::string writeSchemaDiagram(SdaiModel model, const SourceDeclarations& declarations,
                               const DiagramOptions& options);
