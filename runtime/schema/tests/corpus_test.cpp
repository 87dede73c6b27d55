// Every schema of the corpus reads and resolves, with the entity and type
// counts its MANIFEST.tsv lists.
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/schema/tests/test_util.h"

namespace rt {
namespace {

// Turns each usable row of a tab-separated manifest into one parameterized test, which reads the
// named schema file into a fresh SchemaSet and compares its name and counts with the row. The rows
// are read when the tests are registered, so the manifest decides which tests exist. Two plain
// tests guard the number of rows and the attribute order of one entity.
struct ManifestRow {
  std::string file, schema;
  std::size_t entities = 0, types = 0;
};

std::vector<ManifestRow> readManifest() {
  std::vector<ManifestRow> rows;
  std::ifstream in(std::string(SCHEMA_TEST_DATA) + "/MANIFEST.tsv");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ManifestRow row;
    // Both names end at a tab, and the counts are then read as numbers. A row with a missing field
    // or a count that is no number is dropped without a message.
    if (std::getline(fields, row.file, '\t') && std::getline(fields, row.schema, '\t') &&
        fields >> row.entities >> row.types)
      rows.push_back(row);
  }
  return rows;
}

class CorpusTest : public ::testing::TestWithParam<ManifestRow> {};

TEST_P(CorpusTest, ReadsWithManifestCounts) {
  const ManifestRow& row = GetParam();
  SchemaSet set;
  std::string text = test::readFile(std::string(SCHEMA_TEST_DATA) + "/" + row.file);
  ASSERT_FALSE(text.empty()) << row.file;
  ASSERT_EQ(test::load(set, text), "");
  ASSERT_EQ(set.schemas().size(), 1u);
  const Schema& s = *set.schemas()[0];
  EXPECT_EQ(s.name, row.schema);
  EXPECT_EQ(s.entities.size(), row.entities);
  EXPECT_EQ(s.types.size(), row.types);
  // Every reference is linked and every entity has its parameter list.
  for (const auto& t : s.typeExprs) {
    if (t->kind == TypeKind::Entity) {
      EXPECT_NE(t->entity, nullptr) << t->name;
    } else if (t->kind == TypeKind::Defined) {
      EXPECT_NE(t->defined, nullptr) << t->name;
    }
  }
  // derivedHere runs parallel to explicitAttrs: a flag belongs to the attribute at the same index,
  // so the lengths must match.
  for (const auto& e : s.entities) EXPECT_EQ(e->explicitAttrs.size(), e->derivedHere.size()) << e->name;
}

INSTANTIATE_TEST_SUITE_P(Manifest, CorpusTest, ::testing::ValuesIn(readManifest()),
                         [](const ::testing::TestParamInfo<ManifestRow>& info) {
                           std::string name = info.param.schema;
                           // Test names may hold only letters, digits and underscores. The cast is
                           // needed because isalnum is undefined for negative char values.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// A manifest that cannot be opened gives no rows and a malformed row is skipped, so only this
// count shows that corpus cases were lost.
TEST(CorpusManifest, ListsEveryCorpusFile) { EXPECT_EQ(readManifest().size(), 7u); }

// A known entity of a large schema: inherited attributes come first.
TEST(CorpusFacts, Ap203ProductDefinitionFormationWithSpecifiedSource) {
  SchemaSet set;
  ASSERT_EQ(test::load(set, test::readFile(std::string(SCHEMA_TEST_DATA) + "/ap203.exp")), "");
  const EntityDef* e = set.schemas()[0]->findEntity("product_definition_formation_with_specified_source");
  ASSERT_NE(e, nullptr);
  std::vector<std::string> names;
  for (const AttrDef* a : e->explicitAttrs) names.push_back(a->name);
  EXPECT_EQ(names, (std::vector<std::string>{"id", "description", "of_product", "make_or_buy"}));
}

}  // namespace
}  // namespace rt
