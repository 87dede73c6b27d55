// Tests of the dictionary building operations, driven directly through the
// token as the declaration machines drive them.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"
#include "support/text.h"

namespace {

// Calls the dictionary operations, mostly one at a time, and checks the instances, the token and
// the diagnostics they leave. A test first makes a model with compileText or freshDictionaryModel,
// then puts a name or keyword into g_token, calls an operation and reads the result back through
// SDAI calls or a dump. Token, model, diagnostics and parser state are globals, so the order of
// calls matters: the token must be set before the operation that reads it. The cycle cases go
// through the parser with real declarations, and the last test compares lookups by name with a
// plain scan.
void token(const char* text) { g_token = text; }

// Starts from 0, so an attribute for which the call stores nothing reads as 0 and cannot be taken
// for a created instance.
SdaiInstance instanceAttr(SdaiInstance instance, const char* attribute) {
  SdaiInstance value = 0;
  sdaiGetAttrBN(instance, attribute, sdaiINSTANCE, &value);
  return value;
}

// Writes the reference straight into the dictionary. The operations are not told of it, so the
// placeholder tests also show that a later declaration finds its references in the model itself.
void putInstance(SdaiInstance instance, const char* attribute, SdaiInstance value) {
  sdaiPutAttrBN(instance, attribute, sdaiINSTANCE, value);
}

// The worked example «SCHEMA demo; TYPE label = STRING; END_TYPE; ENTITY person;
// name : label; nicknames : LIST [1:?] OF label; age : OPTIONAL INTEGER;
// END_ENTITY;», with the machines' own puts written out.
TEST(DictionaryOpsTest, WorkedExampleGivesNineInstancesInOrder) {
  const SdaiModel model = compileText("SCHEMA demo;");
  token("label");
  const SdaiInstance label = declareDefinedType();
  emptyToken();
  token("STRING");
  putInstance(label, "domain", createSimpleType());

  token("person");
  const SdaiInstance person = declareEntity();
  EXPECT_EQ(g_token, "");
  token("name");
  const SdaiInstance name = attributeForName(person);
  // Positions count from 0 within the entity: name 0, nicknames 1, age 2.
  insertAttribute(person, name, 0);
  token("label");
  putInstance(name, "domain", findNamedType());
  EXPECT_EQ(g_token, "label");  // findNamedType never changes the token
  emptyToken();

  token("nicknames");
  const SdaiInstance nicknames = attributeForName(person);
  insertAttribute(person, nicknames, 1);
  token("LIST");
  const SdaiInstance list = createAggregationType();
  putInstance(nicknames, "domain", list);
  // Only the lower bound is put. The ? of [1:?] is expressed by leaving upper unset, and the dump
  // then omits it.
  sdaiPutAttrBN(list, "lower", sdaiINTEGER, SdaiInteger{1});
  token("label");
  putInstance(list, "element_type", findNamedType());
  emptyToken();

  token("age");
  const SdaiInstance age = attributeForName(person);
  insertAttribute(person, age, 2);
  sdaiPutAttrBN(age, "optional_flag", sdaiBOOLEAN, SdaiInteger{1});
  token("INTEGER");
  putInstance(age, "domain", createSimpleType());

  // Numbers follow creation: the schema #1, label #2, its string type #3, person #4, name #5,
  // nicknames #6, its list #7, age #8 and the integer type #9. findNamedType creates nothing, so
  // both uses of label point at #2.
  EXPECT_EQ(dumpDictionary(model), kDemoDictionary);
}

// A type named before its declaration gets a named_type placeholder. The declaration makes a new
// instance, moves the references over to it and removes the placeholder.
TEST(DictionaryOpsTest, ForwardReferenceBecomesTheEntity) {
  const SdaiModel model = compileText("SCHEMA s;");
  token("pet");
  const SdaiInstance pet = declareEntity();
  token("owner");
  const SdaiInstance owner = attributeForName(pet);
  insertAttribute(pet, owner, 0);
  token("person");
  const SdaiInstance placeholder = referenceNamedType();
  EXPECT_EQ(g_token, "");
  putInstance(owner, "domain", placeholder);
  // The schema is #1, pet #2 and owner #3, so the placeholder is the last line, #4. It has no
  // parent_schema yet.
  EXPECT_EQ(dumpDictionaryLines(model).back(), "#4 named_type name='person' where_rules=()");

  token("person");
  const SdaiInstance person = declareEntity();
  ASSERT_NE(person, 0);
  EXPECT_NE(person, placeholder);
  EXPECT_EQ(instanceAttr(owner, "domain"), person);
  token("person");
  // Lookup by name must switch to the new instance as well; otherwise later references would still
  // reach the placeholder.
  EXPECT_EQ(findNamedType(), person);
  // Person is #4 and not #5: had the placeholder stayed in the model, it would still take a line
  // and a number.
  EXPECT_EQ(dumpDictionary(model),
            "#1 schema_definition name='s'\n"
            "#2 entity_definition name='pet' supertypes=() attributes=(#3) uniqueness_rules=() "
            "complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
            "#3 explicit_attribute name='owner' domain=#4 optional_flag=F\n"
            "#4 entity_definition name='person' supertypes=() attributes=() uniqueness_rules=() "
            "complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n");
}

// The placeholder u is referenced from the domain of a defined type, of an explicit and of a
// derived attribute, from the element type of a set and from a select list. A place missed by the
// replacement would keep pointing at the placeholder.
TEST(DictionaryOpsTest, EveryKindOfReferenceFollowsThePlaceholder) {
  compileText("SCHEMA s;");
  token("u");
  const SdaiInstance u = referenceNamedType();
  token("t");
  const SdaiInstance t = declareDefinedType();
  putInstance(t, "domain", u);
  token("SET");
  const SdaiInstance set = createAggregationType();
  putInstance(set, "element_type", u);
  token("e");
  const SdaiInstance e = declareEntity();
  token("x");
  const SdaiInstance x = attributeForName(e);
  putInstance(x, "domain", u);
  const SdaiInstance derived = sdaiCreateInstanceBN(g_dictionaryModel, "derived_attribute");
  putInstance(derived, "domain", u);
  const SdaiInstance select = sdaiCreateInstanceBN(g_dictionaryModel, "select_type");
  // addSelection appends to the list held in g_selections, so this must be set before the first
  // call.
  g_selections = sdaiCreateAggrBN(select, "selections");
  token("a");
  addSelection();
  EXPECT_EQ(g_token, "");  // a placeholder was created
  token("u");
  addSelection();
  EXPECT_EQ(g_token, "u");  // a found type leaves the token
  token("c");
  addSelection();

  token("u");
  const SdaiInstance declared = declareDefinedType();
  ASSERT_NE(declared, 0);
  EXPECT_EQ(instanceAttr(t, "domain"), declared);
  EXPECT_EQ(instanceAttr(set, "element_type"), declared);
  EXPECT_EQ(instanceAttr(x, "domain"), declared);
  EXPECT_EQ(instanceAttr(derived, "domain"), declared);
  const std::vector<SdaiInstance> selections = aggregateMembers(select, "selections");
  ASSERT_EQ(selections.size(), 3u);
  EXPECT_EQ(selections[1], declared);  // replaced in place
  token("a");
  EXPECT_EQ(selections[0], findNamedType());
  token("c");
  EXPECT_EQ(selections[2], findNamedType());
  // The extent of named_type takes in its subtypes: t, e, the placeholders a and c, and the
  // declared u make 5. A placeholder of u left behind would make 6.
  EXPECT_EQ(sdaiGetMemberCount(sdaiGetEntityExtentBN(g_dictionaryModel, "named_type")), 5);
}

// Unlike a named_type placeholder, an entity made early is already an entity_definition, so its
// declaration continues the same instance and references to it need no change.
TEST(DictionaryOpsTest, EntityNamedBeforeItsDeclarationIsContinued) {
  compileText("SCHEMA s;");
  // INVERSE ... FOR b in another entity names f and its attribute b first.
  token("f");
  const SdaiInstance early = declareEntity();
  token("b");
  const SdaiInstance b = attributeForName(early);
  // -1 appends, because the place of b among the attributes is not known before the declaration is
  // read.
  insertAttribute(early, b, -1);

  token("f");
  const SdaiInstance f = declareEntity();
  EXPECT_EQ(f, early);
  EXPECT_EQ(aggregateMembers(f, "attributes"), std::vector<SdaiInstance>{b});  // aggregates kept
  token("a");
  const SdaiInstance a = attributeForName(f);
  // Putting a at 0 displaces b to the end, which gives a, b. The later insertion of b at 1 then
  // finds it in place already.
  insertAttribute(f, a, 0);
  token("b");
  EXPECT_EQ(attributeForName(f), b);
  insertAttribute(f, b, 1);
  EXPECT_EQ(aggregateMembers(f, "attributes"), (std::vector<SdaiInstance>{a, b}));
}

struct KindClashCase {
  const char* what;
  SdaiInstance (*first)();
  SdaiInstance (*second)();
  const char* diagnostic;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a case in its output;
// without it the bytes of the struct would be printed.
void PrintTo(const KindClashCase& c, std::ostream* os) { *os << c.what; }

const KindClashCase kKindClashCases[] = {
    {"TYPE then ENTITY", declareDefinedType, declareEntity,
     "'x' is declared as TYPE and cannot also be an ENTITY; the rest of the source is ignored."},
    {"ENTITY then TYPE", declareEntity, declareDefinedType,
     "'x' is declared as ENTITY and cannot also be a TYPE; the rest of the source is ignored."},
};

class KindClashTest : public ::testing::TestWithParam<KindClashCase> {};

TEST_P(KindClashTest, StopsAtTheSecondDeclaration) {
  const KindClashCase& c = GetParam();
  // This source must give no diagnostic of its own, since exactly one is expected after the clash.
  const SdaiModel model = compileText("SCHEMA s; END_SCHEMA;");
  token("x");
  ASSERT_NE(c.first(), 0);
  const std::string before = dumpDictionary(model);
  // Set again because declareEntity empties the token.
  token("x");
  EXPECT_EQ(c.second(), 0);
  EXPECT_EQ(g_topState, kTopDead);
  EXPECT_EQ(g_token, "x");
  // The refused declaration must leave the dictionary as it was, with no half-made instance and no
  // change to the first x.
  EXPECT_EQ(dumpDictionary(model), before);
  ASSERT_EQ(g_diagnostics.size(), 1u);
  EXPECT_EQ(g_diagnostics[0].severity, Severity::Error);
  EXPECT_EQ(g_diagnostics[0].text, c.diagnostic);
}

INSTANTIATE_TEST_SUITE_P(Cases, KindClashTest, ::testing::ValuesIn(kKindClashCases));

struct CycleCase {
  const char* what;
  const char* declarations;  // from line 2 on
  const char* diagnostics;
};

void PrintTo(const CycleCase& c, std::ostream* os) { *os << c.what; }

// In the third case a-b and b-c are both cycles through b, yet one error is expected, at c, with
// the short way c, b, c. In the long case nine names from e12 down to e4 are written, then '...'
// and the closing e12; the number in brackets is the full 12.
const CycleCase kCycleCases[] = {
    {"a chain of supertypes is closed by its last declaration",
     "ENTITY a SUBTYPE OF (c); END_ENTITY;\nENTITY b SUBTYPE OF (a); END_ENTITY;\n"
     "ENTITY c SUBTYPE OF (b); END_ENTITY;",
     "4:8 error: The ENTITY 'c' is its own supertype: 'c' SUBTYPE OF 'b' SUBTYPE OF 'a' SUBTYPE OF "
     "'c'.\n"},
    {"an entity that names itself", "ENTITY a;\nEND_ENTITY;\nENTITY a SUBTYPE OF (a); END_ENTITY;",
     "4:8 warning: The ENTITY 'a' is declared a second time; both declarations go into one "
     "definition.\n"
     "4:8 error: The ENTITY 'a' is its own supertype: 'a' SUBTYPE OF 'a'.\n"},
    {"cycles that share entities are said once, by the shortest way",
     "ENTITY a SUBTYPE OF (b); END_ENTITY;\nENTITY b SUBTYPE OF (a, c); END_ENTITY;\n"
     "ENTITY c SUBTYPE OF (b); END_ENTITY;",
     "4:8 error: The ENTITY 'c' is its own supertype: 'c' SUBTYPE OF 'b' SUBTYPE OF 'c'.\n"},
    {"a diamond is no cycle",
     "ENTITY r; END_ENTITY;\nENTITY a SUBTYPE OF (r); END_ENTITY;\n"
     "ENTITY b SUBTYPE OF (r); END_ENTITY;\nENTITY e SUBTYPE OF (a, b); END_ENTITY;",
     ""},
    {"a long cycle is named in part",
     "ENTITY e1 SUBTYPE OF (e12); END_ENTITY; ENTITY e2 SUBTYPE OF (e1); END_ENTITY;\n"
     "ENTITY e3 SUBTYPE OF (e2); END_ENTITY; ENTITY e4 SUBTYPE OF (e3); END_ENTITY;\n"
     "ENTITY e5 SUBTYPE OF (e4); END_ENTITY; ENTITY e6 SUBTYPE OF (e5); END_ENTITY;\n"
     "ENTITY e7 SUBTYPE OF (e6); END_ENTITY; ENTITY e8 SUBTYPE OF (e7); END_ENTITY;\n"
     "ENTITY e9 SUBTYPE OF (e8); END_ENTITY; ENTITY e10 SUBTYPE OF (e9); END_ENTITY;\n"
     "ENTITY e11 SUBTYPE OF (e10); END_ENTITY; ENTITY e12 SUBTYPE OF (e11); END_ENTITY;",
     "7:49 error: The ENTITY 'e12' is its own supertype: 'e12' SUBTYPE OF 'e11' SUBTYPE OF 'e10' "
     "SUBTYPE OF 'e9' SUBTYPE OF 'e8' SUBTYPE OF 'e7' SUBTYPE OF 'e6' SUBTYPE OF 'e5' SUBTYPE OF "
     "'e4' SUBTYPE OF ... SUBTYPE OF 'e12' (12 entities in the cycle).\n"},
    {"types defined through each other, the first ahead of the second",
     "TYPE t = u; END_TYPE;\nTYPE u = t; END_TYPE;",
     "3:6 error: The TYPE 'u' is defined through itself: 'u' = 't' = 'u'.\n"},
    {"a type defined by itself", "TYPE v = v; END_TYPE;",
     "2:6 error: The TYPE 'v' is defined through itself: 'v' = 'v'.\n"},
    {"an aggregate or select of itself is no cycle of names",
     "TYPE l = LIST [0:?] OF l; END_TYPE;\nTYPE s = SELECT (s, l); END_TYPE;", ""},
};

class CycleTest : public ::testing::TestWithParam<CycleCase> {};

TEST_P(CycleTest, IsSaidWhereItCloses) {
  const CycleCase& c = GetParam();
  compileDeclarations(c.declarations);
  // The diagnostics are compared in the order in which they were raised, unsorted, so a change of
  // that order fails here too.
  EXPECT_EQ(describeDiagnostics(g_diagnostics), c.diagnostics) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, CycleTest, ::testing::ValuesIn(kCycleCases));

struct TypeKeywordCase {
  const char* token;
  SdaiInstance (*create)();
  const char* line;  // "" when the token is no keyword of the operation
};

// Letter case is ignored: integer and Set match. The expected lines also check the flags set at
// creation, such as fixed_length=F for a string and both unique_flag=F and sparse=F for an array.
const TypeKeywordCase kTypeKeywordCases[] = {
    {"INTEGER", createSimpleType, "#1 integer_type"},
    {"STRING", createSimpleType, "#1 string_type fixed_length=F"},
    {"REAL", createSimpleType, "#1 real_type"},
    {"BINARY", createSimpleType, "#1 binary_type fixed_length=F"},
    {"LOGICAL", createSimpleType, "#1 logical_type"},
    {"BOOLEAN", createSimpleType, "#1 boolean_type"},
    {"NUMBER", createSimpleType, "#1 number_type"},
    {"integer", createSimpleType, "#1 integer_type"},
    {"LIST", createSimpleType, ""},
    {"ARRAY", createAggregationType, "#1 array_type unique_flag=F sparse=F"},
    {"LIST", createAggregationType, "#1 list_type unique_flag=F"},
    {"SET", createAggregationType, "#1 set_type"},
    {"BAG", createAggregationType, "#1 bag_type"},
    {"INTEGER", createAggregationType, ""},
    {"Set", createAggregationType, "#1 set_type"},
};

class TypeKeywordTest : public ::testing::TestWithParam<TypeKeywordCase> {};

TEST_P(TypeKeywordTest, CreatesTheTypeOrLeavesTheToken) {
  const TypeKeywordCase& c = GetParam();
  // A bare model without a schema, so the created type is #1 and a refused token leaves the dump
  // empty.
  const SdaiModel model = freshDictionaryModel();
  token(c.token);
  const SdaiInstance type = c.create();
  if (*c.line == '\0') {
    EXPECT_EQ(type, 0);
    // A refused token keeps its text, so the caller can offer it to another operation.
    EXPECT_EQ(g_token, c.token);
    EXPECT_EQ(dumpDictionary(model), "");
  } else {
    EXPECT_NE(type, 0);
    EXPECT_EQ(g_token, "");
    EXPECT_EQ(dumpDictionary(model), std::string(c.line) + "\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeKeywordTest, ::testing::ValuesIn(kTypeKeywordCases));

// Details such as width and precision are stored in the type instance, so a shared one would carry
// those of one use into another.
TEST(DictionaryOpsTest, EveryUseOfASimpleTypeIsANewInstance) {
  freshDictionaryModel();
  token("INTEGER");
  const SdaiInstance first = createSimpleType();
  token("INTEGER");
  EXPECT_NE(createSimpleType(), first);
}

// The strings before and after spell the attribute list, one letter per attribute. The position
// counts from 0, and -1 means append.
struct InsertCase {
  const char* what;
  std::string before;  // attribute letters
  char attribute;
  SdaiInteger position;
  std::string after;
};

void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.what; }

// In the last case a moves from place 1 to place 0 of xay. The x that stood there goes to the end
// and y is left between them, which gives ayx. An attribute already in the list must not appear
// twice, as the second case checks.
const InsertCase kInsertCases[] = {
    {"append to an empty list", "", 'a', -1, "a"},
    {"append skips a member", "a", 'a', -1, "a"},
    {"a position past the end appends", "a", 'b', 5, "ab"},
    {"the attribute already at its position", "ab", 'b', 1, "ab"},
    {"an early attribute makes room", "b", 'a', 0, "ab"},
    {"the displaced member goes to the end", "xay", 'a', 0, "ayx"},
};

class InsertAttributeTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertAttributeTest, PlacesTheAttribute) {
  const InsertCase& c = GetParam();
  freshDictionaryModel();
  token("e");
  const SdaiInstance entity = declareEntity();
  // Maps a letter to its instance: a is slot 0, y slot 24. Only the four letters used by the cases
  // get an instance.
  std::vector<SdaiInstance> byLetter(26);
  SdaiAggr attributes = 0;
  sdaiGetAttrBN(entity, "attributes", sdaiAGGR, &attributes);
  for (char letter : std::string("abxy")) {
    byLetter[letter - 'a'] = sdaiCreateInstanceBN(g_dictionaryModel, "explicit_attribute");
  }
  // The starting list is filled with sdaiAppend, so it does not depend on the operation under
  // test.
  for (char letter : c.before) sdaiAppend(attributes, sdaiINSTANCE, byLetter[letter - 'a']);

  insertAttribute(entity, byLetter[c.attribute - 'a'], c.position);

  std::string after;
  // Turns the members back into letters by comparing instances, so a member entered twice would
  // show as a repeated letter.
  for (SdaiInstance member : aggregateMembers(entity, "attributes")) {
    for (int i = 0; i < 26; ++i) {
      if (byLetter[i] == member) after.push_back(static_cast<char>('a' + i));
    }
  }
  EXPECT_EQ(after, c.after) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, InsertAttributeTest, ::testing::ValuesIn(kInsertCases));

TEST(DictionaryOpsTest, RulesAndInverseAttributes) {
  // No schema is compiled here, which is why the expected entity line has no parent_schema.
  const SdaiModel model = freshDictionaryModel();
  token("e");
  const SdaiInstance e = declareEntity();
  token("a");
  const SdaiInstance a = attributeForName(e);
  insertAttribute(e, a, 0);

  token("ur1");
  const SdaiInstance labelled = createUniquenessRule(true);
  EXPECT_EQ(g_token, "");
  addUniquenessRule(e, labelled);
  addRuleAttribute(labelled, a);
  token("a");
  const SdaiInstance unlabelled = createUniquenessRule(false);
  EXPECT_EQ(g_token, "a");  // the rule's first attribute, still to be looked up
  addUniquenessRule(e, unlabelled);
  // The unlabelled rule left a in the token, so the attribute can still be looked up by that name.
  addRuleAttribute(unlabelled, sdaiGetAttrDefinition(e, g_token.c_str()));
  emptyToken();
  const SdaiInstance noLabel = createUniquenessRule(true);  // empty token: no label

  token("owners");
  const SdaiInstance inverse = createInverseAttribute();
  EXPECT_EQ(g_token, "");
  insertAttribute(e, inverse, 1);

  // The rule noLabel was not added to e, so it is in the dump as #5 but not among the entity's
  // rules.
  EXPECT_EQ(aggregateMembers(e, "uniqueness_rules"), (std::vector<SdaiInstance>{labelled, unlabelled}));
  const std::vector<std::string> lines = dumpDictionaryLines(model);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0],
            "#1 entity_definition name='e' supertypes=() attributes=(#2,#6) "
            "uniqueness_rules=(#3,#4) complex=F instantiable=T independent=T where_rules=()");
  EXPECT_EQ(lines[2], "#3 uniqueness_rule label='ur1' attributes=(#2)");
  EXPECT_EQ(lines[3], "#4 uniqueness_rule attributes=(#2)");
  EXPECT_EQ(lines[4], "#5 uniqueness_rule attributes=()");
  EXPECT_EQ(lines[5], "#6 inverse_attribute name='owners'");
  EXPECT_NE(noLabel, 0);
}

// Places the next reference at line:column.
void at(int line, int column) {
  g_tokenLine = line;
  g_tokenColumn = column;
}

TEST(DictionaryOpsTest, NamesMeetWithoutRegardToCaseAndUndeclaredOnesAreReported) {
  compileText("SCHEMA s;");
  // Drops whatever the compile reported, so the final list holds only what is raised below.
  clearDiagnostics();
  token("Length");
  const SdaiInstance length = declareDefinedType();
  emptyToken();
  at(7, 12);
  token("LENGTH");
  EXPECT_EQ(referenceNamedType(), length);  // a declared name: warned at once

  // Referenced before its declaration in two spellings; the declared one wins.
  at(2, 2);
  token("Mass");
  const SdaiInstance placeholder = referenceNamedType();
  // This spelling equals the later declaration, so 2:9 appears in no warning, while Mass at 2:2
  // does.
  at(2, 9);
  token("mass");
  EXPECT_EQ(referenceNamedType(), placeholder);
  at(9, 1);
  token("mass");
  const SdaiInstance mass = declareDefinedType();
  emptyToken();
  EXPECT_EQ(textAttribute(mass, "name"), "mass");
  at(10, 5);
  token("MASS");
  EXPECT_EQ(findNamedTypeReference(), mass);

  // An entity named only in SUBTYPE OF or INVERSE, and one declared later.
  at(4, 20);
  token("Part");
  const SdaiInstance part = referenceEntity();
  at(5, 20);
  token("shape");
  const SdaiInstance shape = referenceEntity();
  at(11, 8);
  token("Shape");
  // The declaration continues the same instance and gives it the declared spelling. The warning
  // goes to the reference at 5:20, not to 11:8.
  EXPECT_EQ(declareEntity(), shape);
  EXPECT_EQ(textAttribute(shape, "name"), "Shape");
  EXPECT_EQ(instanceAttr(part, "parent_schema"), g_schemaDefinition);

  at(3, 4);
  token("never");
  referenceNamedType();
  at(6, 4);
  token("real");  // a reference, where a simple type is not looked for
  referenceNamedType();

  // The undeclared names come out by position, 3:4, 4:20 and 6:4, although Part was referenced
  // before never. The warnings about spelling stand ahead of them because they were raised
  // earlier.
  reportUndeclaredTypes();
  EXPECT_EQ(describeDiagnostics(g_diagnostics),
            "7:12 warning: 'LENGTH' is declared as 'Length'; the declared name is used.\n"
            "2:2 warning: 'Mass' is declared as 'mass'; the declared name is used.\n"
            "10:5 warning: 'MASS' is declared as 'mass'; the declared name is used.\n"
            "5:20 warning: 'shape' is declared as 'Shape'; the declared name is used.\n"
            "3:4 warning: The type 'never' is referenced but never declared.\n"
            "4:20 warning: The entity 'Part' is referenced but never declared.\n"
            "6:4 warning: The type 'real' is referenced but never declared (REAL is a reserved "
            "word of EXPRESS).\n");
}

// The first named type of that name (letter case ignored) in the model, by a
// scan of the extent in order.
SdaiInstance scanForNamedType(const std::string& name) {
  // The extent takes in placeholders, defined types and entities alike, so one scan covers what
  // the index has to know.
  const SdaiAggr extent = sdaiGetEntityExtentBN(g_dictionaryModel, "named_type");
  for (SdaiInteger i = 0; i < sdaiGetMemberCount(extent); ++i) {
    SdaiInstance member = 0;
    sdaiGetAggrByIndex(extent, i, sdaiINSTANCE, &member);
    SdaiString text = nullptr;
    sdaiGetAttrBN(member, "name", sdaiSTRING_POINTER, &text);
    if (text && support::equalsIgnoringCase(name, text)) return member;
  }
  return 0;
}

TEST(DictionaryOpsTest, IndexAnswersLikeAScanOfTheExtent) {
  // With letter case ignored, a and A are one name, so there are four different names. So few make
  // repeats and clashes of kind frequent.
  const std::vector<std::string> names = {"a", "b", "A", "c", "d"};
  // A fixed seed gives the same sequence on each run, so a failure can be reproduced from its
  // round and step.
  std::mt19937 random(20261220);
  for (int round = 0; round < 20; ++round) {
    compileText("SCHEMA s;");
    for (int step = 0; step < 40; ++step) {
      g_token = names[random() % names.size()];
      switch (random() % 5) {
        case 0:
        case 1:
          referenceNamedType();
          break;
        case 2:
          declareDefinedType();
          break;
        case 3:
          declareEntity();
          break;
        case 4: {
          // A named type made behind the operations' back: only a rebuild sees it.
          const SdaiInstance stray = sdaiCreateInstanceBN(g_dictionaryModel, "defined_type");
          sdaiPutAttrBN(stray, "name", sdaiSTRING, g_token.c_str());
          // The stray may repeat a name in use. After the rebuild the index must answer with the
          // first one in the extent, as the scan does.
          resetNamedTypeIndex();
          break;
        }
      }
      for (const std::string& name : names) {
        g_token = name;
        // 20 rounds of 40 steps with 5 names make 4000 comparisons. ASSERT ends the test at the
        // first difference, which is the one whose step is worth looking at.
        ASSERT_EQ(findNamedType(), scanForNamedType(name))
            << "name " << name << ", round " << round << ", step " << step;
      }
    }
  }
}

}  // namespace
