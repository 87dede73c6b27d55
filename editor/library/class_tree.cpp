// class_tree.cpp - the top classes and the depth-first walk below one.
#include "editor/library/class_tree.h"

#include "editor/library/attribute_reads.h"

// Finds the classes without a superclass and walks the branch below one, calling back on the way
// into and out of each class. The walk keeps its own stack instead of recursing; that stack
// supplies the depth and also reveals cycles.
std::vector<SdaiInstance> topClassBsus(SdaiAggr containedClasses) {
  std::vector<SdaiInstance> tops;
  for (const SdaiInstance bsu : instancesOf(containedClasses)) {
    if (!sdaiIsKindOfBN(bsu, "class_BSU")) continue;
    for (const SdaiInstance definedClass : instancesOf(aggregateAttr(bsu, "definition"))) {
      if (definedClass == 0 || !sdaiIsKindOfBN(definedClass, "component_class") ||
          sdaiTestAttrBN(definedClass, "its_superclass")) {
        continue;
      }
      tops.push_back(bsu);
    }
  }
  return tops;
}

void walkClassBranch(SdaiInstance topBsu, const std::function<void(SdaiInstance bsu, int depth)>& enter,
                     const std::function<void(int depth, std::size_t subclasses)>& leave, SdaiInstance& cycleCut) {
  struct Level {
    SdaiInstance bsu;
    std::vector<SdaiInstance> subclassBsus;
    std::size_t next = 0;
  };
  std::vector<Level> path;
  const auto push = [&](SdaiInstance bsu) {
    enter(bsu, static_cast<int>(path.size()));
    Level level{bsu, {}, 0};
    // The subclasses are class instances, while the walk runs on class_BSUs, hence the step
    // through identified_by.
    for (const SdaiInstance subclass : instancesOf(aggregateAttr(bsu, "subclasses")))
      level.subclassBsus.push_back(instanceAttr(subclass, "identified_by"));
    path.push_back(std::move(level));
  };
  push(topBsu);
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.subclassBsus.size()) {
      leave(static_cast<int>(path.size()) - 1, level.subclassBsus.size());
      path.pop_back();
      continue;
    }
    // The position advances before push, which may reallocate path and leave the level reference
    // dangling.
    const SdaiInstance subclassBsu = level.subclassBsus[level.next++];
    bool onPath = false;
    // Only the current path is checked, so a class reached through two branches is entered twice.
    // With A above B and A again below B, the second A is cut.
    for (const Level& above : path) onPath = onPath || above.bsu == subclassBsu;
    if (onPath) {
      if (cycleCut == 0) cycleCut = subclassBsu;
      continue;
    }
    push(subclassBsu);
  }
}
