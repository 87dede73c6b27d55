// class_tree.cpp - the top classes, the rings no top reaches and the
// depth-first walk below one, each branch once.
#include "editor/library/class_tree.h"

#include "editor/library/attribute_reads.h"

// Turns the superclass links of a library into an ordered tree walk that ends even when the links
// form a ring. The caller runs forEachTop and calls walkBranch from its callback; walkBranch
// records what it has entered in m_marks, and forEachTop relies on those marks to find the rings
// no top leads to. One ClassTreeWalk therefore serves one pass, since the marks are never cleared.
// A class_BSU defining two top classes is listed twice, and its second entry is walked without a
// branch.
std::vector<SdaiInstance> topClassBsus(SdaiAggr containedClasses) {
  std::vector<SdaiInstance> tops;
  for (const SdaiInstance bsu : instancesOf(containedClasses)) {
    if (!sdaiIsKindOfBN(bsu, "class_BSU")) continue;
    for (const SdaiInstance definedClass : instancesOf(walkedAggregateAttr(bsu, "definition"))) {
      if (definedClass == 0 || !sdaiIsKindOfBN(definedClass, "component_class") ||
          sdaiTestAttrBN(definedClass, "its_superclass")) {
        continue;
      }
      tops.push_back(bsu);
    }
  }
  return tops;
}

std::vector<SdaiInstance> subclassBsusOf(SdaiInstance classBsu) {
  std::vector<SdaiInstance> bsus;
  for (const SdaiInstance subclass : instancesOf(walkedAggregateAttr(classBsu, "subclasses")))
    bsus.push_back(instanceAttr(subclass, "identified_by"));
  return bsus;
}

ClassTreeWalk::ClassTreeWalk(SdaiAggr containedClasses) : m_containedClasses(containedClasses) {}

void ClassTreeWalk::forEachTop(const std::function<void(SdaiInstance topBsu)>& top) {
  for (const SdaiInstance bsu : topClassBsus(m_containedClasses)) top(bsu);
  // unreachedRings runs once, after the loop over the tops, because it skips what their branches
  // have marked. The test on each ring is still needed, as m_marks grows while the rings are
  // walked.
  for (const SdaiInstance bsu : unreachedRings())
    if (!m_marks.contains(bsu)) top(bsu);  // an earlier ring's branch may hold it
}

std::vector<SdaiInstance> ClassTreeWalk::unreachedRings() {
  // Depth first along subclasses from each class_BSU no branch reached; an
  // edge back to one on the search's path closes a ring there. Each
  // class_BSU is searched from once.
  enum class Seen : unsigned char { OnPath, Done };
  std::unordered_map<SdaiInstance, Seen> seen;
  std::vector<SdaiInstance> rings;
  struct Step {
    SdaiInstance bsu;
    std::vector<SdaiInstance> below;
    std::size_t next = 0;
  };
  std::vector<Step> path;
  for (const SdaiInstance start : instancesOf(m_containedClasses)) {
    if (start == 0 || m_marks.contains(start) || seen.contains(start) || !sdaiIsKindOfBN(start, "class_BSU")) continue;
    seen.emplace(start, Seen::OnPath);
    path.push_back(Step{start, subclassBsusOf(start)});
    while (!path.empty()) {
      // This reference must not be used after path.push_back, which may move the steps; next is
      // advanced before that.
      Step& step = path.back();
      if (step.next == step.below.size()) {
        seen[step.bsu] = Seen::Done;
        path.pop_back();
        continue;
      }
      const SdaiInstance below = step.below[step.next++];
      if (below == 0 || m_marks.contains(below)) continue;
      const auto found = seen.find(below);
      if (found == seen.end()) {
        seen.emplace(below, Seen::OnPath);
        path.push_back(Step{below, subclassBsusOf(below)});
      } else if (found->second == Seen::OnPath) {
        // For A above B above A, searched from A, B leads back to A while A is on the path, so A
        // is recorded. B is then Done and is not used as a start. Meeting a Done class_BSU records
        // nothing, since it closes no ring.
        rings.push_back(below);
      }
    }
  }
  return rings;
}

// For a top T with subclasses X and Y the calls are enter(T, 0), enter(X, 1), leave(1, 0),
// enter(Y, 1), leave(1, 0), leave(0, 2). The number given to leave is the length of the subclass
// list, including an entry skipped as a cycle.
void ClassTreeWalk::walkBranch(SdaiInstance topBsu,
                               const std::function<void(SdaiInstance bsu, int depth, bool expanded)>& enter,
                               const std::function<void(int depth, std::size_t subclasses)>& leave) {
  struct Level {
    SdaiInstance bsu;
    std::vector<SdaiInstance> subclassBsus;
    std::size_t next = 0;
  };
  std::vector<Level> path;
  // A class_BSU whose branch stands elsewhere is entered without one.
  const auto push = [&](SdaiInstance bsu) {
    // Taken before the level is added, so the top gets depth 0.
    const int depth = static_cast<int>(path.size());
    if (m_marks.contains(bsu)) {
      enter(bsu, depth, false);
      leave(depth, 0);
      return;
    }
    enter(bsu, depth, true);
    m_marks.emplace(bsu, Mark::OnPath);
    path.push_back(Level{bsu, subclassBsusOf(bsu)});
  };
  push(topBsu);
  while (!path.empty()) {
    Level& level = path.back();
    if (level.next == level.subclassBsus.size()) {
      leave(static_cast<int>(path.size()) - 1, level.subclassBsus.size());
      // Changing the mark from OnPath separates a repeat from a cycle: a later meeting enters this
      // class_BSU again without its branch instead of skipping it.
      m_marks[level.bsu] = Mark::Expanded;
      path.pop_back();
      continue;
    }
    const SdaiInstance subclassBsu = level.subclassBsus[level.next++];
    const auto mark = m_marks.find(subclassBsu);
    // Only a class_BSU still on the path is cut, with neither enter nor leave. A class that is its
    // own superclass is entered once, then cut here, and becomes m_cycleCut if nothing was cut
    // earlier.
    if (mark != m_marks.end() && mark->second == Mark::OnPath) {
      if (m_cycleCut == 0) m_cycleCut = subclassBsu;
      continue;
    }
    push(subclassBsu);
  }
}
