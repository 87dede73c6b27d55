// Tests of the TYPE machine: each case compiles a few declarations after
// «SCHEMA s;» (line 1) and compares the dictionary dump and the diagnostics.
#include <gtest/gtest.h>

#include <string>

#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

using TypeCase = DeclarationsCase;

// The dump line of the schema itself, which the fixed first line «SCHEMA s;» produces in every
// case. Rows leave it out, so their own instances start at #2. It has to change together with the
// header text that compileDeclarations puts in front.
const char* const kHeader = "#1 schema_definition name='s'\n";

const TypeCase kTypeCases[] = {
    {"a simple type is the domain",
     "TYPE label = STRING; END_TYPE;",
     "#2 defined_type name='label' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 string_type fixed_length=F\n",
     "", false},
    {"every use of a simple type is a new instance",
     "TYPE a = INTEGER; END_TYPE;\nTYPE b = INTEGER; END_TYPE;",
     "#2 defined_type name='a' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 integer_type\n"
     "#4 defined_type name='b' domain=#5 where_rules=() parent_schema=#1\n"
     "#5 integer_type\n",
     "", false},
    {"a width alone is a maximum, FIXED makes it exact; END_TYPE is read",
     "TYPE label = STRING(80); END_TYPE;\nTYPE code = STRING(8) FIXED; END_TYPE;",
     "#2 defined_type name='label' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 string_type width=80 fixed_width=F fixed_length=F\n"
     "#4 defined_type name='code' domain=#5 where_rules=() parent_schema=#1\n"
     "#5 string_type width=8 fixed_width=T fixed_length=F\n",
     "", false},
    {"a width may follow a blank",
     "TYPE b = BINARY (32) FIXED;\nEND_TYPE;",
     "#2 defined_type name='b' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 binary_type width=32 fixed_width=T fixed_length=F\n",
     "", false},
    {"REAL(6) is a precision",
     "TYPE r = REAL(6); END_TYPE;",
     "#2 defined_type name='r' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 real_type precision=6\n",
     "", false},
    {"a blank before the closing ; after a simple or named type",
     "TYPE label = STRING ; END_TYPE;\nTYPE name = label ;\nEND_TYPE;",
     "#2 defined_type name='label' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 string_type fixed_length=F\n"
     "#4 defined_type name='name' domain=#2 where_rules=() parent_schema=#1\n",
     "", false},
    {"an aggregation with an open upper bound",
     "TYPE ids = LIST [1:?] OF INTEGER; END_TYPE;",
     "#2 defined_type name='ids' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 list_type lower=1 element_type=#4 unique_flag=F\n"
     "#4 integer_type\n",
     "", false},
    {"an aggregation without bounds",
     "TYPE ids = LIST OF INTEGER; END_TYPE;",
     "#2 defined_type name='ids' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 list_type lower=0 element_type=#4 unique_flag=F\n"
     "#4 integer_type\n",
     "", false},
    {"nested aggregations hang below each other",
     "TYPE matrix = LIST [1:3] OF LIST [1:3] OF REAL; END_TYPE;",
     "#2 defined_type name='matrix' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 list_type lower=1 upper=3 element_type=#4 unique_flag=F\n"
     "#4 list_type lower=1 upper=3 element_type=#5 unique_flag=F\n"
     "#5 real_type\n",
     "", false},
    {"OF UNIQUE and OF OPTIONAL",
     "TYPE u = LIST [0:?] OF UNIQUE INTEGER; END_TYPE;\n"
     "TYPE a = ARRAY [1:3] OF OPTIONAL REAL; END_TYPE;",
     "#2 defined_type name='u' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 list_type lower=0 element_type=#4 unique_flag=T\n"
     "#4 integer_type\n"
     "#5 defined_type name='a' domain=#6 where_rules=() parent_schema=#1\n"
     "#6 array_type lower=1 upper=3 element_type=#7 unique_flag=F sparse=T\n"
     "#7 real_type\n",
     "", false},
    {"an element type with a width",
     "TYPE names = LIST [1:?] OF STRING(20); END_TYPE;",
     "#2 defined_type name='names' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 list_type lower=1 element_type=#4 unique_flag=F\n"
     "#4 string_type width=20 fixed_width=F fixed_length=F\n",
     "", false},
    {"a bound that is an expression is left unset",
     "TYPE v = ARRAY [ 1 : n ] OF INTEGER; END_TYPE;",
     "#2 defined_type name='v' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 array_type lower=1 element_type=#4 unique_flag=F sparse=F\n"
     "#4 integer_type\n",
     "", false},
    {"bounds and widths of every form of expression",
     "TYPE m = LIST [0 : SIZEOF(x)] OF LIST [-1 : hi - lo + 1] OF\n"
     "  SET [(lo) : f(a[1], 2) * 2] OF STRING(max_len);\nEND_TYPE;\n"
     "TYPE r = REAL(p + 1); END_TYPE;\nTYPE b = BINARY (SIZEOF([1, 2])) FIXED; END_TYPE;",
     "#2 defined_type name='m' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 list_type lower=0 element_type=#4 unique_flag=F\n"
     "#4 list_type lower=-1 element_type=#5 unique_flag=F\n"
     "#5 set_type element_type=#6\n"
     "#6 string_type fixed_width=F fixed_length=F\n"
     "#7 defined_type name='r' domain=#8 where_rules=() parent_schema=#1\n"
     "#8 real_type\n"
     "#9 defined_type name='b' domain=#10 where_rules=() parent_schema=#1\n"
     "#10 binary_type fixed_width=T fixed_length=F\n",
     "", false},
    {"enumeration items in source order, blanks do not matter",
     "TYPE colour = ENUMERATION OF (red, green , blue);\nEND_TYPE;",
     "#2 defined_type name='colour' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 enumeration_type elements=('red','green','blue')\n",
     "", false},
    {"select items become placeholders until declared",
     "TYPE thing = SELECT (person, place); END_TYPE;",
     "#2 defined_type name='thing' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 select_type elements=() selections=(#4,#5)\n"
     "#4 named_type name='person' where_rules=()\n"
     "#5 named_type name='place' where_rules=()\n",
     "2:22 warning: The type 'person' is referenced but never declared.\n"
     "2:30 warning: The type 'place' is referenced but never declared.\n",
     false},
    {"a select list right after SELECT, blanks before , and )",
     "TYPE thing = SELECT(person , place ); END_TYPE;",
     "#2 defined_type name='thing' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 select_type elements=() selections=(#4,#5)\n"
     "#4 named_type name='person' where_rules=()\n"
     "#5 named_type name='place' where_rules=()\n",
     "2:21 warning: The type 'person' is referenced but never declared.\n"
     "2:30 warning: The type 'place' is referenced but never declared.\n",
     false},
    {"a select item declared later is replaced in place",
     "TYPE thing = SELECT (person, place); END_TYPE;\nENTITY place; END_ENTITY;",
     "#2 defined_type name='thing' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 select_type elements=() selections=(#4,#5)\n"
     "#4 named_type name='person' where_rules=()\n"
     "#5 entity_definition name='place' supertypes=() attributes=() uniqueness_rules=() "
     "complex=F instantiable=T independent=T where_rules=() parent_schema=#1\n",
     "2:22 warning: The type 'person' is referenced but never declared.\n", false},
    {"an underlying type declared later",
     "TYPE t = u; END_TYPE;\nTYPE u = INTEGER; END_TYPE;",
     "#2 defined_type name='t' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 defined_type name='u' domain=#4 where_rules=() parent_schema=#1\n"
     "#4 integer_type\n",
     "", false},
    {"WHERE rules are skipped up to END_TYPE",
     "TYPE pos = INTEGER;\nWHERE\n  wr1 : SELF > 0;\nEND_TYPE;\nTYPE n = REAL; END_TYPE;",
     "#2 defined_type name='pos' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 integer_type\n"
     "#4 defined_type name='n' domain=#5 where_rules=() parent_schema=#1\n"
     "#5 real_type\n",
     "", false},
    {"WHERE rules after a width",
     "TYPE s = STRING(10);\n WHERE wr1: LENGTH(SELF) > 0;\nEND_TYPE;\nTYPE n = REAL; END_TYPE;",
     "#2 defined_type name='s' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 string_type width=10 fixed_width=F fixed_length=F\n"
     "#4 defined_type name='n' domain=#5 where_rules=() parent_schema=#1\n"
     "#5 real_type\n",
     "", false},
    {"EXTENSIBLE and GENERIC_ENTITY are skipped; BASED_ON lists hold the added items",
     "TYPE colour = EXTENSIBLE ENUMERATION OF (red, green);\nEND_TYPE;\n"
     "TYPE dark = ENUMERATION BASED_ON colour WITH (black);\nEND_TYPE;\n"
     "TYPE thing = EXTENSIBLE GENERIC_ENTITY SELECT (a);\nEND_TYPE;\n"
     "TYPE more = SELECT BASED_ON thing WITH (b);\nEND_TYPE;",
     "#2 defined_type name='colour' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 enumeration_type elements=('red','green')\n"
     "#4 defined_type name='dark' domain=#5 where_rules=() parent_schema=#1\n"
     "#5 enumeration_type elements=('black')\n"
     "#6 defined_type name='thing' domain=#7 where_rules=() parent_schema=#1\n"
     "#7 select_type elements=() selections=(#8)\n"
     "#8 named_type name='a' where_rules=()\n"
     "#9 defined_type name='more' domain=#10 where_rules=() parent_schema=#1\n"
     "#10 select_type elements=() selections=(#11)\n"
     "#11 named_type name='b' where_rules=()\n",
     "2:15 warning: EXTENSIBLE is not recorded in the dictionary; the type is read without it.\n"
     "4:46 warning: ENUMERATION BASED_ON 'colour': the dictionary holds only the items listed "
     "after WITH.\n"
     "6:14 warning: EXTENSIBLE is not recorded in the dictionary; the type is read without it.\n"
     "6:25 warning: GENERIC_ENTITY is not recorded in the dictionary; the type is read without "
     "it.\n"
     "6:48 warning: The type 'a' is referenced but never declared.\n"
     "8:40 warning: SELECT BASED_ON 'thing': the dictionary holds only the items listed after "
     "WITH.\n"
     "8:41 warning: The type 'b' is referenced but never declared.\n",
     false},
    {"EXTENSIBLE select and enumeration types without items are empty",
     "TYPE g = EXTENSIBLE GENERIC_ENTITY SELECT;\nEND_TYPE;\nTYPE e = EXTENSIBLE ENUMERATION;\n"
     "END_TYPE;\nTYPE h = EXTENSIBLE SELECT ;\nEND_TYPE;\nTYPE f = EXTENSIBLE ENUMERATION ;\nEND_TYPE;\n"
     "TYPE k = SELECT BASED_ON g;\nEND_TYPE;",
     "#2 defined_type name='g' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 select_type elements=() selections=()\n"
     "#4 defined_type name='e' domain=#5 where_rules=() parent_schema=#1\n"
     "#5 enumeration_type elements=()\n"
     "#6 defined_type name='h' domain=#7 where_rules=() parent_schema=#1\n"
     "#7 select_type elements=() selections=()\n"
     "#8 defined_type name='f' domain=#9 where_rules=() parent_schema=#1\n"
     "#9 enumeration_type elements=()\n"
     "#10 defined_type name='k' domain=#11 where_rules=() parent_schema=#1\n"
     "#11 select_type elements=() selections=()\n",
     "2:10 warning: EXTENSIBLE is not recorded in the dictionary; the type is read without it.\n"
     "2:21 warning: GENERIC_ENTITY is not recorded in the dictionary; the type is read without "
     "it.\n"
     "4:10 warning: EXTENSIBLE is not recorded in the dictionary; the type is read without it.\n"
     "6:10 warning: EXTENSIBLE is not recorded in the dictionary; the type is read without it.\n"
     "8:10 warning: EXTENSIBLE is not recorded in the dictionary; the type is read without it.\n"
     "10:27 warning: SELECT BASED_ON 'g' adds no items: the dictionary holds none.\n",
     false},
    {"words other than OF before the enumeration items",
     "TYPE e = ENUMERATION FROM (a);\nEND_TYPE;",
     "#2 defined_type name='e' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 enumeration_type elements=()\n",
     "2:22 error: Expected OF or BASED_ON ... WITH before the ENUMERATION list, not 'FROM'; the rest "
     "of the source is ignored.\n",
     true},
    {"OF missing after bounds",
     "TYPE t = LIST [1:2] INTEGER; END_TYPE;\nTYPE n = REAL; END_TYPE;",
     "#2 defined_type name='t' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 list_type lower=1 upper=2 unique_flag=F\n",
     "2:21 error: Expected OF after the bounds of an aggregation type, not 'INTEGER;'; the rest of "
     "the source is ignored.\n",
     true},
    {"OF missing after an aggregation without bounds",
     "TYPE t = SET INTEGER; END_TYPE;",
     "#2 defined_type name='t' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 set_type\n",
     "2:14 error: Expected OF after an aggregation type without bounds, not 'INTEGER;'; the rest "
     "of the source is ignored.\n",
     true},
    {"a second word after a named type",
     "TYPE t = u v; END_TYPE;",
     "#2 defined_type name='t' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 named_type name='u' where_rules=()\n",
     "2:10 warning: The type 'u' is referenced but never declared.\n"
     "2:12 error: Expected ';' after the underlying type, not 'v'; the rest of the source is "
     "ignored.\n",
     true},
    {"a word after the enumeration items",
     "TYPE e = ENUMERATION OF (a, b) c; END_TYPE;",
     "#2 defined_type name='e' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 enumeration_type elements=('a','b')\n",
     "2:32 error: Expected ';' after the enumeration items, not 'c'; the rest of the source is "
     "ignored.\n",
     true},
    {"a second word before =",
     "TYPE a b = INTEGER; END_TYPE;",
     "#2 defined_type name='a' where_rules=() parent_schema=#1\n",
     "2:8 error: Expected '=' after the type name, not 'b'; the rest of the source is ignored.\n",
     true},
    {"a closing word that is not END_TYPE",
     "TYPE t = INTEGER; END_TYPES;\nTYPE n = REAL; END_TYPE;",
     "#2 defined_type name='t' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 integer_type\n",
     "2:19 error: Expected END_TYPE or WHERE after the underlying type, not 'END_TYPES'; the rest "
     "of the source is ignored.\n",
     true},
    {"numbers beyond the 32-bit range are stored clamped, with a warning at each",
     "TYPE l = LIST [-3000000000 : 99999999999] OF STRING(4294967296); END_TYPE;",
     "#2 defined_type name='l' domain=#3 where_rules=() parent_schema=#1\n"
     "#3 list_type lower=-2147483648 upper=2147483647 element_type=#4 unique_flag=F\n"
     "#4 string_type width=2147483647 fixed_width=F fixed_length=F\n",
     "2:16 warning: The number '-3000000000' is outside the 32-bit integer range; -2147483648 is "
     "stored.\n"
     "2:30 warning: The number '99999999999' is outside the 32-bit integer range; 2147483647 is "
     "stored.\n"
     "2:53 warning: The number '4294967296' is outside the 32-bit integer range; 2147483647 is "
     "stored.\n",
     false},
    {"a TYPE named like an ENTITY stops the parse",
     "ENTITY x; END_ENTITY;\nTYPE x = INTEGER; END_TYPE;",
     "#2 entity_definition name='x' supertypes=() attributes=() uniqueness_rules=() complex=F "
     "instantiable=T independent=T where_rules=() parent_schema=#1\n",
     "3:6 error: 'x' is declared as ENTITY and cannot also be a TYPE; the rest of the source is "
     "ignored.\n",
     true},
};

// Needs no set-up of its own, because each case compiles a complete source and the parse state is
// reset with it. The alias TypeCase is the shared DeclarationsCase, so a field added there affects
// the other tests that use it as well. The rows differ only in data; a check that needs steps
// other than compile and compare belongs in a separate test.
class TypeMachineTest : public ::testing::TestWithParam<TypeCase> {};

// Dump, diagnostics and dead state are checked together because none is enough alone. An open
// bound and an expression both leave upper unset, and a number out of range is stored like an
// ordinary one: 4294967296 becomes the width 2147483647, and only the warning tells that it was
// clamped. Likewise a TYPE line without a domain, as after "TYPE a b", shows that the parse broke
// off, but not where or why. EXPECT is used throughout, so one run shows every difference of a
// case.
TEST_P(TypeMachineTest, BuildsTheDefinedType) {
  // A reference is enough, as the parameter outlives the test body. Rows whose declarations go on
  // after the point of interest do so for a reason: after a WHERE clause the type n must appear,
  // which shows that skipping ended at END_TYPE, while after a missing OF the same n must not
  // appear, because the rest of the source is ignored.
  const TypeCase& c = GetParam();
  // Compiles the row's text behind the schema header and fills g_diagnostics and g_topState on the
  // way. The checks below read those globals, so no second compile may come between. A parse that
  // stops still yields a model holding what was built up to then: "LIST [1:2] INTEGER" leaves a
  // list_type with both bounds but no element_type, and "ENUMERATION FROM" an enumeration_type
  // without elements.
  const SdaiModel model = compileDeclarations(c.declarations);
  // The whole text must match, so an instance too many or too few fails the case, also by shifting
  // the numbers after it. That is how two uses of INTEGER are told apart as #3 and #5, while a
  // type that names label points back to #2. Forward references show up here as well: an
  // undeclared select item stays a named_type, and a later ENTITY takes over its place in
  // selections. The conversion to std::string is needed because two character pointers cannot be
  // added.
  EXPECT_EQ(dumpDictionary(model), std::string(kHeader) + c.dump) << c.what;
  // Sorted by position, because a name can be called undeclared only once the whole source has
  // been read: any later declaration might still supply it. In "TYPE t = u v;" the warning about u
  // at 2:10 is therefore expected before the error at 2:12, although the error is met while
  // reading. The quoted word is the text as gathered at that point, so after the bounds of an
  // aggregation it is 'INTEGER;' with its semicolon, while after a named type it is just 'v'.
  EXPECT_EQ(describeDiagnostics(inSourceOrder(g_diagnostics)), c.diagnostics) << c.what;
  // Compares two truth values, so a parse that stops unexpectedly fails just like one that goes on
  // when it should have stopped. In the table the dead rows are exactly those with an error;
  // warnings leave the machine running, as in the row with three clamped numbers. Which live state
  // the machine ends in is not checked here, since that belongs to the tests of the top-level
  // machine.
  EXPECT_EQ(g_topState == kTopDead, c.dead) << c.what;
}

// Each row becomes a test of its own, numbered by its place in the table. Inserting a row in the
// middle renumbers the ones after it, so a filter or a note should not rely on the number; the
// title in each failure message identifies the row. The rows are independent of each other and may
// be reordered or run alone, since each compiles its own source.
INSTANTIATE_TEST_SUITE_P(Cases, TypeMachineTest, ::testing::ValuesIn(kTypeCases));

}  // namespace
