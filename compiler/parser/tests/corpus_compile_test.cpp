// Compiles every EXPRESS file of the test corpus (application protocols,
// modules, the small published schemas) and compares the dictionary with
// what the runtime's own EXPRESS reader finds in the same file, schema by
// schema: no error, the counts of entities and defined types (summed over a
// file's schemas, as the manifests list them, and each schema's own), each
// entity's supertypes, every
// explicit, derived and inverse attribute on its entity with the right kind
// of domain (and its optional flag, redeclaration and inverted attribute), no
// attribute that the source does not declare there, uniqueness rules with
// all their attributes, and placeholders only for names that the source
// never declares.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/parser/compile_source.h"
#include "compiler/parser/dictionary_ops.h"
#include "compiler/parser/parse_state.h"
#include "compiler/parser/tests/dictionary_dump.h"
#include "compiler/parser/tests/source_fixture.h"
#include "runtime/schema/express/express_reader.h"
#include "support/files.h"
#include "support/text.h"

namespace {

// The corpus lives once in the project, beside the runtime reader's tests.
std::filesystem::path corpusDirectory() { return CORPUS_DIRECTORY; }

std::string readFile(const std::filesystem::path& path) {
  std::string text;
  EXPECT_EQ(support::readWholeFile(path.string(), kMaxSourceBytes, text), "") << path;
  return text;
}

struct ManifestRow {
  std::filesystem::path path;
  int entities = 0;
  int types = 0;
};

// The rows of `directory`/MANIFEST.tsv: file, schema, entities, types. A
// file of several schemas has a row for each; its counts are summed here.
void readManifest(const std::filesystem::path& directory, std::vector<ManifestRow>& rows) {
  std::istringstream in(readFile(directory / "MANIFEST.tsv"));
  std::string line;
  std::getline(in, line);  // the column names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ManifestRow row;
    std::string file;
    std::string schema;
    if (std::getline(fields, file, '\t') && std::getline(fields, schema, '\t') &&
        fields >> row.entities >> row.types) {
      row.path = directory / file;
      if (!rows.empty() && rows.back().path == row.path) {
        rows.back().entities += row.entities;
        rows.back().types += row.types;
      } else {
        rows.push_back(row);
      }
    }
  }
}

void PrintTo(const ManifestRow& row, std::ostream* os) { *os << row.path.filename().string(); }

// The large application schemas, the small ones that each show one
// construct, the published ones, and the modules (keywords in small letters,
// several schemas in one file).
std::vector<ManifestRow> corpusRows() {
  std::vector<ManifestRow> rows;
  readManifest(corpusDirectory(), rows);
  readManifest(corpusDirectory() / "unitary", rows);
  readManifest(corpusDirectory() / "published", rows);
  readManifest(corpusDirectory() / "modules", rows);
  return rows;
}

// "schema.name" in small letters: where an entity or type is found.
std::string qualifiedName(const std::string& schema, const std::string& name) {
  return support::lowerCase(schema) + "." + support::lowerCase(name);
}

// The name of the schema an entity or type belongs to.
std::string parentSchemaName(SdaiInstance instance) {
  SdaiInstance schema = 0;
  sdaiGetAttrBN(instance, "parent_schema", sdaiINSTANCE, &schema);
  return textAttribute(schema, "name");
}

std::string typeOf(SdaiInstance instance) {
  return instance == 0 ? "none" : textAttribute(sdaiGetInstanceType(instance), "name");
}

std::vector<SdaiInstance> extentOf(SdaiModel model, const char* entity) {
  return aggregateInstances(sdaiGetEntityExtentBN(model, entity));
}

// The dictionary entity that stands for a domain the reference reader resolved.
std::string expectedDomainKind(const rt::TypeExpr* type) {
  if (type == nullptr) return "none";
  switch (type->kind) {
    case rt::TypeKind::Integer: return "integer_type";
    case rt::TypeKind::Real: return "real_type";
    case rt::TypeKind::Number: return "number_type";
    case rt::TypeKind::String: return "string_type";
    case rt::TypeKind::Binary: return "binary_type";
    case rt::TypeKind::Boolean: return "boolean_type";
    case rt::TypeKind::Logical: return "logical_type";
    case rt::TypeKind::Entity: return "entity_definition";
    case rt::TypeKind::Defined: return "defined_type";
    case rt::TypeKind::Aggregate:
      switch (type->aggr) {
        case rt::AggrKind::Array: return "array_type";
        case rt::AggrKind::List: return "list_type";
        case rt::AggrKind::Set: return "set_type";
        case rt::AggrKind::Bag: return "bag_type";
      }
      return "?";
    default:
      return "other";  // GENERIC and the like: not compared
  }
}

const char* attributeEntity(rt::AttrKind kind) {
  switch (kind) {
    case rt::AttrKind::Explicit: return "explicit_attribute";
    case rt::AttrKind::Derived: return "derived_attribute";
    case rt::AttrKind::Inverse: return "inverse_attribute";
  }
  return "?";
}

class CorpusCompileTest : public ::testing::TestWithParam<ManifestRow> {};

TEST_P(CorpusCompileTest, DictionaryHoldsWhatTheSourceDeclares) {
  const ManifestRow& row = GetParam();
  const std::string file = row.path.filename().string();
  const std::string source = readFile(row.path);
  ASSERT_FALSE(source.empty()) << file;

  rt::SchemaSet reference;
  const auto readProblem = rt::loadExpress(reference, source, file);
  ASSERT_FALSE(readProblem.has_value()) << "the reference reader failed on " << file;
  ASSERT_FALSE(reference.schemas().empty()) << file;

  const SdaiModel model = compileText(source);
  ASSERT_NE(model, 0);

  std::string errors;
  for (const SourceProblem& d : g_diagnostics) {
    if (d.severity == Severity::Error) errors += describeDiagnostics({d});
  }
  EXPECT_EQ(errors, "") << file;

  const std::vector<SdaiInstance> entities = extentOf(model, "entity_definition");
  const std::vector<SdaiInstance> types = extentOf(model, "defined_type");
  // The manifest's counts, which are the runtime reader's (sdai-tool schema's).
  EXPECT_EQ(static_cast<int>(entities.size()), row.entities) << file;
  EXPECT_EQ(static_cast<int>(types.size()), row.types) << file;

  // Each schema's own entities and types.
  std::map<std::string, std::size_t> entitiesOf;
  std::map<std::string, std::size_t> typesOf;
  for (SdaiInstance e : entities) ++entitiesOf[support::lowerCase(parentSchemaName(e))];
  for (SdaiInstance t : types) ++typesOf[support::lowerCase(parentSchemaName(t))];
  std::size_t referenceEntities = 0;
  std::size_t referenceTypes = 0;
  std::set<std::string> declared;
  for (const auto& schema : reference.schemas()) {
    referenceEntities += schema->entities.size();
    referenceTypes += schema->types.size();
    EXPECT_EQ(entitiesOf[schema->lowerName], schema->entities.size()) << file << " " << schema->name;
    EXPECT_EQ(typesOf[schema->lowerName], schema->types.size()) << file << " " << schema->name;
    for (const auto& e : schema->entities) declared.insert(e->name);
    for (const auto& t : schema->types) declared.insert(t->name);
  }
  EXPECT_EQ(entities.size(), referenceEntities) << file;
  EXPECT_EQ(types.size(), referenceTypes) << file;

  for (SdaiInstance named : extentOf(model, "named_type")) {
    if (typeOf(named) != "named_type") continue;
    EXPECT_EQ(declared.count(textAttribute(named, "name")), 0u)
        << file << ": placeholder left for the declared name " << textAttribute(named, "name");
  }

  std::map<std::string, SdaiInstance> byName;
  for (SdaiInstance e : entities) byName[qualifiedName(parentSchemaName(e), textAttribute(e, "name"))] = e;

  std::string missing;   // attributes the source declares that the dictionary lacks
  std::string invented;  // attributes the dictionary holds that the source does not declare
  for (const auto& schema : reference.schemas()) {
    for (const auto& e : schema->entities) {
      auto found = byName.find(qualifiedName(schema->name, e->name));
      if (found == byName.end()) {
        missing += " entity " + e->name + ";";
        continue;
      }
      std::string supertypes;
      std::string expectedSupertypes;
      SdaiAggr supertypeList = 0;
      sdaiGetAttrBN(found->second, "supertypes", sdaiAGGR, &supertypeList);
      for (SdaiInstance s : aggregateInstances(supertypeList)) supertypes += textAttribute(s, "name") + " ";
      for (const rt::EntityDef* s : e->supertypes) expectedSupertypes += s->name + " ";
      if (supertypes != expectedSupertypes) missing += " " + e->name + " supertypes " + supertypes + ";";
      SdaiAggr rules = 0;
      sdaiGetAttrBN(found->second, "uniqueness_rules", sdaiAGGR, &rules);
      for (SdaiInstance rule : aggregateInstances(rules)) {
        SdaiAggr ruleAttributes = 0;
        sdaiGetAttrBN(rule, "attributes", sdaiAGGR, &ruleAttributes);
        const std::vector<SdaiInstance> named = aggregateInstances(ruleAttributes);
        bool complete = !named.empty();
        for (SdaiInstance a : named) complete = complete && a != 0;
        if (!complete) missing += " " + e->name + " rule " + textAttribute(rule, "label") + ";";
      }
      SdaiAggr aggregate = 0;
      sdaiGetAttrBN(found->second, "attributes", sdaiAGGR, &aggregate);
      // name and kind -> the dictionary attributes of that name and kind
      std::multimap<std::string, SdaiInstance> held;
      for (SdaiInstance a : aggregateInstances(aggregate)) held.emplace(typeOf(a) + " " + textAttribute(a, "name"), a);
      std::set<std::string> expectedKeys;
      for (const auto& a : e->attributes) {
        const std::string key = std::string(attributeEntity(a->kind)) + " " + a->name;
        expectedKeys.insert(key);
        auto range = held.equal_range(key);
        if (range.first == range.second) {
          missing += " " + e->name + "." + a->name + " (" + attributeEntity(a->kind) + ");";
          continue;
        }
        const SdaiInstance attribute = range.first->second;
        const std::string where = " " + e->name + "." + a->name;
        SdaiInstance redeclaring = 0;
        sdaiGetAttrBN(attribute, "redeclaring", sdaiINSTANCE, &redeclaring);
        if ((redeclaring != 0) != (a->redeclares != nullptr)) missing += where + " redeclaring;";
        if (a->kind == rt::AttrKind::Explicit) {
          SdaiInteger optional = -1;
          sdaiGetAttrBN(attribute, "optional_flag", sdaiBOOLEAN, &optional);
          if (optional != (a->optional ? 1 : 0)) missing += where + " optional_flag;";
        }
        if (a->kind == rt::AttrKind::Inverse) {
          SdaiInstance inverted = 0;
          sdaiGetAttrBN(attribute, "inverted_attr", sdaiINSTANCE, &inverted);
          SdaiInstance invertedDomain = 0;
          sdaiGetAttrBN(attribute, "domain", sdaiINSTANCE, &invertedDomain);
          if (a->invertedAttr && textAttribute(inverted, "name") != a->invertedAttr->name) {
            missing += where + " inverts " + textAttribute(inverted, "name") + ";";
          }
          if (a->invertedEntity && textAttribute(invertedDomain, "name") != a->invertedEntity->name) {
            missing += where + " domain " + textAttribute(invertedDomain, "name") + ";";
          }
        }
        SdaiInstance domain = 0;
        sdaiGetAttrBN(attribute, "domain", sdaiINSTANCE, &domain);
        std::string expected;
        if (a->kind == rt::AttrKind::Inverse) {
          expected = "entity_definition";
        } else {
          expected = expectedDomainKind(a->domain);
          if (expected == "other") continue;
        }
        if (typeOf(domain) != expected) {
          missing += " " + e->name + "." + a->name + " domain " + typeOf(domain) + " instead of " +
                     expected + ";";
        }
      }
      for (const auto& [key, attribute] : held) {
        if (!expectedKeys.count(key)) invented += " " + e->name + ": " + key + ";";
      }
    }
  }
  EXPECT_EQ(missing, "") << file;
  EXPECT_EQ(invented, "") << file;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusCompileTest, ::testing::ValuesIn(corpusRows()),
                         [](const ::testing::TestParamInfo<ManifestRow>& info) {
                           std::string name;
                           for (char c : info.param.path.stem().string()) {
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

}  // namespace
