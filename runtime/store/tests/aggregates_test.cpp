// Aggregates through the contract: list, set and bag rules, index access,
// removal, iterators and non-persistent lists.
#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

// Names the operation for a table row, so that one row can pair an attribute with an insertion and
// the error code it should give; insert() turns the value into the contract call.
enum class Op { Append, Prepend, Add };

SdaiErrorCode insert(Op op, SdaiAggr a, SdaiInteger v) {
  switch (op) {
    case Op::Append: return sdaiAppend(a, sdaiINTEGER, v);
    case Op::Prepend: return sdaiPrepend(a, sdaiINTEGER, v);
    case Op::Add: return sdaiAdd(a, sdaiINTEGER, v);
  }
  // Reached only for a value outside the enumerators; each case above returns by itself.
  return sdaiOP_NVLD;
}

// Each row makes its own part and a new aggregate, so the count after one insertion is exactly 1
// or 0, and a refused operation is also shown to leave nothing behind.
TEST_F(StoreTest, EachAggregateKindTakesItsOwnOperations) {
  struct Case {
    const char* attr;
    Op op;
    SdaiErrorCode expected;
  } cases[] = {
      {"ids", Op::Append, sdaiNO_ERR},     {"ids", Op::Prepend, sdaiNO_ERR},
      {"ids", Op::Add, sdaiOP_NVLD},       {"numbers", Op::Add, sdaiNO_ERR},
      {"numbers", Op::Append, sdaiOP_NVLD}, {"numbers", Op::Prepend, sdaiOP_NVLD},
  };
  for (const Case& c : cases) {
    SdaiAggr a = sdaiCreateAggrBN(make("part"), c.attr);
    ASSERT_NE(a, 0) << c.attr;
    EXPECT_EQ(insert(c.op, a, 1), c.expected) << c.attr;
    EXPECT_EQ(sdaiGetMemberCount(a), c.expected == sdaiNO_ERR ? 1 : 0) << c.attr;
  }
}

TEST_F(StoreTest, DuplicatesFollowTheAggregateRules) {
  SdaiInstance p = make("part");
  SdaiInstance q = make("part");
  // A set keeps one copy and reports success; a bag keeps both; a UNIQUE list refuses.
  SdaiAggr set = sdaiCreateAggrBN(p, "members");
  EXPECT_EQ(sdaiAdd(set, sdaiINSTANCE, q), sdaiNO_ERR);
  EXPECT_EQ(sdaiAdd(set, sdaiINSTANCE, q), sdaiNO_ERR);
  EXPECT_EQ(members(set), (std::vector<SdaiInteger>{q}));
  // The circle exists, so the refusal comes from the set's element type and not from a dead
  // handle.
  EXPECT_EQ(sdaiAdd(set, sdaiINSTANCE, make("circle")), sdaiVT_NVLD);

  SdaiAggr bag = sdaiCreateAggrBN(p, "numbers");
  EXPECT_EQ(sdaiAdd(bag, sdaiINTEGER, 4), sdaiNO_ERR);
  EXPECT_EQ(sdaiAdd(bag, sdaiINTEGER, 4), sdaiNO_ERR);
  EXPECT_EQ(sdaiGetMemberCount(bag), 2);

  SdaiAggr unique = sdaiCreateAggrBN(p, "ids");
  EXPECT_EQ(sdaiAppend(unique, sdaiINTEGER, 1), sdaiNO_ERR);
  EXPECT_EQ(sdaiAppend(unique, sdaiINTEGER, 2), sdaiNO_ERR);
  EXPECT_EQ(sdaiAppend(unique, sdaiINTEGER, 1), sdaiVA_NVLD);
  // Index 1 holds 2; writing 1 there would repeat the member at index 0. The next call writes 1
  // over itself at index 0, so the duplicate check has to pass over the position being replaced.
  EXPECT_EQ(sdaiPutAggrByIndex(unique, 1, sdaiINTEGER, 1), sdaiVA_NVLD);
  EXPECT_EQ(sdaiPutAggrByIndex(unique, 0, sdaiINTEGER, 1), sdaiNO_ERR);  // same place
  // The refused append and replacement left both members and their order as they were.
  EXPECT_EQ(members(unique, sdaiINTEGER), (std::vector<SdaiInteger>{1, 2}));

  SdaiAggr plain = sdaiCreateAggrBN(p, "tags");
  EXPECT_EQ(sdaiAppend(plain, sdaiSTRING, "a"), sdaiNO_ERR);
  EXPECT_EQ(sdaiAppend(plain, sdaiSTRING, "a"), sdaiNO_ERR);
  EXPECT_EQ(sdaiGetMemberCount(plain), 2);
  EXPECT_EQ(sdaiAppend(plain, sdaiINTEGER, 3), sdaiVT_NVLD);
}

TEST_F(StoreTest, ListIndexPrependReplaceAndRemove) {
  SdaiAggr bag = sdaiCreateAggrBN(make("part"), "numbers");
  SdaiAggr ids = sdaiCreateAggrBN(make("part"), "ids");
  ASSERT_NE(bag, 0);
  for (SdaiInteger v : {2, 3}) ASSERT_EQ(sdaiAppend(ids, sdaiINTEGER, v), sdaiNO_ERR);
  // The list is {2, 3} here, so prepending 1 has to shift both members to give {1, 2, 3}.
  ASSERT_EQ(sdaiPrepend(ids, sdaiINTEGER, 1), sdaiNO_ERR);
  EXPECT_EQ(members(ids, sdaiINTEGER), (std::vector<SdaiInteger>{1, 2, 3}));

  EXPECT_EQ(sdaiPutAggrByIndex(ids, 1, sdaiINTEGER, 20), sdaiNO_ERR);
  // With three members the valid indices are 0 to 2. Index 3, one past the last, is refused and
  // does not append.
  EXPECT_EQ(sdaiPutAggrByIndex(ids, 3, sdaiINTEGER, 9), sdaiIX_NVLD);
  EXPECT_EQ(sdaiPutAggrByIndex(ids, -1, sdaiINTEGER, 9), sdaiIX_NVLD);
  // 77 is a marker: the three failing reads below must not write to the output.
  SdaiInteger out = 77;
  EXPECT_EQ(sdaiGetAggrByIndex(ids, 3, sdaiINTEGER, &out), sdaiIX_NVLD);
  EXPECT_EQ(sdaiGetAggrByIndex(ids, -1, sdaiINTEGER, &out), sdaiIX_NVLD);
  // Index 0 is valid, so this error comes from asking for an integer member as an instance.
  EXPECT_EQ(sdaiGetAggrByIndex(ids, 0, sdaiINSTANCE, &out), sdaiVT_NVLD);
  EXPECT_EQ(out, 77);

  EXPECT_EQ(sdaiIsMember(ids, sdaiINTEGER, 20), 1);
  // The 2 was overwritten by 20 at index 1, so it no longer counts as a member.
  EXPECT_EQ(sdaiIsMember(ids, sdaiINTEGER, 2), 0);
  EXPECT_EQ(RemoveItemFromAggregate(0, ids, sdaiINTEGER, 99), sdaiNO_ERR);  // absent: no change
  EXPECT_EQ(RemoveItemFromAggregate(0, ids, sdaiINTEGER, 20), sdaiNO_ERR);
  EXPECT_EQ(members(ids, sdaiINTEGER), (std::vector<SdaiInteger>{1, 3}));

  // A bag loses only the first of equal members.
  for (SdaiInteger v : {5, 6, 5}) ASSERT_EQ(sdaiAdd(bag, sdaiINTEGER, v), sdaiNO_ERR);
  EXPECT_EQ(RemoveItemFromAggregate(0, bag, sdaiINTEGER, 5), sdaiNO_ERR);
  // {5, 6, 5} becomes {6, 5}; had the last 5 gone instead, the result would be {5, 6}.
  EXPECT_EQ(members(bag, sdaiINTEGER), (std::vector<SdaiInteger>{6, 5}));
}

// Edits the list while walking it. Removing 2 at index 1 leaves {1, 3, 4} with the iterator
// between 1 and 3, so the next step reaches 3 and skips nothing. Replacing 3 by 30 keeps the
// iterator on that position, and the step after it reaches 4.
TEST_F(StoreTest, IteratorWalksRemovesAndReplaces) {
  SdaiAggr ids = sdaiCreateAggrBN(make("part"), "ids");
  for (SdaiInteger v : {1, 2, 3, 4}) ASSERT_EQ(sdaiAppend(ids, sdaiINTEGER, v), sdaiNO_ERR);
  SdaiIterator it = sdaiCreateIterator(ids);
  ASSERT_NE(it, 0);
  SdaiInteger out = 77;
  EXPECT_EQ(sdaiGetAggrByIterator(it, sdaiINTEGER, &out), sdaiIR_NSET);  // before the first
  EXPECT_EQ(out, 77);
  ASSERT_EQ(sdaiBeginning(it), sdaiNO_ERR);
  std::vector<SdaiInteger> seen;
  while (sdaiNext(it)) {
    SdaiInteger v = 0;
    ASSERT_EQ(sdaiGetAggrByIterator(it, sdaiINTEGER, &v), sdaiNO_ERR);
    seen.push_back(v);
    if (v == 2) {
      ASSERT_EQ(sdaiRemove(it), sdaiNO_ERR);
    } else if (v == 3) {
      ASSERT_EQ(sdaiPutAggrByIterator(it, sdaiINTEGER, 30), sdaiNO_ERR);
    }
  }
  // Holds 3 and not 30, because each value is read before the edit.
  EXPECT_EQ(seen, (std::vector<SdaiInteger>{1, 2, 3, 4}));
  EXPECT_EQ(members(ids, sdaiINTEGER), (std::vector<SdaiInteger>{1, 30, 4}));
  EXPECT_EQ(sdaiNext(it), 0);  // stays past the end
  // Past the end there is no current member to remove, the same error as reading before the first.
  EXPECT_EQ(sdaiRemove(it), sdaiIR_NSET);
  EXPECT_EQ(sdaiDeleteIterator(it), sdaiNO_ERR);
  // A deleted iterator steps like one at its end, returning 0; only the second deletion reports
  // that it no longer exists.
  EXPECT_EQ(sdaiNext(it), 0);
  EXPECT_EQ(sdaiDeleteIterator(it), sdaiIR_NEXS);
}

// Each removal shifts the remaining members down by one. If the iterator kept its index, it would
// visit 1, then 3, and stop after two visits with 2 still in the list.
TEST_F(StoreTest, RemovingEveryMemberThroughTheIterator) {
  SdaiAggr ids = sdaiCreateAggrBN(make("part"), "ids");
  for (SdaiInteger v : {1, 2, 3}) ASSERT_EQ(sdaiAppend(ids, sdaiINTEGER, v), sdaiNO_ERR);
  SdaiIterator it = sdaiCreateIterator(ids);
  int visits = 0;
  for (sdaiBeginning(it); sdaiNext(it);) {
    ++visits;
    ASSERT_EQ(sdaiRemove(it), sdaiNO_ERR);
  }
  EXPECT_EQ(visits, 3);
  EXPECT_EQ(sdaiGetMemberCount(ids), 0);
  sdaiDeleteIterator(it);
}

TEST_F(StoreTest, AggregateAttributeIsALiveHandleAndCreateReplacesIt) {
  SdaiInstance p = make("part");
  EXPECT_EQ(getInt(p, "ids", sdaiAGGR), 0);  // unset
  SdaiAggr first = sdaiCreateAggrBN(p, "ids");
  ASSERT_EQ(sdaiAppend(first, sdaiINTEGER, 1), sdaiNO_ERR);
  EXPECT_EQ(getInt(p, "ids", sdaiAGGR), first);
  // Attribute names match without regard to case, so this replaces the aggregate made through
  // "ids".
  SdaiAggr second = sdaiCreateAggrBN(p, "IDS");
  // The aggregate table gives a retired number again only when no fresh one is left, so the old
  // handle does not come to name the new aggregate.
  EXPECT_NE(second, first);
  EXPECT_EQ(getInt(p, "ids", sdaiAGGR), second);
  EXPECT_EQ(sdaiGetMemberCount(second), 0);
  // The replaced aggregate is gone.
  EXPECT_EQ(sdaiGetMemberCount(first), 0);
  // A count of 0 looks the same for a dead handle and an empty aggregate; the error from this
  // append tells them apart.
  EXPECT_EQ(sdaiAppend(first, sdaiINTEGER, 2), sdaiAI_NEXS);
  // Only aggregate attributes get aggregates.
  EXPECT_EQ(sdaiCreateAggrBN(p, "name"), 0);
  EXPECT_EQ(sdaiCreateAggrBN(p, "nope"), 0);
}

TEST_F(StoreTest, NonPersistentListsHoldInstancesAndListHandles) {
  SdaiInstance p = make("part");
  SdaiNPL pairs = sdaiCreateNPL();
  SdaiNPL inner = sdaiCreateNPL();
  ASSERT_NE(pairs, 0);
  ASSERT_NE(inner, 0);
  ASSERT_EQ(sdaiPrepend(inner, sdaiINSTANCE, p), sdaiNO_ERR);
  ASSERT_EQ(sdaiAppend(pairs, sdaiINSTANCE, p), sdaiNO_ERR);
  // The inner list goes in as its integer handle, so one list mixes instances and list handles,
  // and the reads below ask for each member by the type it was stored with.
  ASSERT_EQ(sdaiAppend(pairs, sdaiINTEGER, inner), sdaiNO_ERR);
  EXPECT_EQ(members(pairs, sdaiINSTANCE)[0], p);
  EXPECT_EQ(members(pairs, sdaiINTEGER)[1], inner);
  EXPECT_EQ(members(inner), (std::vector<SdaiInteger>{p}));
  // Nothing else: a boolean or a text is refused, by every list operation.
  EXPECT_EQ(sdaiAppend(pairs, sdaiBOOLEAN, 1), sdaiTY_NVLD);
  EXPECT_EQ(sdaiAppend(pairs, sdaiSTRING, "text"), sdaiTY_NVLD);
  EXPECT_EQ(sdaiPrepend(pairs, sdaiSTRING, "text"), sdaiTY_NVLD);
  EXPECT_EQ(sdaiPutAggrByIndex(pairs, 0, sdaiBOOLEAN, 0), sdaiTY_NVLD);
  // The refused calls neither grew the list nor overwrote index 0.
  EXPECT_EQ(sdaiGetMemberCount(pairs), 2);
  EXPECT_EQ(members(pairs, sdaiINSTANCE)[0], p);
  // Deletion succeeds although the outer list still has this handle as a member, and the outer
  // list can still be deleted afterwards.
  EXPECT_EQ(sdaiDeleteNPL(inner), sdaiNO_ERR);
  EXPECT_EQ(sdaiDeleteNPL(inner), sdaiAI_NEXS);
  EXPECT_EQ(sdaiAppend(inner, sdaiINSTANCE, p), sdaiAI_NEXS);
  // An attribute's aggregate is not a list to delete.
  EXPECT_EQ(sdaiDeleteNPL(sdaiCreateAggrBN(p, "ids")), sdaiAI_NEXS);
  EXPECT_EQ(sdaiDeleteNPL(pairs), sdaiNO_ERR);
}

}  // namespace
}  // namespace storetest
