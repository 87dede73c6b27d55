// class_tree.h - the classes of a library in the order of the class tree
// (the view's tree and the outline of `zentor show` both follow it).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "contract/sdai.h"

// The top of the tree: for each class_BSU of contained_classes, in that
// order, one entry per component class without superclass it defines.
std::vector<SdaiInstance> topClassBsus(SdaiAggr containedClasses);

// A class and every class below it, depth first with a path of its own so
// that a deep hierarchy cannot exhaust the call stack: enter(bsu, depth) for
// each (the top at depth 0) before its subclasses, taken in the order of its
// subclasses aggregate; leave(depth, subclasses) once they are done, with
// their number. A subclass already on the path from the top is not entered
// again (a cycle of superclasses); the first such class_BSU is kept in
// cycleCut while that is 0.
void walkClassBranch(SdaiInstance topBsu, const std::function<void(SdaiInstance bsu, int depth)>& enter,
                     const std::function<void(int depth, std::size_t subclasses)>& leave, SdaiInstance& cycleCut);
