// dictionary_dump.cpp - the compact dictionary dump for tests.
#include "compiler/parser/tests/dictionary_dump.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// How an attribute's value is read and shown.
enum class Kind {
  Text,       // 'text'
  Instance,   // #n
  Boolean,    // T / F
  Integer,    // 42
  Instances,  // (#n,#m)
  Texts       // ('a','b')
};

// The kind picks the SDAI getter and the print form in readValue, so it must match the attribute's
// type in the dictionary schema.
struct Attribute {
  const char* name;
  Kind kind;
};

// The order of the attributes here is the order in which a dump line shows them. The order of the
// layouts themselves does not reach the output, because instances are sorted by handle before they
// are printed.
struct EntityLayout {
  const char* entity;
  std::vector<Attribute> attributes;
};

// The dictionary entities the compiler creates and the attributes it writes.
const std::vector<EntityLayout>& layouts() {
  // Built once, on the first call. An attribute that is not listed here stays out of each dump, so
  // a new attribute needs an entry before a test can see it.
  static const std::vector<EntityLayout> table = {
      {"schema_definition", {{"name", Kind::Text}, {"identification", Kind::Text}}},
      {"named_type",
       {{"name", Kind::Text}, {"where_rules", Kind::Instances}, {"parent_schema", Kind::Instance}}},
      {"defined_type",
       {{"name", Kind::Text},
        {"domain", Kind::Instance},
        {"where_rules", Kind::Instances},
        {"parent_schema", Kind::Instance}}},
      {"entity_definition",
       {{"name", Kind::Text},
        {"supertypes", Kind::Instances},
        {"attributes", Kind::Instances},
        {"uniqueness_rules", Kind::Instances},
        {"complex", Kind::Boolean},
        {"instantiable", Kind::Boolean},
        {"independent", Kind::Boolean},
        {"where_rules", Kind::Instances},
        {"parent_schema", Kind::Instance}}},
      {"explicit_attribute",
       {{"name", Kind::Text},
        {"domain", Kind::Instance},
        {"optional_flag", Kind::Boolean},
        {"redeclaring", Kind::Instance}}},
      {"derived_attribute",
       {{"name", Kind::Text}, {"domain", Kind::Instance}, {"redeclaring", Kind::Instance}}},
      {"inverse_attribute",
       {{"name", Kind::Text},
        {"domain", Kind::Instance},
        {"inverted_attr", Kind::Instance},
        {"min_cardinality", Kind::Integer},
        {"max_cardinality", Kind::Integer},
        {"duplicates", Kind::Boolean},
        {"redeclaring", Kind::Instance}}},
      {"integer_type", {}},
      {"real_type", {{"precision", Kind::Integer}}},
      {"number_type", {}},
      {"logical_type", {}},
      {"boolean_type", {}},
      {"string_type",
       {{"width", Kind::Integer}, {"fixed_width", Kind::Boolean}, {"fixed_length", Kind::Boolean}}},
      {"binary_type",
       {{"width", Kind::Integer}, {"fixed_width", Kind::Boolean}, {"fixed_length", Kind::Boolean}}},
      {"array_type",
       {{"lower", Kind::Integer},
        {"upper", Kind::Integer},
        {"element_type", Kind::Instance},
        {"unique_flag", Kind::Boolean},
        {"sparse", Kind::Boolean}}},
      {"list_type",
       {{"lower", Kind::Integer},
        {"upper", Kind::Integer},
        {"element_type", Kind::Instance},
        {"unique_flag", Kind::Boolean}}},
      {"set_type",
       {{"lower", Kind::Integer}, {"upper", Kind::Integer}, {"element_type", Kind::Instance}}},
      {"bag_type",
       {{"lower", Kind::Integer}, {"upper", Kind::Integer}, {"element_type", Kind::Instance}}},
      {"enumeration_type", {{"elements", Kind::Texts}}},
      {"select_type", {{"elements", Kind::Texts}, {"selections", Kind::Instances}}},
      {"uniqueness_rule", {{"label", Kind::Text}, {"attributes", Kind::Instances}}},
  };
  return table;
}

// An instance's type is itself a dictionary instance, so its name is read with the same getter as
// other attributes. The "?" stands for a type whose name could not be read.
std::string typeNameOf(SdaiInstance instance) {
  SdaiString name = nullptr;
  sdaiGetAttrBN(sdaiGetInstanceType(instance), "name", sdaiSTRING_POINTER, &name);
  return name ? name : "?";
}

// Works in two passes: the constructor collects and numbers the instances, and only then does
// lines() print them. A line may refer to a later instance, as domain=#3 does on line #2, so the
// numbers must be complete before the first line is written.
class Dumper {
public:
  explicit Dumper(SdaiModel model) {
    // The extent of named_type also holds the defined types and entities, which turn up again in
    // the extents of their own types. The set keeps each handle once and sorts them.
    std::set<SdaiInstance> all;
    for (const EntityLayout& layout : layouts()) {
      SdaiAggr extent = sdaiGetEntityExtentBN(model, layout.entity);
      const SdaiInteger count = sdaiGetMemberCount(extent);
      for (SdaiInteger i = 0; i < count; ++i) {
        SdaiInstance member = 0;
        sdaiGetAggrByIndex(extent, i, sdaiINSTANCE, &member);
        // The member stays 0 when nothing was read; 0 is no instance and must not take a number.
        if (member != 0) all.insert(member);
      }
    }
    // Handles grow with creation, so their order is the creation order.
    m_instances.assign(all.begin(), all.end());
    // Numbers are dense and start at 1, whatever the handles are: handles 70, 75 and 90 become #1,
    // #2 and #3. When an instance leaves the model, the later ones move up in the next dump.
    for (std::size_t i = 0; i < m_instances.size(); ++i) m_number[m_instances[i]] = i + 1;
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (SdaiInstance instance : m_instances) out.push_back(line(instance));
    return out;
  }

private:
  // A handle that the constructor did not collect gets "#?", so a reference that leads outside the
  // collected instances stays visible in the dump.
  std::string ref(SdaiInstance instance) const {
    auto it = m_number.find(instance);
    return it == m_number.end() ? "#?" : "#" + std::to_string(it->second);
  }

  std::string line(SdaiInstance instance) const {
    const std::string type = typeNameOf(instance);
    std::string out = ref(instance) + " " + type;
    for (const EntityLayout& layout : layouts()) {
      // The exact type name decides. A defined_type therefore gets its own layout with the domain,
      // and not the shorter one of named_type.
      if (type != layout.entity) continue;
      for (const Attribute& attribute : layout.attributes) {
        std::string value;
        // An unset attribute is left out together with its name, so "where_rules=()" in a line
        // means that the aggregate exists and is empty.
        if (readValue(instance, attribute, value)) out += " " + std::string(attribute.name) + "=" + value;
      }
    }
    return out;
  }

  // Returns false when there is nothing to show, and the caller then drops the attribute; `value`
  // counts only after a true result.
  bool readValue(SdaiInstance instance, const Attribute& attribute, std::string& value) const {
    if (!sdaiTestAttrBN(instance, attribute.name)) return false;
    switch (attribute.kind) {
      case Kind::Text: {
        SdaiString text = nullptr;
        sdaiGetAttrBN(instance, attribute.name, sdaiSTRING_POINTER, &text);
        if (!text) return false;
        value = "'" + std::string(text) + "'";
        return true;
      }
      case Kind::Instance: {
        SdaiInstance target = 0;
        sdaiGetAttrBN(instance, attribute.name, sdaiINSTANCE, &target);
        if (target == 0) return false;
        value = ref(target);
        return true;
      }
      case Kind::Boolean: {
        // Both 0 and 1 are real values, so -1 marks a flag that the getter did not fill.
        SdaiInteger flag = -1;
        sdaiGetAttrBN(instance, attribute.name, sdaiBOOLEAN, &flag);
        if (flag == -1) return false;
        value = flag ? "T" : "F";
        return true;
      }
      case Kind::Integer: {
        SdaiInteger number = 0;
        // No integer can be set aside to mean "nothing read", so this case relies on the return
        // code instead of a start value.
        if (sdaiGetAttrBN(instance, attribute.name, sdaiINTEGER, &number) != sdaiNO_ERR) return false;
        value = std::to_string(number);
        return true;
      }
      case Kind::Instances:
      case Kind::Texts: {
        SdaiAggr aggregate = 0;
        sdaiGetAttrBN(instance, attribute.name, sdaiAGGR, &aggregate);
        // No aggregate at all is left out, while an aggregate without members goes on and prints
        // "()".
        if (aggregate == 0) return false;
        value = "(";
        const SdaiInteger count = sdaiGetMemberCount(aggregate);
        for (SdaiInteger i = 0; i < count; ++i) {
          if (i > 0) value += ",";
          if (attribute.kind == Kind::Texts) {
            SdaiString text = nullptr;
            sdaiGetAggrByIndex(aggregate, i, sdaiSTRING_POINTER, &text);
            // A member that cannot be read still takes its place as "?", so the positions of the
            // others stay right.
            value += text ? "'" + std::string(text) + "'" : "?";
          } else {
            SdaiInstance member = 0;
            sdaiGetAggrByIndex(aggregate, i, sdaiINSTANCE, &member);
            // "?" is an empty member, in contrast to the "#?" that ref gives for a handle without
            // a number.
            value += member ? ref(member) : "?";
          }
        }
        value += ")";
        return true;
      }
    }
    // Each case above returns by itself; this covers a value outside the enumeration.
    return false;
  }

  // In handle order; the instance at index i carries the number i + 1 in m_number.
  std::vector<SdaiInstance> m_instances;
  std::map<SdaiInstance, std::size_t> m_number;
};

}  // namespace

// The numbering is made anew on each call, so two dumps are equal when their contents are, even if
// the handles differ.
std::vector<std::string> dumpDictionaryLines(SdaiModel model) { return Dumper(model).lines(); }

std::string dumpDictionary(SdaiModel model) {
  std::string out;
  for (const std::string& line : dumpDictionaryLines(model)) out += line + "\n";
  return out;
}

std::string describeDiagnostics(const std::vector<SourceProblem>& diagnostics) {
  std::string out;
  for (const SourceProblem& d : diagnostics) {
    out += std::to_string(d.line) + ":" + std::to_string(d.column) +
           " " + std::string(support::severityWord(d.severity)) + ": " + d.text + "\n";
  }
  return out;
}

// Takes the list by value and sorts that copy, so the caller's list keeps the order in which the
// problems were found.
std::vector<SourceProblem> inSourceOrder(std::vector<SourceProblem> diagnostics) {
  // The sort must be stable: two diagnostics at one position compare equal and would otherwise be
  // free to change places.
  std::stable_sort(diagnostics.begin(), diagnostics.end(),
                   [](const SourceProblem& a, const SourceProblem& b) {
                     // The column decides only within one line, and both are compared as numbers:
                     // 4:20 comes before 10:5.
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
  return diagnostics;
}
