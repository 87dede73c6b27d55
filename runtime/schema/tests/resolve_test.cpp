// Resolution facts on small schemas: parameter order with multiple
// inheritance and redeclarations, derived redeclarations, inverses,
// BASED_ON extensions, interfaces with aliases, case-insensitive lookup.
#include <gtest/gtest.h>

#include "runtime/schema/tests/test_util.h"

namespace rt {
namespace {

// Loads short schemas and checks the linked result: which definition each name points to, in what
// order inherited attributes and ancestors appear, and what later schemas change in earlier ones.
// Most tests go through a fixture whose set grows with each load, so one test can build up several
// schemas that refer to each other. Pointers are compared directly, which proves that a reference
// leads to the one shared definition and not to a copy. The last tests cover definitions built by
// hand and the state of the set after a failed load.
std::vector<std::string> names(const std::vector<AttrDef*>& attrs) {
  std::vector<std::string> out;
  for (const AttrDef* a : attrs) out.push_back(a->owner->name + "." + a->name);
  return out;
}

// The set lives for one test, so schema names need to be unique only within a test. load hands
// back the schema added last, so a text with several schemas gives access to its final one; the
// others are reached through m_set.find.
class ResolveTest : public ::testing::Test {
protected:
  const Schema& load(std::string_view text) {
    std::string err = test::load(m_set, text);
    EXPECT_EQ(err, "");
    return *m_set.schemas().back();
  }
  SchemaSet m_set;
};

// a(p, q) <- b(r), c(s) both below a; d below b and c redeclares q and
// derives s. Each inherited attribute appears once, in depth-first order of
// the supertypes; a redeclaration keeps its place and is the entry.
TEST_F(ResolveTest, ExplicitAttrsWithDiamondAndRedeclarations) {
  const Schema& s = load(R"(
SCHEMA s;
TYPE small = INTEGER; END_TYPE;
ENTITY a; p : INTEGER; q : NUMBER; END_ENTITY;
ENTITY b SUBTYPE OF (a); r : STRING; END_ENTITY;
ENTITY c SUBTYPE OF (a); s : REAL; END_ENTITY;
ENTITY d SUBTYPE OF (b, c);
  t : BOOLEAN;
  SELF\a.q : small;
DERIVE
  SELF\c.s : REAL := 1.0;
  u : INTEGER := 2;
END_ENTITY;
ENTITY e SUBTYPE OF (d); END_ENTITY;
END_SCHEMA;)");
  const EntityDef* d = s.findEntity("D");
  ASSERT_NE(d, nullptr);
  // The walk enters b first and through it a, giving p, q and then r. It goes on to c, where a has
  // been seen already, so only s is added, and d's own t comes last. The redeclared q takes over
  // slot 1 and its owner becomes d.
  EXPECT_EQ(names(d->explicitAttrs), (std::vector<std::string>{"a.p", "d.q", "b.r", "c.s", "d.t"}));
  // Deriving s sets the flag in slot 3, but the entry stays c.s and the slot is kept. The new
  // derived attribute u gets no slot at all.
  EXPECT_EQ(d->derivedHere, (std::vector<bool>{false, false, false, true, false}));
  // The redeclaration is an attribute of its own with the narrower type small, and keeps a link to
  // the one it replaces.
  EXPECT_EQ(d->explicitAttrs[1]->redeclares, s.findEntity("a")->attributes[1].get());
  EXPECT_EQ(d->explicitAttrs[1]->domain->defined, s.findType("small"));
  // A subtype inherits the order and the derived mark.
  const EntityDef* e = s.findEntity("e");
  EXPECT_EQ(names(e->explicitAttrs), names(d->explicitAttrs));
  EXPECT_EQ(e->derivedHere, d->derivedHere);
  // Ancestors once each, depth first; subtypes in declaration order.
  std::vector<std::string> anc;
  for (const EntityDef* x : e->ancestors) anc.push_back(x->name);
  // The entity itself is not in the list. From e the walk goes d, b, a and then c, whose supertype
  // a is already there.
  EXPECT_EQ(anc, (std::vector<std::string>{"d", "b", "a", "c"}));
  const EntityDef* a = s.findEntity("a");
  ASSERT_EQ(a->subtypes.size(), 2u);
  EXPECT_EQ(a->subtypes[0]->name, "b");
  EXPECT_EQ(a->subtypes[1]->name, "c");
  EXPECT_TRUE(e->isKindOf(a));
  EXPECT_FALSE(a->isKindOf(e));
  // Own attributes keep declaration order and kinds, for comparing readers.
  std::vector<std::pair<std::string, AttrKind>> own;
  for (const auto& x : d->attributes) own.emplace_back(x->name, x->kind);
  // Unlike explicitAttrs, this list holds only what d declares itself, including both derived
  // attributes. Redeclarations stand under the bare name, without the SELF\a part.
  EXPECT_EQ(own, (std::vector<std::pair<std::string, AttrKind>>{
                     {"t", AttrKind::Explicit}, {"q", AttrKind::Explicit}, {"s", AttrKind::Derived}, {"u", AttrKind::Derived}}));
}

TEST_F(ResolveTest, SeveralNamesShareOneDeclaration) {
  const Schema& s = load("SCHEMA s; ENTITY a; x, y, z : OPTIONAL LIST [1:3] OF UNIQUE STRING(8) FIXED; END_ENTITY; END_SCHEMA;");
  const EntityDef* a = s.findEntity("a");
  ASSERT_EQ(a->explicitAttrs.size(), 3u);
  // Each name becomes an attribute of its own and must show the complete declaration. OPTIONAL
  // belongs to the attribute, UNIQUE to the list, and the width 8 and FIXED to the STRING inside
  // it.
  for (const AttrDef* x : a->explicitAttrs) {
    EXPECT_TRUE(x->optional);
    ASSERT_EQ(x->domain->kind, TypeKind::Aggregate);
    EXPECT_EQ(x->domain->aggr, AggrKind::List);
    EXPECT_EQ(x->domain->lower, 1);
    EXPECT_EQ(x->domain->upper, 3);
    EXPECT_TRUE(x->domain->uniqueElements);
    EXPECT_EQ(x->domain->element->kind, TypeKind::String);
    EXPECT_EQ(x->domain->element->width, 8);
    EXPECT_TRUE(x->domain->element->fixed);
  }
}

// In width, precision and upper, -1 stands for a value that is absent, is '?' or is not a plain
// number. For types that are not aggregates, aggr, the bounds and optionalElements are fillers
// that the test does not compare.
struct TypeCase {
  const char* declaration;
  TypeKind kind;
  AggrKind aggr;
  std::int64_t lower, upper;
  int width, precision;
  bool optionalElements;
};

TEST_F(ResolveTest, TypeExpressions) {
  // Expressions are not evaluated: n is 4, yet [1:n] gives the upper bound -1 and STRING(2 * n)
  // the width -1, not 8. An aggregate without bounds counts as [0:?]. The width in the BAG row is
  // that of the aggregate, so the 16 of its element does not show up there.
  const TypeCase cases[] = {
      {"ARRAY [1:n] OF OPTIONAL INTEGER", TypeKind::Aggregate, AggrKind::Array, 1, -1, -1, -1, true},
      {"SET [2:?] OF REAL", TypeKind::Aggregate, AggrKind::Set, 2, -1, -1, -1, false},
      {"BAG OF BINARY(16)", TypeKind::Aggregate, AggrKind::Bag, 0, -1, -1, -1, false},
      {"REAL(6)", TypeKind::Real, AggrKind::List, 0, -1, -1, 6, false},
      {"BINARY(32) FIXED", TypeKind::Binary, AggrKind::List, 0, -1, 32, -1, false},
      {"STRING(2 * n)", TypeKind::String, AggrKind::List, 0, -1, -1, -1, false},
      {"LOGICAL", TypeKind::Logical, AggrKind::List, 0, -1, -1, -1, false},
  };
  for (const TypeCase& c : cases) {
    // Every row declares a schema s, which a shared set would refuse as a duplicate from the
    // second row on.
    SchemaSet set;
    std::string text = std::string("SCHEMA s; CONSTANT n : INTEGER := 4; END_CONSTANT; TYPE t = ") + c.declaration +
                       "; END_TYPE; END_SCHEMA;";
    ASSERT_EQ(test::load(set, text), "") << c.declaration;
    const TypeExpr* t = set.schemas()[0]->findType("t")->underlying;
    EXPECT_EQ(t->kind, c.kind) << c.declaration;
    EXPECT_EQ(t->width, c.width) << c.declaration;
    EXPECT_EQ(t->precision, c.precision) << c.declaration;
    if (c.kind == TypeKind::Aggregate) {
      EXPECT_EQ(t->aggr, c.aggr) << c.declaration;
      EXPECT_EQ(t->lower, c.lower) << c.declaration;
      EXPECT_EQ(t->upper, c.upper) << c.declaration;
      EXPECT_EQ(t->optionalElements, c.optionalElements) << c.declaration;
    }
  }
}

TEST_F(ResolveTest, ConstantsKeepNameAndType) {
  const Schema& s = load(R"(
SCHEMA s;
ENTITY point; x : REAL; END_ENTITY;
CONSTANT
  origin : point := point(0.0);
  limits : LIST [1:2] OF INTEGER := [1, 2];
END_CONSTANT;
END_SCHEMA;)");
  ASSERT_EQ(s.constants.size(), 2u);
  EXPECT_EQ(s.constants[0].name, "origin");
  EXPECT_EQ(s.constants[0].type->entity, s.findEntity("point"));
  EXPECT_EQ(s.constants[1].type->aggr, AggrKind::List);
  // A separate set, because the fixture's set already holds a schema s. The error shows that the
  // type of a constant is resolved like that of an attribute.
  SchemaSet other;
  EXPECT_EQ(test::load(other, "SCHEMA s; CONSTANT c : nothing := 1; END_CONSTANT; END_SCHEMA;"),
            "t.exp:1:24: error: unknown type 'nothing'");
}

TEST_F(ResolveTest, InverseLinks) {
  const Schema& s = load(R"(
SCHEMA s;
ENTITY person; pets : SET OF pet; END_ENTITY;
ENTITY pet;
INVERSE
  owners : BAG [1:5] OF person FOR pets;
  owner : person FOR person.pets;
END_ENTITY;
END_SCHEMA;)");
  const EntityDef* pet = s.findEntity("pet");
  const AttrDef* owners = pet->findAttribute("OWNERS");
  const AttrDef* owner = pet->findAttribute("owner");
  const AttrDef* pets = s.findEntity("person")->findAttribute("pets");
  // The pointers are used below, so a failed lookup has to end the test here.
  ASSERT_TRUE(owners && owner && pets);
  EXPECT_EQ(owners->kind, AttrKind::Inverse);
  EXPECT_EQ(owners->invertedEntity, s.findEntity("person"));
  // "FOR pets" and "FOR person.pets" must lead to the same attribute; the second form is checked
  // through owner below.
  EXPECT_EQ(owners->invertedAttr, pets);
  EXPECT_TRUE(owners->isAggregate);
  EXPECT_EQ(owners->inverseAggr, AggrKind::Bag);
  EXPECT_EQ(owners->minCardinality, 1);
  EXPECT_EQ(owners->maxCardinality, 5);
  EXPECT_EQ(owner->invertedAttr, pets);
  EXPECT_FALSE(owner->isAggregate);
  // Without SET or BAG the inverse refers to a single entity, so the upper limit is 1.
  EXPECT_EQ(owner->maxCardinality, 1);
  // Inverse attributes are found by name but are not parameters, so this list stays empty.
  EXPECT_TRUE(pet->explicitAttrs.empty());
}

TEST_F(ResolveTest, UniqueAndWhereRules) {
  const Schema& s = load(R"(
SCHEMA s;
ENTITY a; x : INTEGER; END_ENTITY;
ENTITY b SUBTYPE OF (a); y : INTEGER;
UNIQUE
  ur1 : SELF\a.x, y;
  y;
WHERE
  wr1 : x > 0;
  y < 3;
END_ENTITY;
END_SCHEMA;)");
  const EntityDef* b = s.findEntity("b");
  ASSERT_EQ(b->uniqueRules.size(), 2u);
  EXPECT_EQ(b->uniqueRules[0].label, "ur1");
  // SELF\a.x and a lookup of x on b both reach the attribute inherited from a, so the pointers are
  // equal.
  EXPECT_EQ(b->uniqueRules[0].attrs, (std::vector<AttrDef*>{b->findAttribute("x"), b->findAttribute("y")}));
  // A rule without a label keeps its place with an empty label, here and in whereLabels, so
  // positions still follow the source.
  EXPECT_EQ(b->uniqueRules[1].label, "");
  EXPECT_EQ(b->whereLabels, (std::vector<std::string>{"wr1", ""}));
}

// base (x, y) <- ext (z) <- ext2 (w): a base type admits its extensions'
// items, an extension its base's items and its own.
TEST_F(ResolveTest, BasedOnEnumerationsAndSelects) {
  const Schema& s = load(R"(
SCHEMA s;
TYPE base = EXTENSIBLE ENUMERATION OF (x, y); END_TYPE;
TYPE ext = EXTENSIBLE ENUMERATION BASED_ON base WITH (z); END_TYPE;
TYPE ext2 = ENUMERATION BASED_ON ext WITH (w); END_TYPE;
TYPE sel = EXTENSIBLE GENERIC_ENTITY SELECT (a); END_TYPE;
TYPE sel2 = SELECT BASED_ON sel WITH (b, base); END_TYPE;
ENTITY a; END_ENTITY;
ENTITY b; END_ENTITY;
END_SCHEMA;)");
  using V = std::vector<std::string>;
  // Items added by ext and ext2 flow back into base, although its own text lists only x and y. The
  // order is base first, then each extension in turn, and it is the same for all three types.
  EXPECT_EQ(s.findType("base")->underlying->items, (V{"x", "y", "z", "w"}));
  EXPECT_EQ(s.findType("ext")->underlying->items, (V{"x", "y", "z", "w"}));
  EXPECT_EQ(s.findType("ext2")->underlying->items, (V{"x", "y", "z", "w"}));
  // Only direct extensions are listed: ext2 is based on ext and so does not appear here.
  EXPECT_EQ(s.findType("base")->extensions, (std::vector<DefinedType*>{s.findType("ext")}));
  const TypeExpr* sel = s.findType("sel")->underlying;
  EXPECT_TRUE(sel->genericEntity);
  // The select grows in the same way: a is its own, while b and base come from sel2. An entry
  // fills entity or defined, depending on what the name refers to.
  ASSERT_EQ(sel->selections.size(), 3u);
  EXPECT_EQ(sel->selections[0].entity, s.findEntity("a"));
  EXPECT_EQ(sel->selections[1].entity, s.findEntity("b"));
  EXPECT_EQ(sel->selections[2].defined, s.findType("base"));
  EXPECT_EQ(s.findType("sel2")->underlying->selections.size(), 3u);
}

// An extension learnt later, in another schema, completes the base type of a
// schema already in the set.
TEST_F(ResolveTest, LaterSchemaExtendsEarlierOne) {
  load("SCHEMA one; TYPE colour = EXTENSIBLE ENUMERATION OF (red); END_TYPE; END_SCHEMA;");
  const Schema& two = load("SCHEMA two; USE FROM one (colour AS hue); TYPE more = ENUMERATION BASED_ON hue WITH (blue); END_TYPE; END_SCHEMA;");
  // Loading two changes a type in one, so item lists read before a later load can be out of date.
  // The alias hue leads to colour itself, not to a copy.
  EXPECT_EQ(m_set.find("one")->findType("colour")->underlying->items, (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(two.findType("more")->underlying->items, (std::vector<std::string>{"red", "blue"}));
}

TEST_F(ResolveTest, InterfacesWithAliasesAndAcrossFiles) {
  load("SCHEMA base_s; ENTITY thing; id : STRING; END_ENTITY; TYPE label = STRING; END_TYPE; END_SCHEMA;");
  const Schema& s = load(R"(
SCHEMA user_s;
USE FROM base_s (thing AS item);
REFERENCE FROM base_s (label);
ENTITY part SUBTYPE OF (item); name : label; END_ENTITY;
END_SCHEMA;)");
  const EntityDef* part = s.findEntity("PART");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->supertypes[0], m_set.find("BASE_S")->findEntity("thing"));
  // The owner is the definition in base_s, so the name is thing.id even though this schema knows
  // the entity as item.
  EXPECT_EQ(names(part->explicitAttrs), (std::vector<std::string>{"thing.id", "part.name"}));
  EXPECT_EQ(s.findEntity("item"), part->supertypes[0]);
  EXPECT_EQ(s.findEntity("thing"), nullptr) << "an aliased name is seen only under its alias";
  // The link back to the subtype crosses schemas: adding user_s changes an entity of base_s.
  EXPECT_EQ(m_set.find("base_s")->findEntity("thing")->subtypes, (std::vector<EntityDef*>{s.findEntity("part")}));
}

// Schemas that use each other find each other's declarations, and a name
// none declares is reported rather than looked for without end.
TEST_F(ResolveTest, InterfaceCyclesTerminate) {
  std::string text;
  // With this many links between the schemas, a search that did not remember where it had been
  // would follow a huge number of paths, or go round for ever.
  const int n = 12;  // every schema uses every other one
  for (int i = 0; i < n; ++i) {
    text += "SCHEMA s" + std::to_string(i) + ";\n";
    for (int j = 0; j < n; ++j)
      if (j != i) text += "USE FROM s" + std::to_string(j) + ";\n";
    text += "ENTITY e" + std::to_string(i) + "; END_ENTITY;\nEND_SCHEMA;\n";
  }
  EXPECT_EQ(test::load(m_set, text + "SCHEMA last; USE FROM s0; ENTITY x SUBTYPE OF (e11); y : nowhere; END_ENTITY; END_SCHEMA;"),
            "t.exp:" + std::to_string(n * (n + 2) + 1) + ":58: error: unknown type 'nowhere'");
  SchemaSet set;
  ASSERT_EQ(test::load(set, text), "");
  EXPECT_EQ(set.find("s0")->findEntity("e11"), set.find("s11")->findEntity("E11"));
  // No schema declares e12, so the lookup must visit the whole cycle once and then give up.
  EXPECT_EQ(set.find("s0")->findEntity("e12"), nullptr);
}

// Inheritance chains declared subtype first make the resolver walk the
// whole chain at once: bounded, and reported when too deep.
TEST_F(ResolveTest, DeepInheritanceIsBounded) {
  auto chain = [](int n) {
    std::string text = "SCHEMA s;\n";
    for (int i = n; i >= 1; --i)
      text += "ENTITY e" + std::to_string(i) + " SUBTYPE OF (e" + std::to_string(i - 1) + "); END_ENTITY;\n";
    return text + "ENTITY e0; a : INTEGER; END_ENTITY;\nEND_SCHEMA;";
  };
  SchemaSet ok;
  ASSERT_EQ(test::load(ok, chain(900)), "");
  EXPECT_EQ(ok.schemas()[0]->findEntity("e900")->ancestors.size(), 900u);
  EXPECT_EQ(ok.schemas()[0]->findEntity("e900")->explicitAttrs.size(), 1u);
  SchemaSet deep;
  EXPECT_EQ(test::load(deep, chain(5000)), "t.exp:1003:8: error: SUBTYPE OF nesting too deep");
}

// Schemas built by hand (no lower-case names, no indexes) are found by
// name once added to a set.
TEST(HandBuiltSchema, LookupsIgnoreCase) {
  auto schema = std::make_unique<Schema>();
  schema->name = "Hand";
  auto e = std::make_unique<EntityDef>();
  e->name = "Widget";
  auto a = std::make_unique<AttrDef>();
  a->name = "Size";
  a->owner = e.get();
  // The plain pointers are taken before the moves, as a unique_ptr is null once it has been moved
  // from. The objects stay where they are, so the pointers can be compared after the schema has
  // gone into the set.
  AttrDef* size = a.get();
  e->attributes.push_back(std::move(a));
  EntityDef* widget = e.get();
  schema->entities.push_back(std::move(e));
  SchemaSet set;
  set.add(std::move(schema));
  EXPECT_EQ(set.find("HAND")->findEntity("widget"), widget);
  EXPECT_EQ(widget->findAttribute("SIZE"), size);
  // A name has to match in full; the beginning of one is not enough.
  EXPECT_EQ(widget->findAttribute("siz"), nullptr);
}

TEST_F(ResolveTest, FailedResolutionLeavesTheSetAsItWas) {
  load("SCHEMA one; ENTITY a; END_ENTITY; END_SCHEMA;");
  // The supertype a exists and can be linked, so the failure comes from the unknown type of x
  // alone.
  EXPECT_NE(test::load(m_set, "SCHEMA two; USE FROM one; ENTITY b SUBTYPE OF (a); x : missing; END_ENTITY; END_SCHEMA;"), "");
  EXPECT_EQ(m_set.schemas().size(), 1u);
  // A subtype link left in a would point to an entity of a schema that never entered the set.
  EXPECT_TRUE(m_set.find("one")->findEntity("a")->subtypes.empty());
}

}  // namespace
}  // namespace rt
