// functional_records.h - functional views, functional models, their
// extensions and the external files an extension refers to, all in
// g_libraryModel. Every class here is created through CreateClass, so each
// gets its class_BSU (appended to g_containedClasses) and its item_names.
#pragma once

#include <string>

#include "contract/sdai.h"

// A new functional_view_class; returns its class_BSU.
SdaiInstance CreateFunctionalViewClass(SdaiInstance superclassBsu, const std::string& name, const std::string& version);
// A new fm_class_view_of: the view of the class viewOfBsu made for the
// functional view createdViewBsu; returns its class_BSU.
SdaiInstance CreateFunctionalModelClass(SdaiInstance superclassBsu, SdaiInstance viewOfBsu, SdaiInstance createdViewBsu,
                                        const std::string& name, const std::string& version);
// A new functional_model_class_extension whose dictionary_definition is the
// model's class_BSU; returns the extension's own class_BSU.
SdaiInstance CreateModelExtension(SdaiInstance superclassBsu, SdaiInstance modelBsu, const std::string& name,
                                  const std::string& version);

// The first member of bsu's referenced_by (the extension of the model that
// bsu identifies), or 0.
SdaiInstance GetExtensionOfBsu(SdaiInstance bsu);

// A new non-persistent list of the class_BSUs in g_containedClasses whose
// class is an fm_class_view_of with view_of = classBsu, in that order; 0 when
// there is none (the list is created on the first match). The caller deletes
// it with sdaiDeleteNPL.
SdaiNPL FindFunctionalModels(SdaiInstance classBsu);

// The first member M of models whose class has view_of = classBsu and
// created_view = viewBsu; 0 when models is 0 or nothing matches.
SdaiInstance FindModelOfClassForView(SdaiNPL models, SdaiInstance classBsu, SdaiInstance viewBsu);

// The created_view of the class that modelBsu identifies, or 0.
SdaiInstance GetCreatedView(SdaiInstance modelBsu);

// Attaches the file at path to the extension: an external_file_unit with the
// path, a language_specific_content holding it (content_files and
// main_file), a not_translated_external_content over that and a
// representation_reference over that, added to the extension's
// referenced_external_items (created when unset). Returns the
// representation_reference; 0 when extension is 0 (nothing is created).
SdaiInstance AttachExternalFile(SdaiInstance extension, const std::string& path);

// The external_file_unit a representation_reference leads to (content,
// the_value, main_file), or 0 where the chain breaks.
SdaiInstance GetExternalFileUnit(SdaiInstance representationReference);
