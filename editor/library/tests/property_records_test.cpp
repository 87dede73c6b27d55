// Property records through the runtime: what adding a property creates and
// links, the refusals that create nothing, and what removing deletes or
// keeps when something else still refers to the records.
#include <string>
#include <vector>

#include "editor/library/property_records.h"
#include "editor/library/tests/library_fixture.h"

namespace {

// The tests add properties to a class, read them back with classProperties, and remove them again,
// watching both the class's list and the number of records in the model. A property is three
// records: a property_BSU that the class lists, an element that defines it, and the element's
// names. addClassProperty and removeClassProperty return an empty string on success and the
// message for the user otherwise. The helper here reduces a property list to "code/version"
// strings, so order, code and version are compared in one step.
std::vector<std::string> codesOf(const std::vector<ClassProperty>& properties) {
  std::vector<std::string> codes;
  for (const ClassProperty& p : properties) codes.push_back(p.code + "/" + p.version);
  return codes;
}

// A library as New leaves it, with one class "Bolt".
class PropertyRecords : public NewLibrary {
protected:
  // The check after the base SetUp matters because a fatal failure there ends only that function;
  // without it Bolt would be created with no model.
  void SetUp() override {
    NewLibrary::SetUp();
    if (HasFatalFailure()) return;
    m_bolt = CreateComponentClass(0, "Bolt", "1");
  }
  // Matches the code exactly, case included, and ignores the version. It searches Bolt's list
  // only, so a property taken off that list gives 0 even if its records live on.
  SdaiInstance propertyNamed(const std::string& code) {
    for (const ClassProperty& p : classProperties(m_bolt))
      if (p.code == code) return p.bsu;
    return 0;
  }

  SdaiInstance m_bolt = 0;
};

TEST_F(PropertyRecords, AddedPropertyIsDescribedNamedAndListedInOrder) {
  const SdaiInstance supplier = sdaiCreateInstanceBN(g_libraryModel, "supplier_BSU");
  // Set before the properties are added, so that each can take its defined_by from the library.
  sdaiPutAttrBN(g_library, "responsible_supplier", sdaiINSTANCE, supplier);
  EXPECT_EQ(addClassProperty(m_bolt, "length", "r00"), "");
  EXPECT_EQ(addClassProperty(m_bolt, "thread", ""), "");
  // An empty version is accepted and kept, hence "thread/" with nothing after the slash.
  EXPECT_EQ(codesOf(classProperties(m_bolt)), (std::vector<std::string>{"length/r00", "thread/"}));

  const SdaiInstance length = propertyNamed("length");
  ASSERT_TRUE(sdaiIsKindOfBN(length, "property_BSU"));
  EXPECT_EQ(stringAttr(length, "version"), "r00");
  EXPECT_EQ(handleAttr(length, "name_scope"), m_bolt);
  EXPECT_EQ(handleAttr(length, "defined_by"), supplier);
  const SdaiInstance element = GetClassOfBsu(length);  // the first member of definition
  EXPECT_TRUE(sdaiIsKindOfBN(element, "non_dependent_P_DET"));
  EXPECT_EQ(stringAttr(handleAttr(element, "names"), "preferred_name"), "length");
  // described_by belongs to the class record and holds property BSUs, in the order they were
  // added.
  EXPECT_EQ(instanceMembers(handleAttr(GetClassOfBsu(m_bolt), "described_by", sdaiAGGR)),
            (std::vector<SdaiInteger>{length, propertyNamed("thread")}));
}

TEST_F(PropertyRecords, WithoutSupplierThePropertyHasNoDefinedBy) {
  ASSERT_EQ(addClassProperty(m_bolt, "length", "r00"), "");
  EXPECT_FALSE(sdaiTestAttrBN(propertyNamed("length"), "defined_by"));
}

TEST_F(PropertyRecords, RefusalsCreateNothing) {
  ASSERT_EQ(addClassProperty(m_bolt, "length", "r00"), "");
  // A BSU that no class record identifies itself by. It gets a code because the refusal message
  // quotes it.
  const SdaiInstance orphanBsu = sdaiCreateInstanceBN(g_libraryModel, "class_BSU");
  sdaiPutAttrBN(orphanBsu, "code", sdaiSTRING, "Orphan");
  const struct {
    SdaiInstance target;
    const char* name;
    std::string message;
  } cases[] = {
      {m_bolt, "", "Enter the property's name."},
      {m_bolt, "length", "The class already has a property length."},
      {g_library, "width", "Properties belong to a class: select a class in the tree."},
      {orphanBsu, "width", "The class Orphan has no class record to attach properties to."},
  };
  // Sums the three kinds of record a property consists of, so a refusal that came after only one
  // of them was made would still change the total. The property_DET extent includes subtypes such
  // as the non_dependent_P_DET elements.
  const auto records = [] {
    return extentSize("property_BSU") + extentSize("property_DET") + extentSize("item_names");
  };
  for (const auto& c : cases) {
    const SdaiInteger before = records();
    EXPECT_EQ(addClassProperty(c.target, c.name, "r00"), c.message) << c.name;
    EXPECT_EQ(records(), before) << c.name;
  }
  // A code differing in case is another property.
  EXPECT_EQ(addClassProperty(m_bolt, "Length", "r00"), "");
  EXPECT_EQ(codesOf(classProperties(m_bolt)), (std::vector<std::string>{"length/r00", "Length/r00"}));
  // takesProperties answers beforehand what addClassProperty would refuse: it is false for the
  // library and for a BSU without a class record.
  EXPECT_FALSE(takesProperties(g_library));
  EXPECT_FALSE(takesProperties(orphanBsu));
  EXPECT_TRUE(takesProperties(m_bolt));
  // Asking something that is not a class gives an empty list, not an error.
  EXPECT_TRUE(classProperties(g_library).empty());
}

TEST_F(PropertyRecords, RemovedPropertyLosesItsRecordsUnlessSomethingElseRefersToThem) {
  ASSERT_EQ(addClassProperty(m_bolt, "length", "r00"), "");
  ASSERT_EQ(addClassProperty(m_bolt, "thread", "r00"), "");
  ASSERT_EQ(addClassProperty(m_bolt, "mass", "r00"), "");
  // The handles are fetched now because propertyNamed cannot find a property once it is off Bolt's
  // list.
  const SdaiInstance length = propertyNamed("length");
  const SdaiInstance thread = propertyNamed("thread");
  const SdaiInstance mass = propertyNamed("mass");

  // Nothing else refers to length: its BSU, element and names go.
  EXPECT_EQ(removeClassProperty(m_bolt, length), "");
  EXPECT_EQ(codesOf(classProperties(m_bolt)), (std::vector<std::string>{"thread/r00", "mass/r00"}));
  // Three properties less one leaves 2 BSUs and 2 elements; item_names falls from 4 to 3, as the
  // class has names of its own.
  EXPECT_EQ(extentSize("property_BSU"), 2);
  EXPECT_EQ(extentSize("property_DET"), 2);
  EXPECT_EQ(extentSize("item_names"), 1 + 2);  // Bolt and the two properties left

  // Another class lists thread: only Bolt's list changes.
  const SdaiInstance nut = CreateComponentClass(0, "Nut", "1");
  // Nut lists the very same BSU, not a copy, so deleting it would break Nut's list.
  sdaiAppend(sdaiCreateAggrBN(GetClassOfBsu(nut), "described_by"), sdaiINSTANCE, thread);
  // Keeping the records is still a success: the property has left Bolt, and the returned message
  // is empty.
  EXPECT_EQ(removeClassProperty(m_bolt, thread), "");
  EXPECT_EQ(codesOf(classProperties(m_bolt)), std::vector<std::string>{"mass/r00"});
  EXPECT_EQ(codesOf(classProperties(nut)), std::vector<std::string>{"thread/r00"});
  // The element must survive with the BSU, or Nut would list a property without a definition.
  EXPECT_EQ(handleAttr(GetClassOfBsu(thread), "identified_by"), thread);

  // A content item refers to mass: the BSU and its element stay.
  const SdaiInstance item = sdaiCreateInstanceBN(g_libraryModel, "content_item");
  // Here the reference is a single attribute instead of a class's list; it protects the records
  // just as well.
  sdaiPutAttrBN(item, "dictionary_definition", sdaiINSTANCE, mass);
  EXPECT_EQ(removeClassProperty(m_bolt, mass), "");
  EXPECT_TRUE(classProperties(m_bolt).empty());
  EXPECT_EQ(handleAttr(item, "dictionary_definition"), mass);
  EXPECT_NE(GetClassOfBsu(mass), 0);

  // Removing what the class does not list says so.
  EXPECT_EQ(removeClassProperty(m_bolt, mass), "The class does not list the property mass.");
}

TEST_F(PropertyRecords, NamesSharedWithAnotherElementStay) {
  ASSERT_EQ(addClassProperty(m_bolt, "length", "r00"), "");
  const SdaiInstance length = propertyNamed("length");
  const SdaiInstance names = handleAttr(GetClassOfBsu(length), "names");
  // Entity names are matched without regard to case; elsewhere the same entity is written
  // non_dependent_P_DET.
  const SdaiInstance other = sdaiCreateInstanceBN(g_libraryModel, "non_dependent_p_det");
  sdaiPutAttrBN(other, "names", sdaiINSTANCE, names);
  EXPECT_EQ(removeClassProperty(m_bolt, length), "");
  // Whether a record goes is decided for each one: the BSU has no other user and is deleted, while
  // the names stay because the second element still points to them.
  EXPECT_EQ(extentSize("property_BSU"), 0);
  EXPECT_EQ(handleAttr(other, "names"), names);
  EXPECT_EQ(stringAttr(names, "preferred_name"), "length");
}

}  // namespace
