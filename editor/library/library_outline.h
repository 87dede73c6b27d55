// library_outline.h - a library as an indented text outline, for
// `zentor show`: the library's name and supplier, then its classes in the
// order of the class tree, each under its superclass with its synonyms,
// properties and functional models (with their extensions and external
// files), then the library's functional views.
#pragma once

#include <ostream>
#include <string>

#include "contract/sdai.h"

struct LibraryOutline {
  std::string text;  // lines ending in a line feed, two blanks per level
  // The first class whose superclasses run in a cycle (it is not shown again
  // below itself), 0 when there is none.
  SdaiInstance cycleCut = 0;
};

// The outline of a library_in_standard_format instance.
LibraryOutline outlineLibrary(SdaiInstance library);
// The same written to `out` as it is made (a deep hierarchy's outline can
// be far larger than the library); returns its cycleCut.
SdaiInstance writeLibraryOutline(SdaiInstance library, std::ostream& out);
