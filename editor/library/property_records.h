// property_records.h - the properties that describe a class.
//
// A property is a property_BSU (code = its name, version, name_scope = the
// class_BSU of the class it was added to, defined_by = the library's
// supplier when there is one) with its dictionary element, a
// non_dependent_P_DET whose names hold an item_names with the name as
// preferred_name. The class lists its properties in described_by (a list of
// unique property_BSU), in the order they were added.
#pragma once

#include <string>
#include <vector>

#include "contract/sdai.h"

struct ClassProperty {
  SdaiInstance bsu = 0;  // the property_BSU
  std::string code;
  std::string version;
};

// The properties in described_by of the class that classBsu identifies, in
// list order; empty when classBsu is no class_BSU or describes nothing.
std::vector<ClassProperty> classProperties(SdaiInstance classBsu);

// Whether properties can be attached through classBsu: it is a class_BSU
// that identifies a class.
bool takesProperties(SdaiInstance classBsu);

// Creates a property named `name` in classBsu's model and appends it to the
// class's described_by. Returns "" when it was added, else what the user is
// told; nothing is created then.
std::string addClassProperty(SdaiInstance classBsu, const std::string& name, const std::string& version);

// Takes propertyBsu out of the class's described_by. When no other class
// lists it and no content item refers to it, the property_BSU, its element
// and the element's item_names (unless something else uses it) are deleted.
// Returns "" when it was removed, else what the user is told.
std::string removeClassProperty(SdaiInstance classBsu, SdaiInstance propertyBsu);

// Deletes the property_BSU with its element and the element's item_names
// (unless something else uses them) when no class but exceptClass lists it
// and no content item refers to it; true when it was deleted.
bool removePropertyIfUnused(SdaiInstance propertyBsu, SdaiInstance exceptClass = 0);
