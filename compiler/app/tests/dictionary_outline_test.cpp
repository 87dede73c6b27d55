// The dictionary as the view lists it: entities and types in source order or
// by name, each entity with the supertypes its source declares and, below
// it, all its supertypes once the post-pass has flattened them; one root per
// schema of the source.
#include "compiler/app/dictionary_outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/parser/parse_state.h"
#include "compiler/parser/source_declarations.h"
#include "compiler/parser/supertype_postpass.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"

namespace {

// The outline's lines after a compile of `source` and its post-pass, as the
// compile command takes the declarations.
std::vector<std::string> outlineAfterCompile(const char* source, OutlineOrder order) {
  const SdaiModel model = compileText(source);
  const SourceDeclarations declarations = SourceDeclarations::ofCompile(model);
  flattenSupertypes(model);
  return outlineLines(dictionaryOutline(model, declarations, order));
}

// An entity named by an INVERSE before its declaration is made first; it is
// still listed where the source declares it.
const char kSource[] =
    "SCHEMA crib;\n"
    "ENTITY tool;\nINVERSE\n  kept_in : SET OF Rack FOR holds;\nEND_ENTITY;\n"
    "TYPE weight = REAL;\nEND_TYPE;\n"
    "ENTITY gauge SUBTYPE OF (tool);\nEND_ENTITY;\n"
    "ENTITY precision_gauge SUBTYPE OF (gauge);\nEND_ENTITY;\n"
    "ENTITY Rack;\n  holds : tool;\nEND_ENTITY;\n"
    "TYPE colour = ENUMERATION OF (red);\nEND_TYPE;\n"
    "END_SCHEMA;\n"
    "SCHEMA other;\nENTITY alone;\nEND_ENTITY;\nEND_SCHEMA;\n";

TEST(DictionaryOutline, SourceOrderWithDeclaredSupertypesAndAllBelow) {
  EXPECT_EQ(outlineAfterCompile(kSource, OutlineOrder::Source),
            (std::vector<std::string>{
                "SCHEMA crib",
                "  Entities (4)",
                "    tool",
                "      INVERSE kept_in : SET [0:?] OF Rack FOR holds",
                "    gauge SUBTYPE OF (tool)",
                "    precision_gauge SUBTYPE OF (gauge)",
                "      all supertypes: tool, gauge",
                "    Rack",
                "      holds : tool",
                "  Types (2)",
                "    weight = REAL",
                "    colour = ENUMERATION",
                "      red",
                "SCHEMA other",
                "  Entities (1)",
                "    alone",
                "  Types (0)",
            }));
  EXPECT_EQ(describeDiagnostics(g_diagnostics), "");
}

TEST(DictionaryOutline, ByNameWhateverTheLetterCase) {
  EXPECT_EQ(outlineAfterCompile(kSource, OutlineOrder::Name),
            (std::vector<std::string>{
                "SCHEMA crib",
                "  Entities (4)",
                "    gauge SUBTYPE OF (tool)",
                "    precision_gauge SUBTYPE OF (gauge)",
                "      all supertypes: tool, gauge",
                "    Rack",
                "      holds : tool",
                "    tool",
                "      INVERSE kept_in : SET [0:?] OF Rack FOR holds",
                "  Types (2)",
                "    colour = ENUMERATION",
                "      red",
                "    weight = REAL",
                "SCHEMA other",
                "  Entities (1)",
                "    alone",
                "  Types (0)",
            }));
}

// Declarations taken from no compile: the dictionary's own lists, in creation order.
TEST(DictionaryOutline, WithoutDeclarationsTheDictionarySays) {
  const SdaiModel model = compileText(kSource);
  flattenSupertypes(model);
  const std::vector<std::string> lines = outlineLines(dictionaryOutline(model, SourceDeclarations{}));
  ASSERT_GT(lines.size(), 7u);
  EXPECT_EQ(lines[2], "    tool");
  EXPECT_EQ(lines[4], "    Rack");
  EXPECT_EQ(lines[7], "    precision_gauge SUBTYPE OF (tool, gauge)");
}

}  // namespace
