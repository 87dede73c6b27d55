// property_records.cpp - property records through the SDAI runtime.
#include "editor/library/property_records.h"

#include "editor/library/attribute_reads.h"
#include "editor/library/class_records.h"
#include "editor/library/library_state.h"

namespace {

// The instance members of an aggregate, in its iteration order, without
// the members that read as no instance.
std::vector<SdaiInstance> membersOf(SdaiAggr aggregate) {
  std::vector<SdaiInstance> members = instancesOf(aggregate);
  // Zero members are dropped here so that callers can read or remove each member without checking
  // it first.
  std::erase(members, SdaiInstance{0});
  return members;
}

// The class's described_by, created empty when create is set and it is unset.
SdaiAggr describedByOf(SdaiInstance cls, bool create) {
  SdaiAggr list = aggregateAttr(cls, "described_by");
  // Only addClassProperty passes create; lookups pass false, so asking about a class never adds an
  // empty described_by to it.
  if (list == 0 && create) list = sdaiCreateAggrBN(cls, "described_by");
  return list;
}

// Whether some class of the model other than `except` lists the property.
bool listedByAnotherClass(SdaiModel model, SdaiInstance except, SdaiInstance propertyBsu) {
  // Goes through the model's whole class extent until a lister turns up, so each call costs time
  // in proportion to the number of classes.
  for (SdaiInstance cls : membersOf(sdaiGetEntityExtentBN(model, "class"))) {
    // With except 0 no class is skipped, since membersOf has already dropped the zeros.
    if (cls == except) continue;
    const SdaiAggr list = describedByOf(cls, false);
    if (list != 0 && sdaiIsMember(list, sdaiINSTANCE, propertyBsu)) return true;
  }
  return false;
}

// `what` is a participle that completes the sentence: "added" gives "The property could not be
// added: the SDAI runtime refused it (error ...)".
std::string runtimeRefusal(const char* what, SdaiErrorCode code) {
  return std::string("The property could not be ") + what + ": the SDAI runtime refused it (error " +
         std::to_string(code) + ").";
}

}  // namespace

bool takesProperties(SdaiInstance classBsu) {
  return sdaiIsKindOfBN(classBsu, "class_BSU") && GetClassOfBsu(classBsu) != 0;
}

std::vector<ClassProperty> classProperties(SdaiInstance classBsu) {
  std::vector<ClassProperty> properties;
  if (!sdaiIsKindOfBN(classBsu, "class_BSU")) return properties;
  for (SdaiInstance bsu : membersOf(describedByOf(GetClassOfBsu(classBsu), false)))
    properties.push_back({bsu, textAttr(bsu, "code"), textAttr(bsu, "version")});
  return properties;
}

// Every check on the input stands before the first creation, so a refused name or class leaves the
// model as it was.
std::string addClassProperty(SdaiInstance classBsu, const std::string& name, const std::string& version) {
  if (!sdaiIsKindOfBN(classBsu, "class_BSU")) return "Properties belong to a class: select a class in the tree.";
  const SdaiInstance cls = GetClassOfBsu(classBsu);
  if (cls == 0) return "The class " + textAttr(classBsu, "code") + " has no class record to attach properties to.";
  if (name.empty()) return "Enter the property's name.";
  // Only the code is compared, exactly and within this class's own list: "length" is refused when
  // "length" is listed under another version, while "Length" is accepted.
  for (const ClassProperty& p : classProperties(classBsu))
    if (p.code == name) return "The class already has a property " + name + ".";

  const SdaiModel model = sdaiGetInstanceModel(classBsu);
  const SdaiAggr list = describedByOf(cls, true);
  const SdaiInstance bsu = sdaiCreateInstanceBN(model, "property_BSU");
  const SdaiInstance element = sdaiCreateInstanceBN(model, "non_dependent_p_det");
  const SdaiInstance names = sdaiCreateInstanceBN(model, "item_names");
  if (list == 0 || bsu == 0 || element == 0 || names == 0) {
    // Some of the three may exist although another failed; those are removed so that no half-built
    // property stays in the model.
    for (SdaiInstance made : {names, element, bsu})
      if (made != 0) sdaipiRemoveInstance(made);
    return "The property could not be added: the library model does not take properties.";
  }
  sdaiPutAttrBN(bsu, "code", sdaiSTRING, name.c_str());
  sdaiPutAttrBN(bsu, "version", sdaiSTRING, version.c_str());
  sdaiPutAttrBN(bsu, "name_scope", sdaiINSTANCE, classBsu);
  const SdaiInstance supplier = instanceAttr(g_library, "responsible_supplier");
  if (supplier != 0) sdaiPutAttrBN(bsu, "defined_by", sdaiINSTANCE, supplier);
  // This link puts the element into the property_BSU's definition, which is where
  // removePropertyIfUnused finds it again.
  sdaiPutAttrBN(element, "identified_by", sdaiINSTANCE, bsu);
  sdaiPutAttrBN(element, "names", sdaiINSTANCE, names);
  sdaiPutAttrBN(names, "preferred_name", sdaiSTRING, name.c_str());
  // Appending comes last, so the class never lists a property whose code and names are still
  // unset, and a refusal can be undone by removing the three new instances.
  const SdaiErrorCode appended = sdaiAppend(list, sdaiINSTANCE, bsu);
  if (appended != sdaiNO_ERR) {
    for (SdaiInstance made : {names, element, bsu}) sdaipiRemoveInstance(made);
    return runtimeRefusal("added", appended);
  }
  return "";
}

std::string removeClassProperty(SdaiInstance classBsu, SdaiInstance propertyBsu) {
  const SdaiInstance cls = sdaiIsKindOfBN(classBsu, "class_BSU") ? GetClassOfBsu(classBsu) : 0;
  const SdaiAggr list = describedByOf(cls, false);
  if (list == 0 || !sdaiIsMember(list, sdaiINSTANCE, propertyBsu))
    return "The class does not list the property " + textAttr(propertyBsu, "code") + ".";
  // Membership was checked above, so an error here is the runtime's refusal and not a property
  // that was missing from the list.
  const SdaiErrorCode removed = RemoveItemFromAggregate(0, list, sdaiINSTANCE, propertyBsu);
  if (removed != sdaiNO_ERR) return runtimeRefusal("removed", removed);

  // The result is ignored on purpose: the class no longer lists the property, which is success
  // even when the record stays for another user.
  removePropertyIfUnused(propertyBsu, cls);
  return "";
}

// Any remaining user stops the deletion before anything is touched, so the property is either kept
// whole or deleted with its elements.
bool removePropertyIfUnused(SdaiInstance propertyBsu, SdaiInstance exceptClass) {
  const SdaiModel model = sdaiGetInstanceModel(propertyBsu);
  if (listedByAnotherClass(model, exceptClass, propertyBsu)) return false;
  if (!membersOf(aggregateAttr(propertyBsu, "referenced_by")).empty()) return false;
  // membersOf returns a copy, so removing elements does not disturb the loop over definition.
  for (SdaiInstance element : membersOf(aggregateAttr(propertyBsu, "definition"))) {
    // The names are read before the element is removed, because they are reached through its
    // attribute.
    const SdaiInstance names = instanceAttr(element, "names");
    if (names != 0 && !namesUsedElsewhere(model, element, names)) sdaipiRemoveInstance(names);
    sdaipiRemoveInstance(element);
  }
  // The property_BSU goes last, when none of the elements found above is left to point at it
  // through identified_by.
  sdaipiRemoveInstance(propertyBsu);
  return true;
}
