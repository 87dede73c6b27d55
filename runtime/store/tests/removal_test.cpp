// Removing instances while extents, lists, inverses and iterators over them
// are in use: walks keep their place, and the creation order and extents
// list the live instances whatever the mix of removals and reads.
#include <algorithm>
#include <string>

#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

class RemovalTest : public StoreTest {
protected:
  // Six nodes; the second and fifth are named_node, so the extent of node
  // gathers two entities.
  void makeNodes() {
    for (int i = 0; i < 6; ++i) m_nodes.push_back(make(i == 1 || i == 4 ? "named_node" : "node"));
  }
  std::vector<SdaiInstance> m_nodes;
};

// The members at `indices` of `nodes`, in that order.
std::vector<SdaiInteger> nodesAt(const std::vector<SdaiInstance>& nodes, const std::vector<int>& indices) {
  std::vector<SdaiInteger> out;
  for (int i : indices) out.push_back(nodes[static_cast<std::size_t>(i)]);
  return out;
}

// Walks `it` from the beginning to the end and returns the members it read;
// on reaching `stop`, runs `atStop` (the changes under test) there.
template <class AtStop>
std::vector<SdaiInteger> walk(SdaiIterator it, SdaiInstance stop, AtStop atStop) {
  std::vector<SdaiInteger> visited;
  for (sdaiBeginning(it); sdaiNext(it);) {
    SdaiInstance n = 0;
    EXPECT_EQ(sdaiGetAggrByIterator(it, sdaiINSTANCE, &n), sdaiNO_ERR);
    visited.push_back(n);
    if (n == stop) atStop();
  }
  return visited;
}

// A walk over the extent of node, and over a list holding the same nodes,
// removes instances when it reaches one node. The walk must visit each
// survivor once, in order, and no removed node after its removal.
TEST_F(RemovalTest, WalkKeepsItsPlaceWhenInstancesAreRemoved) {
  struct Case {
    const char* what;
    int at;                       // node being visited when the removals happen
    std::vector<int> removed;     // nodes removed then, in this order
    std::vector<int> visited;
  } cases[] = {
      {"the current one", 2, {2}, {0, 1, 2, 3, 4, 5}},
      {"an earlier one", 2, {0}, {0, 1, 2, 3, 4, 5}},
      {"a later one", 2, {4}, {0, 1, 2, 3, 5}},
      {"the current and the next", 2, {2, 3}, {0, 1, 2, 4, 5}},
      {"all before and the current", 3, {0, 1, 2, 3}, {0, 1, 2, 3, 4, 5}},
      {"all but the current", 2, {0, 1, 3, 4, 5}, {0, 1, 2}},
      {"all, newest first", 2, {5, 4, 3, 2, 1, 0}, {0, 1, 2}},
      {"the first, on it", 0, {0}, {0, 1, 2, 3, 4, 5}},
      {"the last, on it", 5, {5}, {0, 1, 2, 3, 4, 5}},
  };
  for (const char* over : {"extent", "list", "inverse"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(over) + ": " + c.what);
      TearDown();
      SetUp();
      m_nodes.clear();
      makeNodes();
      SdaiAggr walked = sdaiGetEntityExtentBN(m_model, "node");
      if (std::string(over) == "list") {
        walked = sdaiCreateAggrBN(make("holder"), "items");
        for (SdaiInstance n : m_nodes) ASSERT_EQ(sdaiAppend(walked, sdaiINSTANCE, n), sdaiNO_ERR);
      } else if (std::string(over) == "inverse") {
        SdaiInstance top = make("node");
        for (SdaiInstance n : m_nodes) ASSERT_EQ(sdaiPutAttrBN(n, "parent", sdaiINSTANCE, top), sdaiNO_ERR);
        walked = getInt(top, "children", sdaiAGGR);
      }
      SdaiIterator it = sdaiCreateIterator(walked);
      const SdaiInstance stop = m_nodes[static_cast<std::size_t>(c.at)];
      const std::vector<SdaiInteger> visited = walk(it, stop, [&] {
        bool currentGoes = false;
        for (int r : c.removed) {
          ASSERT_EQ(sdaipiRemoveInstance(m_nodes[static_cast<std::size_t>(r)]), sdaiNO_ERR);
          currentGoes = currentGoes || r == c.at;
        }
        // The iterator stays on its member, or on none when that one went.
        SdaiInstance now = 0;
        EXPECT_EQ(sdaiGetAggrByIterator(it, sdaiINSTANCE, &now), currentGoes ? sdaiIR_NSET : sdaiNO_ERR);
        if (!currentGoes) {
          EXPECT_EQ(now, stop);
        }
      });
      EXPECT_EQ(visited, nodesAt(m_nodes, c.visited));
      std::vector<SdaiInteger> survivors;
      for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (std::find(c.removed.begin(), c.removed.end(), static_cast<int>(i)) == c.removed.end())
          survivors.push_back(m_nodes[i]);
      EXPECT_EQ(members(walked), survivors);
      EXPECT_EQ(sdaiDeleteIterator(it), sdaiNO_ERR);
    }
  }
}

// A walk over an inverse while referrers leave, come back and join: the
// iterator reads only the referrer it stands on, and goes on with the next
// one in creation order. Nodes 3 and 7 refer only when a step makes them.
TEST_F(RemovalTest, WalkOverAnInverseFollowsItsReferrers) {
  struct Case {
    const char* what;
    int at;                                    // node being visited when the steps run
    std::vector<std::pair<int, bool>> steps;   // node, refers afterwards
    bool stillOn;                              // the iterator reads node `at` afterwards
    std::vector<int> visited;
  } cases[] = {
      {"the current one leaves", 2, {{2, false}}, false, {0, 1, 2, 4, 5, 6}},
      {"an earlier one leaves", 2, {{0, false}}, true, {0, 1, 2, 4, 5, 6}},
      {"a later one leaves", 2, {{5, false}}, true, {0, 1, 2, 4, 6}},
      {"the current one leaves and comes back", 2, {{2, false}, {2, true}}, true, {0, 1, 2, 4, 5, 6}},
      {"an earlier one joins", 4, {{3, true}}, true, {0, 1, 2, 4, 5, 6}},
      {"a later one joins", 2, {{3, true}, {7, true}}, true, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"the last one leaves, on it", 6, {{6, false}}, false, {0, 1, 2, 4, 5, 6}},
      {"all leave", 1, {{0, false}, {1, false}, {2, false}, {4, false}, {5, false}, {6, false}}, false,
       {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::vector<SdaiInstance> nodes;
    for (int i = 0; i < 8; ++i) nodes.push_back(make(i % 2 ? "named_node" : "node"));
    SdaiInstance top = make("node");
    SdaiInstance elsewhere = make("node");
    auto refer = [&](int i, bool yes) {
      return sdaiPutAttrBN(nodes[static_cast<std::size_t>(i)], "parent", sdaiINSTANCE, yes ? top : elsewhere);
    };
    for (int i : {6, 0, 4, 1, 5, 2}) ASSERT_EQ(refer(i, true), sdaiNO_ERR);
    SdaiAggr children = getInt(top, "children", sdaiAGGR);
    SdaiIterator it = sdaiCreateIterator(children);
    const SdaiInstance stop = nodes[static_cast<std::size_t>(c.at)];
    const std::vector<SdaiInteger> visited = walk(it, stop, [&] {
      for (auto [node, refers] : c.steps) ASSERT_EQ(refer(node, refers), sdaiNO_ERR);
      SdaiInstance now = 0;
      EXPECT_EQ(sdaiGetAggrByIterator(it, sdaiINSTANCE, &now), c.stillOn ? sdaiNO_ERR : sdaiIR_NSET);
      EXPECT_EQ(now, c.stillOn ? stop : 0);
    });
    EXPECT_EQ(visited, nodesAt(nodes, c.visited));
    // Past the end it stays there, and reads nothing.
    SdaiInstance none = 0;
    EXPECT_EQ(sdaiNext(it), 0);
    EXPECT_EQ(sdaiGetAggrByIterator(it, sdaiINSTANCE, &none), sdaiIR_NSET);
    EXPECT_EQ(sdaiDeleteIterator(it), sdaiNO_ERR);
  }
}

// A walk over a list stays on its member when members come in before it.
TEST_F(RemovalTest, ListWalkKeepsItsMemberWhenMembersComeIn) {
  makeNodes();
  SdaiAggr list = sdaiCreateAggrBN(make("holder"), "items");
  for (int i = 0; i < 4; ++i) ASSERT_EQ(sdaiAppend(list, sdaiINSTANCE, m_nodes[static_cast<std::size_t>(i)]), sdaiNO_ERR);
  SdaiIterator it = sdaiCreateIterator(list);
  for (int i = 0; i <= 1; ++i) ASSERT_TRUE(sdaiNext(it));
  ASSERT_EQ(sdaiPrepend(list, sdaiINSTANCE, m_nodes[4]), sdaiNO_ERR);
  ASSERT_EQ(sdaiAppend(list, sdaiINSTANCE, m_nodes[5]), sdaiNO_ERR);
  std::vector<SdaiInteger> rest;
  SdaiInstance n = 0;
  ASSERT_EQ(sdaiGetAggrByIterator(it, sdaiINSTANCE, &n), sdaiNO_ERR);
  rest.push_back(n);
  while (sdaiNext(it)) {
    ASSERT_EQ(sdaiGetAggrByIterator(it, sdaiINSTANCE, &n), sdaiNO_ERR);
    rest.push_back(n);
  }
  EXPECT_EQ(rest, (std::vector<SdaiInteger>{m_nodes[1], m_nodes[2], m_nodes[3], m_nodes[5]}));
  sdaiDeleteIterator(it);
}

// Another iterator over the same list keeps its member when sdaiRemove
// takes one before it, on it or after it.
TEST_F(RemovalTest, OtherIteratorsFollowSdaiRemove) {
  makeNodes();
  struct Case {
    int removedAt;  // index the removing iterator stands on
    bool onMember;  // the watching iterator, on node 3, still on it
  } cases[] = {{1, true}, {3, false}, {5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removedAt);
    SdaiAggr list = sdaiCreateAggrBN(make("holder"), "items");
    for (SdaiInstance n : m_nodes) ASSERT_EQ(sdaiAppend(list, sdaiINSTANCE, n), sdaiNO_ERR);
    SdaiIterator watching = sdaiCreateIterator(list);
    SdaiIterator removing = sdaiCreateIterator(list);
    for (int i = 0; i <= 3; ++i) ASSERT_TRUE(sdaiNext(watching));
    for (int i = 0; i <= c.removedAt; ++i) ASSERT_TRUE(sdaiNext(removing));
    ASSERT_EQ(sdaiRemove(removing), sdaiNO_ERR);
    SdaiInstance n = 0;
    EXPECT_EQ(sdaiGetAggrByIterator(watching, sdaiINSTANCE, &n), c.onMember ? sdaiNO_ERR : sdaiIR_NSET);
    if (c.onMember) {
      EXPECT_EQ(n, m_nodes[3]);
    }
    ASSERT_TRUE(sdaiNext(watching));
    ASSERT_EQ(sdaiGetAggrByIterator(watching, sdaiINSTANCE, &n), sdaiNO_ERR);
    EXPECT_EQ(n, m_nodes[4]);
    sdaiDeleteIterator(watching);
    sdaiDeleteIterator(removing);
  }
}

// Removals with and without reads between them, up to and past half of the
// instances: the creation order, the extents made before and after, counts
// and indices show only the live instances, and new instances come last.
// The extent of named_node is first asked for after the removals.
TEST_F(RemovalTest, CreationOrderAndExtentsListOnlyLiveInstances) {
  struct Case {
    const char* what;
    std::vector<int> removed;
  } cases[] = {
      {"none", {}},
      {"the first", {0}},
      {"the last", {5}},
      {"exactly half", {0, 1, 2}},
      {"more than half", {0, 2, 3, 5}},
      {"all but one", {5, 4, 3, 2, 0}},
      {"all", {0, 1, 2, 3, 4, 5}},
  };
  for (bool readBetween : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (readBetween ? ", read after each" : ""));
      TearDown();
      SetUp();
      m_nodes.clear();
      makeNodes();
      SdaiAggr nodeExtent = sdaiGetEntityExtentBN(m_model, "node");
      for (int r : c.removed) {
        ASSERT_EQ(sdaipiRemoveInstance(m_nodes[static_cast<std::size_t>(r)]), sdaiNO_ERR);
        EXPECT_EQ(sdaipiRemoveInstance(m_nodes[static_cast<std::size_t>(r)]), sdaiIN_NEXS);
        if (readBetween) {
          (void)m_session->model(m_model)->instances();
          (void)sdaiGetMemberCount(nodeExtent);
        }
      }
      SdaiAggr namedExtent = sdaiGetEntityExtentBN(m_model, "named_node");
      SdaiInstance late = make("named_node");
      std::vector<SdaiInteger> live, named;
      for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (std::find(c.removed.begin(), c.removed.end(), static_cast<int>(i)) != c.removed.end())
          continue;
        live.push_back(m_nodes[i]);
        if (i == 1 || i == 4) named.push_back(m_nodes[i]);
      }
      live.push_back(late);
      named.push_back(late);
      EXPECT_EQ(members(nodeExtent), live);
      EXPECT_EQ(members(namedExtent), named);
      EXPECT_EQ(members(sdaiGetEntityExtentBN(m_model, "node")), live);
      EXPECT_EQ(m_session->model(m_model)->instances(),
                std::vector<SdaiInstance>(live.begin(), live.end()));
      std::vector<SdaiInteger> seen;
      for (rt::Value v : m_session->members(nodeExtent)) seen.push_back(v.asInstance());
      EXPECT_EQ(seen, live);
      SdaiInteger past = 0;
      EXPECT_EQ(sdaiGetAggrByIndex(nodeExtent, static_cast<SdaiInteger>(live.size()), sdaiINSTANCE, &past),
                sdaiIX_NVLD);
    }
  }
}

}  // namespace
}  // namespace storetest
