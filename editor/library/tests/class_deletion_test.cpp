// Deleting a class branch through the runtime: which classes make the
// branch, what goes with it from the model and what stays because a class
// outside the branch still uses it.
#include "editor/library/class_deletion.h"

#include <string>
#include <vector>

#include "editor/library/attribute_reads.h"
#include "editor/library/functional_records.h"
#include "editor/library/property_records.h"
#include "editor/library/tests/library_fixture.h"

namespace {

// Keeps the aggregate's order, so the tests check the places of the remaining classes as well as
// which ones remain.
std::vector<std::string> codesIn(SdaiAggr aggregate) {
  std::vector<std::string> codes;
  for (SdaiInstance bsu : instanceMembers(aggregate)) codes.push_back(stringAttr(bsu, "code"));
  return codes;
}

// A deleted instance belongs to no model, so a handle taken before the deletion can still be asked
// about afterwards.
bool exists(SdaiInstance instance) { return sdaiGetInstanceModel(instance) != 0; }

// Fastener (top) > Bolt > Hex bolt, Fastener > Nut; Washer at the top.
class ClassDeletion : public NewLibrary {
protected:
  void SetUp() override {
    NewLibrary::SetUp();
    // A fatal failure in the base SetUp only returns from that function; without this check the
    // classes would be created on a library that was not set up.
    if (HasFatalFailure()) return;
    // The creation order matters: it is the order of contained_classes that the tests below
    // expect.
    fastener = CreateComponentClass(0, "Fastener", "1");
    bolt = CreateComponentClass(fastener, "Bolt", "1");
    hexBolt = CreateComponentClass(bolt, "Hex bolt", "2");
    nut = CreateComponentClass(fastener, "Nut", "1");
    washer = CreateComponentClass(0, "Washer", "1");
  }
  // These are class_BSUs; the class records behind them are reached with GetClassOfBsu.
  SdaiInstance fastener = 0, bolt = 0, hexBolt = 0, nut = 0, washer = 0;
};

TEST_F(ClassDeletion, BranchIsTheClassAndAllItsDescendants) {
  const ClassBranch top = classBranch(fastener, 0);
  // The count leaves out the class itself: four classes in the branch, three of them subclasses.
  EXPECT_EQ(top.subclassCount(), 3u);
  // Depth first: Hex bolt, below Bolt, comes before Bolt's sibling Nut.
  EXPECT_EQ(top.bsus, (std::vector<SdaiInstance>{fastener, bolt, hexBolt, nut}));
  EXPECT_EQ(top.classes.size(), 4u);
  // The second argument is the superclass the branch is entered from, 0 for a class at the top.
  const ClassBranch middle = classBranch(bolt, fastener);
  EXPECT_EQ(middle.subclassCount(), 1u);
  EXPECT_EQ(middle.bsus, (std::vector<SdaiInstance>{bolt, hexBolt}));
  EXPECT_EQ(classBranch(washer, 0).subclassCount(), 0u);
}

TEST_F(ClassDeletion, RemovesRecordsNamesAndPlacesInContainedClasses) {
  // The class and its names are fetched now because the class_BSU that leads to them is deleted
  // below.
  const SdaiInstance boltClass = GetClassOfBsu(bolt);
  const SdaiInstance boltNames = instanceAttr(boltClass, "names");
  const SdaiInteger before = sdaiGetModelInstanceCount(g_libraryModel);
  const std::set<SdaiInstance> removed = deleteClassBranch(classBranch(bolt, fastener));
  // The returned set holds the deleted class_BSUs only, not their class and names records.
  EXPECT_EQ(removed, (std::set<SdaiInstance>{bolt, hexBolt}));
  // two classes of three records each
  EXPECT_EQ(sdaiGetModelInstanceCount(g_libraryModel), before - 6);
  EXPECT_FALSE(exists(boltClass));
  EXPECT_FALSE(exists(boltNames));
  EXPECT_EQ(codesIn(g_containedClasses), (std::vector<std::string>{"Fastener", "Nut", "Washer"}));
  EXPECT_EQ(classBranch(fastener, 0).subclassCount(), 1u);
}

// A class_BSU that also defines a class outside the branch keeps it.
TEST_F(ClassDeletion, ClassBsuDefiningAClassOutsideTheBranchStays) {
  // Bolt's class_BSU now defines two classes, one below Fastener and this one below Washer.
  const SdaiInstance elsewhere = sdaiCreateInstanceBN(g_libraryModel, "component_class");
  sdaiPutAttrBN(elsewhere, "identified_by", sdaiINSTANCE, bolt);
  sdaiPutAttrBN(elsewhere, "its_superclass", sdaiINSTANCE, washer);
  const ClassBranch branch = classBranch(bolt, fastener);
  EXPECT_EQ(branch.classes.size(), 2u);  // Bolt below Fastener and Hex bolt
  // Bolt's class below Fastener is deleted, but its class_BSU is not, so it is missing from the
  // returned set.
  EXPECT_EQ(deleteClassBranch(branch), (std::set<SdaiInstance>{hexBolt}));
  EXPECT_TRUE(exists(bolt));
  EXPECT_TRUE(exists(elsewhere));
  // Only the class below Washer is left in the definition, which shows that the one below Fastener
  // went.
  EXPECT_EQ(instanceMembers(aggregateAttr(bolt, "definition")), (std::vector<SdaiInteger>{elsewhere}));
  EXPECT_EQ(codesIn(g_containedClasses), (std::vector<std::string>{"Fastener", "Bolt", "Nut", "Washer"}));
}

TEST_F(ClassDeletion, PropertiesGoOnlyWhenNoRemainingClassListsThem) {
  ASSERT_EQ(addClassProperty(bolt, "length", ""), "");
  ASSERT_EQ(addClassProperty(hexBolt, "width", ""), "");
  ASSERT_EQ(addClassProperty(nut, "thread", ""), "");
  // The handles are taken while the classes still list the properties; after the deletion there is
  // no list to read them from.
  const SdaiInstance length = classProperties(bolt)[0].bsu;
  const SdaiInstance width = classProperties(hexBolt)[0].bsu;
  const SdaiInstance thread = classProperties(nut)[0].bsu;
  // Washer lists the width of Hex bolt too.
  sdaiAppend(sdaiCreateAggrBN(GetClassOfBsu(washer), "described_by"), sdaiINSTANCE, width);
  deleteClassBranch(classBranch(bolt, fastener));
  // Only Bolt listed length. Width is still held by Washer and thread by Nut.
  EXPECT_FALSE(exists(length));
  EXPECT_TRUE(exists(width));
  EXPECT_TRUE(exists(thread));
  // Three properties made three elements; the one for length went with it, leaving those of width
  // and thread.
  EXPECT_EQ(extentSize("non_dependent_p_det"), 2);
  // The second deletion takes Nut, the last class to list thread, while Washer still keeps width.
  deleteClassBranch(classBranch(fastener, 0));
  EXPECT_FALSE(exists(thread));
  EXPECT_TRUE(exists(width));
  EXPECT_EQ(codesIn(g_containedClasses), (std::vector<std::string>{"Washer"}));
}

TEST_F(ClassDeletion, FunctionalModelsExtensionsFilesAndUnusedViewsGo) {
  // Three cases of a view: Drawing is used by Bolt alone, Sketch by Bolt and Washer, and Unused by
  // no model.
  const SdaiInstance drawing = CreateFunctionalViewClass(0, "Drawing", "r00");
  const SdaiInstance sketch = CreateFunctionalViewClass(0, "Sketch", "r00");
  const SdaiInstance unused = CreateFunctionalViewClass(0, "Unused", "r00");
  const SdaiInstance boltDrawing = CreateFunctionalModelClass(0, bolt, drawing, "BD", "1");
  const SdaiInstance boltSketch = CreateFunctionalModelClass(0, bolt, sketch, "BS", "1");
  const SdaiInstance washerSketch = CreateFunctionalModelClass(0, washer, sketch, "WS", "1");
  // The extension hangs on the model and the file on the extension, so the deletion has to follow
  // the chain from Bolt through BD and BD ext to reach bolt.dwg.
  const SdaiInstance extension = CreateModelExtension(0, boltDrawing, "BD ext", "1");
  const SdaiInstance reference = AttachExternalFile(GetClassOfBsu(extension), "bolt.dwg");
  const SdaiInstance file = GetExternalFileUnit(reference);
  // Without a real file here, the check below that it is gone would prove nothing.
  ASSERT_NE(file, 0);

  deleteClassBranch(classBranch(bolt, fastener));
  // Drawing goes because its last model went with Bolt.
  for (SdaiInstance gone : {boltDrawing, boltSketch, extension, drawing, reference, file}) EXPECT_FALSE(exists(gone));
  // Unused stays although no model uses it: a view goes only when the deletion takes its last
  // model.
  for (SdaiInstance kept : {sketch, unused, washerSketch}) EXPECT_TRUE(exists(kept));
  // Counting the extents also catches records for which the test holds no handle, such as the
  // language_specific_content.
  EXPECT_EQ(extentSize("external_file_unit"), 0);
  EXPECT_EQ(extentSize("language_specific_content"), 0);
  // Views and models are listed in contained_classes too, so Drawing, BD, BS and BD ext must leave
  // it along with Bolt and Hex bolt.
  EXPECT_EQ(codesIn(g_containedClasses),
            (std::vector<std::string>{"Fastener", "Nut", "Washer", "Sketch", "Unused", "WS"}));
}

}  // namespace
