// The late-bound value operations: a put of any kind is all or nothing,
// nested aggregates too; the model's instances by index follow
// removals; a dictionary instance gives its domain as EXPRESS text.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "runtime/schema/express/express_reader.h"
#include "runtime/store/store.h"
#include "runtime/tests/library_fixture.h"

namespace contracttest {
namespace {

// Runs late-bound puts and gets against a small schema loaded from text, which has a set, a nested
// list, a select and an inverse. The fixture builds SdaipiValue arguments by hand, and each test
// puts them, then reads back through the same interface to see what the store kept. Refused puts
// are checked twice, once by their error code and once by the value still held afterwards. The
// remaining tests follow instance indexes through a removal and ask dictionary instances for their
// domain text.
constexpr const char* kSchema = R"(
SCHEMA late_bound;
TYPE label = STRING;
END_TYPE;
TYPE size = SELECT (label, amount);
END_TYPE;
TYPE amount = INTEGER;
END_TYPE;
ENTITY part;
  tags : SET [0:?] OF label;
  grid : LIST [0:?] OF LIST [0:?] OF INTEGER;
  measure : OPTIONAL size;
INVERSE
  holders : SET [0:?] OF holder FOR held;
END_ENTITY;
ENTITY holder;
  held : part;
END_ENTITY;
END_SCHEMA;
)";

class LateBoundValues : public LibraryTest {
protected:
  // The base SetUp must run first, because it starts the session and opens the repository used
  // here. Replacing m_model then makes make() create instances of late_bound rather than of the
  // library schema.
  void SetUp() override {
    LibraryTest::SetUp();
    auto problem = rt::loadExpress(rt::currentSession()->schemaSet(), kSchema, "late_bound.exp");
    ASSERT_FALSE(problem) << problem->format();
    m_model = sdaiCreateModelBN(m_repository, "LateBound", "late_bound");
    ASSERT_NE(m_model, 0);
  }

  static SdaipiValue integer(std::int64_t n) {
    SdaipiValue v;
    v.kind = sdaipiINTEGER;
    v.integer = n;
    return v;
  }
  static SdaipiValue text(const char* s) {
    SdaipiValue v;
    v.kind = sdaipiSTRING;
    v.text = s;
    v.size = std::strlen(s);
    return v;
  }
  // The result only points into `members`, so that vector must outlive every use of the value.
  // This is why the tests keep each row and each list of rows in a named local.
  static SdaipiValue aggregate(const std::vector<SdaipiValue>& members) {
    SdaipiValue v;
    v.kind = sdaipiAGGREGATE;
    v.members = members.data();
    v.count = members.size();
    return v;
  }
};

TEST_F(LateBoundValues, ARefusedAggregateKeepsTheOldValue) {
  const SdaiInstance part = make("part");
  const std::vector<SdaipiValue> row = {integer(1), integer(2)};
  const std::vector<SdaipiValue> rows = {aggregate(row), aggregate(row)};
  const SdaipiValue grid = aggregate(rows);
  ASSERT_EQ(sdaipiPutAttrValueBN(part, "grid", &grid), sdaiNO_ERR);

  // The last member of the last row is no integer; so is a set's repeat.
  const std::vector<SdaipiValue> badRow = {integer(3), text("x")};
  // The valid row comes first, so a put that stored members as it went would already have changed
  // the grid before meeting "x".
  const std::vector<SdaipiValue> badRows = {aggregate(row), aggregate(badRow)};
  const SdaipiValue badGrid = aggregate(badRows);
  EXPECT_EQ(sdaipiPutAttrValueBN(part, "grid", &badGrid), sdaiVT_NVLD);
  // Both members have the right type, so the repeat in a SET gives sdaiVA_NVLD, where the wrong
  // kind above gives sdaiVT_NVLD.
  const std::vector<SdaipiValue> repeated = {text("a"), text("a")};
  const SdaipiValue tags = aggregate(repeated);
  EXPECT_EQ(sdaipiPutAttrValueBN(part, "tags", &tags), sdaiVA_NVLD);

  SdaipiValue held;
  ASSERT_EQ(sdaipiGetAttrValueBN(part, "grid", &held), sdaiNO_ERR);
  ASSERT_EQ(held.kind, sdaipiAGGREGATE);
  ASSERT_EQ(sdaiGetMemberCount(static_cast<SdaiAggr>(held.integer)), 2);
  SdaipiValue second;
  ASSERT_EQ(sdaipiGetAggrValueByIndex(static_cast<SdaiAggr>(held.integer), 1, &second), sdaiNO_ERR);
  // This is the row at index 1, which the refused put would have turned into 3 and "x"; it must
  // still hold 1 and 2.
  const auto row0 = static_cast<SdaiAggr>(second.integer);
  SdaiInteger first = 0, last = 0;
  ASSERT_EQ(sdaiGetMemberCount(row0), 2);
  (void)sdaiGetAggrByIndex(row0, 0, sdaiINTEGER, &first);
  (void)sdaiGetAggrByIndex(row0, 1, sdaiINTEGER, &last);
  EXPECT_EQ(std::make_pair(first, last), std::make_pair(1, 2));
  // tags never had a value, so the refused put must leave it unset and not as an empty or
  // one-member set.
  EXPECT_EQ(sdaiTestAttrBN(part, "tags"), 0);
}

TEST_F(LateBoundValues, AnAggregateWithNoRoomInTheSessionIsSaidSoAndTheOldValueStays) {
  const SdaiInstance part = make("part");
  const SdaipiValue empty = aggregate({});
  ASSERT_EQ(sdaipiPutAttrValueBN(part, "grid", &empty), sdaiNO_ERR);
  // The limit lies just above the aggregate records already in use, so the loop below reaches it
  // after few lists.
  rt::currentSession()->limitNumbers(rt::currentSession()->footprint().aggregateRecords + 8);
  std::vector<SdaiAggr> lists;
  // Every list is kept, so its room stays taken until the first 0 shows that no further aggregate
  // can be made.
  for (SdaiAggr list; (list = sdaiCreateNPL()) != 0;) lists.push_back(list);
  const std::vector<SdaipiValue> one = {integer(1)};
  const std::vector<SdaipiValue> rows = {aggregate(one)};
  const SdaipiValue grid = aggregate(rows);
  EXPECT_EQ(sdaipiPutAttrValueBN(part, "grid", &grid), sdaiSS_FULL);
  EXPECT_EQ(sdaipiCreationError(), sdaiSS_FULL);
  SdaipiValue held;
  ASSERT_EQ(sdaipiGetAttrValueBN(part, "grid", &held), sdaiNO_ERR);
  EXPECT_EQ(sdaiGetMemberCount(static_cast<SdaiAggr>(held.integer)), 0);
  // Deleting the lists gives their room back. The same put then succeeds with the limit still in
  // place, so the refusal came from lack of room alone.
  for (const SdaiAggr list : lists) ASSERT_EQ(sdaiDeleteNPL(list), sdaiNO_ERR);
  EXPECT_EQ(sdaipiPutAttrValueBN(part, "grid", &grid), sdaiNO_ERR);
}

// size selects between label, a STRING, and amount, an INTEGER. A bare 7 fits only amount, so it
// reads back as a typed value named "amount" with the integer 7 inside.
TEST_F(LateBoundValues, AnIntegerTakesTheSelectsIntegerMemberAndReadsBackTyped) {
  const SdaiInstance part = make("part");
  const SdaipiValue seven = integer(7);
  ASSERT_EQ(sdaipiPutAttrValueBN(part, "measure", &seven), sdaiNO_ERR);
  SdaipiValue read;
  ASSERT_EQ(sdaipiGetAttrValueBN(part, "measure", &read), sdaiNO_ERR);
  ASSERT_EQ(read.kind, sdaipiTYPED);
  EXPECT_EQ(std::string(read.text, read.size), "amount");
  SdaipiValue inner;
  ASSERT_EQ(sdaipiGetTypedValue(&read, &inner), sdaiNO_ERR);
  EXPECT_EQ(inner.kind, sdaipiINTEGER);
  EXPECT_EQ(inner.integer, 7);
}

TEST_F(LateBoundValues, InstancesByIndexFollowRemovalsAndInversesReadAsAggregates) {
  const SdaiInstance a = make("part"), b = make("holder"), c = make("holder");
  SdaipiValue ref;
  ref.kind = sdaipiINSTANCE;
  ref.integer = a;
  ASSERT_EQ(sdaipiPutAttrValueBN(b, "held", &ref), sdaiNO_ERR);
  ASSERT_EQ(sdaipiPutAttrValueBN(c, "held", &ref), sdaiNO_ERR);
  SdaipiValue holders;
  ASSERT_EQ(sdaipiGetAttrValueBN(a, "holders", &holders), sdaiNO_ERR);
  ASSERT_EQ(holders.kind, sdaipiAGGREGATE);
  EXPECT_EQ(members(static_cast<SdaiAggr>(holders.integer)), (std::vector<SdaiInteger>{b, c}));
  // An inverse is computed from the referrers' held attributes, so putting to it is refused as an
  // undefined attribute.
  EXPECT_EQ(sdaipiPutAttrValueBN(a, "holders", &ref), sdaiAT_NDEF);

  // Indexes start at 0 in creation order: a is 0, b is 1, c is 2. Removing b moves c down to 1, b
  // then gives -1, and index 2 is past the end and gives 0.
  EXPECT_EQ(sdaipiGetModelInstanceIndex(m_model, c), 2);
  ASSERT_EQ(sdaipiRemoveInstance(b), sdaiNO_ERR);
  EXPECT_EQ(sdaipiGetModelInstanceIndex(m_model, c), 1);
  EXPECT_EQ(sdaipiGetModelInstanceIndex(m_model, b), -1);
  EXPECT_EQ(sdaipiGetModelInstanceByIndex(m_model, 1), c);
  EXPECT_EQ(sdaipiGetModelInstanceByIndex(m_model, 2), 0);
}

TEST_F(LateBoundValues, DictionaryInstancesGiveTheirDomainsAsExpressText) {
  const SdaiInstance holder = sdaiGetInstanceType(make("holder"));
  EXPECT_STREQ(sdaipiGetDomainText(sdaiGetAttrDefinition(holder, "held")), "part");
  const SdaiInstance part = sdaiGetInstanceType(make("part"));
  EXPECT_STREQ(sdaipiGetDomainText(sdaiGetAttrDefinition(part, "holders")), "SET [0:?] OF holder FOR held");
  EXPECT_STREQ(sdaipiGetDomainText(sdaiGetAttrDefinition(part, "grid")), "LIST [0:?] OF LIST [0:?] OF INTEGER");
  // part is a dictionary instance here, so its model is the one whose defined_type extent lists
  // the schema's types.
  const SdaiAggr types = sdaiGetEntityExtentBN(sdaiGetInstanceModel(part), "defined_type");
  std::vector<std::string> named;
  for (SdaiInteger i = 0; i < sdaiGetMemberCount(types); ++i) {
    SdaiInstance type = 0;
    (void)sdaiGetAggrByIndex(types, i, sdaiINSTANCE, &type);
    SdaiString name = nullptr;
    (void)sdaiGetAttrBN(type, "name", sdaiSTRING, &name);
    if (std::string(name) == "size") {
      EXPECT_STREQ(sdaipiGetDomainText(type), "SELECT (label, amount)");
    }
    named.push_back(name);
  }
  // An empty extent would let the loop pass without checking anything; finding "amount" rules that
  // out.
  EXPECT_NE(std::find(named.begin(), named.end(), "amount"), named.end());
  // An entity's own dictionary instance has no domain, and the answer is an empty text, not a null
  // pointer.
  EXPECT_STREQ(sdaipiGetDomainText(part), "");
}

}  // namespace
}  // namespace contracttest
