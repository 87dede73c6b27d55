// Class records through the runtime: the records CreateClass makes, the
// superclass and supplier links, GetClassOfBsu, the schema instance, and the
// work path of a configuration file.
#include <string>
#include <vector>

#include "editor/library/tests/library_fixture.h"

namespace {

// Each fixture test starts from a fresh session whose library has an empty class list, makes
// records through CreateClass or CreateComponentClass, and reads them back attribute by attribute.
// Both creators return the class_BSU, not the class record, and GetClassOfBsu leads from the first
// to the second, so the checks cross between the two handles. The WorkPath test needs no session
// and runs a plain table of paths.
class ClassRecords : public NewLibrary {};

TEST_F(ClassRecords, ClassGetsCodeVersionNamesAndOneSynonym) {
  const SdaiInstance componentClass = sdaiCreateInstanceBN(g_libraryModel, "component_class");
  // The component_class exists before the call; CreateClass fills it in and returns the new BSU
  // that identified_by then points to.
  const SdaiInstance bsu = CreateClass(componentClass, 0, "X", "1");
  ASSERT_NE(bsu, 0);
  EXPECT_TRUE(sdaiIsKindOfBN(bsu, "class_BSU"));
  EXPECT_EQ(stringAttr(bsu, "code"), "X");
  EXPECT_EQ(stringAttr(bsu, "version"), "1");
  EXPECT_EQ(handleAttr(componentClass, "identified_by"), bsu);
  const SdaiInteger names = handleAttr(componentClass, "names");
  EXPECT_EQ(stringAttr(names, "preferred_name"), "X");
  SdaiInteger synonyms = 0;
  sdaiGetAttrBN(names, "synonymous_names", sdaiAGGR, &synonyms);
  EXPECT_EQ(stringMembers(synonyms), std::vector<std::string>{"X"});
  // A superclass of 0 leaves the attribute unset, so the test asks whether it is set instead of
  // comparing a handle.
  EXPECT_FALSE(sdaiTestAttrBN(componentClass, "its_superclass"));
  EXPECT_FALSE(sdaiTestAttrBN(bsu, "defined_by"));  // the library has no supplier
  EXPECT_EQ(GetClassOfBsu(bsu), componentClass);
}

TEST_F(ClassRecords, ClassesJoinContainedClassesInCreationOrderWithTheirSuperclass) {
  const SdaiInstance top = CreateComponentClass(0, "Bearing", "1");
  const SdaiInstance sub = CreateComponentClass(top, "Ball bearing", "");
  // The list holds the BSUs; the class records are reached from them.
  EXPECT_EQ(instanceMembers(g_containedClasses), (std::vector<SdaiInteger>{top, sub}));
  const SdaiInstance subClass = GetClassOfBsu(sub);
  EXPECT_TRUE(sdaiIsKindOfBN(subClass, "component_class"));
  EXPECT_EQ(handleAttr(subClass, "its_superclass"), top);
  EXPECT_EQ(stringAttr(sub, "version"), "");  // an empty version is stored empty
  // The two directions hold different handles: its_superclass names the parent's BSU, while
  // subclasses, read from that BSU, lists the child's class record.
  SdaiInteger subclasses = 0;
  sdaiGetAttrBN(top, "subclasses", sdaiAGGR, &subclasses);
  EXPECT_EQ(instanceMembers(subclasses), std::vector<SdaiInteger>{subClass});
}

TEST_F(ClassRecords, ClassOfTheLibrarySupplierIsDefinedByIt) {
  const SdaiInstance supplier = sdaiCreateInstanceBN(g_libraryModel, "supplier_BSU");
  // The supplier is in place before the class is made, so defined_by can be filled at creation.
  sdaiPutAttrBN(g_library, "responsible_supplier", sdaiINSTANCE, supplier);
  const SdaiInstance bsu = CreateComponentClass(0, "Screw", "2");
  EXPECT_EQ(handleAttr(bsu, "defined_by"), supplier);
}

TEST_F(ClassRecords, BsuWithoutDefinitionHasNoClass) {
  EXPECT_EQ(GetClassOfBsu(sdaiCreateInstanceBN(g_libraryModel, "class_BSU")), 0);
  EXPECT_EQ(GetClassOfBsu(0), 0);
}

TEST_F(ClassRecords, FirstSchemaInstanceStays) {
  const SdaiSchemaInstance first = GetSchemaInstance("iso13584_library_schema");
  ASSERT_NE(first, 0);
  // Once an instance exists, asking with another schema name still returns it.
  EXPECT_EQ(GetSchemaInstance("sdai_dictionary_schema"), first);
  EXPECT_EQ(sdaiAddModel(first, g_libraryModel), sdaiNO_ERR);
}

TEST_F(ClassRecords, OnlySchemasWithTheLibraryEntityCanHoldALibrary) {
  EXPECT_TRUE(sdaipiSchemaHasEntityBN("iso13584_library_schema", "library_in_standard_format"));
  EXPECT_TRUE(sdaipiSchemaHasEntityBN("ISO13584_LIBRARY_SCHEMA", "Library_In_Standard_Format"));
  // A schema that lacks the entity and a schema name nobody knows give the same answer.
  EXPECT_FALSE(sdaipiSchemaHasEntityBN("sdai_dictionary_schema", "library_in_standard_format"));
  EXPECT_FALSE(sdaipiSchemaHasEntityBN("no_such_schema", "library_in_standard_format"));
  // abstract: no instance of it can be created
  EXPECT_FALSE(sdaipiSchemaHasEntityBN("iso13584_library_schema", "class"));
}

TEST(WorkPath, IsTheWholeFolderOfTheConfigurationFile) {
  // 1 + 70 + 1 + 40 + 1 = 113 characters, with a first folder name that alone exceeds 64.
  const std::string longFolder = "/" + std::string(70, 'd') + "/" + std::string(40, 'e') + "/";
  const struct {
    std::string chosen;
    std::string workPath;
  } cases[] = {
      {"C:\\lib\\conf\\site.rpd", "C:\\lib\\conf\\"},
      {"D:/work/x.rpd", "D:/work/"},
      {"/home/me/mixed\\dir/x.rpd", "/home/me/mixed\\dir/"},
      {longFolder + "site.rpd", longFolder},  // longer than 64 characters
      {"site.rpd", ""},
      {"", ""},
  };
  // The path is cut after its last separator of either kind, which is kept; a bare file name
  // therefore gives an empty work path.
  for (const auto& c : cases) EXPECT_EQ(workPathOf(c.chosen), c.workPath) << c.chosen;
}

}  // namespace
