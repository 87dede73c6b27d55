// The runtime's own dictionary and sdaiGetAttrDefinition on it and on a
// dictionary model built the way the schema compiler builds one.
#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

// Reads the list by index through the contract, as a client would, and checks that each entry is a
// schema_definition.
TEST_F(StoreTest, SchemaListNamesEveryKnownSchemaInOrder) {
  SdaiAggr list = GetSchemaeList();
  std::vector<std::string> names;
  for (SdaiInteger i = 0; i < sdaiGetMemberCount(list); ++i) {
    SdaiInstance def = 0;
    ASSERT_EQ(sdaiGetAggrByIndex(list, i, sdaiINSTANCE, &def), sdaiNO_ERR);
    SdaiString name = nullptr;
    ASSERT_EQ(sdaiGetAttrBN(def, "name", sdaiSTRING, &name), sdaiNO_ERR);
    names.push_back(name);
    EXPECT_EQ(sdaiIsKindOfBN(def, "schema_definition"), 1);
  }
  // The comparison covers order as well as content: the schema of the tests comes last, and one
  // more schema in the session would need an entry here.
  EXPECT_EQ(names, (std::vector<std::string>{"sdai_dictionary_schema",
                                             "iso13584_iec61360_dictionary_schema",
                                             "iso13584_external_file_schema",
                                             "iso13584_library_schema", "test_schema"}));
}

TEST_F(StoreTest, SchemaLearntLaterJoinsTheListAndTheDictionary) {
  SdaiAggr list = GetSchemaeList();
  // The old count doubles as the index at which the new schema must appear, since lists are
  // indexed from 0.
  SdaiInteger before = sdaiGetMemberCount(list);
  auto err = rt::loadExpress(m_session->schemaSet(),
                             "SCHEMA late_schema; ENTITY Late_Thing; size : INTEGER; END_ENTITY; END_SCHEMA;",
                             "late.exp");
  ASSERT_FALSE(err) << err->format();
  // The list is asked for again after the load; the test does not rely on the earlier handle
  // showing the new schema.
  list = GetSchemaeList();
  ASSERT_EQ(sdaiGetMemberCount(list), before + 1);
  SdaiInstance last = 0;
  ASSERT_EQ(sdaiGetAggrByIndex(list, before, sdaiINSTANCE, &last), sdaiNO_ERR);
  EXPECT_EQ(getText(last, "name"), "late_schema");
  // The new schema must be usable as well as listed: a model and an instance are made from it, and
  // the entity declared as Late_Thing is created and reported in lower case.
  SdaiModel late = sdaiCreateModelBN(m_repository, "Late", "late_schema");
  SdaiInstance type = sdaiGetInstanceType(sdaiCreateInstanceBN(late, "late_thing"));
  EXPECT_EQ(getText(type, "name"), "late_thing");
  EXPECT_NE(sdaiGetAttrDefinition(type, "SIZE"), 0);
}

TEST_F(StoreTest, InstanceTypeIsAnEntityDefinitionWithTheLowerCaseName) {
  // The library entities belong to another schema than the shapes, so they need a model of their
  // own.
  SdaiModel lib = sdaiCreateModelBN(m_repository, "L", "iso13584_library_schema");
  struct Case {
    SdaiInstance instance;
    const char* name;
  } cases[] = {{make("big_circle"), "big_circle"},
               {sdaiCreateInstanceBN(lib, "CLASS_bsu"), "class_bsu"},
               {sdaiCreateInstanceBN(lib, "library_in_standard_format"), "library_in_standard_format"}};
  for (const Case& c : cases) {
    SdaiInstance type = sdaiGetInstanceType(c.instance);
    ASSERT_NE(type, 0) << c.name;
    EXPECT_EQ(sdaiIsKindOfBN(type, "entity_definition"), 1);
    EXPECT_EQ(getText(type, "name"), c.name);
  }
  // Two instances of one entity give the same definition handle, so types can be compared by
  // handle.
  EXPECT_EQ(sdaiGetInstanceType(make("circle")), sdaiGetInstanceType(make("circle")));
  EXPECT_EQ(sdaiGetInstanceType(0), 0);
}

// For big_circle, radius and name are found in supertypes, and the definition carries the schema's
// spelling whatever case was asked for.
TEST_F(StoreTest, AttrDefinitionOnTheRuntimeDictionaryLooksIntoSupertypes) {
  SdaiInstance type = sdaiGetInstanceType(make("big_circle"));
  struct Case {
    const char* asked;
    const char* found;  // null: none
  } cases[] = {{"radius", "radius"}, {"NAME", "name"}, {"side", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    SdaiInstance attr = sdaiGetAttrDefinition(type, c.asked);
    if (!c.found) {
      EXPECT_EQ(attr, 0) << c.asked;
      continue;
    }
    ASSERT_NE(attr, 0) << c.asked;
    EXPECT_EQ(getText(attr, "name"), c.found);
    EXPECT_EQ(sdaiIsKindOfBN(attr, "explicit_attribute"), 1);
  }
  // Inverse attributes are found by the same lookup but are described by a different kind of
  // definition.
  SdaiInstance inv = sdaiGetAttrDefinition(sdaiGetInstanceType(make("named_node")), "children");
  EXPECT_EQ(sdaiIsKindOfBN(inv, "inverse_attribute"), 1);
}

TEST_F(StoreTest, AttrDefinitionOnACompilerMadeDictionary) {
  SdaiModel dict = sdaiCreateModelBN(m_repository, "DictionaryModel", "sdai_dictionary_schema");
  ASSERT_NE(dict, 0);
  // Builds an entity_definition holding a name and a list of explicit_attribute instances, the
  // shape that sdaiGetAttrDefinition has to read here.
  auto entity = [&](const char* name, std::vector<const char*> attrs) {
    SdaiInstance e = sdaiCreateInstanceBN(dict, "entity_definition");
    EXPECT_EQ(sdaiPutAttrBN(e, "name", sdaiSTRING, name), sdaiNO_ERR);
    SdaiAggr list = sdaiCreateAggrBN(e, "attributes");
    for (const char* a : attrs) {
      SdaiInstance attr = sdaiCreateInstanceBN(dict, "explicit_attribute");
      EXPECT_EQ(sdaiPutAttrBN(attr, "name", sdaiSTRING, a), sdaiNO_ERR);
      EXPECT_EQ(sdaiAppend(list, sdaiINSTANCE, attr), sdaiNO_ERR);
    }
    // Creates the list empty so that the supertypes helper can fetch and fill it. Without it that
    // helper would append to handle 0, which is refused.
    sdaiCreateAggrBN(e, "supertypes");
    return e;
  };
  // Runs as a second step because the cycle needs the handles of all three entities to exist
  // first.
  auto supertypes = [&](SdaiInstance e, std::vector<SdaiInstance> supers) {
    SdaiAggr list = 0;
    sdaiGetAttrBN(e, "supertypes", sdaiAGGR, &list);
    for (SdaiInstance s : supers) EXPECT_EQ(sdaiAppend(list, sdaiINSTANCE, s), sdaiNO_ERR);
  };
  SdaiInstance a = entity("a", {"x"});
  SdaiInstance b = entity("b", {"y"});
  SdaiInstance c = entity("c", {"z"});
  // c leads to b and a, b leads to a, and a leads back to c, so a can be reached from c by two
  // ways.
  supertypes(c, {b, a});
  supertypes(b, {a});
  supertypes(a, {c});  // a cycle must not hang the lookup

  // Turns a missing definition into a readable text, so a failed lookup shows up as a mismatch and
  // handle 0 is not read from.
  auto nameOf = [&](SdaiInstance attr) { return attr ? getText(attr, "name") : std::string("(none)"); };
  EXPECT_EQ(nameOf(sdaiGetAttrDefinition(c, "z")), "z");
  EXPECT_EQ(nameOf(sdaiGetAttrDefinition(c, "Y")), "y");
  EXPECT_EQ(nameOf(sdaiGetAttrDefinition(c, "x")), "x");
  EXPECT_EQ(nameOf(sdaiGetAttrDefinition(a, "z")), "z");  // through the cycle
  // No entity has w, so the search from b runs through a and c and meets b again. It has to stop
  // there and answer 0.
  EXPECT_EQ(sdaiGetAttrDefinition(b, "w"), 0);
  // The entity's own attribute wins over a supertype's of the same name.
  SdaiInstance d = entity("d", {"x"});
  supertypes(d, {a});
  // Both d and its supertype a have an x, so the name cannot tell them apart. The handle is
  // compared with the only member of d's own list.
  SdaiInstance own = sdaiGetAttrDefinition(d, "x");
  SdaiAggr dAttrs = getInt(d, "attributes", sdaiAGGR);
  EXPECT_EQ(members(dAttrs), (std::vector<SdaiInteger>{own}));
  // An instance without "attributes" has no attribute definitions.
  EXPECT_EQ(sdaiGetAttrDefinition(make("part"), "name"), 0);
}

}  // namespace
}  // namespace storetest
