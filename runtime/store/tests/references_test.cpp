// Extents, removal, subtype replacement and inverse attributes.
#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

// The extent handles are fetched once, and later creations and removals are read through the same
// handles.
TEST_F(StoreTest, ExtentHoldsSubtypesInCreationOrderAndStaysLive) {
  SdaiInstance c1 = make("circle");
  SdaiInstance s1 = make("square");
  // This part lies between the shapes in creation order and must not show up in either extent.
  make("part");
  SdaiInstance b1 = make("big_circle");
  SdaiAggr shapes = sdaiGetEntityExtentBN(m_model, "Shape");
  SdaiAggr circles = sdaiGetEntityExtentBN(m_model, "circle");
  EXPECT_EQ(members(shapes), (std::vector<SdaiInteger>{c1, s1, b1}));
  EXPECT_EQ(members(circles), (std::vector<SdaiInteger>{c1, b1}));
  // One entity has one extent handle, however the name is spelled: "Shape" above and "shape" here
  // give the same.
  EXPECT_EQ(sdaiGetEntityExtentBN(m_model, "shape"), shapes);

  SdaiInstance c2 = make("circle");
  ASSERT_EQ(sdaipiRemoveInstance(s1), sdaiNO_ERR);
  EXPECT_EQ(members(shapes), (std::vector<SdaiInteger>{c1, b1, c2}));
  EXPECT_EQ(members(circles), (std::vector<SdaiInteger>{c1, b1, c2}));
  // Extents belong to the runtime: callers cannot edit them.
  EXPECT_EQ(sdaiAdd(shapes, sdaiINSTANCE, c1), sdaiOP_NVLD);
  EXPECT_EQ(RemoveItemFromAggregate(0, shapes, sdaiINSTANCE, c1), sdaiOP_NVLD);
  // Counted again after the refused edits: b1, c1 and c2 are still there.
  EXPECT_EQ(sdaiGetMemberCount(shapes), 3);

  EXPECT_EQ(sdaiGetEntityExtentBN(m_model, "no_such_entity"), 0);
  EXPECT_EQ(sdaiGetEntityExtentBN(0, "shape"), 0);
  // Handle 0 counts as an aggregate without members, so a failed extent lookup can be passed
  // straight on to a counting loop.
  EXPECT_EQ(sdaiGetMemberCount(sdaiGetEntityExtentBN(0, "shape")), 0);
}

// Removing an instance must reach every kind of holder set up here: a plain attribute, a select
// attribute, a list, a set and a non-persistent list.
TEST_F(StoreTest, RemovalClearsReferencesAndMembers) {
  SdaiInstance c = make("circle");
  SdaiInstance p = make("part");
  SdaiInstance q = make("part");
  SdaiInstance r = make("part");
  ASSERT_EQ(sdaiPutAttrBN(p, "outline", sdaiINSTANCE, c), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(r, "amount", sdaiINSTANCE, c), sdaiNO_ERR);  // through a select
  SdaiAggr shapes = sdaiCreateAggrBN(p, "shapes");
  SdaiInstance c2 = make("circle");
  // The list holds c twice, around c2. After the removal only c2 may remain, so clearing just the
  // first occurrence would fail the test.
  for (SdaiInstance s : {c, c2, c}) ASSERT_EQ(sdaiAppend(shapes, sdaiINSTANCE, s), sdaiNO_ERR);
  SdaiAggr set = sdaiCreateAggrBN(p, "members");
  ASSERT_EQ(sdaiAdd(set, sdaiINSTANCE, q), sdaiNO_ERR);
  // This list belongs to the program and not to a model, yet the removed instance has to leave it
  // as well.
  SdaiNPL npl = sdaiCreateNPL();
  ASSERT_EQ(sdaiAppend(npl, sdaiINSTANCE, c), sdaiNO_ERR);

  ASSERT_EQ(sdaipiRemoveInstance(c), sdaiNO_ERR);
  EXPECT_EQ(sdaiTestAttrBN(p, "outline"), 0);
  EXPECT_EQ(sdaiTestAttrBN(r, "amount"), 0);
  EXPECT_EQ(members(shapes), (std::vector<SdaiInteger>{c2}));
  EXPECT_EQ(sdaiGetMemberCount(npl), 0);
  SdaiString gone = nullptr;
  // A removed handle is recognised as such and reported with sdaiIN_NEXS, for reads here and for
  // puts at the end of the test.
  EXPECT_EQ(sdaiGetAttrBN(c, "name", sdaiSTRING, &gone), sdaiIN_NEXS);

  ASSERT_EQ(sdaipiRemoveInstance(q), sdaiNO_ERR);
  EXPECT_EQ(sdaiGetMemberCount(set), 0);
  EXPECT_EQ(sdaipiRemoveInstance(q), sdaiIN_NEXS);
  // Removed handles are not handed out again.
  SdaiInstance fresh = make("part");
  // A holder of an old handle can therefore not end up addressing a newer instance by mistake.
  EXPECT_NE(fresh, c);
  EXPECT_NE(fresh, q);
  EXPECT_EQ(sdaiPutAttrBN(c, "radius", sdaiINTEGER, 1), sdaiIN_NEXS);
}

// The opposite direction of removal: the referrers go and the target stays. Its two inverses, one
// fed by an attribute and one by an aggregate, must both end up empty.
TEST_F(StoreTest, RemovingAReferrerDropsItsOwnReferences) {
  SdaiInstance top = make("node");
  SdaiInstance child = make("node");
  SdaiInstance holder = make("holder");
  ASSERT_EQ(sdaiPutAttrBN(child, "parent", sdaiINSTANCE, top), sdaiNO_ERR);
  SdaiAggr items = sdaiCreateAggrBN(holder, "items");
  ASSERT_EQ(sdaiAppend(items, sdaiINSTANCE, top), sdaiNO_ERR);
  ASSERT_EQ(sdaipiRemoveInstance(child), sdaiNO_ERR);
  ASSERT_EQ(sdaipiRemoveInstance(holder), sdaiNO_ERR);
  EXPECT_EQ(members(getInt(top, "children", sdaiAGGR)), std::vector<SdaiInteger>{});
  EXPECT_EQ(members(getInt(top, "held_by", sdaiAGGR)), std::vector<SdaiInteger>{});
  EXPECT_EQ(sdaiGetMemberCount(items), 0);  // the holder's aggregate went with it
}

TEST_F(StoreTest, InverseFollowsPutsInCreationOrder) {
  SdaiInstance top = make("named_node");  // the inverse is declared on node
  SdaiInstance other = make("node");
  SdaiInstance a = make("node");
  SdaiInstance b = make("named_node");
  SdaiInstance c = make("node");
  SdaiAggr children = getInt(top, "children", sdaiAGGR);
  ASSERT_NE(children, 0);
  // An inverse without referrers is an aggregate with no members and has a valid handle, not 0.
  EXPECT_EQ(sdaiGetMemberCount(children), 0);
  // The puts run b, a, c while the instances were created a, b, c, so the two possible orders can
  // be told apart.
  for (SdaiInstance n : {b, a, c}) ASSERT_EQ(sdaiPutAttrBN(n, "parent", sdaiINSTANCE, top), sdaiNO_ERR);
  // Referrers in the order they were created, not the order of the puts.
  EXPECT_EQ(members(children), (std::vector<SdaiInteger>{a, b, c}));  // the same live handle
  EXPECT_EQ(getInt(top, "children", sdaiAGGR), children);
  // parent holds one reference, so this put takes a out of top's children and adds it to other's
  // in one step.
  ASSERT_EQ(sdaiPutAttrBN(a, "parent", sdaiINSTANCE, other), sdaiNO_ERR);
  EXPECT_EQ(members(children), (std::vector<SdaiInteger>{b, c}));
  EXPECT_EQ(members(getInt(other, "children", sdaiAGGR)), (std::vector<SdaiInteger>{a}));
  ASSERT_EQ(sdaipiRemoveInstance(b), sdaiNO_ERR);
  EXPECT_EQ(members(children), (std::vector<SdaiInteger>{c}));
  EXPECT_EQ(sdaiTestAttrBN(top, "children"), 1);
  // An inverse can be read and tested but not put: it changes only through parent on the referring
  // node.
  EXPECT_EQ(sdaiPutAttrBN(top, "children", sdaiINSTANCE, a), sdaiAT_NDEF);
}

// n moves from x to y and back to x, and after each move just one of the two inverses may list it.
TEST_F(StoreTest, InverseOfASingleReferenceFollowsItsMoves) {
  SdaiInstance x = make("node");
  SdaiInstance y = make("node");
  SdaiInstance n = make("node");
  ASSERT_EQ(sdaiPutAttrBN(n, "parent", sdaiINSTANCE, x), sdaiNO_ERR);
  EXPECT_EQ(members(getInt(x, "children", sdaiAGGR)), (std::vector<SdaiInteger>{n}));
  ASSERT_EQ(sdaiPutAttrBN(n, "parent", sdaiINSTANCE, y), sdaiNO_ERR);
  EXPECT_EQ(members(getInt(x, "children", sdaiAGGR)), std::vector<SdaiInteger>{});
  EXPECT_EQ(members(getInt(y, "children", sdaiAGGR)), (std::vector<SdaiInteger>{n}));
  // Two references, then one leaves: the remaining one is still seen.
  SdaiInstance m = make("node");
  ASSERT_EQ(sdaiPutAttrBN(m, "parent", sdaiINSTANCE, y), sdaiNO_ERR);
  // Before this put y's children are n and m. Only n leaves, so dropping a reference must not
  // disturb another one to the same target.
  ASSERT_EQ(sdaiPutAttrBN(n, "parent", sdaiINSTANCE, x), sdaiNO_ERR);
  EXPECT_EQ(members(getInt(y, "children", sdaiAGGR)), (std::vector<SdaiInteger>{m}));
  // y is referred to by m alone at this point. Its removal unsets m's parent, while n, which
  // points at x again, keeps its value.
  ASSERT_EQ(sdaipiRemoveInstance(y), sdaiNO_ERR);
  EXPECT_EQ(sdaiTestAttrBN(m, "parent"), 0);
  EXPECT_EQ(getInt(n, "parent", sdaiINSTANCE), x);
}

TEST_F(StoreTest, InverseOverAnAggregateAttribute) {
  SdaiInstance n = make("node");
  SdaiInstance h1 = make("holder");
  SdaiInstance h2 = make("holder");
  SdaiAggr items1 = sdaiCreateAggrBN(h1, "items");
  SdaiAggr items2 = sdaiCreateAggrBN(h2, "items");
  // h2 is filled before h1, yet the inverse lists h1 first, because referrers are ordered by their
  // creation.
  ASSERT_EQ(sdaiAppend(items2, sdaiINSTANCE, n), sdaiNO_ERR);
  ASSERT_EQ(sdaiAppend(items1, sdaiINSTANCE, n), sdaiNO_ERR);
  ASSERT_EQ(sdaiAppend(items1, sdaiINSTANCE, n), sdaiNO_ERR);  // a set inverse lists h1 once
  EXPECT_EQ(members(getInt(n, "held_by", sdaiAGGR)), (std::vector<SdaiInteger>{h1, h2}));
  // This was the only occurrence of n in items2, so h2 leaves the inverse together with it.
  ASSERT_EQ(RemoveItemFromAggregate(0, items2, sdaiINSTANCE, n), sdaiNO_ERR);
  EXPECT_EQ(members(getInt(n, "held_by", sdaiAGGR)), (std::vector<SdaiInteger>{h1}));
  sdaiCreateAggrBN(h1, "items");  // replacing the aggregate drops its references
  EXPECT_EQ(members(getInt(n, "held_by", sdaiAGGR)), std::vector<SdaiInteger>{});
}

TEST_F(StoreTest, SubtypeInstanceCopiesValuesAndTakesOverInverses) {
  SdaiInstance top = make("node");
  SdaiInstance n = make("node");
  ASSERT_EQ(sdaiPutAttrBN(n, "parent", sdaiINSTANCE, top), sdaiNO_ERR);
  // The subtype name is matched without case. The result is a second instance beside n, which
  // keeps its values until it is removed.
  SdaiInstance sub = sdaipiAddSubtypeInstanceBN(n, m_model, "NAMED_NODE");
  ASSERT_NE(sub, 0);
  EXPECT_EQ(sdaiIsKindOfBN(sub, "named_node"), 1);
  EXPECT_EQ(getInt(sub, "parent", sdaiINSTANCE), top);
  EXPECT_EQ(getInt(n, "parent", sdaiINSTANCE), top);  // the given one stays
  SdaiAggr children = getInt(top, "children", sdaiAGGR);
  // Both instances refer to top for the moment, so the inverse shows both. Callers replacing an
  // instance must remove the old one themselves.
  EXPECT_EQ(members(children), (std::vector<SdaiInteger>{n, sub}));
  ASSERT_EQ(sdaipiRemoveInstance(n), sdaiNO_ERR);
  EXPECT_EQ(members(children), (std::vector<SdaiInteger>{sub}));

  // Names and aggregates are copied; the copy's aggregate is its own.
  SdaiInstance p = make("part");
  ASSERT_EQ(sdaiPutAttrBN(p, "name", sdaiSTRING, "bolt"), sdaiNO_ERR);
  SdaiAggr tags = sdaiCreateAggrBN(p, "tags");
  ASSERT_EQ(sdaiAppend(tags, sdaiSTRING, "m8"), sdaiNO_ERR);
  SdaiInstance sp = sdaipiAddSubtypeInstanceBN(p, m_model, "special_part");
  ASSERT_NE(sp, 0);
  EXPECT_EQ(getText(sp, "name"), "bolt");
  SdaiAggr copied = getInt(sp, "tags", sdaiAGGR);
  EXPECT_NE(copied, tags);
  SdaiString first = nullptr;
  ASSERT_EQ(sdaiGetAggrByIndex(copied, 0, sdaiSTRING_POINTER, &first), sdaiNO_ERR);
  EXPECT_STREQ(first, "m8");
  // Removing p takes its own tags aggregate with it. The copied one still has its member, so the
  // two do not share storage through the handle.
  ASSERT_EQ(sdaipiRemoveInstance(p), sdaiNO_ERR);
  EXPECT_EQ(sdaiGetMemberCount(copied), 1);

  // An unknown subtype and a removed source both give 0 and no instance.
  EXPECT_EQ(sdaipiAddSubtypeInstanceBN(sp, m_model, "no_such"), 0);
  EXPECT_EQ(sdaipiAddSubtypeInstanceBN(p, m_model, "special_part"), 0);  // p is gone
}

// A subtype whose redeclaration narrows an attribute's type cannot take a
// value outside it: the call fails and leaves nothing behind, rather than
// dropping the value.
TEST_F(StoreTest, SubtypeInstanceFailsRatherThanDropAValue) {
  SdaiModel lib = sdaiCreateModelBN(m_repository, "L", "iso13584_library_schema");
  struct Case {
    const char* held;  // the BSU in content_item.dictionary_definition
    bool carried;      // functional_model_class_extension takes only a class_BSU
  } cases[] = {{"class_BSU", true}, {"supplier_BSU", false}, {"property_BSU", false}};
  // All cases share one model, so the extent grows and is compared with its size before the call.
  // The first case goes from 1 to 2, the second stays at 3 and the third at 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held);
    SdaiInstance bsu = sdaiCreateInstanceBN(lib, c.held);
    SdaiInstance item = sdaiCreateInstanceBN(lib, "content_item");
    ASSERT_EQ(sdaiPutAttrBN(item, "dictionary_definition", sdaiINSTANCE, bsu), sdaiNO_ERR);
    SdaiAggr extent = sdaiGetEntityExtentBN(lib, "content_item");
    // Taken after item was made, so that only the subtype instance can change the count.
    const SdaiInteger before = sdaiGetMemberCount(extent);
    SdaiInstance sub = sdaipiAddSubtypeInstanceBN(item, lib, "functional_model_class_extension");
    EXPECT_EQ(sub != 0, c.carried);
    EXPECT_EQ(sdaiGetMemberCount(extent), before + (c.carried ? 1 : 0));
    // The expected referrers are item, plus sub when the value was carried over. A failed call
    // that left a reference behind would show up as an extra entry.
    std::vector<SdaiInteger> referrers{item};
    if (c.carried) {
      EXPECT_EQ(getInt(sub, "dictionary_definition", sdaiINSTANCE), bsu);
      referrers.push_back(sub);
    }
    EXPECT_EQ(members(getInt(bsu, "referenced_by", sdaiAGGR)), referrers);
    EXPECT_EQ(getInt(item, "dictionary_definition", sdaiINSTANCE), bsu);  // the given one stays
  }
}

// One BSU is referred to through three different attributes, and each inverse must list only the
// referrer using its own attribute: identified_by feeds definition, its_superclass feeds
// subclasses, dictionary_definition feeds referenced_by.
TEST_F(StoreTest, LibraryInversesThroughRedeclaredAttributes) {
  SdaiModel lib = sdaiCreateModelBN(m_repository, "PLIBModel0", "iso13584_library_schema");
  SdaiInstance bsu = sdaiCreateInstanceBN(lib, "class_BSU");
  SdaiInstance cls = sdaiCreateInstanceBN(lib, "component_class");
  SdaiInstance sub = sdaiCreateInstanceBN(lib, "component_class");
  SdaiInstance ext = sdaiCreateInstanceBN(lib, "functional_model_class_extension");
  ASSERT_NE(ext, 0);
  ASSERT_EQ(sdaiPutAttrBN(cls, "identified_by", sdaiINSTANCE, bsu), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(sub, "its_superclass", sdaiINSTANCE, bsu), sdaiNO_ERR);
  ASSERT_EQ(sdaiPutAttrBN(ext, "dictionary_definition", sdaiINSTANCE, bsu), sdaiNO_ERR);
  EXPECT_EQ(members(getInt(bsu, "definition", sdaiAGGR)), (std::vector<SdaiInteger>{cls}));
  EXPECT_EQ(members(getInt(bsu, "subclasses", sdaiAGGR)), (std::vector<SdaiInteger>{sub}));
  EXPECT_EQ(members(getInt(bsu, "referenced_by", sdaiAGGR)), (std::vector<SdaiInteger>{ext}));
  // identified_by is redeclared as class_BSU in class: another BSU kind is refused.
  SdaiInstance supplier = sdaiCreateInstanceBN(lib, "supplier_BSU");
  EXPECT_EQ(sdaiPutAttrBN(cls, "identified_by", sdaiINSTANCE, supplier), sdaiVT_NVLD);
}

}  // namespace
}  // namespace storetest
