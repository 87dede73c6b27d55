// class_records.h - creating and finding the records of a library's classes,
// and the schema instance every library model joins. Used by New and Load,
// the class tree's commands and the functional-view dialogs.
//
// A class is an instance of component_class (or of a functional-view entity)
// with identified_by (its class_BSU), names (an item_names whose
// preferred_name is the class name and whose synonymous_names starts with
// it) and, below the top, its_superclass (the superclass's class_BSU). The
// class_BSU carries code (the name the tree shows), version and, when the
// library has a supplier, defined_by.
#pragma once

#include <string>

#include "contract/sdai.h"

// g_schemaInstance; created as "S1" of schemaName in sdai00.rp on the first
// call, so the first caller's schema holds for the rest of the process.
SdaiSchemaInstance GetSchemaInstance(const std::string& schemaName);

// Gives the already created classInstance its records in g_libraryModel and
// appends its new class_BSU to g_containedClasses; superclassBsu 0 means no
// superclass. Returns the class_BSU.
SdaiInstance CreateClass(SdaiInstance classInstance, SdaiInstance superclassBsu,
                         const std::string& name, const std::string& version);

// A new component_class in g_libraryModel with its records; returns its class_BSU.
SdaiInstance CreateComponentClass(SdaiInstance superclassBsu, const std::string& name,
                                  const std::string& version);

// The class a class_BSU identifies (the first member of its definition), or 0.
SdaiInstance GetClassOfBsu(SdaiInstance bsu);

// Whether an element or library of model other than `except` uses the
// item_names instance names.
bool namesUsedElsewhere(SdaiModel model, SdaiInstance except, SdaiInstance names);

// Why classBsu cannot take code as its new code, or "" when it can: an empty
// code, or one that another class_BSU of its model has with the same version.
std::string classCodeRefusal(SdaiInstance classBsu, const std::string& code);
