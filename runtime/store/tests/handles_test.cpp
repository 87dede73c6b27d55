// Zero, stale and wrong-kind handles: every operation refuses them and
// changes nothing.
#include <functional>
#include <vector>

#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

// Each operation with `h` in every handle position; true when it refused.
struct Operation {
  // Shown in the failure message. The part in brackets tells apart rows that call the same
  // function with the handle in another position or with another kind of value.
  const char* name;
  // Makes the call with h and judges the outcome itself, so the loops need not know how each
  // function signals a refusal.
  std::function<bool(SdaiInteger h)> refuses;
};

// Accepts whichever error code comes back; the exact codes are checked for some calls in
// HandlesOfOneKindAreNotTakenForAnother.
bool err(SdaiErrorCode e) { return e != sdaiNO_ERR; }

// The arguments fill the positions that are not under test, so a refusal can be put down to h. The
// lambdas capture them by value and stay usable after this function returns.
std::vector<Operation> operations(SdaiModel model, SdaiSchemaInstance si, SdaiInstance live,
                                  SdaiAggr liveAggr) {
  // Functions that return a handle, a count or a truth value refuse with 0, the others with an
  // error code. The getters must also leave their out-slot alone: it starts as 5 or null and is
  // checked after the call. A new contract function that takes a handle needs a row here for each
  // handle position.
  return {
      {"sdaiOpenRepositoryBN", [](SdaiInteger h) { return sdaiOpenRepositoryBN(h, "sdai00.rp") == 0; }},
      {"sdaiCreateModelBN", [](SdaiInteger h) { return sdaiCreateModelBN(h, "Z", "test_schema") == 0; }},
      {"sdaiCreateSchemaInstanceBN", [](SdaiInteger h) { return sdaiCreateSchemaInstanceBN("Z", "test_schema", h) == 0; }},
      {"sdaiAddModel(si)", [=](SdaiInteger h) { return err(sdaiAddModel(h, model)); }},
      {"sdaiAddModel(model)", [=](SdaiInteger h) { return err(sdaiAddModel(si, h)); }},
      {"sdaiDeleteModel", [](SdaiInteger h) { return err(sdaiDeleteModel(h)); }},
      {"sdaipiGetModelChangeCount", [](SdaiInteger h) { return sdaipiGetModelChangeCount(h) == 0; }},
      {"sdaiGetModelInstanceCount", [](SdaiInteger h) { return sdaiGetModelInstanceCount(h) == 0; }},
      {"sdaiCreateInstanceBN", [](SdaiInteger h) { return sdaiCreateInstanceBN(h, "part") == 0; }},
      {"sdaipiRemoveInstance", [](SdaiInteger h) { return err(sdaipiRemoveInstance(h)); }},
      {"sdaipiAddSubtypeInstanceBN(inst)", [=](SdaiInteger h) { return sdaipiAddSubtypeInstanceBN(h, model, "special_part") == 0; }},
      {"sdaipiAddSubtypeInstanceBN(model)", [=](SdaiInteger h) { return sdaipiAddSubtypeInstanceBN(live, h, "special_part") == 0; }},
      {"sdaiGetInstanceType", [](SdaiInteger h) { return sdaiGetInstanceType(h) == 0; }},
      {"sdaiIsKindOfBN", [](SdaiInteger h) { return sdaiIsKindOfBN(h, "part") == 0; }},
      {"sdaiGetInstanceModel", [](SdaiInteger h) { return sdaiGetInstanceModel(h) == 0; }},
      {"sdaiPutAttrBN(int)", [](SdaiInteger h) { return err(sdaiPutAttrBN(h, "count", sdaiINTEGER, 1)); }},
      {"sdaiPutAttrBN(text)", [](SdaiInteger h) { return err(sdaiPutAttrBN(h, "name", sdaiSTRING, "x")); }},
      {"sdaiPutAttrBN(ref)", [=](SdaiInteger h) { return err(sdaiPutAttrBN(live, "outline", sdaiINSTANCE, h)); }},
      {"sdaiGetAttrBN(int)", [](SdaiInteger h) { SdaiInteger o = 5; return err(sdaiGetAttrBN(h, "count", sdaiINTEGER, &o)) && o == 5; }},
      {"sdaiGetAttrBN(text)", [](SdaiInteger h) { SdaiString o = nullptr; return err(sdaiGetAttrBN(h, "name", sdaiSTRING, &o)) && !o; }},
      {"sdaiTestAttrBN", [](SdaiInteger h) { return sdaiTestAttrBN(h, "name") == 0; }},
      {"sdaiCreateAggrBN", [](SdaiInteger h) { return sdaiCreateAggrBN(h, "ids") == 0; }},
      {"sdaiGetAttrDefinition", [](SdaiInteger h) { return sdaiGetAttrDefinition(h, "name") == 0; }},
      {"sdaiGetEntityExtentBN", [](SdaiInteger h) { return sdaiGetEntityExtentBN(h, "part") == 0; }},
      {"sdaiGetMemberCount", [](SdaiInteger h) { return sdaiGetMemberCount(h) == 0; }},
      {"sdaiGetAggrByIndex", [](SdaiInteger h) { SdaiInteger o = 5; return err(sdaiGetAggrByIndex(h, 0, sdaiINTEGER, &o)) && o == 5; }},
      {"sdaiGetAggrByIndex(text)", [](SdaiInteger h) { SdaiString o = nullptr; return err(sdaiGetAggrByIndex(h, 0, sdaiSTRING, &o)) && !o; }},
      {"sdaiPutAggrByIndex", [](SdaiInteger h) { return err(sdaiPutAggrByIndex(h, 0, sdaiINTEGER, 1)); }},
      {"sdaiPutAggrByIndex(text)", [](SdaiInteger h) { return err(sdaiPutAggrByIndex(h, 0, sdaiSTRING, "x")); }},
      {"sdaiAppend", [](SdaiInteger h) { return err(sdaiAppend(h, sdaiINTEGER, 1)); }},
      {"sdaiAppend(text)", [](SdaiInteger h) { return err(sdaiAppend(h, sdaiSTRING, "x")); }},
      {"sdaiAppend(ref)", [=](SdaiInteger h) { return err(sdaiAppend(liveAggr, sdaiINSTANCE, h)); }},
      {"sdaiPrepend", [](SdaiInteger h) { return err(sdaiPrepend(h, sdaiINTEGER, 1)); }},
      {"sdaiPrepend(text)", [](SdaiInteger h) { return err(sdaiPrepend(h, sdaiSTRING, "x")); }},
      {"sdaiAdd", [](SdaiInteger h) { return err(sdaiAdd(h, sdaiINTEGER, 1)); }},
      {"sdaiAdd(text)", [](SdaiInteger h) { return err(sdaiAdd(h, sdaiSTRING, "x")); }},
      {"sdaiIsMember", [](SdaiInteger h) { return sdaiIsMember(h, sdaiINTEGER, 1) == 0; }},
      {"sdaiIsMember(text)", [](SdaiInteger h) { return sdaiIsMember(h, sdaiSTRING, "x") == 0; }},
      {"RemoveItemFromAggregate", [](SdaiInteger h) { return err(RemoveItemFromAggregate(0, h, sdaiINTEGER, 1)); }},
      {"RemoveItemFromAggregate(text)", [](SdaiInteger h) { return err(RemoveItemFromAggregate(0, h, sdaiSTRING, "x")); }},
      {"sdaiCreateIterator", [](SdaiInteger h) { return sdaiCreateIterator(h) == 0; }},
      {"sdaiBeginning", [](SdaiInteger h) { return err(sdaiBeginning(h)); }},
      {"sdaiNext", [](SdaiInteger h) { return sdaiNext(h) == 0; }},
      {"sdaiGetAggrByIterator", [](SdaiInteger h) { SdaiInteger o = 5; return err(sdaiGetAggrByIterator(h, sdaiINTEGER, &o)) && o == 5; }},
      {"sdaiGetAggrByIterator(text)", [](SdaiInteger h) { SdaiString o = nullptr; return err(sdaiGetAggrByIterator(h, sdaiSTRING, &o)) && !o; }},
      {"sdaiPutAggrByIterator", [](SdaiInteger h) { return err(sdaiPutAggrByIterator(h, sdaiINTEGER, 1)); }},
      {"sdaiPutAggrByIterator(text)", [](SdaiInteger h) { return err(sdaiPutAggrByIterator(h, sdaiSTRING, "x")); }},
      {"sdaiRemove", [](SdaiInteger h) { return err(sdaiRemove(h)); }},
      {"sdaiDeleteIterator", [](SdaiInteger h) { return err(sdaiDeleteIterator(h)); }},
      {"sdaiDeleteNPL", [](SdaiInteger h) { return err(sdaiDeleteNPL(h)); }},
  };
}

// Collects handles that are dead for different reasons, runs each operation on each of them, then
// checks that the live objects are as they were.
TEST_F(StoreTest, BadHandlesAreRefusedEverywhere) {
  SdaiInstance live = make("part");
  SdaiAggr liveAggr = sdaiCreateAggrBN(make("holder"), "items");
  // One member makes a change in either direction visible in the count at the end.
  ASSERT_EQ(sdaiAppend(liveAggr, sdaiINSTANCE, make("node")), sdaiNO_ERR);
  // Removed from a model that stays open, unlike the instances further down, which go together
  // with their model.
  SdaiInstance removed = make("part");
  ASSERT_EQ(sdaipiRemoveInstance(removed), sdaiNO_ERR);
  SdaiNPL deletedList = sdaiCreateNPL();
  ASSERT_EQ(sdaiDeleteNPL(deletedList), sdaiNO_ERR);
  // The aggregate under this iterator stays alive, so a refusal must come from the iterator itself
  // being deleted.
  SdaiIterator deletedIterator = sdaiCreateIterator(liveAggr);
  ASSERT_EQ(sdaiDeleteIterator(deletedIterator), sdaiNO_ERR);
  // A deleted model's handles, with more instances than one table chunk
  // holds so that their records are freed, and a model read after it whose
  // records would take the same places if places were reused.
  SdaiModel deletedModel = sdaiCreateModelBN(m_repository, "Doomed", "test_schema");
  std::vector<SdaiInstance> doomed;
  for (int i = 0; i < 1500; ++i) doomed.push_back(sdaiCreateInstanceBN(deletedModel, "part"));
  // An aggregate and an extent are taken as well, because handles to them must also die with the
  // model. Both have to be fetched before the deletion.
  SdaiAggr doomedTags = sdaiCreateAggrBN(doomed.front(), "tags");
  ASSERT_EQ(sdaiAppend(doomedTags, sdaiSTRING, "t"), sdaiNO_ERR);
  SdaiAggr doomedExtent = sdaiGetEntityExtentBN(deletedModel, "part");
  ASSERT_NE(doomedExtent, 0);
  ASSERT_EQ(sdaiDeleteModel(deletedModel), sdaiNO_ERR);
  SdaiModel after = sdaiCreateModelBN(m_repository, "After", "test_schema");
  for (int i = 0; i < 1500; ++i) {
    SdaiInstance p = sdaiCreateInstanceBN(after, "part");
    // Gives each new part an aggregate too, so that not only instance records are made after the
    // deletion.
    ASSERT_NE(sdaiCreateAggrBN(p, "tags"), 0);
  }
  // Zero, negative numbers, the limits of the integer range and numbers the session has not given
  // out come first, followed by handles that were once valid. The first, a middle and the last
  // instance of the deleted model are taken, so records from different places in its tables are
  // tried. The plain numbers must not match a live handle, or the operations would rightly
  // succeed.
  const SdaiInteger bad[] = {0, -1, 1, 123456789, INT32_MAX, INT32_MIN,
                             removed, deletedList, deletedIterator,
                             deletedModel, doomed.front(), doomed[700], doomed.back(), doomedTags, doomedExtent};
  // Created empty, so a model that slipped in through either sdaiAddModel row would be seen below.
  SdaiSchemaInstance si = sdaiCreateSchemaInstanceBN("S", "test_schema", m_repository);
  // The live objects are shared by all the calls, and rows that delete or remove run among the
  // others. A bad handle that reached a live object would therefore upset later rows or the final
  // checks.
  for (const Operation& op : operations(m_model, si, live, liveAggr))
    for (SdaiInteger h : bad) EXPECT_TRUE(op.refuses(h)) << op.name << " with handle " << h;
  // Nothing changed on the way.
  EXPECT_EQ(sdaiTestAttrBN(live, "outline"), 0);
  EXPECT_TRUE(m_session->schemaInstance(si)->models().empty());
  // Still the one node: the rows that append, remove or write through a bad handle have not
  // touched this list.
  EXPECT_EQ(sdaiGetMemberCount(liveAggr), 1);
  // Two parts were made in this model and one was removed, so only the live one may be counted.
  EXPECT_EQ(sdaiGetMemberCount(sdaiGetEntityExtentBN(m_model, "part")), 1);
}

// These handles are alive but belong to another kind of object, so checking that a handle exists
// is not enough; its kind has to be checked too.
TEST_F(StoreTest, HandlesOfOneKindAreNotTakenForAnother) {
  SdaiInstance p = make("part");
  SdaiAggr ids = sdaiCreateAggrBN(p, "ids");
  SdaiIterator it = sdaiCreateIterator(ids);
  EXPECT_EQ(sdaiGetMemberCount(p), 0);
  // The code names the kind that was wanted: an instance in place of an aggregate gives
  // sdaiAI_NEXS, and below, an aggregate in place of an instance gives sdaiIN_NEXS.
  EXPECT_EQ(sdaiAppend(p, sdaiINTEGER, 1), sdaiAI_NEXS);
  EXPECT_EQ(sdaiTestAttrBN(ids, "name"), 0);
  EXPECT_EQ(sdaiNext(ids), 0);
  EXPECT_EQ(sdaiGetMemberCount(it), 0);
  EXPECT_EQ(sdaiCreateInstanceBN(p, "part"), 0);
  EXPECT_EQ(sdaiPutAttrBN(p, "outline", sdaiINSTANCE, ids), sdaiIN_NEXS);
  // The refused put must leave the attribute unset, not holding the aggregate's handle.
  EXPECT_EQ(sdaiTestAttrBN(p, "outline"), 0);
}

// Uses TEST and not TEST_F, so the fixture does not set up a session.
TEST(StoreWithoutSession, OperationsRefuseQuietly) {
  // Ends a session that an earlier test in the same process may have left open.
  rt::endSession();
  // Without a session there are no live handles to pass, so the other positions get 0 too.
  for (const Operation& op : operations(0, 0, 0, 0))
    for (SdaiInteger h : {0, 1}) EXPECT_TRUE(op.refuses(h)) << op.name;
  // These two take no handle and so have no row in the table; they are checked here by themselves.
  EXPECT_EQ(GetSchemaeList(), 0);
  EXPECT_EQ(sdaiCreateNPL(), 0);
}

}  // namespace
}  // namespace storetest
