// dictionary_outline.cpp - reading a dictionary model into an outline.
#include "compiler/app/dictionary_outline.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "support/text.h"

namespace {

// Reads a compiled dictionary model through the SDAI calls and turns it into a tree of text lines
// in EXPRESS style. Small getters fetch one attribute each and replace unset values with defaults,
// so the text builders above them need few checks of their own. dictionaryOutline walks the
// schemas, gathers their entities and types with membersOf, sorts them, and has entityNode and
// typeNode build the branches; typeText spells out a type wherever one is mentioned. outlineLines
// flattens the finished tree. The model is only read, and node handles refer back into it.
std::string textOf(SdaiInstance instance, const char* attribute) {
  SdaiString text = nullptr;
  sdaiGetAttrBN(instance, attribute, sdaiSTRING_POINTER, &text);
  return text ? text : "";
}

// Gives 0 when the call stores nothing, and callers take 0 to mean that no instance is there.
SdaiInstance instanceOf(SdaiInstance instance, const char* attribute) {
  SdaiInteger value = 0;
  sdaiGetAttrBN(instance, attribute, sdaiINSTANCE, &value);
  return static_cast<SdaiInstance>(value);
}

bool flagOf(SdaiInstance instance, const char* attribute) {
  SdaiInteger value = 0;
  sdaiGetAttrBN(instance, attribute, sdaiBOOLEAN, &value);
  return value != 0;
}

// An unset integer reads as "?" (an open bound, an unknown width).
std::string integerOf(SdaiInstance instance, const char* attribute) {
  // Tested first because the value alone cannot tell an unset bound from a real 0: a lower bound
  // of 0 prints "0", an unset upper bound "?".
  if (!sdaiTestAttrBN(instance, attribute)) return "?";
  SdaiInteger value = 0;
  sdaiGetAttrBN(instance, attribute, sdaiINTEGER, &value);
  return std::to_string(value);
}

// Calls visit(member) for each instance of the aggregate, in its order.
template <typename Visit>
void forEachInstance(SdaiAggr aggregate, Visit visit) {
  // An aggregate handle of 0 counts as empty, so callers can pass the result of aggregateOf on
  // without checking it.
  if (aggregate == 0) return;
  const SdaiIterator it = sdaiCreateIterator(aggregate);
  // Sets the iterator before the first member, so that the first sdaiNext lands on it and an empty
  // aggregate ends the loop at once.
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiInteger value = 0;
    sdaiGetAggrByIterator(it, sdaiINSTANCE, &value);
    visit(static_cast<SdaiInstance>(value));
  }
  sdaiDeleteIterator(it);
}

// Calls visit(text) for each text of the aggregate, in its order.
template <typename Visit>
void forEachText(SdaiAggr aggregate, Visit visit) {
  if (aggregate == 0) return;
  const SdaiIterator it = sdaiCreateIterator(aggregate);
  sdaiBeginning(it);
  while (sdaiNext(it)) {
    SdaiString text = nullptr;
    sdaiGetAggrByIterator(it, sdaiSTRING_POINTER, &text);
    // The visitor gets its own std::string, so it may keep the text after the iterator has moved
    // on.
    visit(std::string(text ? text : ""));
  }
  sdaiDeleteIterator(it);
}

SdaiAggr aggregateOf(SdaiInstance instance, const char* attribute) {
  SdaiAggr aggregate = 0;
  sdaiGetAttrBN(instance, attribute, sdaiAGGR, &aggregate);
  return aggregate;
}

// Names the dictionary entity an instance belongs to, such as "list_type" or "derived_attribute".
// The builders below branch on this name.
std::string entityTypeName(SdaiInstance instance) {
  return instance == 0 ? "" : textOf(sdaiGetInstanceType(instance), "name");
}

std::string joinNames(SdaiAggr aggregate) {
  std::string out;
  forEachInstance(aggregate, [&](SdaiInstance member) {
    if (!out.empty()) out += ", ";
    out += textOf(member, "name");
  });
  return out;
}

std::string joinTexts(SdaiAggr aggregate) {
  std::string out;
  forEachText(aggregate, [&](const std::string& text) {
    if (!out.empty()) out += ", ";
    out += text;
  });
  return out;
}

// Builds, for example, "STRING(20) FIXED" from a width of 20 and a true fixed_width, or plain
// "STRING" when neither is set.
std::string widthText(SdaiInstance type, const char* keyword) {
  std::string text = keyword;
  if (sdaiTestAttrBN(type, "width")) text += "(" + integerOf(type, "width") + ")";
  if (flagOf(type, "fixed_width")) text += " FIXED";
  return text;
}

std::string joinNames(const std::vector<SdaiInstance>& instances) {
  std::string out;
  for (const SdaiInstance member : instances) {
    if (!out.empty()) out += ", ";
    out += textOf(member, "name");
  }
  return out;
}

std::string entityHeading(SdaiInstance entity, const std::vector<SdaiInstance>& supertypes) {
  std::string text = textOf(entity, "name");
  // Both tests are needed: an unset instantiable would read as false through flagOf and wrongly
  // mark the entity ABSTRACT.
  if (sdaiTestAttrBN(entity, "instantiable") && !flagOf(entity, "instantiable")) text += " ABSTRACT";
  if (!supertypes.empty()) text += " SUBTYPE OF (" + joinNames(supertypes) + ")";
  return text;
}

// The entity that lists each attribute (the dictionary keeps no back link).
using OwnerNames = std::unordered_map<SdaiInstance, std::string>;

// The result starts with a space so it can be appended directly, and is empty for an attribute
// that redeclares nothing. An example is " (redeclares product.name)"; without a known owner only
// the attribute's name is shown.
std::string redeclarationText(SdaiInstance attribute, const OwnerNames& owners) {
  const SdaiInstance redeclared = instanceOf(attribute, "redeclaring");
  if (redeclared == 0) return "";
  const auto owner = owners.find(redeclared);
  return " (redeclares " + (owner == owners.end() ? std::string() : owner->second + ".") +
         textOf(redeclared, "name") + ")";
}

std::string attributeText(SdaiInstance attribute, const OwnerNames& owners) {
  const std::string kind = entityTypeName(attribute);
  const std::string name = textOf(attribute, "name");
  const SdaiInstance domain = instanceOf(attribute, "domain");
  if (kind == "derived_attribute")
    return "DERIVE " + name + " : " + typeText(domain) + redeclarationText(attribute, owners);
  if (kind == "inverse_attribute") {
    std::string text = "INVERSE " + name + " : ";
    // One given bound is enough to print the aggregate, and the other then shows as "?". With a
    // minimum of 0 and no maximum the text reads "INVERSE parts : SET [0:?] OF item FOR whole".
    // With neither bound, the entity name follows the colon directly.
    if (sdaiTestAttrBN(attribute, "min_cardinality") || sdaiTestAttrBN(attribute, "max_cardinality")) {
      text += std::string(flagOf(attribute, "duplicates") ? "BAG" : "SET") + " [" +
              integerOf(attribute, "min_cardinality") + ":" + integerOf(attribute, "max_cardinality") + "] OF ";
    }
    text += textOf(domain, "name");
    const SdaiInstance inverted = instanceOf(attribute, "inverted_attr");
    if (inverted != 0) text += " FOR " + textOf(inverted, "name");
    return text + redeclarationText(attribute, owners);
  }
  // Any kind other than derived or inverse is written in the explicit form, the only one that can
  // carry OPTIONAL.
  std::string text = name + " : ";
  if (flagOf(attribute, "optional_flag")) text += "OPTIONAL ";
  return text + typeText(domain) + redeclarationText(attribute, owners);
}

OutlineNode entityNode(SdaiInstance entity, const OwnerNames& owners,
                       const SourceDeclarations& declarations) {
  // Two lists are compared here: the supertypes recorded from the source declarations, which go in
  // the heading, and the ones the dictionary holds.
  const std::vector<SdaiInstance> declared = declarations.supertypesOf(entity);
  OutlineNode node{entityHeading(entity, declared), {}, entity};
  std::vector<SdaiInstance> all;
  forEachInstance(aggregateOf(entity, "supertypes"), [&](SdaiInstance s) { all.push_back(s); });
  // The extra line appears only when the dictionary's list differs, in members or in order. If c
  // is declared SUBTYPE OF (b) and the dictionary lists b and a, the heading names b and this line
  // reads "all supertypes: b, a".
  if (all != declared && !all.empty()) node.children.push_back({"all supertypes: " + joinNames(all), {}});
  forEachInstance(aggregateOf(entity, "attributes"),
                  [&](SdaiInstance attribute) { node.children.push_back({attributeText(attribute, owners), {}}); });
  forEachInstance(aggregateOf(entity, "uniqueness_rules"), [&](SdaiInstance rule) {
    const std::string label = textOf(rule, "label");
    // An unlabelled rule drops the label together with its colon: "UNIQUE ur1 : id, name" against
    // "UNIQUE id, name".
    node.children.push_back(
        {"UNIQUE " + (label.empty() ? std::string() : label + " : ") + joinNames(aggregateOf(rule, "attributes")),
         {}});
  });
  return node;
}

// Selects and enumerations get one child per item, since their lists can be long; other domains
// are spelled out on the node's own line. A type without a domain has an empty kind, falls to the
// last branch and reads "name = ?".
OutlineNode typeNode(SdaiInstance type) {
  OutlineNode node{textOf(type, "name") + " = ", {}, type};
  const SdaiInstance domain = instanceOf(type, "domain");
  const std::string kind = entityTypeName(domain);
  if (kind == "select_type") {
    node.text += "SELECT";
    forEachInstance(aggregateOf(domain, "selections"),
                  [&](SdaiInstance item) { node.children.push_back({textOf(item, "name"), {}}); });
  } else if (kind == "enumeration_type") {
    node.text += "ENUMERATION";
    forEachText(aggregateOf(domain, "elements"),
                  [&](const std::string& item) { node.children.push_back({item, {}}); });
  } else {
    node.text += typeText(domain);
  }
  return node;
}

// The members of an extent that belong to `schema` (all when schema is 0).
std::vector<SdaiInstance> membersOf(SdaiModel model, const char* entity, SdaiInstance schema,
                                    bool exactType = false) {
  std::vector<SdaiInstance> out;
  forEachInstance(sdaiGetEntityExtentBN(model, entity), [&](SdaiInstance member) {
    // An extent also holds instances of subtypes, so asking for named_type brings in entities and
    // defined types as well. The exact test keeps just the bare ones.
    if (exactType && entityTypeName(member) != entity) return;
    if (schema == 0 || instanceOf(member, "parent_schema") == schema) out.push_back(member);
  });
  return out;
}

}  // namespace

namespace dict {
std::string text(SdaiInstance instance, const char* attribute) { return textOf(instance, attribute); }
SdaiInstance instance(SdaiInstance instance, const char* attribute) { return instanceOf(instance, attribute); }
bool flag(SdaiInstance instance, const char* attribute) { return flagOf(instance, attribute); }
// An unset or empty aggregate gives an empty vector.
std::vector<SdaiInstance> members(SdaiInstance instance, const char* attribute) {
  std::vector<SdaiInstance> out;
  forEachInstance(aggregateOf(instance, attribute), [&](SdaiInstance member) { out.push_back(member); });
  return out;
}
std::string typeName(SdaiInstance instance) { return entityTypeName(instance); }
}  // namespace dict

// Calls itself for the element type of an aggregate, so nested ones read outward in: "LIST [0:?]
// OF SET [1:3] OF REAL". The recursion stops at a name for entities and defined types, which keeps
// a type that refers to itself through a named one from looping.
std::string typeText(SdaiInstance type) {
  if (type == 0) return "?";
  const std::string kind = entityTypeName(type);
  if (kind == "integer_type") return "INTEGER";
  if (kind == "number_type") return "NUMBER";
  if (kind == "boolean_type") return "BOOLEAN";
  if (kind == "logical_type") return "LOGICAL";
  if (kind == "real_type")
    return sdaiTestAttrBN(type, "precision") ? "REAL(" + integerOf(type, "precision") + ")" : "REAL";
  if (kind == "string_type") return widthText(type, "STRING");
  if (kind == "binary_type") return widthText(type, "BINARY");
  if (kind == "array_type" || kind == "list_type" || kind == "set_type" || kind == "bag_type") {
    // Cuts the five characters of "_type": "list_type" has 9, so the first 4 remain and become
    // "LIST".
    std::string keyword = kind.substr(0, kind.size() - 5);
    // Plain letter arithmetic is enough because the four kinds accepted above leave only the
    // letters a to z.
    for (char& c : keyword) c = static_cast<char>(c - 'a' + 'A');
    std::string text = keyword + " [" + integerOf(type, "lower") + ":" + integerOf(type, "upper") + "] OF ";
    if (flagOf(type, "sparse")) text += "OPTIONAL ";
    if (flagOf(type, "unique_flag")) text += "UNIQUE ";
    return text + typeText(instanceOf(type, "element_type"));
  }
  if (kind == "select_type") return "SELECT (" + joinNames(aggregateOf(type, "selections")) + ")";
  if (kind == "enumeration_type") return "ENUMERATION OF (" + joinTexts(aggregateOf(type, "elements")) + ")";
  // Entities, defined types and names never declared are referred to by name.
  return textOf(type, "name");
}

namespace {

// Sorts named instances in `order`.
void sortNamed(std::vector<SdaiInstance>& named, const SourceDeclarations& declarations, OutlineOrder order) {
  if (order == OutlineOrder::Source) {
    // The comparison must be a strict ordering, as std::sort requires, so inSourceOrder has to
    // answer false for an instance and itself.
    std::sort(named.begin(), named.end(),
              [&](SdaiInstance a, SdaiInstance b) { return declarations.inSourceOrder(a, b); });
    return;
  }
  // Each name is fetched and lowered once here instead of at every comparison. Pairs compare by
  // name and then by handle, so names that differ only in case still come out in a fixed order.
  std::vector<std::pair<std::string, SdaiInstance>> keyed;
  keyed.reserve(named.size());
  for (const SdaiInstance n : named) keyed.emplace_back(support::lowerCase(textOf(n, "name")), n);
  std::sort(keyed.begin(), keyed.end());
  for (std::size_t i = 0; i < named.size(); ++i) named[i] = keyed[i].second;
}

}  // namespace

std::vector<OutlineNode> dictionaryOutline(SdaiModel model, const SourceDeclarations& declarations,
                                           OutlineOrder order) {
  std::vector<OutlineNode> roots;
  if (model == 0) return roots;
  std::vector<SdaiInstance> schemas = membersOf(model, "schema_definition", 0);
  // A model without a schema_definition still lists what it holds.
  if (schemas.empty()) schemas.push_back(0);
  // Filled for the whole model before any node is built, because an attribute may redeclare one
  // whose entity is listed later or sits in another schema.
  OwnerNames owners;
  for (const SdaiInstance entity : membersOf(model, "entity_definition", 0)) {
    const std::string name = textOf(entity, "name");
    forEachInstance(aggregateOf(entity, "attributes"), [&](SdaiInstance attribute) { owners[attribute] = name; });
  }
  for (const SdaiInstance schema : schemas) {
    // Handle 0 stands for the missing schema: the heading is then a bare "SCHEMA", and membersOf
    // treats the same 0 as "no filter".
    OutlineNode root{schema ? "SCHEMA " + textOf(schema, "name") : "SCHEMA", {}};
    std::vector<SdaiInstance> entities = membersOf(model, "entity_definition", schema);
    sortNamed(entities, declarations, order);
    // The count comes from the filtered list, so it matches the children below. This branch and
    // the Types branch stay even when empty, as "Entities (0)".
    OutlineNode entityList{"Entities (" + std::to_string(entities.size()) + ")", {}};
    entityList.children.reserve(entities.size());
    for (const SdaiInstance entity : entities) {
      entityList.children.push_back(entityNode(entity, owners, declarations));
    }
    std::vector<SdaiInstance> types = membersOf(model, "defined_type", schema);
    sortNamed(types, declarations, order);
    OutlineNode typeList{"Types (" + std::to_string(types.size()) + ")", {}};
    typeList.children.reserve(types.size());
    for (const SdaiInstance type : types) typeList.children.push_back(typeNode(type));
    root.children.push_back(std::move(entityList));
    root.children.push_back(std::move(typeList));
    // Names that were referred to and never declared stay as bare named_type.
    const std::vector<SdaiInstance> unresolved = membersOf(model, "named_type", schema, true);
    // Unlike the two branches above, this one is left out when it would be empty.
    if (!unresolved.empty()) {
      OutlineNode names{"Never declared (" + std::to_string(unresolved.size()) + ")", {}};
      for (const SdaiInstance name : unresolved) names.children.push_back({textOf(name, "name"), {}});
      root.children.push_back(std::move(names));
    }
    roots.push_back(std::move(root));
  }
  return roots;
}

std::vector<std::string> outlineLines(const std::vector<OutlineNode>& roots) {
  std::vector<std::string> lines;
  // A lambda cannot refer to itself by name, so it receives itself as the first argument. The
  // return type is written out because the recursive call comes before one could be deduced.
  auto walk = [&](auto& self, const OutlineNode& node, std::size_t depth) -> void {
    // A parent is added before its children, two spaces per level: a schema starts at column 0,
    // "Entities (3)" after two spaces and each entity after four.
    lines.push_back(std::string(depth * 2, ' ') + node.text);
    for (const OutlineNode& child : node.children) self(self, child, depth + 1);
  };
  for (const OutlineNode& root : roots) walk(walk, root, 0);
  return lines;
}
