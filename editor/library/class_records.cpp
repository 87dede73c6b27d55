// class_records.cpp - class records through the SDAI runtime.
#include "editor/library/class_records.h"

#include "editor/library/attribute_reads.h"
#include "editor/library/library_state.h"

// Creates the records that tie a class to the library and reads them back. CreateComponentClass
// only makes the instance; CreateClass then links it to a new class_BSU and item_names, working on
// the shared g_libraryModel, g_containedClasses and g_library, so these must be set first. The
// schema instance is made once and kept in g_schemaInstance, so a later call ignores its
// schemaName.
SdaiSchemaInstance GetSchemaInstance(const std::string& schemaName) {
  if (g_schemaInstance == 0) {
    g_schemaInstance = sdaiCreateSchemaInstanceBN("S1", schemaName.c_str(), libraryRepository());
  }
  return g_schemaInstance;
}

SdaiInstance CreateClass(SdaiInstance classInstance, SdaiInstance superclassBsu,
                         const std::string& name, const std::string& version) {
  const SdaiInstance bsu = sdaiCreateInstanceBN(g_libraryModel, "class_bsu");
  // Appending puts the new class last; topClassBsus keeps the order of the aggregate it is given.
  sdaiAppend(g_containedClasses, sdaiINSTANCE, bsu);
  sdaiPutAttrBN(classInstance, "identified_by", sdaiINSTANCE, bsu);

  const SdaiInstance names = sdaiCreateInstanceBN(g_libraryModel, "item_names");
  sdaiPutAttrBN(classInstance, "names", sdaiINSTANCE, names);
  sdaiPutAttrBN(bsu, "code", sdaiSTRING, name.c_str());
  sdaiPutAttrBN(names, "preferred_name", sdaiSTRING, name.c_str());
  const SdaiAggr synonyms = sdaiCreateAggrBN(names, "synonymous_names");
  sdaiAdd(synonyms, sdaiSTRING, name.c_str());

  sdaiPutAttrBN(bsu, "version", sdaiSTRING, version.c_str());
  // Left unset for a top class, not written as 0: topClassBsus takes a class as a top by testing
  // whether its_superclass is set.
  if (superclassBsu != 0) sdaiPutAttrBN(classInstance, "its_superclass", sdaiINSTANCE, superclassBsu);

  SdaiInteger supplier = 0;
  sdaiGetAttrBN(g_library, "responsible_supplier", sdaiINSTANCE, &supplier);
  if (supplier != 0) sdaiPutAttrBN(bsu, "defined_by", sdaiINSTANCE, supplier);
  return bsu;
}

SdaiInstance CreateComponentClass(SdaiInstance superclassBsu, const std::string& name,
                                  const std::string& version) {
  const SdaiInstance componentClass = sdaiCreateInstanceBN(g_libraryModel, "component_class");
  return CreateClass(componentClass, superclassBsu, name, version);
}

SdaiInstance GetClassOfBsu(SdaiInstance bsu) {
  SdaiInteger definition = 0;
  sdaiGetAttrBN(bsu, "definition", sdaiAGGR, &definition);
  const SdaiIterator it = sdaiCreateIterator(definition);
  sdaiBeginning(it);
  // sdaiBeginning places the iterator before the first member, so sdaiNext must run before
  // anything can be read.
  sdaiNext(it);
  SdaiInteger found = 0;
  sdaiGetAggrByIterator(it, sdaiINSTANCE, &found);
  sdaiDeleteIterator(it);
  return found;
}

// Compares instances, not texts: two item_names with the same preferred_name count as different.
bool namesUsedElsewhere(SdaiModel model, SdaiInstance except, SdaiInstance names) {
  for (const char* entity : {"class_and_property_elements", "library_in_standard_format"})
    for (SdaiInstance user : instancesOf(sdaiGetEntityExtentBN(model, entity)))
      if (user != 0 && user != except && instanceAttr(user, "names") == names) return true;
  return false;
}

// Both code and version must match exactly, case included. With "Bolt" version "001" present,
// another class of version "002" may also become "Bolt". classBsu itself is skipped, so keeping
// its present code is accepted.
std::string classCodeRefusal(SdaiInstance classBsu, const std::string& code) {
  if (code.empty()) return "Enter the class's name: a class cannot have an empty one.";
  const std::string version = textAttr(classBsu, "version");
  for (SdaiInstance other : instancesOf(sdaiGetEntityExtentBN(sdaiGetInstanceModel(classBsu), "class_BSU"))) {
    if (other != 0 && other != classBsu && textAttr(other, "code") == code && textAttr(other, "version") == version)
      return "The library already has a class " + code + " of version " + (version.empty() ? "\"\"" : version) +
             ": enter another name.";
  }
  return "";
}
