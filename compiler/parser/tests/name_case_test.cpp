// Names that differ only in letter case are one name: each case compiles a
// few declarations after «SCHEMA s;» (line 1) and checks the named types the
// dictionary holds (one per declared name), the dump lines that show where
// the references went, and the warnings at the references.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

// Compiles small groups of EXPRESS declarations and compares the resulting dictionary and warnings
// with a table. A row of kNameCases reaches the parameterised test through GetParam; the test
// hands its declarations to compileDeclarations, reads the named types straight from the returned
// model, then searches the text dump for whole lines and finally compares the diagnostics. The
// warnings come from the global g_diagnostics, which the compile fills, so they have to be read
// before another compile runs.
struct NameCase {
  const char* what;
  const char* declarations;              // from line 2 on
  // Compared as a whole list, so a reference that made a second instance for another spelling
  // would show up as an extra entry.
  std::vector<std::string> namedTypes;   // "kind name", in creation order
  // An empty list, as in the last row, skips the dump check. A line is matched with its # numbers,
  // so an extra instance ahead of it also fails the match.
  std::vector<std::string> dumpLines;    // lines the dump must hold
  // Exact text, positions included. For UNIQUE rules the position is that of the rule's label:
  // both names in «SELF\person.Id» are reported at 7:3, where ur2 begins.
  const char* diagnostics;               // in source order
};

// googletest finds this overload by argument-dependent lookup and prints the row by its title;
// without it the parameter would be shown as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }

// The dump numbers tie references to declarations. In the third row Label is #2, so domain=#2 for
// LaBeL and selections=(#2,#7) for (LABEL, Part) show that these spellings reached the declared
// instances. The last row shows what an undeclared name becomes: an entity_definition where an
// entity is required (a supertype, the domain of an inverse attribute), a named_type where a type
// could stand.
const NameCase kNameCases[] = {
    {"SUBTYPE OF names a declared entity in other letters",
     "ENTITY multiple_arity_boolean_expression;\nEND_ENTITY;\nENTITY and_expression\n"
     "  SUBTYPE OF (multiple_arity_Boolean_expression);\nEND_ENTITY;",
     {"entity_definition multiple_arity_boolean_expression", "entity_definition and_expression"},
     {"#3 entity_definition name='and_expression' supertypes=(#2) attributes=() "
      "uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() "
      "parent_schema=#1"},
     "5:15 warning: 'multiple_arity_Boolean_expression' is declared as "
     "'multiple_arity_boolean_expression'; the declared name is used.\n"},
    {"references ahead of the declaration take its spelling",
     "ENTITY circle SUBTYPE OF (Shape);\n  centre : POINT;\nEND_ENTITY;\nENTITY shape;\nEND_ENTITY;\n"
     "TYPE point = INTEGER;\nEND_TYPE;",
     {"entity_definition circle", "entity_definition shape", "defined_type point"},
     {"#4 explicit_attribute name='centre' domain=#5 optional_flag=F"},
     "2:27 warning: 'Shape' is declared as 'shape'; the declared name is used.\n"
     "3:12 warning: 'POINT' is declared as 'point'; the declared name is used.\n"},
    {"underlying types, select lists, attribute and element types",
     "TYPE Label = STRING;\nEND_TYPE;\nTYPE code = label;\nEND_TYPE;\n"
     "TYPE item = SELECT (LABEL, Part);\nEND_TYPE;\n"
     "ENTITY part;\n  name : LaBeL;\n  tags : SET [1:?] OF label;\nEND_ENTITY;",
     {"defined_type Label", "defined_type code", "defined_type item", "entity_definition part"},
     {"#4 defined_type name='code' domain=#2 where_rules=() parent_schema=#1",
      "#6 select_type elements=() selections=(#2,#7)",
      "#8 explicit_attribute name='name' domain=#2 optional_flag=F",
      "#10 set_type lower=1 element_type=#2"},
     "4:13 warning: 'label' is declared as 'Label'; the declared name is used.\n"
     "6:21 warning: 'LABEL' is declared as 'Label'; the declared name is used.\n"
     "6:28 warning: 'Part' is declared as 'part'; the declared name is used.\n"
     "9:10 warning: 'LaBeL' is declared as 'Label'; the declared name is used.\n"
     "10:23 warning: 'label' is declared as 'Label'; the declared name is used.\n"},
    {"INVERSE, FOR, UNIQUE and SELF\\ names",
     "ENTITY Person;\n  id : INTEGER;\n  Employer : company;\nUNIQUE\n  ur1 : ID;\n"
     "  ur2 : SELF\\person.Id;\nEND_ENTITY;\n"
     "ENTITY company;\nINVERSE\n  staff : SET OF PERSON FOR employer;\nEND_ENTITY;\n"
     "ENTITY manager\n  SUBTYPE OF (person);\n  SELF\\PERSON.Id : INTEGER;\nEND_ENTITY;",
     {"entity_definition Person", "entity_definition company", "entity_definition manager"},
     {"#6 uniqueness_rule label='ur1' attributes=(#3)",
      "#7 uniqueness_rule label='ur2' attributes=(#3)",
      "#9 inverse_attribute name='staff' domain=#2 inverted_attr=#5 min_cardinality=0 "
      "duplicates=F",
      "#11 explicit_attribute name='id' domain=#12 optional_flag=F redeclaring=#3"},
     "6:3 warning: 'ID' is declared as 'id'; the declared name is used.\n"
     "7:3 warning: 'person' is declared as 'Person'; the declared name is used.\n"
     "7:3 warning: 'Id' is declared as 'id'; the declared name is used.\n"
     "11:18 warning: 'PERSON' is declared as 'Person'; the declared name is used.\n"
     "11:29 warning: 'employer' is declared as 'Employer'; the declared name is used.\n"
     "14:15 warning: 'person' is declared as 'Person'; the declared name is used.\n"
     "15:8 warning: 'PERSON' is declared as 'Person'; the declared name is used.\n"
     "15:15 warning: 'Id' is declared as 'id'; the declared name is used.\n"},
    {"an attribute named ahead of its declaration takes the declared spelling",
     "ENTITY owner;\nINVERSE\n  pets : SET OF pet FOR Keeper;\nEND_ENTITY;\n"
     "ENTITY pet;\n  keeper : owner;\nEND_ENTITY;",
     {"entity_definition owner", "entity_definition pet"},
     {"#5 explicit_attribute name='keeper' domain=#2 optional_flag=F"},
     "4:25 warning: 'Keeper' is declared as 'keeper'; the declared name is used.\n"},
    {"names that are never declared, entities too",
     "ENTITY a SUBTYPE OF (b);\n  c : Missing;\n  d : generic;\nINVERSE\n  e : SET OF holder FOR f;\n"
     "END_ENTITY;",
     {"entity_definition a", "entity_definition b", "named_type Missing", "named_type generic",
      "entity_definition holder"},
     {},
     "2:22 warning: The entity 'b' is referenced but never declared.\n"
     "3:7 warning: The type 'Missing' is referenced but never declared.\n"
     "4:7 warning: The type 'generic' is referenced but never declared (GENERIC is a reserved "
     "word of EXPRESS).\n"
     "6:14 warning: The entity 'holder' is referenced but never declared.\n"},
};

class NameCaseTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameCaseTest, OneNameWhateverTheLetterCase) {
  const NameCase& c = GetParam();
  const SdaiModel model = compileDeclarations(c.declarations);
  std::vector<std::string> named;
  // The extent of named_type includes instances of its subtypes, which is why entity_definition
  // and defined_type entries appear; the instance's own type supplies the kind.
  for (SdaiInstance member : aggregateInstances(sdaiGetEntityExtentBN(model, "named_type"))) {
    named.push_back(textAttribute(sdaiGetInstanceType(member), "name") + " " +
                    textAttribute(member, "name"));
  }
  EXPECT_EQ(named, c.namedTypes) << c.what;
  const std::vector<std::string> lines = dumpDictionaryLines(model);
  for (const std::string& line : c.dumpLines) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
        << c.what << ": no line " << line << "\n" << dumpDictionary(model);
  }
  // inSourceOrder makes the comparison independent of the order in which the warnings were
  // recorded.
  EXPECT_EQ(describeDiagnostics(inSourceOrder(g_diagnostics)), c.diagnostics) << c.what;
}

// Rows are numbered in the test names, so inserting one shifts the numbers after it; the title
// streamed on failure identifies the row.
INSTANTIATE_TEST_SUITE_P(Cases, NameCaseTest, ::testing::ValuesIn(kNameCases));

}  // namespace
