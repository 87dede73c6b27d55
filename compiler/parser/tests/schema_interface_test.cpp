// Several schemas in one source: each has its own entities and types, and a
// name that an interface (USE FROM, REFERENCE FROM) brings in refers to the
// other schema's definition, which is not copied, whichever schema comes
// first in the source.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

// Compiles sources holding one or more schemas and compares the complete dictionary dump and the
// diagnostics with expected text. Rows of kInterfaceCases pass through GetParam to one test body,
// which calls compileText and then reads two results: the returned model and the global
// g_diagnostics. Because the whole dump is compared, a definition copied into the importing schema
// would appear as an extra numbered line and fail the row. The diagnostics are those of the latest
// compile, so they are checked before another one starts.
struct InterfaceCase {
  const char* what;
  // Given in full, with its own SCHEMA lines, so positions in the diagnostics count from the first
  // line here.
  const char* source;
  // parent_schema tells which schema owns a definition, and the # numbers tell where a reference
  // went. In the first row «at : place» gives domain=#3, whose parent is #1, while «count : thing»
  // gives domain=#5: b's own type hides the entity of the same name that USE FROM a offers.
  const char* dump;
  // An empty string asserts that nothing was reported. A warning about an undeclared type names
  // the schema where the source holds several; the last row, with one schema, has the shorter
  // text.
  const char* diagnostics;
};

void PrintTo(const InterfaceCase& c, std::ostream* os) { *os << c.what; }

// The second row refers to a schema that has not been read yet: part is met in a's SUBTYPE OF and
// takes #3, ahead of schema b at #7, yet ends with parent_schema=#7; «measure AS size» leaves the
// definition named measure, and width reaches it as #8. In the fifth row a and b use each other,
// so the search for nowhere has to end despite the cycle; a and c get a named_type each (#4 and
// #9), while e, reachable from c through a and b, remains the single #2.
const InterfaceCase kInterfaceCases[] = {
    {"two schemas keep their names apart, a whole schema used from the one before",
     "SCHEMA a;\n"
     "ENTITY thing;\nEND_ENTITY;\n"
     "ENTITY place;\nEND_ENTITY;\n"
     "END_SCHEMA;\n"
     "SCHEMA b;\n"
     "USE FROM a;\n"
     "TYPE thing = INTEGER;\nEND_TYPE;\n"
     "ENTITY user SUBTYPE OF (place);\n  count : thing;\n  at : place;\nEND_ENTITY;\n"
     "END_SCHEMA;\n",
     "#1 schema_definition name='a'\n"
     "#2 entity_definition name='thing' supertypes=() attributes=() uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 entity_definition name='place' supertypes=() attributes=() uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#4 schema_definition name='b'\n"
     "#5 defined_type name='thing' domain=#6 where_rules=() parent_schema=#4\n"
     "#6 integer_type\n"
     "#7 entity_definition name='user' supertypes=(#3) attributes=(#8,#9) uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#4\n"
     "#8 explicit_attribute name='count' domain=#5 optional_flag=F\n"
     "#9 explicit_attribute name='at' domain=#3 optional_flag=F\n",
     ""},
    {"listed names of a schema that comes later, one of them renamed",
     "SCHEMA a;\n"
     "REFERENCE FROM b (part, measure AS size);\n"
     "ENTITY gear SUBTYPE OF (part);\n  width : size;\nINVERSE\n  kept : SET OF part FOR holds;\n"
     "END_ENTITY;\n"
     "END_SCHEMA;\n"
     "SCHEMA b;\n"
     "TYPE measure = REAL;\nEND_TYPE;\n"
     "ENTITY part;\n  holds : gear_ref;\nEND_ENTITY;\n"
     "TYPE gear_ref = INTEGER;\nEND_TYPE;\n"
     "END_SCHEMA;\n",
     "#1 schema_definition name='a'\n"
     "#2 entity_definition name='gear' supertypes=(#3) attributes=(#4,#5) uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 entity_definition name='part' supertypes=() attributes=(#6) uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#7\n"
     "#4 explicit_attribute name='width' domain=#8 optional_flag=F\n"
     "#5 inverse_attribute name='kept' domain=#3 inverted_attr=#6 min_cardinality=0 duplicates=F\n"
     "#6 explicit_attribute name='holds' domain=#10 optional_flag=F\n"
     "#7 schema_definition name='b'\n"
     "#8 defined_type name='measure' domain=#9 where_rules=() parent_schema=#7\n"
     "#9 real_type\n"
     "#10 defined_type name='gear_ref' domain=#11 where_rules=() parent_schema=#7\n"
     "#11 integer_type\n",
     ""},
    {"a whole schema used from one that comes later",
     "SCHEMA a;\n"
     "USE FROM b;\n"
     "ENTITY gear SUBTYPE OF (part);\n  width : measure;\n  spares : LIST [0:?] OF part;\nEND_ENTITY;\n"
     "END_SCHEMA;\n"
     "SCHEMA b;\n"
     "TYPE measure = REAL;\nEND_TYPE;\n"
     "ENTITY part;\nEND_ENTITY;\n"
     "END_SCHEMA;\n",
     "#1 schema_definition name='a'\n"
     "#2 entity_definition name='gear' supertypes=(#9) attributes=(#3,#4) uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 explicit_attribute name='width' domain=#7 optional_flag=F\n"
     "#4 explicit_attribute name='spares' domain=#5 optional_flag=F\n"
     "#5 list_type lower=0 element_type=#9 unique_flag=F\n"
     "#6 schema_definition name='b'\n"
     "#7 defined_type name='measure' domain=#8 where_rules=() parent_schema=#6\n"
     "#8 real_type\n"
     "#9 entity_definition name='part' supertypes=() attributes=() uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#6\n",
     ""},
    {"three schemas, interfaces in a cycle and passed on",
     "SCHEMA a;\n"
     "USE FROM b (holder);\n"
     "REFERENCE FROM c;\n"
     "ENTITY item;\n  owner : holder;\n  tag : code;\nEND_ENTITY;\n"
     "END_SCHEMA;\n"
     "SCHEMA b;\n"
     "REFERENCE FROM a (item);\n"
     "ENTITY holder;\n  items : SET [1:?] OF item;\nEND_ENTITY;\n"
     "END_SCHEMA;\n"
     "SCHEMA c;\n"
     "USE FROM b\n  (holder);\n"
     "TYPE code = SELECT (holder, missing);\nEND_TYPE;\n"
     "END_SCHEMA;\n",
     "#1 schema_definition name='a'\n"
     "#2 entity_definition name='item' supertypes=() attributes=(#3,#4) uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 explicit_attribute name='owner' domain=#6 optional_flag=F\n"
     "#4 explicit_attribute name='tag' domain=#10 optional_flag=F\n"
     "#5 schema_definition name='b'\n"
     "#6 entity_definition name='holder' supertypes=() attributes=(#7) uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#5\n"
     "#7 explicit_attribute name='items' domain=#8 optional_flag=F\n"
     "#8 set_type lower=1 element_type=#2\n"
     "#9 schema_definition name='c'\n"
     "#10 defined_type name='code' domain=#11 where_rules=() parent_schema=#9\n"
     "#11 select_type elements=() selections=(#6,#12)\n"
     "#12 named_type name='missing' where_rules=()\n",
     "18:29 warning: The type 'missing' is referenced but never declared in the schema 'c'.\n"},
    {"whole schemas that use each other, and a name none of them declares",
     "SCHEMA a;\nUSE FROM b;\nENTITY e;\n  n : nowhere;\nEND_ENTITY;\nEND_SCHEMA;\n"
     "SCHEMA b;\nUSE FROM a;\nEND_SCHEMA;\n"
     "SCHEMA c;\nUSE FROM a;\nUSE FROM b;\nENTITY f;\n  m : nowhere;\n  k : e;\nEND_ENTITY;\nEND_SCHEMA;\n",
     "#1 schema_definition name='a'\n"
     "#2 entity_definition name='e' supertypes=() attributes=(#3) uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 explicit_attribute name='n' domain=#4 optional_flag=F\n"
     "#4 named_type name='nowhere' where_rules=()\n"
     "#5 schema_definition name='b'\n"
     "#6 schema_definition name='c'\n"
     "#7 entity_definition name='f' supertypes=() attributes=(#8,#10) uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#6\n"
     "#8 explicit_attribute name='m' domain=#9 optional_flag=F\n"
     "#9 named_type name='nowhere' where_rules=()\n"
     "#10 explicit_attribute name='k' domain=#2 optional_flag=F\n",
     "4:7 warning: The type 'nowhere' is referenced but never declared in the schema 'a'.\n"
     "14:7 warning: The type 'nowhere' is referenced but never declared in the schema 'c'.\n"},
    {"an interface that cannot be read is skipped",
     "SCHEMA a;\n"
     "USE FROM (x);\n"
     "REFERENCE FROM b (x y);\n"
     "USE b;\n"
     "ENTITY e;\n  n : x;\nEND_ENTITY;\n"
     "END_SCHEMA;\n",
     "#1 schema_definition name='a'\n"
     "#2 entity_definition name='e' supertypes=() attributes=(#3) uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n"
     "#3 explicit_attribute name='n' domain=#4 optional_flag=F\n"
     "#4 named_type name='x' where_rules=()\n",
     "2:1 warning: The USE FROM cannot be read (expected the name of a schema, not '('); it is skipped.\n"
     "3:1 warning: The REFERENCE FROM cannot be read (expected ',' or ')', not 'y'); it is skipped.\n"
     "4:1 warning: The USE FROM cannot be read (expected FROM, not 'b'); it is skipped.\n"
     "6:7 warning: The type 'x' is referenced but never declared.\n"},
};

// Empty because the row carries what the test needs; the parse state is reset inside compileText.
class SchemaInterfaceTest : public ::testing::TestWithParam<InterfaceCase> {};

TEST_P(SchemaInterfaceTest, EachSchemaHoldsItsOwnAndRefersToTheOthers) {
  const InterfaceCase& c = GetParam();
  const SdaiModel model = compileText(c.source);
  // A mismatch is reported but the test goes on, so one run shows both the dump and the
  // diagnostics.
  EXPECT_EQ(dumpDictionary(model), c.dump) << c.what;
  // Compared in the order of recording, without sorting, so the order of the messages is part of
  // the expectation: in the last row the skipped interfaces come before the undeclared type.
  EXPECT_EQ(describeDiagnostics(g_diagnostics), c.diagnostics) << c.what;
}

// A new row in the table becomes a test of its own without further registration.
INSTANTIATE_TEST_SUITE_P(Cases, SchemaInterfaceTest, ::testing::ValuesIn(kInterfaceCases));

}  // namespace
