// class_deletion.h - removing a class with its whole branch from the library
// model: what the class tree's Delete Element takes away.
//
// The branch of a tree item is the class the item stands for and every
// class below it, reached through the subclasses of each class_BSU on the
// way (as the tree shows them). Deleting it removes those classes with their
// item_names (and so their synonyms), every class_BSU that then defines no
// class (which leaves contained_classes with it; a class_BSU that still
// defines a class outside the branch stays), the functional models made of
// or for a removed class with their extensions and external file
// references, the functional views and properties that only removed classes
// used.
#pragma once

#include <cstddef>
#include <set>
#include <vector>

#include "contract/sdai.h"

struct ClassBranch {
  SdaiInstance topBsu = 0;
  // The class_BSUs of the branch, the top first, each once.
  std::vector<SdaiInstance> bsus;
  // The classes of the branch.
  std::vector<SdaiInstance> classes;
  // The class_BSUs below the top: the item's descendants.
  std::size_t subclassCount() const { return bsus.empty() ? 0 : bsus.size() - 1; }
};

// The branch of the tree item of topBsu whose parent item stands for
// parentBsu (0 for the root item, the library): the top's own classes are
// those placed there, its component classes without superclass below the
// root, else its classes whose superclass is parentBsu.
ClassBranch classBranch(SdaiInstance topBsu, SdaiInstance parentBsu);

// Removes the branch from its model as described above; returns the
// class_BSUs that were deleted (tree items standing for them go too).
std::set<SdaiInstance> deleteClassBranch(const ClassBranch& branch);
