// The diagram's graph of small compiled schemas, read back from its DOT
// source with Graphviz's own reader: which links it draws and how.
#include "compiler/app/schema_diagram.h"

#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <unistd.h>

#include "compiler/parser/parse_state.h"
#include "compiler/parser/source_declarations.h"
#include "compiler/parser/supertype_postpass.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"
#include "support/files.h"

namespace {

// A graph read from DOT text, closed at the end of the test.
class ReadGraph {
public:
  explicit ReadGraph(const std::string& dot) : m_graph(agmemread(dot.c_str())) {}
  ~ReadGraph() {
    if (m_graph) agclose(m_graph);
  }
  ReadGraph(const ReadGraph&) = delete;
  ReadGraph& operator=(const ReadGraph&) = delete;
  Agraph_t* get() const { return m_graph; }

private:
  Agraph_t* m_graph;
};

// The DOT text of the diagram of `source`, compiled as the compile command
// does: the declarations taken before the post-pass flattens the supertypes.
std::string diagramOf(const std::string& source, const DiagramOptions& given = {}) {
  const SdaiModel model = compileText(source);
  EXPECT_EQ(describeDiagnostics(g_diagnostics), "");
  const SourceDeclarations declarations = SourceDeclarations::ofCompile(model);
  flattenSupertypes(model);
  DiagramOptions options = given;
  options.path = (std::filesystem::temp_directory_path() / ("qz-diagram-test-" + std::to_string(getpid()) + ".dot"))
                     .string();
  EXPECT_EQ(writeSchemaDiagram(model, declarations, options), "");
  std::string dot;
  EXPECT_EQ(support::readWholeFile(options.path, 1 << 24, dot), "");
  std::filesystem::remove(options.path);
  return dot;
}

// The graph's links as "tail -> head", each with its penwidth.
std::set<std::string> linksOf(const std::string& dot) {
  ReadGraph graph(dot);
  EXPECT_NE(graph.get(), nullptr) << dot;
  std::set<std::string> links;
  if (!graph.get()) return links;
  for (Agnode_t* node = agfstnode(graph.get()); node; node = agnxtnode(graph.get(), node)) {
    for (Agedge_t* edge = agfstout(graph.get(), node); edge; edge = agnxtout(graph.get(), edge)) {
      links.insert(std::string(agnameof(agtail(edge))) + " -> " + agnameof(aghead(edge)));
    }
  }
  return links;
}

struct SupertypeCase {
  const char* what;
  const char* declarations;
  std::set<std::string> links;
};
void PrintTo(const SupertypeCase& c, std::ostream* os) { *os << c.what; }

class DiagramSupertypes : public testing::TestWithParam<SupertypeCase> {};

// One thick link per supertype the source declares, never to the ancestors
// the post-pass adds to the dictionary's lists.
TEST_P(DiagramSupertypes, OneLinkPerDeclaredSupertype) {
  const SupertypeCase& c = GetParam();
  const std::string dot = diagramOf(std::string("SCHEMA s;\n") + c.declarations + "END_SCHEMA;\n");
  EXPECT_EQ(linksOf(dot), c.links) << dot;
}

const SupertypeCase kSupertypeCases[] = {
    {"no_supertypes", "ENTITY a;\nEND_ENTITY;\nENTITY b;\nEND_ENTITY;\n", {}},
    {"chain_of_four",
     "ENTITY a;\nEND_ENTITY;\nENTITY b SUBTYPE OF (a);\nEND_ENTITY;\n"
     "ENTITY c SUBTYPE OF (b);\nEND_ENTITY;\nENTITY d SUBTYPE OF (c);\nEND_ENTITY;\n",
     {"b -> a", "c -> b", "d -> c"}},
    {"two_supertypes_with_a_common_ancestor",
     "ENTITY a;\nEND_ENTITY;\nENTITY b SUBTYPE OF (a);\nEND_ENTITY;\n"
     "ENTITY c SUBTYPE OF (a);\nEND_ENTITY;\nENTITY d SUBTYPE OF (b, c);\nEND_ENTITY;\n",
     {"b -> a", "c -> a", "d -> b", "d -> c"}},
    {"subtype_declared_before_its_supertype",
     "ENTITY c SUBTYPE OF (b);\nEND_ENTITY;\nENTITY b SUBTYPE OF (a);\nEND_ENTITY;\n"
     "ENTITY a;\nEND_ENTITY;\n",
     {"b -> a", "c -> b"}},
    {"ancestor_declared_as_well",
     "ENTITY a;\nEND_ENTITY;\nENTITY b SUBTYPE OF (a);\nEND_ENTITY;\n"
     "ENTITY c SUBTYPE OF (b, a);\nEND_ENTITY;\n",
     {"b -> a", "c -> a", "c -> b"}},
};

INSTANTIATE_TEST_SUITE_P(Diagram, DiagramSupertypes, testing::ValuesIn(kSupertypeCases),
                         [](const testing::TestParamInfo<SupertypeCase>& info) {
                           return std::string(info.param.what);
                         });

// --root draws the entity and its subtypes, with the links among them only.
TEST(DiagramRoot, SubtreeWithItsDeclaredLinks) {
  const char source[] =
      "SCHEMA s;\nENTITY a;\nEND_ENTITY;\nENTITY b SUBTYPE OF (a);\nEND_ENTITY;\n"
      "ENTITY c SUBTYPE OF (b);\nEND_ENTITY;\nENTITY d SUBTYPE OF (c);\nEND_ENTITY;\n"
      "ENTITY other SUBTYPE OF (a);\nEND_ENTITY;\nEND_SCHEMA;\n";
  DiagramOptions options;
  options.root = "B";
  EXPECT_EQ(linksOf(diagramOf(source, options)), (std::set<std::string>{"c -> b", "d -> c"}));
}

}  // namespace
