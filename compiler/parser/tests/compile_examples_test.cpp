// Whole compiles through the reader, the top level and the declaration
// machines: the worked examples, what the compile reports, and the post-pass
// over a compiled model.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "compiler/parser/parse_state.h"
#include "compiler/parser/supertype_postpass.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

// One whole compile and what it must leave behind. The source of a row goes through the parser,
// then the dictionary and the diagnostics list are turned into text and compared with the row. Two
// tables feed the same test body, one of whole schemas and one of quoted strings, and a separate
// test runs the supertype post-pass on a compiled model. The diagnostics list is process-wide, so
// it is read right after the compile under test.
struct CompileCase {
  const char* what;
  const char* source;
  // One line per instance, numbered from #1, with references written as the same numbers. An
  // unexpected instance therefore shows up even when it only shifts the numbers after it.
  const char* dump;
  // One "line:column severity: text" line per problem; "" demands that nothing was reported.
  const char* diagnostics;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CompileCase. Failures then show the row's description instead of the raw bytes of its pointers.
void PrintTo(const CompileCase& c, std::ostream* os) { *os << c.what; }

// Expected columns count blanks: in «ENTITY  x;» the two blanks put the name at column 9, hence
// 4:9, and the later TYPE y leaves no instance because the rest is ignored. In the row on later
// types, t, sel, l and x all name u before its declaration and end at #10, while v stays a
// named_type and is reported at 4:26, its place in the SELECT list. The unfinished entity keeps
// the attribute already read; its error stands at 3:15, the newline after 14 characters.
const CompileCase kCompileCases[] = {
    {"the demo schema gives nine instances, attributes in source order",
     kDemoSource, kDemoDictionary, ""},
    {"a forward reference ends as the entity, the placeholder gone",
     "SCHEMA s;\n"
     "ENTITY pet;\n"
     "  owner : person;\n"
     "END_ENTITY;\n"
     "ENTITY person;\n"
     "END_ENTITY;\n"
     "END_SCHEMA;",
     "#1 schema_definition name='s'\n"
     "#2 entity_definition name='pet' supertypes=() attributes=(#3) uniqueness_rules=() "
     "complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 explicit_attribute name='owner' domain=#4 optional_flag=F\n"
     "#4 entity_definition name='person' supertypes=() attributes=() uniqueness_rules=() "
     "complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n",
     ""},
    {"every kind of reference follows a type declared later; select members keep their place",
     "SCHEMA s;\n"
     "TYPE t = u;\n"
     "END_TYPE;\n"
     "TYPE sel = SELECT (a, u, v);\n"
     "END_TYPE;\n"
     "TYPE l = LIST [1:?] OF u;\n"
     "END_TYPE;\n"
     "ENTITY a;\n"
     "  x : u;\n"
     "END_ENTITY;\n"
     "TYPE u = INTEGER;\n"
     "END_TYPE;\n"
     "END_SCHEMA;\n",
     "#1 schema_definition name='s'\n"
     "#2 defined_type name='t' domain=#10 where_rules=() parent_schema=#1\n"
     "#3 defined_type name='sel' domain=#4 where_rules=() parent_schema=#1\n"
     "#4 select_type elements=() selections=(#8,#10,#5)\n"
     "#5 named_type name='v' where_rules=()\n"
     "#6 defined_type name='l' domain=#7 where_rules=() parent_schema=#1\n"
     "#7 list_type lower=1 element_type=#10 unique_flag=F\n"
     "#8 entity_definition name='a' supertypes=() attributes=(#9) uniqueness_rules=() "
     "complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#9 explicit_attribute name='x' domain=#10 optional_flag=F\n"
     "#10 defined_type name='u' domain=#11 where_rules=() parent_schema=#1\n"
     "#11 integer_type\n",
     "4:26 warning: The type 'v' is referenced but never declared.\n"},
    {"a kind clash stops the compile where the name stands",
     "SCHEMA s;\n"
     "TYPE x = INTEGER;\n"
     "END_TYPE;\n"
     "ENTITY  x;\n"
     "END_ENTITY;\n"
     "TYPE y = REAL;\n"
     "END_TYPE;\n",
     "#1 schema_definition name='s'\n"
     "#2 defined_type name='x' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 integer_type\n",
     "4:9 error: 'x' is declared as TYPE and cannot also be an ENTITY; the rest of the source "
     "is ignored.\n"},
    {"a name spelt in another letter case is the declared one; undeclared names are reported",
     "SCHEMA s;\n"
     "TYPE Length = REAL;\n"
     "END_TYPE;\n"
     "ENTITY bar;\n"
     "  l : LENGTH;\n"
     "  m : mass;\n"
     "END_ENTITY;\n"
     "END_SCHEMA;\n",
     "#1 schema_definition name='s'\n"
     "#2 defined_type name='Length' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 real_type\n"
     "#4 entity_definition name='bar' supertypes=() attributes=(#5,#6) uniqueness_rules=() "
     "complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#5 explicit_attribute name='l' domain=#2 optional_flag=F\n"
     "#6 explicit_attribute name='m' domain=#7 optional_flag=F\n"
     "#7 named_type name='mass' where_rules=()\n",
     "5:7 warning: 'LENGTH' is declared as 'Length'; the declared name is used.\n"
     "6:7 warning: The type 'mass' is referenced but never declared.\n"},
    {"the source ends inside a declaration",
     "SCHEMA s;\nENTITY e;\n  a : INTEGER;\n",
     "#1 schema_definition name='s'\n"
     "#2 entity_definition name='e' supertypes=() attributes=(#3) uniqueness_rules=() "
     "complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 explicit_attribute name='a' domain=#4 optional_flag=F\n"
     "#4 integer_type\n",
     "3:15 error: The source ends inside the ENTITY declaration begun at line 2, column 1.\n"},
};

// A quoted string is one word wherever it stands: the keywords, ";" and
// remark openers inside it start nothing. Each source ends with «ENTITY
// last;» and END_SCHEMA; «last» must be the only declaration after the string.
#define LAST_ENTITY                                                                           \
  "entity_definition name='last' supertypes=() attributes=() uniqueness_rules=() complex=F " \
  "instantiable=T independent=T where_rules=() parent_schema=#1\n"

// Each string holds text that would change the result if it were read as source. A "(*" taken as a
// remark would swallow «last», and an END_ENTITY or ";" taken as real would end the clause early
// and let x, u or b into the dump. The function and the WHERE rules add no instances of their own,
// so «last» is #2 after a function but #5 after the derived attribute and its string type.
const CompileCase kStringCases[] = {
    {"in the schema header",
     "SCHEMA s 'v1; ENTITY x; (*';\nENTITY last;\nEND_ENTITY;\nEND_SCHEMA;\n",
     "#1 schema_definition name='s'\n#2 " LAST_ENTITY, ""},
    {"in a function body at the top level",
     "SCHEMA s;\nFUNCTION f : STRING;\n  RETURN ('no ENTITY here; TYPE t = x;');\nEND_FUNCTION;\n"
     "ENTITY last;\nEND_ENTITY;\nEND_SCHEMA;\n",
     "#1 schema_definition name='s'\n#2 " LAST_ENTITY, ""},
    {"in an entity's WHERE rule",
     "SCHEMA s;\nENTITY e;\nWHERE\n  wr1 : SELF.a <> 'a END_ENTITY; ENTITY x;';\nEND_ENTITY;\n"
     "ENTITY last;\nEND_ENTITY;\nEND_SCHEMA;\n",
     "#1 schema_definition name='s'\n"
     "#2 entity_definition name='e' supertypes=() attributes=() uniqueness_rules=() complex=F "
     "instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 " LAST_ENTITY, ""},
    {"in a type's WHERE rule",
     "SCHEMA s;\nTYPE t = STRING;\nWHERE\n  wr1 : SELF <> ' END_TYPE; TYPE u = INTEGER;';\n"
     "END_TYPE;\nENTITY last;\nEND_ENTITY;\nEND_SCHEMA;\n",
     "#1 schema_definition name='s'\n"
     "#2 defined_type name='t' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 string_type fixed_length=F\n"
     "#4 " LAST_ENTITY, ""},
    {"in a derived attribute's expression",
     "SCHEMA s;\nENTITY e;\nDERIVE\n  d : STRING := 'a; b : INTEGER; END_ENTITY;';\n"
     "END_ENTITY;\nENTITY last;\nEND_ENTITY;\nEND_SCHEMA;\n",
     "#1 schema_definition name='s'\n"
     "#2 entity_definition name='e' supertypes=() attributes=(#3) uniqueness_rules=() complex=F "
     "instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 derived_attribute name='d' domain=#4\n"
     "#4 string_type fixed_length=F\n"
     "#5 " LAST_ENTITY, ""},
};

#undef LAST_ENTITY

class CompileExamplesTest : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileExamplesTest, BuildsTheDictionaryAndReports) {
  const CompileCase& c = GetParam();
  const SdaiModel model = compileText(c.source);
  // Whole texts are compared, so a surplus instance fails as surely as a lacking one. EXPECT lets
  // the diagnostics be checked too when the dictionary differs, and they often tell why.
  EXPECT_EQ(dumpDictionary(model), c.dump) << c.what;
  EXPECT_EQ(describeDiagnostics(g_diagnostics), c.diagnostics) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, CompileExamplesTest, ::testing::ValuesIn(kCompileCases));
// The prefix and the row's index name the test, so the third string row runs as
// Strings/CompileExamplesTest.BuildsTheDictionaryAndReports/2. A row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Strings, CompileExamplesTest, ::testing::ValuesIn(kStringCases));

// Here r, a, b and e become #2 to #5, after the schema at #1, and r is reached from e through both
// a and b.
TEST(CompileExamplesTest, PostPassFlattensACompiledDiamond) {
  const SdaiModel model = compileText(
      "SCHEMA s;\n"
      "ENTITY r; END_ENTITY;\n"
      "ENTITY a SUBTYPE OF (r); END_ENTITY;\n"
      "ENTITY b SUBTYPE OF (r); END_ENTITY;\n"
      "ENTITY e SUBTYPE OF (a, b); END_ENTITY;\n"
      "END_SCHEMA;\n");
  // Stops at once on a problem, because the instance numbers below hold only if the whole source
  // was read.
  ASSERT_EQ(describeDiagnostics(g_diagnostics), "");
  flattenSupertypes(model);
  const std::string dump = dumpDictionary(model);
  // The walk from e makes five calls (e, a, r, b, r), which is enough for a rewrite. Its list
  // grows as a; r a; b r a; and the second visit moves r to the front, giving r b a, or #2, #4,
  // #3.
  EXPECT_NE(dump.find("#5 entity_definition name='e' supertypes=(#2,#4,#3)"), std::string::npos)
      << dump;
  // The walk from a makes two calls, below the threshold of three, so its declared list must be
  // left as it was.
  EXPECT_NE(dump.find("#3 entity_definition name='a' supertypes=(#2)"), std::string::npos)
      << dump;
}

}  // namespace
