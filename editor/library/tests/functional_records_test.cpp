// Functional views, models, extensions and external file references through
// the runtime: which models the look-ups find, the extension a model's
// class_BSU leads to, and the chain of instances behind each attached file.
#include "editor/library/functional_records.h"

#include <string>
#include <vector>

#include "editor/library/tests/library_fixture.h"

namespace {

// A library model as New leaves it, with two component classes and two views.
class FunctionalRecords : public NewLibrary {
 protected:
  // A failed ASSERT in the base SetUp returns only from that function, so the fatal-failure check
  // is what keeps this one from creating classes without a session or model.
  void SetUp() override {
    NewLibrary::SetUp();
    if (HasFatalFailure()) return;
    // This order is also the order in contained_classes: the extension test expects Bolt, Nut,
    // Drawing, Assembly ahead of what it adds itself.
    bolt = CreateComponentClass(0, "Bolt", "1");
    nut = CreateComponentClass(0, "Nut", "1");
    drawing = CreateFunctionalViewClass(0, "Drawing", "r00");
    assembly = CreateFunctionalViewClass(0, "Assembly", "r00");
  }
  // All four are BSU handles, as the creators return them; the class records behind them come from
  // GetClassOfBsu.
  SdaiInstance bolt = 0, nut = 0, drawing = 0, assembly = 0;
};

TEST_F(FunctionalRecords, ModelsAreFoundPerClassInContainedOrderAndTheFirstServesItsView) {
  EXPECT_EQ(FindFunctionalModels(bolt), 0) << "no list before the first model";
  // Nut's model is created between Bolt's, so a search that failed to filter by class would show
  // up in the lists below.
  const SdaiInstance boltAssembly = CreateFunctionalModelClass(0, bolt, assembly, "BA", "r00");
  const SdaiInstance nutDrawing = CreateFunctionalModelClass(0, nut, drawing, "ND", "r00");
  const SdaiInstance boltDrawing = CreateFunctionalModelClass(0, bolt, drawing, "BD", "r00");
  const SdaiInstance boltDrawing2 = CreateFunctionalModelClass(0, bolt, drawing, "BD2", "r01");

  // The links sit on the model's class record, not on its BSU, and both view_of and created_view
  // name BSUs. GetCreatedView takes the BSU and makes that step itself.
  const SdaiInstance model = GetClassOfBsu(boltDrawing);
  EXPECT_TRUE(sdaiIsKindOfBN(model, "fm_class_view_of"));
  EXPECT_EQ(handleAttr(model, "view_of"), bolt);
  EXPECT_EQ(handleAttr(model, "created_view"), drawing);
  EXPECT_EQ(GetCreatedView(boltDrawing), drawing);
  EXPECT_FALSE(sdaiTestAttrBN(model, "its_superclass"));

  // The result is a list of model BSUs that the test frees with sdaiDeleteNPL once it has finished
  // with it. With no models the result is 0, not an empty list, and FindModelOfClassForView
  // accepts that 0.
  const SdaiNPL models = FindFunctionalModels(bolt);
  EXPECT_EQ(instanceMembers(models), (std::vector<SdaiInteger>{boltAssembly, boltDrawing, boltDrawing2}));
  // The list is BA, BD, BD2. BA serves Assembly, so BD is the first for Drawing; BD2 loses
  // although its version is r01, because position decides and versions are not compared.
  EXPECT_EQ(FindModelOfClassForView(models, bolt, drawing), boltDrawing) << "the first of two for one view";
  EXPECT_EQ(FindModelOfClassForView(models, bolt, assembly), boltAssembly);
  EXPECT_EQ(FindModelOfClassForView(models, nut, drawing), 0) << "the list holds Bolt's models only";
  EXPECT_EQ(FindModelOfClassForView(0, bolt, drawing), 0);
  sdaiDeleteNPL(models);

  const SdaiNPL nutModels = FindFunctionalModels(nut);
  EXPECT_EQ(instanceMembers(nutModels), std::vector<SdaiInteger>{nutDrawing});
  sdaiDeleteNPL(nutModels);
  EXPECT_EQ(FindFunctionalModels(g_library), 0) << "nothing is a view of the library";
}

TEST_F(FunctionalRecords, AnExtensionIsReachedFromItsModelsBsu) {
  const SdaiInstance model = CreateFunctionalModelClass(0, bolt, drawing, "BD", "r00");
  // A model without an extension is a normal state, reported as 0.
  EXPECT_EQ(GetExtensionOfBsu(model), 0);
  EXPECT_FALSE(sdaiTestAttrBN(model, "referenced_by"));
  // This too returns a BSU; the extension's own record is one GetClassOfBsu further on.
  const SdaiInstance extensionBsu = CreateModelExtension(0, model, "BD ext", "r00");
  const SdaiInstance extension = GetClassOfBsu(extensionBsu);
  EXPECT_TRUE(sdaiIsKindOfBN(extension, "functional_model_class_extension"));
  EXPECT_EQ(handleAttr(extension, "dictionary_definition"), model);
  // The look-up gives the extension record itself, not extensionBsu, so its result can go straight
  // to AttachExternalFile.
  EXPECT_EQ(GetExtensionOfBsu(model), extension);
  // The test never writes referenced_by: it becomes set once the extension names the model in
  // dictionary_definition.
  EXPECT_TRUE(sdaiTestAttrBN(model, "referenced_by"));
  EXPECT_EQ(GetExtensionOfBsu(0), 0);
  // Views, models and extensions are classes of the library like any other.
  EXPECT_EQ(instanceMembers(g_containedClasses),
            (std::vector<SdaiInteger>{bolt, nut, drawing, assembly, model, extensionBsu}));
}

TEST_F(FunctionalRecords, EachAttachedFileGetsItsOwnChainOnTheExtension) {
  const SdaiInstance model = CreateFunctionalModelClass(0, bolt, drawing, "BD", "r00");
  // Files hang on the extension record, so the BSU returned by CreateModelExtension is resolved
  // first.
  const SdaiInstance extension = GetClassOfBsu(CreateModelExtension(0, model, "BD ext", "r00"));
  EXPECT_FALSE(sdaiTestAttrBN(extension, "referenced_external_items"));

  const SdaiInstance first = AttachExternalFile(extension, "/parts/bolt.stp");
  const SdaiInstance second = AttachExternalFile(extension, "/parts/bolt.stp");
  ASSERT_NE(first, 0);
  ASSERT_NE(second, first) << "the same file twice makes two references";
  SdaiInteger items = 0;
  sdaiGetAttrBN(extension, "referenced_external_items", sdaiAGGR, &items);
  EXPECT_EQ(instanceMembers(items), (std::vector<SdaiInteger>{first, second}));

  // GetExternalFileUnit jumps to the end of a chain that runs from the reference through content,
  // the_value and content_files to the file unit. The lines below walk the same links by hand and
  // must arrive at the same instance.
  const SdaiInstance file = GetExternalFileUnit(first);
  ASSERT_TRUE(sdaiIsKindOfBN(file, "external_file_unit"));
  SdaiString path = nullptr;
  sdaiGetAttrBN(file, "file", sdaiSTRING, &path);
  EXPECT_STREQ(path, "/parts/bolt.stp");
  const SdaiInstance content = handleAttr(handleAttr(first, "content"), "the_value");
  SdaiInteger contentFiles = 0;
  sdaiGetAttrBN(content, "content_files", sdaiAGGR, &contentFiles);
  EXPECT_EQ(instanceMembers(contentFiles), std::vector<SdaiInteger>{file});
  EXPECT_NE(GetExternalFileUnit(second), file);

  // Two attachments with one instance of each entity apiece make 2; a link shared between the
  // chains would leave a count of 1.
  for (const char* entity : {"external_file_unit", "language_specific_content", "not_translated_external_content",
                             "representation_reference"})
    EXPECT_EQ(extentSize(entity), 2) << entity;
  // Without an extension the call returns 0, and the unit count stays at 2.
  EXPECT_EQ(AttachExternalFile(0, "/parts/nut.stp"), 0);
  EXPECT_EQ(extentSize("external_file_unit"), 2) << "nothing is made without an extension";
  EXPECT_EQ(GetExternalFileUnit(0), 0);
}

}  // namespace
