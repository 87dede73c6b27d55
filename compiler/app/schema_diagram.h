// schema_diagram.h - a compiled schema drawn as an EXPRESS-G diagram:
// entities as boxes ("(ABS)" above the name of an abstract one), a thick line
// from each entity to each supertype its source declares (the circle at the
// subtype), and optionally each attribute as a thin line (dashed when
// optional) labelled with its name and aggregate marks, to its type: defined
// types dashed, SELECT / ENUMERATION types dashed with a second line at the
// left / right end, simple types with it at the right end. A type is drawn
// near each entity that uses it, an entity used from several others as a
// rounded reference box near each. Each node's "class" names its kind.
// Laid out by Graphviz's dot; written as SVG, PNG or, without layout, as DOT
// source.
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
