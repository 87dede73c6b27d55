// library_fixture.h - a session with a library model as New leaves it, and
// the reads the record tests check the model with.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/step_toolkit.h"
#include "editor/library/class_records.h"
#include "editor/library/library_state.h"

inline std::string stringAttr(SdaiInstance instance, const char* attribute) {
  SdaiString text = nullptr;
  sdaiGetAttrBN(instance, attribute, sdaiSTRING, &text);
  return text != nullptr ? text : "<unset>";
}

// An instance or aggregate handle held by an attribute; 0 when unset.
inline SdaiInteger handleAttr(SdaiInstance instance, const char* attribute,
                              SdaiPrimitiveType type = sdaiINSTANCE) {
  SdaiInteger value = 0;
  sdaiGetAttrBN(instance, attribute, type, &value);
  return value;
}

inline std::vector<std::string> stringMembers(SdaiAggr aggregate) {
  std::vector<std::string> members;
  for (SdaiInteger i = 0; i < sdaiGetMemberCount(aggregate); ++i) {
    SdaiString text = nullptr;
    sdaiGetAggrByIndex(aggregate, i, sdaiSTRING, &text);
    members.push_back(text != nullptr ? text : "<unset>");
  }
  return members;
}

inline std::vector<SdaiInteger> instanceMembers(SdaiAggr aggregate) {
  std::vector<SdaiInteger> members;
  for (SdaiInteger i = 0; i < sdaiGetMemberCount(aggregate); ++i) {
    SdaiInteger value = 0;
    sdaiGetAggrByIndex(aggregate, i, sdaiINSTANCE, &value);
    members.push_back(value);
  }
  return members;
}

// How many instances of `entity` the library model holds.
inline SdaiInteger extentSize(const char* entity) {
  return sdaiGetMemberCount(sdaiGetEntityExtentBN(g_libraryModel, entity));
}

// A fresh session with the library model, the library instance and its
// empty list of classes, as New leaves them (no supplier, no schema instance).
class NewLibrary : public testing::Test {
protected:
  void SetUp() override {
    STEPSetWorkPath("");
    g_session = STEPStart();
    ASSERT_NE(g_session, 0);
    g_schemaInstance = 0;
    g_libraryModel = sdaiCreateModelBN(libraryRepository(), "PLIBModel0", "iso13584_library_schema");
    ASSERT_NE(g_libraryModel, 0);
    g_library = sdaiCreateInstanceBN(g_libraryModel, "library_in_standard_format");
    g_containedClasses = sdaiCreateAggrBN(g_library, "contained_classes");
  }
};
