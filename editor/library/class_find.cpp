// class_find.cpp - finding a class by a part of its code or synonyms.
#include "editor/library/class_find.h"

#include <algorithm>
#include <cctype>

#include "editor/library/attribute_reads.h"
#include "editor/library/class_tree.h"

namespace {

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool holds(const std::string& text, const std::string& loweredPart) {
  return lowered(text).find(loweredPart) != std::string::npos;
}

bool matchesLowered(SdaiInstance classBsu, const std::string& loweredText) {
  if (holds(textAttr(classBsu, "code"), loweredText)) return true;
  const std::vector<SdaiInstance> classes = instancesOf(walkedAggregateAttr(classBsu, "definition"));
  if (classes.empty()) return false;
  const std::vector<std::string> synonyms =
      textsOf(walkedAggregateAttr(instanceAttr(classes.front(), "names"), "synonymous_names"));
  return std::any_of(synonyms.begin(), synonyms.end(),
                     [&](const std::string& synonym) { return holds(synonym, loweredText); });
}

}  // namespace

bool classMatches(SdaiInstance classBsu, const std::string& text) { return matchesLowered(classBsu, lowered(text)); }

ClassFound findClass(SdaiAggr containedClasses, const ClassTreePath& from, const std::string& text, bool backwards) {
  const std::string loweredText = lowered(text);
  // One pass keeps what either direction needs: the first and last match,
  // the last before `from` and the first after it.
  ClassTreePath first, last, lastBefore, firstAfter;
  bool fromPassed = from.empty();  // the root item stands before every class
  ClassTreePath path;
  ClassTreeWalk walk(containedClasses);
  walk.forEachTop([&](SdaiInstance top) {
    walk.walkBranch(
        top,
        [&](SdaiInstance bsu, int depth, bool) {
          path.resize(static_cast<std::size_t>(depth));
          path.push_back(bsu);
          if (!fromPassed && path == from) {
            fromPassed = true;
            return;
          }
          if (!matchesLowered(bsu, loweredText)) return;
          if (first.empty()) first = path;
          last = path;
          if (!fromPassed) lastBefore = path;
          else if (firstAfter.empty()) firstAfter = path;
        },
        [](int, std::size_t) {});
  });
  // A place the tree does not hold counts as the root item.
  if (!fromPassed) {
    lastBefore.clear();
    firstAfter = first;
  }
  ClassFound found;
  if (backwards) {
    found.path = !lastBefore.empty() ? lastBefore : last;
    found.wrapped = lastBefore.empty() && !last.empty();
  } else {
    found.path = !firstAfter.empty() ? firstAfter : first;
    found.wrapped = firstAfter.empty() && !first.empty();
  }
  // Only `from` itself matches.
  if (found.path.empty() && !from.empty() && fromPassed && matchesLowered(from.back(), loweredText)) {
    found.path = from;
    found.wrapped = true;
  }
  return found;
}
