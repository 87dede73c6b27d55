// Handle numbers over a long session: aggregates read from an instance keep
// their handle, numbers of deleted objects come back only when fresh ones
// run out (the oldest first), an iterator's number comes back with a new
// generation that keeps the deleted handle refused, and a session with no
// room says so. A small number limit stands in for the real 2^27.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runtime/store/store_impl.h"
#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

constexpr std::size_t kLimit = 64;  // numbers per kind: 63 objects alive at once

TEST_F(StoreTest, AttributeAndInverseAggregatesKeepTheirHandleWhileTheInstanceLives) {
  const SdaiInstance parent = make("node");
  const SdaiAggr children = getInt(parent, "children", sdaiAGGR);
  ASSERT_NE(children, 0);
  const SdaiInstance child = make("node");
  ASSERT_EQ(sdaiPutAttrBN(child, "parent", sdaiINSTANCE, parent), sdaiNO_ERR);
  EXPECT_EQ(getInt(parent, "children", sdaiAGGR), children);
  EXPECT_EQ(members(children), std::vector<SdaiInteger>{child});
  ASSERT_EQ(sdaipiRemoveInstance(child), sdaiNO_ERR);
  EXPECT_EQ(getInt(parent, "children", sdaiAGGR), children);
  EXPECT_EQ(sdaiGetMemberCount(children), 0);

  const SdaiInstance part = make("part");
  const SdaiAggr tags = sdaiCreateAggrBN(part, "tags");
  for (int read = 0; read < 3; ++read) EXPECT_EQ(getInt(part, "tags", sdaiAGGR), tags);

  // Reads far beyond the limit make nothing that could run out, and the
  // inverse of a node that goes gives its number back.
  m_session->limitNumbers(kLimit);
  for (std::size_t read = 0; read < 10 * kLimit; ++read) {
    ASSERT_EQ(getInt(parent, "children", sdaiAGGR), children);
    const SdaiInstance passing = make("node");
    ASSERT_NE(passing, 0) << "read " << read;
    ASSERT_NE(getInt(passing, "children", sdaiAGGR), 0) << "read " << read;
    ASSERT_EQ(sdaipiRemoveInstance(passing), sdaiNO_ERR);
  }
}

// One kind of object the contract creates and deletes.
struct Kind {
  const char* name;
  std::function<SdaiInteger()> make;
  std::function<SdaiErrorCode(SdaiInteger)> drop;
};

TEST_F(StoreTest, NumbersOfDeletedObjectsComeBackOnlyWhenFreshOnesRunOutOldestFirst) {
  int modelNames = 0;
  const Kind kinds[] = {
      {"instance", [&] { return make("part"); }, [](SdaiInteger h) { return sdaipiRemoveInstance(h); }},
      {"aggregate", [] { return sdaiCreateNPL(); }, [](SdaiInteger h) { return sdaiDeleteNPL(h); }},
      {"model",
       [&] {
         const std::string name = "N" + std::to_string(++modelNames);
         return sdaiCreateModelBN(m_repository, name.c_str(), "test_schema");
       },
       [](SdaiInteger h) { return sdaiDeleteModel(h); }},
  };
  m_session->limitNumbers(kLimit);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // While fresh numbers remain, a deleted object's number stays unused.
    const SdaiInteger early = kind.make();
    ASSERT_NE(early, 0);
    ASSERT_EQ(kind.drop(early), sdaiNO_ERR);
    // Its number serves again only once the fresh ones are gone: it is the
    // last one made before the kind is full.
    std::vector<SdaiInteger> made;
    for (SdaiInteger h; (h = kind.make()) != 0;) made.push_back(h);
    EXPECT_EQ(sdaipiCreationError(), sdaiSS_FULL);
    ASSERT_GE(made.size(), 8u);
    EXPECT_EQ(std::count(made.begin(), made.end(), early), 1);
    EXPECT_EQ(made.back(), early);

    // Deleted numbers serve again in the order they were deleted.
    for (const std::size_t i : {5u, 0u, 2u, 7u}) ASSERT_EQ(kind.drop(made[i]), sdaiNO_ERR);
    std::vector<SdaiInteger> again;
    for (SdaiInteger h; (h = kind.make()) != 0;) again.push_back(h);
    EXPECT_EQ(sdaipiCreationError(), sdaiSS_FULL);
    EXPECT_EQ(again, (std::vector<SdaiInteger>{made[5], made[0], made[2], made[7]}));

    // Room again once one goes, and the error clears with the next creation.
    ASSERT_EQ(kind.drop(again.back()), sdaiNO_ERR);
    EXPECT_NE(kind.make(), 0);
    EXPECT_EQ(sdaipiCreationError(), sdaiNO_ERR);
  }
}

TEST_F(StoreTest, ADeletedIteratorsHandleIsRefusedAfterItsNumberServesAgain) {
  const SdaiAggr tags = sdaiCreateAggrBN(make("part"), "tags");
  ASSERT_EQ(sdaiAppend(tags, sdaiSTRING, "only"), sdaiNO_ERR);
  const SdaiIterator first = sdaiCreateIterator(tags);
  const auto number = [](SdaiIterator it) { return it & rt::kIterNumberMask; };
  ASSERT_EQ(sdaiDeleteIterator(first), sdaiNO_ERR);

  // Every later holder of first's number has a handle of its own, until the
  // generations come round.
  std::vector<SdaiIterator> holders{first};
  for (std::size_t made = 0; holders.size() < rt::kIterGenerations; ++made) {
    ASSERT_LT(made, 2 * rt::kIterGenerations * rt::Session::Impl::kIterPool) << "the number never came back";
    const SdaiIterator it = sdaiCreateIterator(tags);
    ASSERT_NE(it, 0);
    if (number(it) == number(first)) {
      // Each deleted holder before it is refused everywhere, this one works.
      for (const SdaiIterator stale : holders) {
        ASSERT_EQ(sdaiBeginning(stale), sdaiIR_NEXS);
        ASSERT_EQ(sdaiNext(stale), 0);
        SdaiString text = nullptr;
        ASSERT_EQ(sdaiGetAggrByIterator(stale, sdaiSTRING_POINTER, &text), sdaiIR_NEXS);
        ASSERT_EQ(sdaiDeleteIterator(stale), sdaiIR_NEXS);
      }
      EXPECT_EQ(sdaiBeginning(it), sdaiNO_ERR);
      EXPECT_EQ(sdaiNext(it), 1);
      SdaiString text = nullptr;
      EXPECT_EQ(sdaiGetAggrByIterator(it, sdaiSTRING_POINTER, &text), sdaiNO_ERR);
      EXPECT_STREQ(text, "only");
      holders.push_back(it);
    }
    ASSERT_EQ(sdaiDeleteIterator(it), sdaiNO_ERR);
  }
  EXPECT_EQ(std::set<SdaiIterator>(holders.begin(), holders.end()).size(), holders.size());
}

TEST_F(StoreTest, IteratorsRunOutOnlyWhenAllTheirNumbersAreAliveAtOnce) {
  const SdaiAggr tags = sdaiCreateAggrBN(make("part"), "tags");
  ASSERT_EQ(sdaiAppend(tags, sdaiSTRING, "a"), sdaiNO_ERR);
  m_session->limitNumbers(kLimit);
  // Transient iterators far beyond the limit.
  for (std::size_t i = 0; i < 100 * kLimit; ++i) {
    const SdaiIterator it = sdaiCreateIterator(tags);
    ASSERT_NE(it, 0) << "iterator " << i;
    ASSERT_EQ(sdaiDeleteIterator(it), sdaiNO_ERR);
  }
  std::vector<SdaiIterator> open;
  for (SdaiIterator it; (it = sdaiCreateIterator(tags)) != 0;) open.push_back(it);
  EXPECT_EQ(open.size(), kLimit - 1);
  EXPECT_EQ(sdaipiCreationError(), sdaiSS_FULL);
  EXPECT_EQ(m_session->footprint().handlesLeft, 0u);
  ASSERT_EQ(sdaiDeleteIterator(open.front()), sdaiNO_ERR);
  const SdaiIterator last = sdaiCreateIterator(tags);
  EXPECT_NE(last, 0);
  EXPECT_NE(last, open.front());
  EXPECT_EQ(sdaipiCreationError(), sdaiNO_ERR);
  // Each open iterator still walks its own way.
  for (const SdaiIterator it : open) EXPECT_EQ(sdaiNext(it), it == open.front() ? 0 : 1);
}

TEST_F(StoreTest, AnInverseWithNoRoomIsAnErrorOfTheRead) {
  const SdaiInstance parent = make("node");
  m_session->limitNumbers(kLimit);
  std::vector<SdaiAggr> lists;
  for (SdaiAggr list; (list = sdaiCreateNPL()) != 0;) lists.push_back(list);
  SdaiInteger children = 0;
  EXPECT_EQ(sdaiGetAttrBN(parent, "children", sdaiAGGR, &children), sdaiSS_FULL);
  EXPECT_EQ(children, 0);
  ASSERT_EQ(sdaiDeleteNPL(lists.back()), sdaiNO_ERR);
  EXPECT_EQ(sdaiGetAttrBN(parent, "children", sdaiAGGR, &children), sdaiNO_ERR);
  EXPECT_NE(children, 0);
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

// An instance made after another of its type was removed takes that one's
// cells: it starts with every attribute unset all the same.
TEST_F(StoreTest, AnInstanceInTheCellsOfARemovedOneStartsUnset) {
  const SdaiInstance gone = make("part");
  ASSERT_EQ(sdaiPutAttrBN(gone, "name", sdaiSTRING, "old"), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(gone, "count", sdaiINTEGER, 7), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(gone, "outline", sdaiINSTANCE, make("circle")), sdaiNO_ERR);
  ASSERT_NE(sdaiCreateAggrBN(gone, "tags"), 0);
  ASSERT_EQ(sdaipiRemoveInstance(gone), sdaiNO_ERR);
  const SdaiInstance fresh = make("part");
  for (const char* attribute : {"name", "count", "outline", "tags", "members"})
    EXPECT_EQ(sdaiTestAttrBN(fresh, attribute), 0) << attribute;
  ASSERT_EQ(sdaiPutAttrBN(fresh, "name", sdaiSTRING, "new"), sdaiNO_ERR);
  EXPECT_EQ(getText(fresh, "name"), "new");
}

}  // namespace
}  // namespace storetest
