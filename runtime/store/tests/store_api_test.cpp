// The store's C++ API as the exchange-file toolkit uses it: complex
// instances and their layout, values of every kind, model deletion.
#include "runtime/store/tests/store_fixture.h"

namespace storetest {
namespace {

// Runs the session's own calls and the sdai calls on the same handles: what one side writes, the
// other must be able to read. The entity lookup is here because createInstance and
// createComplexInstance take entity definitions, where the sdai calls take names.
class StoreApiTest : public StoreTest {
protected:
  // Searches the schema of the fixture's model, so it works only once SetUp has created that
  // model.
  const rt::EntityDef* entity(const char* name) {
    return m_session->findEntity(m_session->model(m_model)->schema(), name);
  }
};

TEST_F(StoreApiTest, ComplexInstanceCombinesLeavesInNameOrder) {
  // Given out of name order and with a redundant supertype on purpose, so that both the sorting
  // and the dropping of shape show in the result.
  const rt::EntityDef* leaves[] = {entity("square"), entity("big_circle"), entity("shape")};
  SdaiInstance x = m_session->createComplexInstance(m_model, leaves);
  ASSERT_NE(x, 0);
  const rt::InstanceType* t = m_session->instanceType(x);
  ASSERT_TRUE(t->isComplex());
  // shape is a supertype of both and is dropped from the leaves.
  ASSERT_EQ(t->leaves().size(), 2u);
  EXPECT_EQ(t->leaves()[0]->lowerName, "big_circle");
  EXPECT_EQ(t->leaves()[1]->lowerName, "square");
  // External mapping: every entity by name, each with the attributes it declares.
  std::vector<std::pair<std::string, std::vector<std::string>>> parts;
  // part.slots holds indices into t->slots(), so the names have to be looked up there. An entity
  // that declares nothing, such as big_circle, still gets its own part with an empty list.
  for (const auto& part : t->parts()) {
    std::vector<std::string> names;
    for (std::uint32_t s : part.slots) names.push_back(t->slots()[s]->name);
    parts.emplace_back(part.entity->lowerName, names);
  }
  using Parts = std::vector<std::pair<std::string, std::vector<std::string>>>;
  EXPECT_EQ(parts, (Parts{{"big_circle", {}}, {"circle", {"radius"}}, {"shape", {"name"}},
                          {"square", {"side"}}}));
  EXPECT_EQ(sdaiIsKindOfBN(x, "circle"), 1);
  EXPECT_EQ(sdaiIsKindOfBN(x, "square"), 1);
  // side and radius come from different branches below shape; one complex instance must accept and
  // keep both.
  EXPECT_EQ(sdaiPutAttrBN(x, "side", sdaiINTEGER, 4), sdaiNO_ERR);
  EXPECT_EQ(sdaiPutAttrBN(x, "radius", sdaiINTEGER, 2), sdaiNO_ERR);
  EXPECT_EQ(getInt(x, "side", sdaiINTEGER), 4);
  // In the extents of all its entities, once.
  EXPECT_EQ(members(sdaiGetEntityExtentBN(m_model, "shape")), (std::vector<SdaiInteger>{x}));
  EXPECT_EQ(members(sdaiGetEntityExtentBN(m_model, "square")), (std::vector<SdaiInteger>{x}));

  // A list whose entities are one chain is a simple instance.
  const rt::EntityDef* chain[] = {entity("circle"), entity("big_circle")};
  // circle is a supertype of big_circle, so it drops out and one leaf remains, even though two
  // entities were passed.
  SdaiInstance simple = m_session->createComplexInstance(m_model, chain);
  EXPECT_FALSE(m_session->instanceType(simple)->isComplex());
  EXPECT_EQ(m_session->instanceType(simple)->leaves()[0]->lowerName, "big_circle");
}

TEST_F(StoreApiTest, SimpleLayoutFollowsTheParameterList) {
  SdaiInstance c = m_session->createInstance(m_model, entity("big_circle"));
  const rt::InstanceType* t = m_session->instanceType(c);
  // Inherited attributes come first, from the root down: name from shape is slot 0 and radius from
  // circle is slot 1, while big_circle adds none. The lookup by name ignores case and gives -1 for
  // a name the entity lacks.
  ASSERT_EQ(t->slots().size(), 2u);
  EXPECT_EQ(t->slots()[0]->name, "name");
  EXPECT_EQ(t->slots()[1]->name, "radius");
  EXPECT_EQ(t->slotOf("RADIUS"), 1);
  EXPECT_EQ(t->slotOf("children"), -1);
}

TEST_F(StoreApiTest, ValuesOfEveryKindRoundTrip) {
  SdaiInstance p = m_session->createInstance(m_model, entity("part"));
  const rt::InstanceType* t = m_session->instanceType(p);
  // The cast discards the -1 that slotOf gives for an unknown name, so use this only with
  // attributes that part declares.
  auto slot = [&](const char* n) { return static_cast<std::uint32_t>(t->slotOf(n)); };
  const rt::DefinedType* label = m_session->findType(m_session->model(m_model)->schema(), "LABEL");
  ASSERT_NE(label, nullptr);
  SdaiInstance circle = m_session->createInstance(m_model, entity("circle"));
  // The refused rows each break one rule: mauve is not an item of colour, a real does not fit
  // INTEGER even when it is whole, and a binary is not a string. RED is accepted because items
  // match without regard to case, and 1 shifted left by 40 needs more than 32 bits.
  struct Case {
    const char* attr;
    rt::Value value;
    bool accepted;
  } cases[] = {
      {"count", rt::Value::integer(std::int64_t(1) << 40), true},
      {"weight", rt::Value::real(2.5), true},
      {"name", m_session->string("bolt"), true},
      {"flag", rt::Value::boolean(true), true},
      {"state", rt::Value::logical(rt::Logical::Unknown), true},
      {"hue", m_session->enumeration("RED"), true},
      {"hue", m_session->enumeration("mauve"), false},
      {"outline", rt::Value::instance(circle), true},
      {"amount", m_session->typed(label, m_session->string("ten")), true},
      {"amount", m_session->string("bare text"), false},  // a select wants the typed form
      {"count", rt::Value::real(1.0), false},
      {"name", m_session->binary("0FF"), false},
  };
  for (const Case& c : cases) {
    SdaiErrorCode e = m_session->setValue(p, slot(c.attr), c.value);
    EXPECT_EQ(e == sdaiNO_ERR, c.accepted) << c.attr;
    // Compared with Value's own equality, which looks at the kind as well as the content, so a
    // value that came back converted would fail.
    if (c.accepted) { EXPECT_TRUE(m_session->value(p, slot(c.attr)) == c.value) << c.attr; }
  }
  // Unchecked puts take what the file says.
  EXPECT_EQ(m_session->setValue(p, slot("name"), m_session->binary("0FF"), false), sdaiNO_ERR);
  EXPECT_EQ(m_session->value(p, slot("name")).textView(), "0FF");
  // part has fourteen attributes, slots 0 to 13, so 99 lies past the end and must give an error
  // code.
  EXPECT_EQ(m_session->setValue(p, 99, rt::Value::integer(1)), sdaiAT_NDEF);
}

TEST_F(StoreApiTest, NestedAggregatesAttachOnPut) {
  SdaiInstance h = m_session->createInstance(m_model, entity("holder"));
  SdaiInstance n = m_session->createInstance(m_model, entity("node"));
  SdaiAggr items = m_session->createAggregate(rt::AggrKind::List);
  // The list is filled while it belongs to no attribute; the put into slot 0, the only one holder
  // has, is what attaches it.
  ASSERT_EQ(m_session->appendMember(items, rt::Value::instance(n)), sdaiNO_ERR);
  ASSERT_EQ(m_session->setValue(h, 0, rt::Value::aggregate(items)), sdaiNO_ERR);
  // Attached now: a second holder cannot take the same aggregate.
  SdaiInstance h2 = m_session->createInstance(m_model, entity("holder"));
  EXPECT_EQ(m_session->setValue(h2, 0, rt::Value::aggregate(items)), sdaiAI_NEXS);
  // n joined the list before the list belonged to h, so the inverse must also count members that
  // were there when it was attached.
  EXPECT_EQ(members(getInt(n, "held_by", sdaiAGGR)), (std::vector<SdaiInteger>{h}));

  SdaiAggr outer = m_session->createAggregate(rt::AggrKind::List);
  SdaiAggr inner = m_session->createAggregate(rt::AggrKind::Set);
  ASSERT_EQ(m_session->appendMember(inner, rt::Value::integer(1)), sdaiNO_ERR);
  // A set refuses a second equal member, even while it is not attached to anything.
  EXPECT_EQ(m_session->appendMember(inner, rt::Value::integer(1)), sdaiVA_NVLD);
  ASSERT_EQ(m_session->appendMember(outer, rt::Value::aggregate(inner)), sdaiNO_ERR);
  ASSERT_EQ(m_session->members(outer).size(), 1u);
  EXPECT_EQ(m_session->aggregateKind(m_session->members(outer)[0].asAggregate()), rt::AggrKind::Set);
  // No aggregate inside itself, directly or further down.
  EXPECT_EQ(m_session->appendMember(outer, rt::Value::aggregate(outer)), sdaiAI_NEXS);
  // outer already holds inner, so this append would close the loop inner, outer, inner. The
  // refusal must leave inner with just its integer.
  EXPECT_EQ(m_session->appendMember(inner, rt::Value::aggregate(outer)), sdaiAI_NEXS);
  EXPECT_EQ(m_session->members(inner).size(), 1u);
}

TEST_F(StoreApiTest, DeletingAModelTakesEverythingInIt) {
  SdaiModel other = sdaiCreateModelBN(m_repository, "Other", "test_schema");
  // References cross the model border both ways: gone points at keep, and referrer points at gone.
  // The deletion therefore has to unset an attribute in the surviving model and also shrink an
  // inverse there.
  SdaiInstance keep = make("node");
  SdaiInstance gone = sdaiCreateInstanceBN(other, "node");
  ASSERT_EQ(sdaiPutAttrBN(gone, "parent", sdaiINSTANCE, keep), sdaiNO_ERR);
  SdaiInstance referrer = make("node");
  ASSERT_EQ(sdaiPutAttrBN(referrer, "parent", sdaiINSTANCE, gone), sdaiNO_ERR);
  SdaiSchemaInstance si = sdaiCreateSchemaInstanceBN("S", "test_schema", m_repository);
  ASSERT_EQ(sdaiAddModel(si, other), sdaiNO_ERR);

  EXPECT_TRUE(m_session->deleteModel(other));
  EXPECT_FALSE(m_session->exists(gone));
  EXPECT_EQ(m_session->model(other), nullptr);
  EXPECT_TRUE(m_session->schemaInstance(si)->models().empty());
  EXPECT_EQ(sdaiTestAttrBN(referrer, "parent"), 0);
  EXPECT_EQ(sdaiGetMemberCount(getInt(keep, "children", sdaiAGGR)), 0);
  // The name is free again.
  EXPECT_NE(sdaiCreateModelBN(m_repository, "Other", "test_schema"), 0);
  // The old handle stays dead although a new model now bears the same name, so a second deletion
  // finds nothing.
  EXPECT_FALSE(m_session->deleteModel(other));
}

TEST_F(StoreApiTest, ModelListsItsInstancesInCreationOrder) {
  SdaiInstance a = make("part");
  SdaiInstance b = make("node");
  SdaiInstance c = make("circle");
  // Removing the middle instance shows that the list closes the gap and keeps the order of the
  // rest.
  ASSERT_EQ(sdaipiRemoveInstance(b), sdaiNO_ERR);
  EXPECT_EQ(m_session->model(m_model)->instances(), (std::vector<SdaiInstance>{a, c}));
  // The model was created as M, so finding it as m shows that model names ignore case.
  EXPECT_EQ(m_session->findModel("m"), m_model);
}

}  // namespace
}  // namespace storetest
