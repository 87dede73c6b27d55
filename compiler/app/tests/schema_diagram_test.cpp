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

std::string attributeOf(void* object, const char* name) {
  const char* value = agget(object, const_cast<char*>(name));
  return value ? value : "";
}

// A node as its kind, whether its box is dashed and where a second line
// closes it: "select dashed line-left", "entity".
std::string describeNode(Agnode_t* node) {
  std::string text = attributeOf(node, "class");
  const std::string label = attributeOf(node, "label");
  const bool html = aghtmlstr(agget(node, const_cast<char*>("label"))) != 0;
  const bool dashed = attributeOf(node, "style").find("dashed") != std::string::npos ||
                      (html && label.find("STYLE=\"dashed\"") != std::string::npos);
  if (dashed) text += " dashed";
  if (attributeOf(node, "style").find("rounded") != std::string::npos) text += " rounded";
  if (html) {
    // The narrow cell that draws the second line, before or after the name.
    const std::size_t line = label.find("WIDTH=\"4\"");
    const std::size_t name = label.find("<TD>");
    if (line != std::string::npos && name != std::string::npos) text += line < name ? " line-left" : " line-right";
  }
  return text;
}

// A link as its label and, when set, its style and width: "rows L[1:?] dashed".
std::string describeLink(Agedge_t* edge) {
  std::string text = attributeOf(edge, "label");
  if (!attributeOf(edge, "style").empty()) text += " " + attributeOf(edge, "style");
  if (!attributeOf(edge, "penwidth").empty()) text += " width " + attributeOf(edge, "penwidth");
  return text;
}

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

// The drawing of each kind of type an attribute refers to, by EXPRESS-G's
// notation: the node the attribute's line goes to.
struct TypeCase {
  const char* what;
  const char* declarations;  // a TYPE or ENTITY that `user.a` refers to
  const char* attribute;     // the type written after «a :»
  const char* node;          // describeNode of the node the link goes to
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.what; }

class DiagramTypeNodes : public testing::TestWithParam<TypeCase> {};

TEST_P(DiagramTypeNodes, ShapeByKind) {
  const TypeCase& c = GetParam();
  DiagramOptions options;
  options.attributes = true;
  const std::string dot = diagramOf(std::string("SCHEMA s;\n") + c.declarations + "ENTITY user;\n  a : " + c.attribute +
                                        ";\nEND_ENTITY;\nEND_SCHEMA;\n",
                                    options);
  ReadGraph graph(dot);
  ASSERT_NE(graph.get(), nullptr) << dot;
  Agnode_t* user = agnode(graph.get(), const_cast<char*>("user"), 0);
  ASSERT_NE(user, nullptr) << dot;
  EXPECT_EQ(describeNode(user), "entity");
  Agedge_t* link = agfstout(graph.get(), user);
  ASSERT_NE(link, nullptr) << dot;
  EXPECT_EQ(describeNode(aghead(link)), c.node) << dot;
}

const TypeCase kTypeCases[] = {
    {"entity", "ENTITY part;\nEND_ENTITY;\n", "part", "entity"},
    {"defined_type", "TYPE label = STRING;\nEND_TYPE;\n", "label", "defined_type dashed"},
    {"defined_type_of_aggregate", "TYPE points = LIST [2:?] OF REAL;\nEND_TYPE;\n", "points", "defined_type dashed"},
    {"select", "ENTITY p;\nEND_ENTITY;\nENTITY q;\nEND_ENTITY;\nTYPE either = SELECT (p, q);\nEND_TYPE;\n",
     "either", "select dashed line-left"},
    {"enumeration", "TYPE colour = ENUMERATION OF (red, blue);\nEND_TYPE;\n", "colour",
     "enumeration dashed line-right"},
    {"integer", "", "INTEGER", "simple_type line-right"},
    {"string_of_width", "", "STRING(40) FIXED", "simple_type line-right"},
    {"element_of_a_set", "", "SET [1:?] OF BOOLEAN", "simple_type line-right"},
};

INSTANTIATE_TEST_SUITE_P(Diagram, DiagramTypeNodes, testing::ValuesIn(kTypeCases),
                         [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.what); });

// Each attribute a thin line labelled with its name and the marks of its
// aggregations, dashed when OPTIONAL; abstract entities marked.
TEST(DiagramAttributes, LabelsMarksAndStyles) {
  const char source[] =
      "SCHEMA s;\n"
      "ENTITY holder ABSTRACT SUPERTYPE;\n"
      "  plain : INTEGER;\n"
      "  maybe : OPTIONAL REAL;\n"
      "  tags : OPTIONAL SET [0:?] OF STRING;\n"
      "  rows : LIST [1:?] OF ARRAY [1:3] OF INTEGER;\n"
      "  heap : BAG [2:5] OF NUMBER;\n"
      "DERIVE\n  twice : INTEGER := 2 * plain;\n"
      "END_ENTITY;\n"
      "ENTITY item;\n  owner : holder;\nEND_ENTITY;\n"
      "ENTITY special SUBTYPE OF (item);\nEND_ENTITY;\n"
      "END_SCHEMA;\n";
  DiagramOptions options;
  options.attributes = true;
  const std::string dot = diagramOf(source, options);
  ReadGraph graph(dot);
  ASSERT_NE(graph.get(), nullptr) << dot;
  std::set<std::string> links;
  for (Agnode_t* node = agfstnode(graph.get()); node; node = agnxtnode(graph.get(), node)) {
    for (Agedge_t* edge = agfstout(graph.get(), node); edge; edge = agnxtout(graph.get(), edge)) {
      links.insert(std::string(agnameof(node)) + ": " + describeLink(edge));
    }
  }
  EXPECT_EQ(links, (std::set<std::string>{
                       "holder: plain",
                       "holder: maybe dashed",
                       "holder: tags S[0:?] dashed",
                       "holder: rows L[1:?] A[1:3]",
                       "holder: heap B[2:5]",
                       "holder: (DER) twice",
                       "item: owner",
                       "special:  width 2.5",
                   }))
      << dot;
  Agnode_t* holder = agnode(graph.get(), const_cast<char*>("holder"), 0);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(attributeOf(holder, "label"), "(ABS)\\nholder");
}

// A type used from several entities is drawn again near each of them; an
// entity used from one other entity only keeps a single box.
TEST(DiagramAttributes, SharedTypesDrawnNearEachUser) {
  const char source[] =
      "SCHEMA s;\n"
      "TYPE label = STRING;\nEND_TYPE;\n"
      "ENTITY shared;\nEND_ENTITY;\n"
      "ENTITY single;\nEND_ENTITY;\n"
      "ENTITY a;\n  name : label;\n  other_name : label;\n  s : shared;\nEND_ENTITY;\n"
      "ENTITY b;\n  name : label;\n  s : shared;\n  one : single;\nEND_ENTITY;\n"
      "END_SCHEMA;\n";
  DiagramOptions options;
  options.attributes = true;
  const std::string dot = diagramOf(source, options);
  ReadGraph graph(dot);
  ASSERT_NE(graph.get(), nullptr) << dot;
  std::set<std::string> links;
  for (const char* owner : {"a", "b"}) {
    Agnode_t* node = agnode(graph.get(), const_cast<char*>(owner), 0);
    ASSERT_NE(node, nullptr) << dot;
    for (Agedge_t* edge = agfstout(graph.get(), node); edge; edge = agnxtout(graph.get(), edge)) {
      links.insert(std::string(owner) + "." + attributeOf(edge, "label") + " -> " + agnameof(aghead(edge)) + " (" +
                   describeNode(aghead(edge)) + ")");
    }
  }
  EXPECT_EQ(links, (std::set<std::string>{
                       "a.name -> a/label (defined_type dashed)",
                       "a.other_name -> a/label (defined_type dashed)",
                       "a.s -> a/shared (reference rounded)",
                       "b.name -> b/label (defined_type dashed)",
                       "b.s -> b/shared (reference rounded)",
                       "b.one -> single (entity)",
                   }))
      << dot;
}

}  // namespace
