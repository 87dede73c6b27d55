// functional_records.cpp - creating and finding functional views, models,
// extensions and external file references.
#include "editor/library/functional_records.h"

#include "editor/library/attribute_reads.h"
#include "editor/library/class_records.h"
#include "editor/library/library_state.h"

// Creates functional view, model and extension classes in g_libraryModel and finds them again by
// following attribute values. Each creator makes the entity instance first and hands it to
// CreateClass, whose class_BSU is what the caller gets; the finders start from such a class_BSU
// and reach the class through GetClassOfBsu. GetExtensionOfBsu differs in that it returns the
// extension instance itself, which is the form AttachExternalFile takes. g_libraryModel must be
// set before anything is created, and g_containedClasses before models are searched for.
SdaiInstance CreateFunctionalViewClass(SdaiInstance superclassBsu, const std::string& name,
                                       const std::string& version) {
  SdaiInstance view = sdaiCreateInstanceBN(g_libraryModel, "functional_view_class");
  return CreateClass(view, superclassBsu, name, version);
}

SdaiInstance CreateFunctionalModelClass(SdaiInstance superclassBsu, SdaiInstance viewOfBsu, SdaiInstance createdViewBsu,
                                        const std::string& name, const std::string& version) {
  SdaiInstance model = sdaiCreateInstanceBN(g_libraryModel, "fm_class_view_of");
  SdaiInstance bsu = CreateClass(model, superclassBsu, name, version);
  // The links are set on the model instance, not on its class_BSU, and their values are
  // class_BSUs: FindFunctionalModels compares view_of with a class_BSU directly.
  sdaiPutAttrBN(model, "view_of", sdaiINSTANCE, viewOfBsu);
  sdaiPutAttrBN(model, "created_view", sdaiINSTANCE, createdViewBsu);
  return bsu;
}

SdaiInstance CreateModelExtension(SdaiInstance superclassBsu, SdaiInstance modelBsu, const std::string& name,
                                  const std::string& version) {
  SdaiInstance extension = sdaiCreateInstanceBN(g_libraryModel, "functional_model_class_extension");
  SdaiInstance bsu = CreateClass(extension, superclassBsu, name, version);
  // This link is what ties the extension to its model. GetExtensionOfBsu relies on it, reading the
  // model's referenced_by, which no code here writes.
  sdaiPutAttrBN(extension, "dictionary_definition", sdaiINSTANCE, modelBsu);
  return bsu;
}

SdaiInstance GetExtensionOfBsu(SdaiInstance bsu) {
  SdaiInteger referencedBy = 0;
  sdaiGetAttrBN(bsu, "referenced_by", sdaiAGGR, &referencedBy);
  SdaiInteger extension = 0;
  // Only the first member is read, so further extensions of the same model are not reported.
  if (referencedBy) sdaiGetAggrByIndex(referencedBy, 0, sdaiINSTANCE, &extension);
  return extension;
}

SdaiNPL FindFunctionalModels(SdaiInstance classBsu) {
  SdaiNPL models = 0;
  SdaiIterator it = sdaiCreateIterator(g_containedClasses);
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInteger bsu = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &bsu);
    SdaiInstance cls = GetClassOfBsu(bsu);
    // contained_classes holds class_BSUs while view_of belongs to the class, hence the lookup. A
    // class_BSU without a class is skipped before its type is asked for.
    if (!cls || !sdaiIsKindOfBN(cls, "fm_class_view_of")) continue;
    if (instanceAttr(cls, "view_of") != classBsu) continue;
    if (!models) models = sdaiCreateNPL();
    sdaiAppend(models, sdaiINSTANCE, bsu);
  }
  sdaiDeleteIterator(it);
  return models;
}

SdaiInstance FindModelOfClassForView(SdaiNPL models, SdaiInstance classBsu, SdaiInstance viewBsu) {
  if (!models) return 0;
  SdaiInstance found = 0;
  SdaiIterator it = sdaiCreateIterator(models);
  sdaiBeginning(it);
  // found is tested before the iterator moves on, so the first match wins and the iterator is
  // still deleted below.
  while (!found && sdaiNext(it)) {
    SdaiInteger model = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &model);
    SdaiInstance cls = GetClassOfBsu(model);
    if (instanceAttr(cls, "view_of") == classBsu && instanceAttr(cls, "created_view") == viewBsu) found = model;
  }
  sdaiDeleteIterator(it);
  return found;
}

SdaiInstance GetCreatedView(SdaiInstance modelBsu) { return instanceAttr(GetClassOfBsu(modelBsu), "created_view"); }

SdaiInstance AttachExternalFile(SdaiInstance extension, const std::string& path) {
  if (!extension) return 0;
  SdaiInstance file = sdaiCreateInstanceBN(g_libraryModel, "external_file_unit");
  sdaiPutAttrBN(file, "file", sdaiSTRING, path.c_str());

  SdaiInstance content = sdaiCreateInstanceBN(g_libraryModel, "language_specific_content");
  SdaiAggr files = sdaiCreateAggrBN(content, "content_files");
  sdaiAdd(files, sdaiINSTANCE, file);
  // The same instance is both a member of content_files and main_file. GetExternalFileUnit reads
  // back only main_file.
  sdaiPutAttrBN(content, "main_file", sdaiINSTANCE, file);

  SdaiInstance untranslated = sdaiCreateInstanceBN(g_libraryModel, "not_translated_external_content");
  sdaiPutAttrBN(untranslated, "the_value", sdaiINSTANCE, content);
  SdaiInstance reference = sdaiCreateInstanceBN(g_libraryModel, "representation_reference");
  sdaiPutAttrBN(reference, "content", sdaiINSTANCE, untranslated);

  SdaiInteger items = 0;
  sdaiGetAttrBN(extension, "referenced_external_items", sdaiAGGR, &items);
  // An existing aggregate is kept, so attaching two files to one extension gives two references.
  if (!items) items = sdaiCreateAggrBN(extension, "referenced_external_items");
  sdaiAdd(items, sdaiINSTANCE, reference);
  return reference;
}

SdaiInstance GetExternalFileUnit(SdaiInstance representationReference) {
  SdaiInstance untranslated = instanceAttr(representationReference, "content");
  SdaiInstance content = instanceAttr(untranslated, "the_value");
  return instanceAttr(content, "main_file");
}
