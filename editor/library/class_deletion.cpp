// class_deletion.cpp - a class branch and its removal through the runtime.
#include "editor/library/class_deletion.h"

#include <algorithm>

#include "editor/library/attribute_reads.h"
#include "editor/library/class_records.h"
#include "editor/library/class_tree.h"
#include "editor/library/property_records.h"

namespace {

std::vector<SdaiInstance> membersOf(SdaiAggr aggregate) {
  std::vector<SdaiInstance> members = instancesOf(aggregate);
  std::erase(members, SdaiInstance{0});
  return members;
}

bool contains(const std::set<SdaiInstance>& set, SdaiInstance value) { return set.count(value) != 0; }

// Whether every class the class_BSU defines is among the removed ones.
bool definesOnly(SdaiInstance bsu, const std::set<SdaiInstance>& classes) {
  for (SdaiInstance defined : membersOf(aggregateAttr(bsu, "definition")))
    if (!contains(classes, defined)) return false;
  return true;
}

// The instances a representation_reference leads to: its external content,
// that content's language-specific content and its files.
std::vector<SdaiInstance> referenceChain(SdaiInstance reference) {
  std::vector<SdaiInstance> chain{reference};
  const SdaiInstance untranslated = instanceAttr(reference, "content");
  if (untranslated == 0) return chain;
  chain.push_back(untranslated);
  const SdaiInstance content = instanceAttr(untranslated, "the_value");
  if (content == 0) return chain;
  chain.push_back(content);
  std::vector<SdaiInstance> files = membersOf(aggregateAttr(content, "content_files"));
  files.push_back(instanceAttr(content, "main_file"));
  for (SdaiInstance file : files)
    if (file != 0 && std::find(chain.begin(), chain.end(), file) == chain.end()) chain.push_back(file);
  return chain;
}

}  // namespace

ClassBranch classBranch(SdaiInstance topBsu, SdaiInstance parentBsu) {
  ClassBranch branch;
  branch.topBsu = topBsu;
  std::set<SdaiInstance> seen;
  ClassTreeWalk walk(0);  // the branch alone: no tops are asked for
  try {
    walk.walkBranch(
        topBsu,
        [&](SdaiInstance bsu, int, bool expanded) {
          if (expanded && seen.insert(bsu).second) branch.bsus.push_back(bsu);
        },
        [](int, std::size_t) {});
  } catch (const SessionFull&) {
    return ClassBranch{topBsu, {}, {}};  // not all of it can be read: nothing is deleted
  }
  for (SdaiInstance bsu : branch.bsus) {
    for (SdaiInstance cls : membersOf(aggregateAttr(bsu, "definition"))) {
      const SdaiInstance superclass = instanceAttr(cls, "its_superclass");
      bool inBranch = contains(seen, superclass);  // placed below a class of the branch
      if (bsu == topBsu && !inBranch) {
        inBranch = parentBsu == 0 ? superclass == 0 && sdaiIsKindOfBN(cls, "component_class") : superclass == parentBsu;
      }
      if (inBranch) branch.classes.push_back(cls);
    }
  }
  return branch;
}

std::set<SdaiInstance> deleteClassBranch(const ClassBranch& branch) {
  if (branch.classes.empty()) return {};
  const SdaiModel model = sdaiGetInstanceModel(branch.topBsu);
  std::set<SdaiInstance> classes(branch.classes.begin(), branch.classes.end());
  std::set<SdaiInstance> bsus;  // the class_BSUs that go

  // Until nothing more joins: the class_BSUs left without a class, the
  // functional models made of or for them, the extensions of those models,
  // and the views whose last model goes.
  std::set<SdaiInstance> views;  // the views of removed models
  for (bool grew = true; grew;) {
    grew = false;
    const auto add = [&](SdaiInstance cls) {
      if (classes.insert(cls).second) grew = true;
    };
    for (SdaiInstance cls : std::set<SdaiInstance>(classes)) {
      const SdaiInstance bsu = instanceAttr(cls, "identified_by");
      if (bsu != 0 && !contains(bsus, bsu) && definesOnly(bsu, classes)) {
        bsus.insert(bsu);
        grew = true;
      }
    }
    for (SdaiInstance modelClass : membersOf(sdaiGetEntityExtentBN(model, "fm_class_view_of"))) {
      if (contains(classes, modelClass)) continue;
      if (contains(bsus, instanceAttr(modelClass, "view_of")) || contains(bsus, instanceAttr(modelClass, "created_view")))
        add(modelClass);
    }
    for (SdaiInstance extension : membersOf(sdaiGetEntityExtentBN(model, "functional_model_class_extension"))) {
      if (!contains(classes, extension) && contains(bsus, instanceAttr(extension, "dictionary_definition")))
        add(extension);
    }
    for (SdaiInstance cls : classes) {
      if (!sdaiIsKindOfBN(cls, "fm_class_view_of")) continue;
      const SdaiInstance view = instanceAttr(cls, "created_view");
      if (view != 0) views.insert(view);
    }
    for (SdaiInstance view : views) {
      if (contains(bsus, view)) continue;
      bool used = false;
      for (SdaiInstance modelClass : membersOf(sdaiGetEntityExtentBN(model, "fm_class_view_of")))
        used = used || (!contains(classes, modelClass) && instanceAttr(modelClass, "created_view") == view);
      if (used) continue;
      for (SdaiInstance viewClass : membersOf(aggregateAttr(view, "definition")))
        if (sdaiIsKindOfBN(viewClass, "functional_view_class")) add(viewClass);
    }
  }

  // What the removed classes refer to, read before they go.
  std::set<SdaiInstance> properties;
  std::set<SdaiInstance> names;
  std::vector<SdaiInstance> references;
  for (SdaiInstance cls : classes) {
    for (SdaiInstance property : membersOf(aggregateAttr(cls, "described_by"))) properties.insert(property);
    if (const SdaiInstance n = instanceAttr(cls, "names")) names.insert(n);
    for (SdaiInstance reference : membersOf(aggregateAttr(cls, "referenced_external_items")))
      references.push_back(reference);
  }

  for (SdaiInstance cls : classes) sdaipiRemoveInstance(cls);
  for (SdaiInstance bsu : bsus) sdaipiRemoveInstance(bsu);
  for (SdaiInstance n : names)
    if (!namesUsedElsewhere(model, 0, n)) sdaipiRemoveInstance(n);
  for (SdaiInstance property : properties) removePropertyIfUnused(property);

  // An external file reference goes with the last extension that lists it.
  std::set<SdaiInstance> listedReferences;
  for (SdaiInstance extension : membersOf(sdaiGetEntityExtentBN(model, "functional_model_class_extension")))
    for (SdaiInstance reference : membersOf(aggregateAttr(extension, "referenced_external_items")))
      listedReferences.insert(reference);
  std::set<SdaiInstance> keptChain;
  for (SdaiInstance reference : listedReferences)
    for (SdaiInstance part : referenceChain(reference)) keptChain.insert(part);
  std::set<SdaiInstance> removedChain;
  for (SdaiInstance reference : references) {
    if (contains(listedReferences, reference)) continue;
    for (SdaiInstance part : referenceChain(reference))
      if (!contains(keptChain, part) && removedChain.insert(part).second) sdaipiRemoveInstance(part);
  }
  return bsus;
}
