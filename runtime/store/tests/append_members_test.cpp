// Appending members through the store's C++ API: several at once (all or
// none, duplicates found however long the aggregate), and unset members,
// which only arrays admit and the contract keeps in place.
#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

// Fills in the kind alone; the other fields keep the defaults that rt::TypeExpr gives them.
rt::TypeExpr scalarType(rt::TypeKind kind) {
  rt::TypeExpr t;
  t.kind = kind;
  return t;
}

// Stores the element pointer as given and copies nothing, so the element type must outlive the
// type returned. Neither flag is checked against the kind, which lets a test build combinations
// that a schema could not declare.
rt::TypeExpr aggregateType(rt::AggrKind kind, rt::TypeExpr* element, bool optional = false,
                           bool unique = false) {
  rt::TypeExpr t;
  t.kind = rt::TypeKind::Aggregate;
  t.aggr = kind;
  t.element = element;
  t.optionalElements = optional;
  t.uniqueElements = unique;
  return t;
}

// The element types are fields so that their addresses stay valid for a whole test while the
// aggregate types point at them. GoogleTest builds a new fixture object for each test.
class AppendMembersTest : public StoreTest {
protected:
  rt::TypeExpr m_integer = scalarType(rt::TypeKind::Integer);
  rt::TypeExpr m_real = scalarType(rt::TypeKind::Real);
  std::vector<rt::Value> integers(std::initializer_list<int> values) {
    std::vector<rt::Value> out;
    for (int v : values) out.push_back(rt::Value::integer(v));
    return out;
  }
  // Gives multiples of 7 from zero up: range(3) is 0, 7, 14. The members are distinct, so a repeat
  // can only come from what a case adds, and negative numbers are sure to be new.
  std::vector<rt::Value> range(int count) {
    std::vector<rt::Value> out;
    for (int i = 0; i < count; ++i) out.push_back(rt::Value::integer(i * 7));
    return out;
  }
};

// Each case fills a new aggregate one by one, then adds a batch in a single call. A Set or a List
// with the unique flag must refuse a repeat, while a Bag or plain List keeps it.
TEST_F(AppendMembersTest, DuplicatesAreRefusedWhereTheKindSaysSoAndNothingIsAppended) {
  rt::TypeExpr set = aggregateType(rt::AggrKind::Set, &m_integer);
  rt::TypeExpr realSet = aggregateType(rt::AggrKind::Set, &m_real);
  rt::TypeExpr uniqueList = aggregateType(rt::AggrKind::List, &m_integer, false, true);
  rt::TypeExpr bag = aggregateType(rt::AggrKind::Bag, &m_integer);
  rt::TypeExpr list = aggregateType(rt::AggrKind::List, &m_integer);
  // Indexes 0 to 39 hold 0, 7, ... 273. Index 40 then repeats the 21 at index 3, and index 41
  // repeats the 14 at index 2. The answer must be 40, the earliest repeat in batch order; a check
  // that sorted the values and stopped at the smallest repeated one would name 41.
  std::vector<rt::Value> longWithRepeat = range(40);
  longWithRepeat.push_back(rt::Value::integer(21));  // = member 3
  longWithRepeat.push_back(rt::Value::integer(14));
  struct Case {
    const char* name;
    rt::TypeExpr* type;
    std::vector<rt::Value> held;   // appended first, one by one
    std::vector<rt::Value> added;  // then at once
    SdaiErrorCode expected;
    // Zero-based position within the batch, not within the aggregate. It is compared only when an
    // error is expected, so the 0 in a successful row carries no meaning.
    std::size_t failedAt;
  } cases[] = {
      {"set, repeat inside the batch", &set, {}, integers({1, 2, 1}), sdaiVA_NVLD, 2},
      {"set, repeat of a held member", &set, integers({5}), integers({4, 5}), sdaiVA_NVLD, 1},
      {"long set, first repeat found", &set, {}, longWithRepeat, sdaiVA_NVLD, 40},
      {"long set, repeat of a held member", &set, range(30), integers({-1, 70}), sdaiVA_NVLD, 1},
      {"long set, reals -0 and 0 are equal", &realSet, range(20),
       {rt::Value::real(-0.0), rt::Value::real(0.0)}, sdaiVA_NVLD, 1},
      {"long set, no repeat", &set, range(30), integers({-1, -2}), sdaiNO_ERR, 0},
      {"unique list", &uniqueList, integers({3}), integers({3}), sdaiVA_NVLD, 0},
      {"bag keeps repeats", &bag, integers({3}), integers({3, 3}), sdaiNO_ERR, 0},
      {"plain list keeps repeats", &list, range(20), range(20), sdaiNO_ERR, 0},
  };
  for (const Case& c : cases) {
    SdaiAggr a = m_session->createAggregate(c.type->aggr, c.type);
    // These appends must succeed, so the held values of a case may not break the rules of its own
    // type.
    for (const rt::Value& v : c.held) ASSERT_EQ(m_session->appendMember(a, v), sdaiNO_ERR) << c.name;
    // Lies beyond the end of the longest batch, which has 42 members, so a refusal that does not
    // write the position fails the comparison below.
    std::size_t failedAt = 999;
    ASSERT_EQ(m_session->appendMembers(a, c.added, true, &failedAt), c.expected) << c.name;
    const std::size_t count = m_session->members(a).size();
    if (c.expected == sdaiNO_ERR) {
      EXPECT_EQ(count, c.held.size() + c.added.size()) << c.name;
    } else {
      // With range(30) held and -1, 70 added, 70 is already there as 10 * 7, so position 1 is
      // named. The count must stay 30, which shows that the acceptable -1 was not kept either.
      EXPECT_EQ(failedAt, c.failedAt) << c.name;
      EXPECT_EQ(count, c.held.size()) << c.name;  // all or none
    }
  }
}

TEST_F(AppendMembersTest, EachMemberIsCheckedAndTheRefusedOneNamed) {
  rt::TypeExpr list = aggregateType(rt::AggrKind::List, &m_integer);
  SdaiAggr a = m_session->createAggregate(rt::AggrKind::List, &list);
  std::size_t failedAt = 0;
  // The integer at position 0 suits the list and the real at position 1 does not, so position 1
  // must be named.
  const std::vector<rt::Value> wrongType = {rt::Value::integer(1), rt::Value::real(2.5)};
  EXPECT_EQ(m_session->appendMembers(a, wrongType, true, &failedAt), sdaiVT_NVLD);
  EXPECT_EQ(failedAt, 1u);
  // Passing false lets the same batch through: the members are not held against the element type,
  // and the caller has to answer for them.
  EXPECT_EQ(m_session->appendMembers(a, wrongType, false), sdaiNO_ERR);  // unchecked

  // One aggregate value cannot be held twice, nor a deleted instance.
  SdaiAggr outer = m_session->createAggregate(rt::AggrKind::List);
  // Both lists are made without a type, so the refusals that follow come from the state of the
  // members and not from an element type.
  SdaiAggr inner = m_session->createAggregate(rt::AggrKind::List);
  // The first mention of the inner list is acceptable by itself; the second makes the batch fail.
  // The outer list must still be empty afterwards, so the first may not stay behind.
  const std::vector<rt::Value> twice = {rt::Value::aggregate(inner), rt::Value::aggregate(inner)};
  EXPECT_EQ(m_session->appendMembers(outer, twice, true, &failedAt), sdaiAI_NEXS);
  EXPECT_EQ(failedAt, 1u);
  EXPECT_TRUE(m_session->members(outer).empty());
  SdaiInstance gone = make("node");
  // The handle is kept after its instance is removed. Appending it gives sdaiIN_NEXS, whereas the
  // aggregate offered twice gave sdaiAI_NEXS.
  ASSERT_EQ(m_session->removeInstance(gone), sdaiNO_ERR);
  const std::vector<rt::Value> stale = {rt::Value::instance(gone)};
  EXPECT_EQ(m_session->appendMembers(outer, stale), sdaiIN_NEXS);

  // Instances appended at once are referred to as if appended one by one.
  SdaiInstance h = make("holder");
  SdaiInstance n1 = make("node"), n2 = make("node");
  SdaiAggr items = m_session->createAggregate(rt::AggrKind::List);
  // n1 is in the batch twice, which a list allows. It tests that back references name a holder
  // once and that removal finds each place.
  const std::vector<rt::Value> nodes = {rt::Value::instance(n1), rt::Value::instance(n2),
                                        rt::Value::instance(n1)};
  // The list is filled before it becomes the holder's value, so the assignment has to make the
  // references of members already present count for the holder.
  ASSERT_EQ(m_session->appendMembers(items, nodes), sdaiNO_ERR);
  ASSERT_EQ(m_session->setValue(h, 0, rt::Value::aggregate(items)), sdaiNO_ERR);
  // One holder is expected, not two, although n1 stands at positions 0 and 2.
  EXPECT_EQ(members(getInt(n1, "held_by", sdaiAGGR)), (std::vector<SdaiInteger>{h}));
  EXPECT_EQ(members(getInt(n2, "held_by", sdaiAGGR)), (std::vector<SdaiInteger>{h}));
  // Removing n1 takes out both of its places and the list closes up, leaving n2 alone.
  ASSERT_EQ(m_session->removeInstance(n1), sdaiNO_ERR);
  EXPECT_EQ(members(items), (std::vector<SdaiInteger>{n2}));
}

// Arrays keep their positions, so they take gaps: declared OPTIONAL, or
// left where a removed instance was.
TEST_F(AppendMembersTest, OnlyArraysTakeUnsetMembers) {
  rt::TypeExpr optionalArray = aggregateType(rt::AggrKind::Array, &m_integer, true);
  // Two unset members do not count as a repeated value, so UNIQUE and OPTIONAL can be used
  // together.
  rt::TypeExpr uniqueOptionalArray = aggregateType(rt::AggrKind::Array, &m_integer, true, true);
  rt::TypeExpr array = aggregateType(rt::AggrKind::Array, &m_integer);
  rt::TypeExpr list = aggregateType(rt::AggrKind::List, &m_integer);
  // A LIST cannot be OF OPTIONAL; a stray flag on one must not open it.
  rt::TypeExpr flaggedList = aggregateType(rt::AggrKind::List, &m_integer, true);
  struct Case {
    const char* name;
    // Kept apart from the type because the untyped row has a null type and no kind could be read
    // from it.
    rt::AggrKind kind;
    rt::TypeExpr* type;
    bool admitted;
  } cases[] = {
      {"ARRAY OF OPTIONAL", rt::AggrKind::Array, &optionalArray, true},
      {"ARRAY OF OPTIONAL UNIQUE: unset twice", rt::AggrKind::Array, &uniqueOptionalArray, true},
      {"ARRAY", rt::AggrKind::Array, &array, true},
      {"LIST", rt::AggrKind::List, &list, false},
      {"LIST flagged optional", rt::AggrKind::List, &flaggedList, false},
      {"untyped array", rt::AggrKind::Array, nullptr, true},
  };
  // The two gaps lie between set values, so closing them up or dropping one would move the 4 away
  // from index 3.
  const std::vector<rt::Value> withGaps = {rt::Value::integer(1), rt::Value(), rt::Value(),
                                           rt::Value::integer(4)};
  for (const Case& c : cases) {
    SdaiAggr batch = m_session->createAggregate(c.kind, c.type);
    std::size_t failedAt = 0;
    EXPECT_EQ(m_session->appendMembers(batch, withGaps, true, &failedAt),
              c.admitted ? sdaiNO_ERR : sdaiVT_NVLD)
        << c.name;
    // Repeats the question through appendMember, since both ways of appending must admit or refuse
    // an unset member alike.
    SdaiAggr single = m_session->createAggregate(c.kind, c.type);
    ASSERT_EQ(m_session->appendMember(single, rt::Value::integer(1)), sdaiNO_ERR) << c.name;
    EXPECT_EQ(m_session->appendMember(single, rt::Value()), c.admitted ? sdaiNO_ERR : sdaiVT_NVLD)
        << c.name;
    if (!c.admitted) {
      // Position 1 is the first of the two gaps. The variable started at 0, so the refused call
      // must have written it.
      EXPECT_EQ(failedAt, 1u) << c.name;
      continue;
    }
    std::span<const rt::Value> held = m_session->members(batch);
    ASSERT_EQ(held.size(), 4u) << c.name;
    EXPECT_FALSE(held[1].isSet()) << c.name;
    EXPECT_EQ(held[3], rt::Value::integer(4)) << c.name;
  }
  // A unique array still refuses a repeated value beside its gaps.
  SdaiAggr unique = m_session->createAggregate(rt::AggrKind::Array, &uniqueOptionalArray);
  // Positions 1 and 3 hold the same value and 0 and 2 are unset. The position reported counts the
  // gaps, so the second 2 is found at 3.
  const std::vector<rt::Value> repeat = {rt::Value(), rt::Value::integer(2), rt::Value(),
                                         rt::Value::integer(2)};
  std::size_t failedAt = 0;
  EXPECT_EQ(m_session->appendMembers(unique, repeat, true, &failedAt), sdaiVA_NVLD);
  EXPECT_EQ(failedAt, 3u);
}

// Through the contract: a gap reads as unset, and an instance extended to a
// subtype keeps its array's gaps where they were.
TEST_F(AppendMembersTest, ArrayGapsSurviveTheContract) {
  // The result tests true on failure and is formatted only then. The schema has to be loaded
  // before a model can be created for it by name.
  auto err = rt::loadExpress(m_session->schemaSet(), R"(
SCHEMA grid_schema;
ENTITY grid;
  cells : ARRAY [1:4] OF OPTIONAL INTEGER;
END_ENTITY;
ENTITY fine_grid SUBTYPE OF (grid);
END_ENTITY;
END_SCHEMA;
)", "grid_schema.exp");
  ASSERT_FALSE(err) << err->format();
  const SdaiModel model = sdaiCreateModelBN(m_repository, "G", "grid_schema");
  const rt::Schema* schema = m_session->model(model)->schema();
  const SdaiInstance g = m_session->createInstance(model, m_session->findEntity(schema, "grid"));
  // The entity has one attribute, so slot 0 is cells. Passing its parsed domain makes the
  // aggregate follow the declaration in the schema.
  const rt::TypeExpr* cellsType = m_session->instanceType(g)->slots()[0]->domain;
  const SdaiAggr cells = m_session->createAggregate(rt::AggrKind::Array, cellsType);
  const std::vector<rt::Value> withGaps = {rt::Value::integer(1), rt::Value(), rt::Value::integer(3),
                                           rt::Value()};
  ASSERT_EQ(m_session->appendMembers(cells, withGaps), sdaiNO_ERR);
  ASSERT_EQ(m_session->setValue(g, 0, rt::Value::aggregate(cells)), sdaiNO_ERR);
  SdaiInteger v = 0;
  // Indexes count from 0 even though the array is declared [1:4]: index 1 is the second member, a
  // gap, and index 2 holds the 3.
  EXPECT_EQ(sdaiGetAggrByIndex(cells, 1, sdaiINTEGER, &v), sdaiAT_NSET);
  EXPECT_EQ(sdaiGetAggrByIndex(cells, 2, sdaiINTEGER, &v), sdaiNO_ERR);
  EXPECT_EQ(v, 3);

  const SdaiInstance fine = sdaipiAddSubtypeInstanceBN(g, model, "fine_grid");
  ASSERT_NE(fine, 0);
  // The subtype declares no attribute of its own, so the inherited cells are found in slot 0 here
  // too.
  const rt::Value copied = m_session->value(fine, 0);
  ASSERT_EQ(copied.kind(), rt::ValueKind::Aggregate);
  std::span<const rt::Value> held = m_session->members(copied.asAggregate());
  ASSERT_EQ(held.size(), 4u);
  EXPECT_EQ(held[0], rt::Value::integer(1));
  EXPECT_FALSE(held[1].isSet());
  EXPECT_EQ(held[2], rt::Value::integer(3));
  EXPECT_FALSE(held[3].isSet());
}

}  // namespace
}  // namespace storetest
