// class_find.h - Edit > Find over the class tree: the next or previous class
// whose code or one of whose synonyms holds a text, in the tree's order.
#pragma once

#include <string>
#include <vector>

#include "contract/sdai.h"

// The class_BSUs from a top class down to one item of the tree: the item's
// place (the same class may stand in several places). Empty is the root item.
using ClassTreePath = std::vector<SdaiInstance>;

// Whether the code of classBsu or one of its class's synonyms holds text,
// without regard to the case of ASCII letters.
bool classMatches(SdaiInstance classBsu, const std::string& text);

struct ClassFound {
  ClassTreePath path;    // empty when no class matches
  bool wrapped = false;  // the search passed the end (or the top) and went on
};

// From the item at `from` (the root item when empty, or a place the tree
// does not hold), the next match in the tree's order, or the previous one
// when backwards; past the last (the first) it goes round. The item at
// `from` itself is found only when it is the only match. One walk of the
// tree (ClassTreeWalk); throws SessionFull when the session has no room for it.
ClassFound findClass(SdaiAggr containedClasses, const ClassTreePath& from, const std::string& text, bool backwards);
