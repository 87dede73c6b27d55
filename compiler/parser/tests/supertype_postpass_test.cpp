// Tests of the supertype post-pass: the walk's counter and order, the rewrite
// threshold, the walk limit and cycles.
#include <gtest/gtest.h>

#include <ostream>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/supertype_postpass.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

using Declarations = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Declares the entities with their supertypes as SUBTYPE OF would.
class Hierarchy {
public:
  // The compile comes first because declareEntity takes no model argument and works on the parse
  // state that the compile sets up. A supertype needs no row of its own, since entityNamed
  // declares it while it is being appended.
  explicit Hierarchy(const Declarations& declarations) {
    m_model = compileText("SCHEMA s;");
    for (const auto& [name, supertypes] : declarations) {
      const SdaiInstance entity = entityNamed(name);
      SdaiAggr aggregate = 0;
      sdaiGetAttrBN(entity, "supertypes", sdaiAGGR, &aggregate);
      for (const std::string& supertype : supertypes) {
        sdaiAppend(aggregate, sdaiINSTANCE, entityNamed(supertype));
      }
    }
  }

  SdaiModel model() const { return m_model; }

  // The name travels through the global g_token. Asking for a name again has to give the instance
  // already declared, or the readers below would not see what the constructor appended. A misspelt
  // name is thus declared as a new entity without supertypes instead of failing.
  SdaiInstance entityNamed(const std::string& name) {
    g_token = name;
    return declareEntity();
  }

  // Tests also use the returned handle as an identity: a rewrite gives the entity another
  // aggregate, so comparing handles before and after shows it even where the names read the same.
  SdaiAggr supertypesAggregate(const std::string& name) {
    SdaiAggr aggregate = 0;
    sdaiGetAttrBN(entityNamed(name), "supertypes", sdaiAGGR, &aggregate);
    return aggregate;
  }

  // The names in the entity's "supertypes", comma-separated.
  std::string supertypes(const std::string& name) {
    const SdaiAggr aggregate = supertypesAggregate(name);
    std::string out;
    for (SdaiInteger i = 0; i < sdaiGetMemberCount(aggregate); ++i) {
      SdaiInstance member = 0;
      sdaiGetAggrByIndex(aggregate, i, sdaiINSTANCE, &member);
      SdaiString text = nullptr;
      sdaiGetAttrBN(member, "name", sdaiSTRING_POINTER, &text);
      if (!out.empty()) out += ",";
      out += text ? text : "?";
    }
    return out;
  }

  // The counter after one walk of the entity.
  SdaiInteger visitsOf(const std::string& name) {
    // The counter is global, so without this reset the result would include earlier walks.
    g_visitCount = 0;
    const SdaiNPL list = sdaiCreateNPL();
    collectSupertypes(entityNamed(name), list);
    sdaiDeleteNPL(list);
    return g_visitCount;
  }

private:
  SdaiModel m_model = 0;
};

struct FlattenCase {
  const char* what;
  Declarations declarations;
  // Counts the start entity and each repeated visit: the diamond is walked as e, a, r, b, r, which
  // makes 5.
  SdaiInteger visitsOfE;
  std::map<std::string, std::string> after;  // entity -> supertypes afterwards
  std::vector<std::string> unchanged;        // entities that keep their aggregate
};

void PrintTo(const FlattenCase& c, std::ostream* os) { *os << c.what; }

// The expected order is the walk read backwards, keeping the last visit of each ancestor. For the
// diamond e, a, r, b, r the last visits are a, b, r, so the result is r,b,a. An entity with a
// single ancestor keeps its aggregate.
const FlattenCase kFlattenCases[] = {
    {"one plain supertype stays", {{"e", {"a"}}, {"a", {}}}, 2, {{"e", "a"}, {"a", ""}}, {"e", "a"}},
    {"two supertypes are reversed", {{"e", {"a", "b"}}, {"a", {}}, {"b", {}}}, 3,
     {{"e", "b,a"}}, {"a", "b"}},
    {"an inherited supertype is added", {{"e", {"a"}}, {"a", {"c"}}, {"c", {}}}, 3,
     {{"e", "c,a"}, {"a", "c"}}, {"a", "c"}},
    {"ancestors in reverse order of their last visit",
     {{"e", {"a", "b"}}, {"a", {"c"}}, {"b", {}}, {"c", {}}}, 4, {{"e", "b,c,a"}}, {"a"}},
    {"a diamond lists the root once, in front",
     {{"e", {"a", "b"}}, {"a", {"r"}}, {"b", {"r"}}, {"r", {}}}, 5, {{"e", "r,b,a"}}, {"a", "b"}},
};

class FlattenSupertypesTest : public ::testing::TestWithParam<FlattenCase> {};

TEST_P(FlattenSupertypesTest, RewritesOnlyEntitiesWithSeveralAncestors) {
  const FlattenCase& c = GetParam();
  Hierarchy hierarchy(c.declarations);
  // Counted before flattening, because the longer lists written by the pass would change the walk.
  EXPECT_EQ(hierarchy.visitsOf("e"), c.visitsOfE) << c.what;
  std::map<std::string, SdaiAggr> before{{"e", hierarchy.supertypesAggregate("e")}};
  for (const std::string& name : c.unchanged) before[name] = hierarchy.supertypesAggregate(name);

  flattenSupertypes(hierarchy.model());

  for (const auto& [name, expected] : c.after) {
    EXPECT_EQ(hierarchy.supertypes(name), expected) << c.what << ": " << name;
  }
  for (const std::string& name : c.unchanged) {
    EXPECT_EQ(hierarchy.supertypesAggregate(name), before[name]) << c.what << ": " << name;
  }
  if (std::find(c.unchanged.begin(), c.unchanged.end(), "e") == c.unchanged.end()) {
    EXPECT_NE(hierarchy.supertypesAggregate("e"), before["e"]) << c.what << ": e is rewritten";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FlattenSupertypesTest, ::testing::ValuesIn(kFlattenCases));

TEST(FlattenSupertypesTest, LongChainKeepsTheNearestAncestors) {
  // b0 [b1], b1 [b2], ... b69 [b70]: 70 levels above b0.
  Declarations chain;
  for (int level = 0; level < 70; ++level) {
    chain.push_back({"b" + std::to_string(level), {"b" + std::to_string(level + 1)}});
  }
  Hierarchy hierarchy(chain);
  // The calls for b0 to b64 do the work and add b1 to b65. The call for b65 is counted but
  // refused, so b66 and above are missing from b0.
  EXPECT_EQ(hierarchy.visitsOf("b0"), kSupertypeWalkLimit + 2);  // 65 working calls, one refused

  flattenSupertypes(hierarchy.model());

  std::string nearest;
  for (int level = 65; level >= 1; --level) {
    nearest += (nearest.empty() ? "b" : ",b") + std::to_string(level);
  }
  EXPECT_EQ(hierarchy.supertypes("b0"), nearest);
  // The long walk from b0 does not use up the limit for entities further up the chain: b67 still
  // gets its three ancestors, while b69 has just one and stays as it was.
  EXPECT_EQ(hierarchy.supertypes("b67"), "b70,b69,b68");
  EXPECT_EQ(hierarchy.supertypes("b69"), "b70");
}

TEST(FlattenSupertypesTest, CycleEndsAndBothAreRewritten) {
  Hierarchy hierarchy({{"a", {"b"}}, {"b", {"a"}}});
  EXPECT_EQ(hierarchy.visitsOf("a"), kSupertypeWalkLimit + 2);
  const SdaiAggr aBefore = hierarchy.supertypesAggregate("a");
  const SdaiAggr bBefore = hierarchy.supertypesAggregate("b");

  flattenSupertypes(hierarchy.model());

  EXPECT_NE(hierarchy.supertypesAggregate("a"), aBefore);
  EXPECT_NE(hierarchy.supertypesAggregate("b"), bBefore);
  for (const std::string name : {"a", "b"}) {
    // Sorting the characters makes the check independent of order: "a,b" and "b,a" both become
    // ",ab", as the comma sorts before letters. Each entity ends up among its own supertypes.
    std::string members = hierarchy.supertypes(name);
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, ",ab") << name;  // both, each once
  }
}

TEST(FlattenSupertypesTest, ModelZeroChangesNothing) {
  Hierarchy hierarchy({{"e", {"a", "b"}}});
  const SdaiAggr before = hierarchy.supertypesAggregate("e");
  flattenSupertypes(0);  // as after a cancelled compile dialog
  EXPECT_EQ(hierarchy.supertypesAggregate("e"), before);
  // A pass over this model would have given "b,a".
  EXPECT_EQ(hierarchy.supertypes("e"), "a,b");
}

}  // namespace
