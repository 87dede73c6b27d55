// schema_diagram.cpp - building the Graphviz graph of a dictionary and rendering it.
#include "compiler/app/schema_diagram.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "compiler/app/dictionary_outline.h"
#include "support/diagnostic.h"
#include "support/output_file.h"
#include "support/text.h"

namespace {

// The output format from the file's extension, "" when it has none we write.
std::string formatOf(const std::string& path) {
  const std::string extension = support::lowerCase(std::filesystem::path(path).extension().string());
  if (extension == ".svg" || extension == ".png" || extension == ".dot") return extension.substr(1);
  return "";
}

// Graphviz takes char* for names and attributes it does not change.
char* mutableText(const std::string& text) { return const_cast<char*>(text.c_str()); }

void set(void* object, const char* name, const std::string& value) {
  agsafeset(object, const_cast<char*>(name), mutableText(value), const_cast<char*>(""));
}

// EXPRESS-G's short form of an aggregation: "L[1:?]", "S[0:16]".
std::string aggregateMark(SdaiInstance type) {
  const std::string kind = dict::typeName(type);
  const char letter = static_cast<char>(kind[0] - 'a' + 'A');
  auto bound = [&](const char* name) {
    if (!sdaiTestAttrBN(type, name)) return std::string("?");
    SdaiInteger value = 0;
    sdaiGetAttrBN(type, name, sdaiINTEGER, &value);
    return std::to_string(value);
  };
  return std::string(1, letter) + "[" + bound("lower") + ":" + bound("upper") + "]";
}

bool isAggregation(const std::string& kind) {
  return kind == "array_type" || kind == "list_type" || kind == "set_type" || kind == "bag_type";
}

// Text inside an HTML-like label.
std::string escapedForLabel(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    else out += c;
  }
  return out;
}

// EXPRESS-G's marked boxes, as an HTML-like label: a box around the name with
// a narrow cell at one end whose inner side draws the second line (simple
// types at the right end, SELECT types at the left, ENUMERATION types at the
// right), solid or dashed.
std::string markedBox(const std::string& name, bool lineAtLeft, bool dashed) {
  const std::string line = std::string("<TD BORDER=\"1\" SIDES=\"") + (lineAtLeft ? "R" : "L") + "\" WIDTH=\"4\"></TD>";
  const std::string text = "<TD>" + escapedForLabel(name) + "</TD>";
  return std::string("<TABLE BORDER=\"1\" CELLBORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"3\"") +
         (dashed ? " STYLE=\"dashed\"" : "") + "><TR>" + (lineAtLeft ? line + text : text + line) + "</TR></TABLE>";
}

bool isSimpleType(const std::string& kind) {
  return kind == "integer_type" || kind == "number_type" || kind == "real_type" || kind == "boolean_type" ||
         kind == "logical_type" || kind == "string_type" || kind == "binary_type";
}

class DiagramBuilder {
public:
  DiagramBuilder(SdaiModel model, const SourceDeclarations& declarations, const DiagramOptions& options)
      : m_model(model), m_declarations(declarations), m_options(options) {
    m_graph = agopen(const_cast<char*>("schema"), Agdirected, nullptr);
    agattr(m_graph, AGRAPH, const_cast<char*>("rankdir"), const_cast<char*>("BT"));
    // A schema's entities fall into many small inheritance trees: laying
    // each out on its own and packing them in rows keeps a schema of a
    // thousand entities quick, as do the capped crossing and ranking passes.
    // Graphviz's packing loses the labels of edges, so a diagram with the
    // attributes' labelled lines is laid out whole.
    if (!options.attributes) {
      agattr(m_graph, AGRAPH, const_cast<char*>("pack"), const_cast<char*>("true"));
      agattr(m_graph, AGRAPH, const_cast<char*>("packmode"), const_cast<char*>("array"));
    }
    agattr(m_graph, AGRAPH, const_cast<char*>("mclimit"), const_cast<char*>("0.1"));
    agattr(m_graph, AGRAPH, const_cast<char*>("nslimit"), const_cast<char*>("2"));
    agattr(m_graph, AGRAPH, const_cast<char*>("nslimit1"), const_cast<char*>("2"));
    agattr(m_graph, AGNODE, const_cast<char*>("shape"), const_cast<char*>("box"));
    agattr(m_graph, AGNODE, const_cast<char*>("fontname"), const_cast<char*>("Helvetica"));
    agattr(m_graph, AGNODE, const_cast<char*>("fontsize"), const_cast<char*>("10"));
    agattr(m_graph, AGEDGE, const_cast<char*>("fontname"), const_cast<char*>("Helvetica"));
    agattr(m_graph, AGEDGE, const_cast<char*>("fontsize"), const_cast<char*>("9"));
  }
  ~DiagramBuilder() { agclose(m_graph); }
  DiagramBuilder(const DiagramBuilder&) = delete;
  DiagramBuilder& operator=(const DiagramBuilder&) = delete;

  Agraph_t* graph() const { return m_graph; }

  // "" on success, else why the graph cannot be built.
  std::string build() {
    std::vector<SdaiInstance> entities;
    std::map<SdaiInstance, std::vector<SdaiInstance>> subtypes;
    const SdaiAggr extent = sdaiGetEntityExtentBN(m_model, "entity_definition");
    for (SdaiInteger i = 0, n = sdaiGetMemberCount(extent); i < n; ++i) {
      SdaiInteger entity = 0;
      sdaiGetAggrByIndex(extent, i, sdaiINSTANCE, &entity);
      entities.push_back(static_cast<SdaiInstance>(entity));
      // The declared supertypes only: the dictionary's list holds every
      // ancestor, and a link to each would draw a chain of n subtypes with
      // n*n/2 lines.
      for (SdaiInstance super : m_declarations.supertypesOf(static_cast<SdaiInstance>(entity))) {
        subtypes[super].push_back(static_cast<SdaiInstance>(entity));
      }
    }
    std::set<SdaiInstance> drawn;
    if (m_options.root.empty()) {
      drawn.insert(entities.begin(), entities.end());
    } else {
      SdaiInstance root = 0;
      for (SdaiInstance entity : entities) {
        if (support::equalsIgnoringCase(dict::text(entity, "name"), m_options.root)) root = entity;
      }
      if (root == 0) return "the schema has no entity " + m_options.root;
      std::vector<SdaiInstance> pending{root};
      while (!pending.empty()) {
        const SdaiInstance entity = pending.back();
        pending.pop_back();
        if (!drawn.insert(entity).second) continue;
        for (SdaiInstance sub : subtypes[entity]) pending.push_back(sub);
      }
    }
    if (m_options.attributes) countEntityUsers(entities, drawn);
    for (SdaiInstance entity : entities) {
      if (!drawn.count(entity)) continue;
      Agnode_t* node = entityNode(entity);
      for (SdaiInstance super : m_declarations.supertypesOf(entity)) {
        if (!drawn.count(super)) continue;
        // Inheritance: a thick line, the open circle at the subtype.
        Agedge_t* edge = agedge(m_graph, node, entityNode(super), nullptr, 1);
        set(edge, "penwidth", "2.5");
        set(edge, "arrowhead", "none");
        set(edge, "arrowtail", "odot");
        set(edge, "dir", "back");
      }
      if (m_options.attributes) attributeEdges(entity, node, drawn);
    }
    return "";
  }

private:
  Agnode_t* entityNode(SdaiInstance entity) {
    const std::string name = dict::text(entity, "name");
    Agnode_t* node = agnode(m_graph, mutableText(name), 1);
    const bool abstract = sdaiTestAttrBN(entity, "instantiable") && !dict::flag(entity, "instantiable");
    set(node, "label", abstract ? "(ABS)\\n" + name : name);
    set(node, "class", "entity");
    return node;
  }

  // How many drawn entities have an attribute of each entity type: one used
  // from a single entity is linked to its own box, one used from more is
  // drawn again near each user, so that no line crosses the picture.
  void countEntityUsers(const std::vector<SdaiInstance>& entities, const std::set<SdaiInstance>& drawn) {
    for (SdaiInstance entity : entities) {
      if (!drawn.count(entity)) continue;
      std::set<SdaiInstance> used;
      for (SdaiInstance attribute : dict::members(entity, "attributes")) {
        const SdaiInstance type = elementType(dict::instance(attribute, "domain"));
        if (type != 0 && dict::typeName(type) == "entity_definition") used.insert(type);
      }
      for (SdaiInstance type : used) ++m_entityUsers[type];
    }
  }

  // The type inside any aggregations.
  static SdaiInstance elementType(SdaiInstance type) {
    while (type != 0 && isAggregation(dict::typeName(type))) type = dict::instance(type, "element_type");
    return type;
  }

  // The node an attribute of `owner` links to, drawn near the owner: a
  // simple type one per attribute (`index` tells them apart), a defined type
  // one per owner, an entity its own box when it is drawn and used from this
  // owner only, else a reference box (rounded) per owner.
  Agnode_t* typeNode(SdaiInstance type, const std::string& owner, std::size_t index,
                     const std::set<SdaiInstance>& drawn) {
    const std::string kind = dict::typeName(type);
    if (kind == "entity_definition") {
      if (drawn.count(type) && m_entityUsers[type] <= 1) return entityNode(type);
      const std::string name = dict::text(type, "name");
      Agnode_t* node = agnode(m_graph, mutableText(owner + "/" + name), 1);
      set(node, "label", name);
      set(node, "style", "rounded");
      set(node, "class", "reference");
      return node;
    }
    if (isSimpleType(kind)) {
      const std::string label = typeText(type);
      Agnode_t* node = agnode(m_graph, mutableText(owner + "/" + std::to_string(index) + "/" + label), 1);
      setHtml(node, "label", markedBox(label, false, false));
      set(node, "shape", "plain");
      set(node, "class", "simple_type");
      return node;
    }
    const std::string name = dict::text(type, "name");
    Agnode_t* node = agnode(m_graph, mutableText(owner + "/" + name), 1);
    const SdaiInstance domain = kind == "defined_type" ? dict::instance(type, "domain") : 0;
    const std::string domainKind = domain ? dict::typeName(domain) : "";
    if (domainKind == "select_type" || domainKind == "enumeration_type") {
      setHtml(node, "label", markedBox(name, domainKind == "select_type", true));
      set(node, "shape", "plain");
      set(node, "class", domainKind == "select_type" ? "select" : "enumeration");
    } else {
      // A defined type, or a name the source never declared.
      set(node, "label", name);
      set(node, "style", "dashed");
      set(node, "class", "defined_type");
    }
    return node;
  }

  void setHtml(void* object, const char* name, const std::string& html) {
    char* value = agstrdup_html(m_graph, mutableText(html));
    agsafeset(object, const_cast<char*>(name), value, const_cast<char*>(""));
    agstrfree(m_graph, value);
  }

  void attributeEdges(SdaiInstance entity, Agnode_t* node, const std::set<SdaiInstance>& drawn) {
    const std::string owner = dict::text(entity, "name");
    std::size_t index = 0;
    for (SdaiInstance attribute : dict::members(entity, "attributes")) {
      ++index;
      const std::string kind = dict::typeName(attribute);
      std::string label = dict::text(attribute, "name");
      if (kind == "derived_attribute") label = "(DER) " + label;
      if (kind == "inverse_attribute") label = "(INV) " + label;
      SdaiInstance type = dict::instance(attribute, "domain");
      if (type == 0) continue;
      // Aggregations show as marks on the line to their element type.
      while (isAggregation(dict::typeName(type))) {
        label += " " + aggregateMark(type);
        type = dict::instance(type, "element_type");
        if (type == 0) break;
      }
      if (type == 0) continue;
      Agedge_t* edge = agedge(m_graph, node, typeNode(type, owner, index, drawn), nullptr, 1);
      set(edge, "label", label);
      set(edge, "arrowhead", "odot");
      if (dict::flag(attribute, "optional_flag")) set(edge, "style", "dashed");
    }
  }

  SdaiModel m_model;
  const SourceDeclarations& m_declarations;
  const DiagramOptions& m_options;
  Agraph_t* m_graph = nullptr;
  std::map<SdaiInstance, int> m_entityUsers;
};

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Graphviz's renderer and the fontconfig it measures labels with keep caches
// and plugin tables until the process ends; LeakSanitizer is told so here,
// in the program that draws, so that every way of running it agrees.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libgvc.so\n";
}
#endif

std::string writeSchemaDiagram(SdaiModel model, const SourceDeclarations& declarations,
                               const DiagramOptions& options) {
  const std::string format = formatOf(options.path);
  if (format.empty()) return options.path + ": the diagram must be a .svg, .png or .dot file";
  DiagramBuilder builder(model, declarations, options);
  const std::string problem = builder.build();
  if (!problem.empty()) return problem;
  // The diagram is drawn into memory and written by the writer of every
  // output, never by Graphviz onto the target (which would write in place,
  // and end the process itself when the disk is full).
  std::string bytes;
  if (format == "dot") {
    // The graph as Graphviz source, not laid out: stable and quick.
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* memory = open_memstream(&text, &length);
    if (!memory) return "the diagram could not be drawn: " + std::string(std::strerror(errno));
    const bool drawn = agwrite(builder.graph(), memory) == 0;
    const bool closed = std::fclose(memory) == 0;
    if (drawn && closed && text) bytes.assign(text, length);
    std::free(text);
    if (!drawn || !closed) return "the diagram could not be drawn";
  } else {
    GVC_t* context = gvContext();
    std::string failure;
    if (gvLayout(context, builder.graph(), "dot") != 0) {
      failure = "the diagram could not be laid out";
    } else {
      char* data = nullptr;
      unsigned int length = 0;
      if (gvRenderData(context, builder.graph(), format.c_str(), &data, &length) != 0 || !data) {
        failure = "the diagram could not be drawn";
      } else {
        bytes.assign(data, length);
      }
      if (data) gvFreeRenderData(data);
      gvFreeLayout(context, builder.graph());
    }
    gvFreeContext(context);
    if (!failure.empty()) return failure;
  }
  if (const std::string why = support::writeFile(options.path, bytes); !why.empty())
    return "The diagram could not be written to " + options.path + ". " +
           support::formatDiagnostic(options.path, 0, 0, support::Severity::Error, why);
  return "";
}
