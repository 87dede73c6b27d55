// Repository, models and schema instances through the contract.
#include <functional>

#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

TEST_F(StoreTest, RepositoryOpensOnlyUnderItsNameAndSession) {
  EXPECT_EQ(sdaiOpenRepositoryBN(m_session->handle(), "sdai00.rp"), m_repository);
  EXPECT_EQ(sdaiOpenRepositoryBN(m_session->handle(), "SDAI00.RP"), m_repository);
  EXPECT_EQ(sdaiOpenRepositoryBN(m_session->handle(), "other.rp"), 0);
  EXPECT_EQ(sdaiOpenRepositoryBN(0, "sdai00.rp"), 0);
}

TEST_F(StoreTest, ModelCreationRules) {
  struct Case {
    const char* name;
    const char* schema;
    bool created;
  } cases[] = {
      {"M", "test_schema", false},                 // name taken (made by the fixture)
      {"m", "test_schema", false},                 // names compare without case
      {"Lib", "iso13584_library_schema", true},
      {"Dict", "SDAI_DICTIONARY_SCHEMA", true},    // schema names without case
      {"X", "no_such_schema", false},
      {"", "test_schema", false},
  };
  for (const Case& c : cases) {
    SdaiModel m = sdaiCreateModelBN(m_repository, c.name, c.schema);
    EXPECT_EQ(m != 0, c.created) << c.name << " / " << c.schema;
  }
  EXPECT_EQ(sdaiCreateModelBN(0, "Y", "test_schema"), 0);
}

TEST_F(StoreTest, SchemaInstanceCollectsModelsOnceInOrder) {
  SdaiModel second = sdaiCreateModelBN(m_repository, "N", "test_schema");
  SdaiSchemaInstance si = sdaiCreateSchemaInstanceBN("S1", "test_schema", m_repository);
  ASSERT_NE(si, 0);
  EXPECT_EQ(sdaiCreateSchemaInstanceBN("S1", "test_schema", m_repository), 0);
  EXPECT_EQ(sdaiCreateSchemaInstanceBN("S2", "unknown", m_repository), 0);
  EXPECT_EQ(sdaiAddModel(si, second), sdaiNO_ERR);
  EXPECT_EQ(sdaiAddModel(si, m_model), sdaiNO_ERR);
  EXPECT_EQ(sdaiAddModel(si, second), sdaiNO_ERR);
  EXPECT_EQ(sdaiAddModel(si, 0), sdaiMO_NEXS);
  EXPECT_EQ(sdaiAddModel(0, m_model), sdaiSI_NEXS);
  const rt::SchemaInstance* rec = m_session->schemaInstance(si);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->models(), (std::vector<SdaiModel>{second, m_model}));
}

TEST_F(StoreTest, DeletedModelLeavesSchemaInstanceAndFreesItsName) {
  SdaiModel doomed = sdaiCreateModelBN(m_repository, "N", "test_schema");
  SdaiSchemaInstance si = sdaiCreateSchemaInstanceBN("S1", "test_schema", m_repository);
  ASSERT_EQ(sdaiAddModel(si, m_model), sdaiNO_ERR);
  ASSERT_EQ(sdaiAddModel(si, doomed), sdaiNO_ERR);
  SdaiInstance inside = sdaiCreateInstanceBN(doomed, "circle");
  SdaiInstance outside = make("part");
  ASSERT_EQ(sdaiPutAttrBN(outside, "outline", sdaiINSTANCE, inside), sdaiNO_ERR);

  EXPECT_EQ(sdaiDeleteModel(doomed), sdaiNO_ERR);
  EXPECT_EQ(m_session->schemaInstance(si)->models(), (std::vector<SdaiModel>{m_model}));
  EXPECT_EQ(sdaiGetInstanceModel(inside), 0);
  EXPECT_EQ(sdaiTestAttrBN(outside, "outline"), 0);
  EXPECT_NE(sdaiCreateModelBN(m_repository, "N", "test_schema"), 0);
  EXPECT_EQ(sdaiDeleteModel(doomed), sdaiMO_NEXS);
  EXPECT_EQ(sdaiDeleteModel(0), sdaiMO_NEXS);
}

TEST_F(StoreTest, LibraryModelHoldsEntitiesOfInterfacedSchemas) {
  SdaiModel lib = sdaiCreateModelBN(m_repository, "PLIBModel0", "iso13584_library_schema");
  ASSERT_NE(lib, 0);
  // class_BSU and item_names are declared in schemas the library schema interfaces.
  for (const char* name : {"library_in_standard_format", "class_bsu", "class_BSU", "item_names",
                           "component_class", "supplier_BSU", "supplier_element", "organization",
                           "address", "external_file_unit", "fm_class_view_of"})
    EXPECT_NE(sdaiCreateInstanceBN(lib, name), 0) << name;
  EXPECT_EQ(sdaiCreateInstanceBN(lib, "part"), 0);  // of test_schema, not seen here
  EXPECT_EQ(sdaiCreateInstanceBN(lib, "basic_semantic_unit"), 0);  // abstract
}

TEST_F(StoreTest, InstanceModelAndKinds) {
  SdaiInstance c = make("big_circle");
  ASSERT_NE(c, 0);
  EXPECT_EQ(make("shape"), 0);  // abstract
  EXPECT_EQ(make("no_such_entity"), 0);
  EXPECT_EQ(sdaiGetInstanceModel(c), m_model);
  struct Case {
    const char* entity;
    SdaiBoolean kind;
  } cases[] = {{"big_circle", 1}, {"BIG_CIRCLE", 1}, {"circle", 1}, {"shape", 1},
               {"square", 0},     {"part", 0},       {"unknown", 0}};
  for (const Case& k : cases) EXPECT_EQ(sdaiIsKindOfBN(c, k.entity), k.kind) << k.entity;
}

// Every change of a model's population moves its count; reads, refused puts,
// other models and non-persistent lists leave it alone.
TEST_F(StoreTest, ChangeCountMovesWithEveryChangeOfTheModel) {
  SdaiModel other = sdaiCreateModelBN(m_repository, "Other", "test_schema");
  SdaiInstance p = make("part");
  SdaiInstance q = make("part");
  SdaiAggr tags = sdaiCreateAggrBN(p, "tags");
  SdaiNPL npl = sdaiCreateNPL();
  SdaiIterator it = sdaiCreateIterator(tags);
  struct Step {
    const char* what;
    std::function<void()> act;
    bool changes;
  } steps[] = {
      {"create", [&] { make("circle"); }, true},
      {"put", [&] { sdaiPutAttrBN(p, "name", sdaiSTRING, "bolt"); }, true},
      {"refused put of an instance", [&] { sdaiPutAttrBN(p, "members", sdaiINSTANCE, q); }, false},
      {"put a reference", [&] { sdaiPutAttrBN(p, "outline", sdaiINSTANCE, make("square")); }, true},
      {"new aggregate", [&] { tags = sdaiCreateAggrBN(p, "tags"); }, true},
      {"append", [&] { sdaiAppend(tags, sdaiSTRING, "a"); }, true},
      {"prepend", [&] { sdaiPrepend(tags, sdaiSTRING, "b"); }, true},
      {"replace", [&] { sdaiPutAggrByIndex(tags, 0, sdaiSTRING, "c"); }, true},
      {"remove a member", [&] { RemoveItemFromAggregate(0, tags, sdaiSTRING, "c"); }, true},
      {"remove an instance", [&] { sdaipiRemoveInstance(q); }, true},
      {"read", [&] { getText(p, "name"); members(sdaiGetEntityExtentBN(m_model, "part")); }, false},
      {"refused put", [&] { sdaiPutAttrBN(p, "count", sdaiSTRING, "x"); }, false},
      {"another model", [&] { sdaiCreateInstanceBN(other, "part"); }, false},
      {"a list of the program", [&] { sdaiAppend(npl, sdaiINSTANCE, p); }, false},
      {"iterate", [&] { it = sdaiCreateIterator(tags); sdaiBeginning(it); sdaiNext(it); }, false},
  };
  for (const Step& step : steps) {
    const SdaiInteger before = sdaipiGetModelChangeCount(m_model);
    step.act();
    EXPECT_EQ(sdaipiGetModelChangeCount(m_model) != before, step.changes) << step.what;
  }
  EXPECT_EQ(sdaipiGetModelChangeCount(0), 0);
}

}  // namespace
}  // namespace storetest
