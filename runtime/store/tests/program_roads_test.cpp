// The runtime calls in the order the two programs make them: the editor's
// new library with classes, and the schema compiler's placeholder turned
// into a declaration. Both run on the built-in schemas.
#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

// Adds a library model holding one library instance with an empty contained_classes aggregate.
// Classes are handled by their class_BSU: createClass returns it, and classOf goes from it to the
// class record through the inverse attribute definition.
class LibraryRoad : public StoreTest {
protected:
  void SetUp() override {
    // The base set-up must come first, because it provides the m_repository used on the next line.
    StoreTest::SetUp();
    m_lib = sdaiCreateModelBN(m_repository, "PLIBModel0", "iso13584_library_schema");
    // A fatal failure here leaves SetUp at once, and the test body is then not run with a zero
    // model.
    ASSERT_NE(m_lib, 0);
    m_library = sdaiCreateInstanceBN(m_lib, "library_in_standard_format");
    m_classes = sdaiCreateAggrBN(m_library, "contained_classes");
    ASSERT_NE(m_classes, 0);
  }
  // The editor's CreateClass on a new component_class.
  SdaiInstance createClass(SdaiInstance superBsu, const char* name) {
    // A class takes two linked instances, the class record and its BSU. The link is stored on the
    // record as identified_by, and the BSU sees it only through the inverse.
    SdaiInstance cls = sdaiCreateInstanceBN(m_lib, "component_class");
    SdaiInstance bsu = sdaiCreateInstanceBN(m_lib, "class_bsu");
    // The library lists the BSU, not the class record, so m_classes compares directly with the
    // handles createClass returns. The BSU is appended before it is filled in.
    EXPECT_EQ(sdaiAppend(m_classes, sdaiINSTANCE, bsu), sdaiNO_ERR);
    EXPECT_EQ(sdaiPutAttrBN(cls, "identified_by", sdaiINSTANCE, bsu), sdaiNO_ERR);
    SdaiInstance names = sdaiCreateInstanceBN(m_lib, "item_names");
    EXPECT_EQ(sdaiPutAttrBN(cls, "names", sdaiINSTANCE, names), sdaiNO_ERR);
    EXPECT_EQ(sdaiPutAttrBN(bsu, "code", sdaiSTRING, name), sdaiNO_ERR);
    EXPECT_EQ(sdaiPutAttrBN(names, "preferred_name", sdaiSTRING, name), sdaiNO_ERR);
    SdaiAggr synonyms = sdaiCreateAggrBN(names, "synonymous_names");
    EXPECT_EQ(sdaiAdd(synonyms, sdaiSTRING, name), sdaiNO_ERR);
    EXPECT_EQ(sdaiPutAttrBN(bsu, "version", sdaiSTRING, "001"), sdaiNO_ERR);
    // The superclass is also referred to by its BSU. With 0 the attribute is left unset and not
    // set to a zero handle, which the root class test relies on.
    if (superBsu) { EXPECT_EQ(sdaiPutAttrBN(cls, "its_superclass", sdaiINSTANCE, superBsu), sdaiNO_ERR); }
    return bsu;
  }
  // The editor's GetClassOfBsu.
  SdaiInstance classOf(SdaiInstance bsu) {
    // The return code is not looked at, so the handle starts at 0 for the case that the read
    // fails.
    SdaiAggr definition = 0;
    sdaiGetAttrBN(bsu, "definition", sdaiAGGR, &definition);
    SdaiIterator it = sdaiCreateIterator(definition);
    // sdaiBeginning places the iterator before the first member, so one sdaiNext is needed before
    // a value can be read.
    sdaiBeginning(it);
    sdaiNext(it);
    // Stays 0 when definition has no member, which is how callers recognise a BSU whose class has
    // been removed.
    SdaiInstance cls = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &cls);
    sdaiDeleteIterator(it);
    return cls;
  }

  SdaiModel m_lib = 0;
  SdaiInstance m_library = 0;
  SdaiAggr m_classes = 0;
};

TEST_F(LibraryRoad, ClassesFindTheirRecordsThroughInverses) {
  SdaiInstance root = createClass(0, "Fasteners");
  SdaiInstance screws = createClass(root, "Screws");
  SdaiInstance bolts = createClass(root, "Bolts");
  EXPECT_EQ(members(m_classes), (std::vector<SdaiInteger>{root, screws, bolts}));
  SdaiInstance rootClass = classOf(root);
  ASSERT_NE(rootClass, 0);
  EXPECT_EQ(sdaiIsKindOfBN(rootClass, "component_class"), 1);
  EXPECT_EQ(sdaiTestAttrBN(rootClass, "its_superclass"), 0);
  // This is the inverse of its_superclass, so its members are class records and not BSUs. That is
  // why the expected values go through classOf.
  SdaiAggr subclasses = getInt(root, "subclasses", sdaiAGGR);
  EXPECT_EQ(members(subclasses), (std::vector<SdaiInteger>{classOf(screws), classOf(bolts)}));
  SdaiInstance names = getInt(classOf(bolts), "names", sdaiINSTANCE);
  EXPECT_EQ(getText(names, "preferred_name"), "Bolts");
  EXPECT_EQ(sdaiIsMember(getInt(names, "synonymous_names", sdaiAGGR), sdaiSTRING, "Bolts"), 1);
  EXPECT_EQ(getText(screws, "code"), "Screws");
  // The library is found again the way Load finds it.
  SdaiInstance found = 0;
  // Index 0 is enough, as SetUp makes the only library instance in this model.
  sdaiGetAggrByIndex(sdaiGetEntityExtentBN(m_lib, "library_in_standard_format"), 0, sdaiINSTANCE, &found);
  EXPECT_EQ(found, m_library);
  // Deleting a class leaves its BSU without definition.
  ASSERT_EQ(sdaipiRemoveInstance(classOf(bolts)), sdaiNO_ERR);
  EXPECT_EQ(classOf(bolts), 0);
  // The handle was fetched before the removal and still shows the new state, so an inverse
  // aggregate need not be read again after a change.
  EXPECT_EQ(members(subclasses), (std::vector<SdaiInteger>{classOf(screws)}));
}

// Follows a property the way classes are followed above: its BSU is what lists hold, and a
// separate element points at the BSU through identified_by.
TEST_F(LibraryRoad, PropertiesAreListedOnceAndFoundThroughTheirBsu) {
  SdaiInstance bolts = createClass(0, "Bolts");
  SdaiInstance boltsClass = classOf(bolts);
  SdaiAggr describedBy = sdaiCreateAggrBN(boltsClass, "described_by");
  ASSERT_NE(describedBy, 0);
  // Builds the pair for one property and returns the BSU. The element is not returned, so the test
  // has to find it again through the inverse.
  auto addProperty = [&](const char* code) {
    SdaiInstance bsu = sdaiCreateInstanceBN(m_lib, "property_BSU");
    EXPECT_EQ(sdaiPutAttrBN(bsu, "code", sdaiSTRING, code), sdaiNO_ERR);
    EXPECT_EQ(sdaiPutAttrBN(bsu, "name_scope", sdaiINSTANCE, bolts), sdaiNO_ERR);
    SdaiInstance det = sdaiCreateInstanceBN(m_lib, "non_dependent_p_det");
    EXPECT_NE(det, 0);
    EXPECT_EQ(sdaiPutAttrBN(det, "identified_by", sdaiINSTANCE, bsu), sdaiNO_ERR);
    EXPECT_EQ(sdaiAppend(describedBy, sdaiINSTANCE, bsu), sdaiNO_ERR);
    return bsu;
  };
  SdaiInstance length = addProperty("length");
  SdaiInstance thread = addProperty("thread");
  EXPECT_EQ(members(describedBy), (std::vector<SdaiInteger>{length, thread}));
  // The two refusals differ: a repeated member is an invalid value (sdaiVA_NVLD), a member of the
  // wrong entity an invalid type (sdaiVT_NVLD).
  EXPECT_EQ(sdaiAppend(describedBy, sdaiINSTANCE, length), sdaiVA_NVLD) << "a property is listed once";
  EXPECT_EQ(sdaiAppend(describedBy, sdaiINSTANCE, bolts), sdaiVT_NVLD) << "a class_BSU is no property";
  EXPECT_EQ(members(describedBy), (std::vector<SdaiInteger>{length, thread}));
  // The element is reached from the BSU as a class is from its class_BSU.
  SdaiInstance det = classOf(thread);
  // classOf works here unchanged because it reads definition by name. The element was made as
  // non_dependent_p_det and is accepted as its supertype property_DET, but is not a class.
  EXPECT_EQ(sdaiIsKindOfBN(det, "property_DET"), 1);
  EXPECT_EQ(sdaiIsKindOfBN(det, "class"), 0);
  EXPECT_EQ(getInt(thread, "name_scope", sdaiINSTANCE), bolts);
  // A property_DET takes no class_BSU.
  EXPECT_EQ(sdaiPutAttrBN(det, "identified_by", sdaiINSTANCE, bolts), sdaiVT_NVLD);
  // Removing a BSU takes it out of the list.
  ASSERT_EQ(sdaipiRemoveInstance(length), sdaiNO_ERR);
  EXPECT_EQ(members(describedBy), (std::vector<SdaiInteger>{thread}));
}

// The placeholder is referred to in two ways, by an attribute and by an aggregate member. Both
// must be moved to the declaration before the placeholder is removed.
TEST_F(StoreTest, CompilerPlaceholderBecomesADeclaration) {
  SdaiModel dict = sdaiCreateModelBN(m_repository, "DictionaryModel", "sdai_dictionary_schema");
  SdaiInstance schema = sdaiCreateInstanceBN(dict, "schema_definition");
  ASSERT_EQ(sdaiPutAttrBN(schema, "name", sdaiSTRING, "s"), sdaiNO_ERR);
  // «TYPE t = u;» before u is declared: t's domain is a placeholder named_type u.
  SdaiInstance t = sdaiCreateInstanceBN(dict, "defined_type");
  ASSERT_EQ(sdaiPutAttrBN(t, "name", sdaiSTRING, "t"), sdaiNO_ERR);
  SdaiInstance u = sdaiCreateInstanceBN(dict, "named_type");
  ASSERT_EQ(sdaiPutAttrBN(u, "name", sdaiSTRING, "u"), sdaiNO_ERR);
  // The aggregate stays empty. It is made so that the copy can be tested for an attribute that is
  // set although it has no members.
  ASSERT_NE(sdaiCreateAggrBN(u, "where_rules"), 0);
  ASSERT_EQ(sdaiPutAttrBN(t, "domain", sdaiINSTANCE, u), sdaiNO_ERR);
  SdaiInstance sel = sdaiCreateInstanceBN(dict, "select_type");
  SdaiAggr selections = sdaiCreateAggrBN(sel, "selections");
  ASSERT_EQ(sdaiAppend(selections, sdaiINSTANCE, t), sdaiNO_ERR);
  ASSERT_EQ(sdaiAppend(selections, sdaiINSTANCE, u), sdaiNO_ERR);

  SdaiString typeName = nullptr;
  // An instance's type is itself an instance whose name can be read with the ordinary attribute
  // call.
  ASSERT_EQ(sdaiGetAttrBN(sdaiGetInstanceType(u), "name", sdaiSTRING_POINTER, &typeName), sdaiNO_ERR);
  EXPECT_STREQ(typeName, "named_type");

  // The declaration arrives: replace, redirect, remove.
  SdaiInstance decl = sdaipiAddSubtypeInstanceBN(u, dict, "defined_type");
  ASSERT_NE(decl, 0);
  // The name was put on u only, so finding it here shows that the value was copied.
  EXPECT_EQ(getText(decl, "name"), "u");
  EXPECT_EQ(sdaiTestAttrBN(decl, "where_rules"), 1);
  SdaiIterator it = sdaiCreateIterator(sdaiGetEntityExtentBN(dict, "defined_type"));
  for (sdaiBeginning(it); sdaiNext(it);) {
    SdaiInstance d = 0, domain = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &d);
    // decl is in this extent too, but its own domain was not set, so it is passed over. Puts on
    // domain do not change the extent being walked.
    if (sdaiGetAttrBN(d, "domain", sdaiINSTANCE, &domain) == sdaiNO_ERR && domain == u) {
      EXPECT_EQ(sdaiPutAttrBN(d, "domain", sdaiINSTANCE, decl), sdaiNO_ERR);
    }
  }
  sdaiDeleteIterator(it);
  // The trailing underscore keeps the fixture's members() visible, which is called further down in
  // this test.
  SdaiIterator members_ = sdaiCreateIterator(selections);
  for (sdaiBeginning(members_); sdaiNext(members_);) {
    SdaiInstance m = 0;
    sdaiGetAggrByIterator(members_, sdaiINSTANCE, &m);
    // The member is replaced where it stands, so the order of the select's items is kept: t, u
    // becomes t, decl.
    if (m == u) { EXPECT_EQ(sdaiPutAggrByIterator(members_, sdaiINSTANCE, decl), sdaiNO_ERR); }
  }
  sdaiDeleteIterator(members_);
  // The removal has to come last. It clears whatever still refers to u, so doing it earlier would
  // unset t's domain and shorten selections.
  ASSERT_EQ(sdaipiRemoveInstance(u), sdaiNO_ERR);

  EXPECT_EQ(getInt(t, "domain", sdaiINSTANCE), decl);
  EXPECT_EQ(members(selections), (std::vector<SdaiInteger>{t, decl}));
  // named_type's extent holds every named type, the replacement in place of the placeholder.
  std::vector<std::string> names;
  // The second name, "u", now comes from decl, as the placeholder is gone. The select_type
  // instance is not in this extent.
  SdaiAggr extent = sdaiGetEntityExtentBN(dict, "named_type");
  for (SdaiInteger i = 0; i < sdaiGetMemberCount(extent); ++i) {
    SdaiInstance n = 0;
    sdaiGetAggrByIndex(extent, i, sdaiINSTANCE, &n);
    names.push_back(getText(n, "name"));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"t", "u"}));
}

}  // namespace
}  // namespace storetest
