// class_tree.h - the classes of a library in the order of the class tree
// (the view's tree and the outline of `zentor show` both follow it).
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "contract/sdai.h"

// The top of the tree: for each class_BSU of contained_classes, in that
// order, one entry per component class without superclass it defines.
std::vector<SdaiInstance> topClassBsus(SdaiAggr containedClasses);

// The class_BSUs of the classes in a class_BSU's subclasses, in that order.
std::vector<SdaiInstance> subclassBsusOf(SdaiInstance classBsu);

// One walk over a library's classes in the tree's order, each class_BSU's
// branch expanded once, in time linear in the library's size:
//
// - forEachTop gives the top class_BSUs (topClassBsus), then, once those
//   branches are walked, one class_BSU of each ring of superclasses that no
//   top reached (a class that is its own superclass is a ring of one),
//   the ring's first class_BSU in contained_classes;
// - walkBranch goes depth first below one of them with a path of its own, so
//   that a deep hierarchy cannot exhaust the call stack: enter(bsu, depth,
//   expanded) for each class_BSU (the top at depth 0) before its subclasses,
//   leave(depth, subclasses) once they are done, with their number. A
//   class_BSU reached again (a class under two superclasses, or a second
//   class of one class_BSU) is entered there too, with expanded false and
//   nothing below it; one already on the path from the top is not entered
//   again (a cycle of superclasses), and the first such is cycleCut().
class ClassTreeWalk {
public:
  explicit ClassTreeWalk(SdaiAggr containedClasses);

  void forEachTop(const std::function<void(SdaiInstance topBsu)>& top);
  void walkBranch(SdaiInstance topBsu, const std::function<void(SdaiInstance bsu, int depth, bool expanded)>& enter,
                  const std::function<void(int depth, std::size_t subclasses)>& leave);
  // The first class_BSU not entered again below itself; 0 when none.
  SdaiInstance cycleCut() const { return m_cycleCut; }

private:
  enum class Mark : unsigned char { OnPath, Expanded };
  // One class_BSU of each ring that no walked branch reached, in order.
  std::vector<SdaiInstance> unreachedRings();

  SdaiAggr m_containedClasses;
  std::unordered_map<SdaiInstance, Mark> m_marks;  // class_BSUs entered with their branch
  SdaiInstance m_cycleCut = 0;
};
