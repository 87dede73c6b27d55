// Repository, models and schema instances through the contract.
#include <functional>
#include <string>
#include <vector>

#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

// The lookup ignores the case of the name and hands back the repository handle the fixture already
// holds. A wrong name or a zero session gives handle 0, with no error code to look at.
TEST_F(StoreTest, RepositoryOpensOnlyUnderItsNameAndSession) {
  EXPECT_EQ(sdaiOpenRepositoryBN(m_session->handle(), "sdai00.rp"), m_repository);
  EXPECT_EQ(sdaiOpenRepositoryBN(m_session->handle(), "SDAI00.RP"), m_repository);
  EXPECT_EQ(sdaiOpenRepositoryBN(m_session->handle(), "other.rp"), 0);
  EXPECT_EQ(sdaiOpenRepositoryBN(0, "sdai00.rp"), 0);
}

// The rows run in order against one repository, and a model made by one row stays for the rows
// after it. A new row must therefore not reuse "Lib" or "Dict", in any case, unless it expects a
// refusal.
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
    // Only zero or nonzero is compared, since a refusal is reported as handle 0 whatever its
    // reason: taken name, unknown schema or empty name.
    EXPECT_EQ(m != 0, c.created) << c.name << " / " << c.schema;
  }
  EXPECT_EQ(sdaiCreateModelBN(0, "Y", "test_schema"), 0);
}

// Models are kept in the order they were added, not the order they were created: the fixture's
// model is older than second but is added after it, so the expected list is second, then m_model.
TEST_F(StoreTest, SchemaInstanceCollectsModelsOnceInOrder) {
  SdaiModel second = sdaiCreateModelBN(m_repository, "N", "test_schema");
  SdaiSchemaInstance si = sdaiCreateSchemaInstanceBN("S1", "test_schema", m_repository);
  ASSERT_NE(si, 0);
  // Schema instance names are unique as well: the second "S1" yields 0 and the first one stays
  // usable through si.
  EXPECT_EQ(sdaiCreateSchemaInstanceBN("S1", "test_schema", m_repository), 0);
  EXPECT_EQ(sdaiCreateSchemaInstanceBN("S2", "unknown", m_repository), 0);
  EXPECT_EQ(sdaiAddModel(si, second), sdaiNO_ERR);
  EXPECT_EQ(sdaiAddModel(si, m_model), sdaiNO_ERR);
  // Adding a model twice is no error, but it neither adds an entry nor moves the existing one. The
  // final list of two entries proves both.
  EXPECT_EQ(sdaiAddModel(si, second), sdaiNO_ERR);
  // The error code tells which handle was bad: sdaiMO_NEXS for the model, sdaiSI_NEXS for the
  // schema instance.
  EXPECT_EQ(sdaiAddModel(si, 0), sdaiMO_NEXS);
  EXPECT_EQ(sdaiAddModel(0, m_model), sdaiSI_NEXS);
  const rt::SchemaInstance* rec = m_session->schemaInstance(si);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->models(), (std::vector<SdaiModel>{second, m_model}));
}

// Deleting a model has to undo four things: its membership in schema instances, its own instances,
// references to them from other models, and its hold on the name.
TEST_F(StoreTest, DeletedModelLeavesSchemaInstanceAndFreesItsName) {
  SdaiModel doomed = sdaiCreateModelBN(m_repository, "N", "test_schema");
  SdaiSchemaInstance si = sdaiCreateSchemaInstanceBN("S1", "test_schema", m_repository);
  ASSERT_EQ(sdaiAddModel(si, m_model), sdaiNO_ERR);
  ASSERT_EQ(sdaiAddModel(si, doomed), sdaiNO_ERR);
  SdaiInstance inside = sdaiCreateInstanceBN(doomed, "circle");
  SdaiInstance outside = make("part");
  // This reference crosses models: outside lives in the fixture's model, inside in the doomed one.
  // It is what lets the test see that deletion also clears attributes in models that stay.
  ASSERT_EQ(sdaiPutAttrBN(outside, "outline", sdaiINSTANCE, inside), sdaiNO_ERR);

  EXPECT_EQ(sdaiDeleteModel(doomed), sdaiNO_ERR);
  EXPECT_EQ(m_session->schemaInstance(si)->models(), (std::vector<SdaiModel>{m_model}));
  EXPECT_EQ(sdaiGetInstanceModel(inside), 0);
  // The attribute becomes unset and does not keep a dead handle, while outside itself survives.
  EXPECT_EQ(sdaiTestAttrBN(outside, "outline"), 0);
  EXPECT_NE(sdaiCreateModelBN(m_repository, "N", "test_schema"), 0);
  // By now a new model carries the name "N", yet the old handle still reports a missing model, so
  // the handle was not passed on to the new one.
  EXPECT_EQ(sdaiDeleteModel(doomed), sdaiMO_NEXS);
  EXPECT_EQ(sdaiDeleteModel(0), sdaiMO_NEXS);
}

// Deleting models frees the texts and typed values only they held; those
// of live instances and aggregates stay where they are, whichever blocks
// they share with the deleted ones.
TEST_F(StoreTest, DeletedModelsTextsAreFreedAndLiveOnesStay) {
  SdaiInstance keep = make("part");
  ASSERT_EQ(sdaiPutAttrBN(keep, "name", sdaiSTRING, "kept name"), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(keep, "hue", sdaiSTRING, "green"), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(keep, "amount", sdaiSTRING, "kept label"), sdaiNO_ERR);  // a typed label
  SdaiAggr tags = sdaiCreateAggrBN(keep, "tags");
  ASSERT_EQ(sdaiAppend(tags, sdaiSTRING, "first tag"), sdaiNO_ERR);
  // The filler makes each text at least 403 characters long ("0/0" plus 400), so the 12,000 name
  // values alone come to more than 4.8 million characters.
  const std::string filler(400, 'x');
  const int kCycles = 40, kParts = 300;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    // The same name is used in every cycle, which works only because the deletion at the end of
    // the previous cycle freed it.
    SdaiModel tmp = sdaiCreateModelBN(m_repository, "Tmp", "test_schema");
    ASSERT_NE(tmp, 0);
    for (int i = 0; i < kParts; ++i) {
      SdaiInstance p = sdaiCreateInstanceBN(tmp, "part");
      const std::string text = std::to_string(cycle) + "/" + std::to_string(i) + filler;
      ASSERT_EQ(sdaiPutAttrBN(p, "name", sdaiSTRING, text.c_str()), sdaiNO_ERR);
      // The text put into amount is held as a typed value, so each cycle makes 300 of them for the
      // second footprint limit to count.
      ASSERT_EQ(sdaiPutAttrBN(p, "amount", sdaiSTRING, text.c_str()), sdaiNO_ERR);
    }
    // With 40 cycles this is cycle 20, after its 300 parts are filled and before its model is
    // deleted. The new live texts thus follow values that are about to be freed.
    if (cycle == kCycles / 2) {  // live values made between deleted ones
      ASSERT_EQ(sdaiPutAttrBN(keep, "name", sdaiSTRING, "renamed midway"), sdaiNO_ERR);
      ASSERT_EQ(sdaiAppend(tags, sdaiSTRING, "midway tag"), sdaiNO_ERR);
    }
    ASSERT_EQ(sdaiDeleteModel(tmp), sdaiNO_ERR);
  }
  EXPECT_EQ(getText(keep, "name"), "renamed midway");
  EXPECT_EQ(getText(keep, "amount"), "kept label");
  SdaiString hue = nullptr;
  ASSERT_EQ(sdaiGetAttrBN(keep, "hue", sdaiSTRING, &hue), sdaiNO_ERR);
  EXPECT_STREQ(hue, "green");
  std::vector<std::string> tagTexts;
  // The texts are copied into std::string so that the comparison below is by content and not by
  // pointer.
  for (SdaiInteger i = 0; i < sdaiGetMemberCount(tags); ++i) {
    SdaiString t = nullptr;
    ASSERT_EQ(sdaiGetAggrByIndex(tags, i, sdaiSTRING, &t), sdaiNO_ERR);
    tagTexts.push_back(t);
  }
  EXPECT_EQ(tagTexts, (std::vector<std::string>{"first tag", "midway tag"}));
  // What was made for the deleted models (over 4 MB of text, 12,000 typed
  // values) is not all still held.
  const rt::Session::Footprint f = m_session->footprint();
  // The limits are loose on purpose of the check, not exact sizes: 1,048,576 bytes of text and 40
  // * 300 / 4 = 3,000 typed values. One cycle makes only 300 typed values, so some leftovers pass
  // but keeping everything fails.
  EXPECT_LT(f.textBytes, std::size_t(1) << 20);
  EXPECT_LT(f.typedValues, std::size_t(kCycles * kParts / 4));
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

// An instance counts as its own entity and as each supertype, so a big_circle is also a circle and
// a shape. An unknown entity name gives 0, the same answer as an unrelated one.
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
  // This model is made before the steps start, so that the step creating a part in it tests only
  // whether a change there leaks into m_model's count.
  SdaiModel other = sdaiCreateModelBN(m_repository, "Other", "test_schema");
  SdaiInstance p = make("part");
  SdaiInstance q = make("part");
  SdaiAggr tags = sdaiCreateAggrBN(p, "tags");
  SdaiNPL npl = sdaiCreateNPL();
  SdaiIterator it = sdaiCreateIterator(tags);
  // The steps depend on their order. "new aggregate" stores a fresh handle in tags, which later
  // steps use through the captured reference. The list then goes from a, to b a, to c a after the
  // replace at index 0, and back to a, which is why the removal names "c" at index 0.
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
    // The count is read afresh before each step, so a step is judged only by its own effect.
    const SdaiInteger before = sdaipiGetModelChangeCount(m_model);
    step.act();
    // Only a difference is required, not an amount or a direction: one step may move the count by
    // more than one. The step results themselves are not checked here.
    EXPECT_EQ(sdaipiGetModelChangeCount(m_model) != before, step.changes) << step.what;
  }
  EXPECT_EQ(sdaipiGetModelChangeCount(0), 0);
}

}  // namespace
}  // namespace storetest
