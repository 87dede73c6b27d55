// The built-in schemas load in their fixed order and declare every entity and
// attribute the schema compiler and the library editor use, with domains that
// admit what those programs put.
#include <gtest/gtest.h>

#include "runtime/schema/builtin_schemas.h"
#include "runtime/schema/tests/test_util.h"

namespace rt {
namespace {

// Loads the built-in schemas into a set of its own for each test, then checks their resolved form
// through the same lookups the runtime offers. Tests pick a schema by its load position and go
// from entity to attribute, inherited ones included, and from there to domains, inverses and
// parameter order. Two kinds of check carry most of the file: tables of entity and attribute names
// that must exist, and admitsEntity, which decides whether an entity fits a domain. Nothing
// changes the set after loading except the test that loads twice.
class BuiltinSchemasTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The result converts to true on failure and then carries the message. A fatal failure in
    // SetUp makes GoogleTest skip the test body, so no test runs on a partly loaded set.
    auto d = loadBuiltinSchemas(m_set);
    ASSERT_FALSE(d) << d->format();
  }
  // Unchecked index that relies on the fixed load order: 0 is the dictionary schema and 3 the
  // library schema.
  const Schema& schema(std::size_t i) const { return *m_set.schemas()[i]; }
  // The attribute `attr` as `entity` sees it (own or inherited), or nullptr.
  const AttrDef* attr(const Schema& s, const char* entity, const char* attr) const {
    // An unknown entity gives nullptr just as an unknown attribute does, so the tables can report
    // either one as a failed row.
    const EntityDef* e = s.findEntity(entity);
    return e ? e->findAttribute(attr) : nullptr;
  }
  // Owns every entity, attribute and type expression the tests point to, so those pointers hold
  // until the test ends.
  SchemaSet m_set;
};

TEST_F(BuiltinSchemasTest, LoadInOrder) {
  // Fatal, because the loop below indexes positions 0 to 3.
  ASSERT_EQ(m_set.schemas().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(m_set.schemas()[i]->name, kBuiltinSchemaNames[i]);
  // A second load clashes by name and leaves the set unchanged.
  auto again = loadBuiltinSchemas(m_set);
  // Fatal, because the next line reads the message out of the result.
  ASSERT_TRUE(again);
  // The whole text is compared: file, line, column, severity and message. The clash reported is
  // that of the dictionary schema, which stands first in the load order.
  EXPECT_EQ(again->format(), "sdai_dictionary_schema.exp:16:8: error: schema 'sdai_dictionary_schema' is already known");
  EXPECT_EQ(m_set.schemas().size(), 4u);
}

// One row of a table of required attributes. The attribute may be declared by the entity or
// inherited from any of its supertypes.
struct NeededAttr {
  const char* entity;
  const char* attribute;
};

TEST_F(BuiltinSchemasTest, DictionaryHasWhatTheCompilerWrites) {
  const Schema& dict = schema(0);
  // Rows name the entity that gets instantiated, not necessarily the one declaring the attribute,
  // so moving an attribute up to a supertype keeps its row valid.
  const NeededAttr needed[] = {
      {"schema_definition", "name"},      {"named_type", "name"},
      {"named_type", "where_rules"},      {"named_type", "parent_schema"},
      {"defined_type", "domain"},         {"defined_type", "parent_schema"},
      {"entity_definition", "supertypes"}, {"entity_definition", "attributes"},
      {"entity_definition", "uniqueness_rules"}, {"entity_definition", "complex"},
      {"entity_definition", "instantiable"}, {"entity_definition", "independent"},
      {"entity_definition", "name"},      {"explicit_attribute", "name"},
      {"explicit_attribute", "domain"},   {"explicit_attribute", "redeclaring"},
      {"explicit_attribute", "optional_flag"}, {"derived_attribute", "domain"},
      {"derived_attribute", "redeclaring"}, {"inverse_attribute", "domain"},
      {"inverse_attribute", "redeclaring"}, {"inverse_attribute", "inverted_attr"},
      {"inverse_attribute", "min_cardinality"}, {"inverse_attribute", "max_cardinality"},
      {"inverse_attribute", "duplicates"}, {"uniqueness_rule", "label"},
      {"uniqueness_rule", "attributes"},  {"real_type", "precision"},
      {"string_type", "width"},           {"string_type", "fixed_width"},
      {"string_type", "fixed_length"},    {"binary_type", "width"},
      {"binary_type", "fixed_width"},     {"binary_type", "fixed_length"},
      {"array_type", "lower"},            {"array_type", "upper"},
      {"array_type", "sparse"},           {"array_type", "unique_flag"},
      {"list_type", "unique_flag"},       {"list_type", "sparse"},
      {"set_type", "element_type"},       {"bag_type", "upper"},
      {"enumeration_type", "elements"},   {"select_type", "selections"},
      {"explicit_item", "local_definition"}, {"interoperable_type", "native_type"},
  };
  for (const NeededAttr& n : needed) {
    const AttrDef* a = attr(dict, n.entity, n.attribute);
    // Fatal, since the optional flag is read through the pointer next. The first missing attribute
    // therefore ends the test.
    ASSERT_NE(a, nullptr) << n.entity << "." << n.attribute;
    // The compiler creates instances attribute by attribute.
    EXPECT_TRUE(a->optional) << n.entity << "." << n.attribute;
  }
  // isKindOf looks at all transitive supertypes, so these checks still hold if an entity is put
  // between a type and the supertype named here.
  for (const char* e : {"integer_type", "number_type", "logical_type", "boolean_type"})
    EXPECT_TRUE(dict.findEntity(e)->isKindOf(dict.findEntity("simple_type"))) << e;
  for (const char* e : {"array_type", "list_type", "set_type", "bag_type"})
    EXPECT_TRUE(dict.findEntity(e)->isKindOf(dict.findEntity("aggregation_type"))) << e;
  for (const char* e : {"explicit_attribute", "derived_attribute", "inverse_attribute"})
    EXPECT_TRUE(dict.findEntity(e)->isKindOf(dict.findEntity("attribute"))) << e;
  for (const char* e : {"defined_type", "entity_definition"})
    EXPECT_TRUE(dict.findEntity(e)->isKindOf(dict.findEntity("named_type"))) << e;
  // Placeholders are plain named_type instances; the compiler creates them.
  EXPECT_FALSE(dict.findEntity("named_type")->isAbstract);
  // The misspelt name must stay unknown. The table above requires the spelling with one p.
  EXPECT_EQ(attr(dict, "inverse_attribute", "dupplicates"), nullptr);
}

// Whether a value of entity `value` may be put into `a` (its domain, or the
// element type for an aggregate).
bool admitsEntity(const AttrDef* a, const EntityDef* value) {
  // Follows the domain through defined types and nested selects until an entity reference accepts
  // the value. It answers only for entities: a domain that ends in simple types gives false.
  const TypeExpr* t = a->domain;
  // Only the outermost aggregate is opened. For a LIST OF LIST, or an aggregate behind a defined
  // type, the inner aggregate matches no case below and adds nothing.
  if (t->kind == TypeKind::Aggregate) t = t->element;
  // Work list of type expressions still to look at. The order does not matter, since one match
  // settles the answer. No record of visited types is kept, so the definitions must not lead back
  // to themselves.
  std::vector<const TypeExpr*> todo{t};
  while (!todo.empty()) {
    const TypeExpr* x = todo.back();
    todo.pop_back();
    // A subtype of the referenced entity fits too. A mismatch is not final, because other select
    // members may still be waiting.
    if (x->kind == TypeKind::Entity && value->isKindOf(x->entity)) return true;
    if (x->kind == TypeKind::Defined) todo.push_back(x->defined->underlying);
    if (x->kind == TypeKind::Select)
      for (const auto& s : x->selections) {
        // A member has exactly one of its two pointers set: an entity is tested at once, a defined
        // type is queued by its underlying type.
        if (s.entity && value->isKindOf(s.entity)) return true;
        if (s.defined) todo.push_back(s.defined->underlying);
      }
  }
  return false;
}

TEST_F(BuiltinSchemasTest, DictionaryDomainsAdmitWhatTheCompilerPuts) {
  const Schema& dict = schema(0);
  // Entities that can stand as the type of an attribute, of an aggregate element or of a defined
  // type. named_type is among them because placeholders are instances of it.
  const char* types[] = {"integer_type", "real_type", "string_type", "binary_type", "number_type", "logical_type",
                         "boolean_type", "array_type", "list_type", "set_type", "bag_type", "named_type",
                         "defined_type", "entity_definition"};
  for (const char* t : types) {
    EXPECT_TRUE(admitsEntity(attr(dict, "explicit_attribute", "domain"), dict.findEntity(t))) << t;
    EXPECT_TRUE(admitsEntity(attr(dict, "derived_attribute", "domain"), dict.findEntity(t))) << t;
    EXPECT_TRUE(admitsEntity(attr(dict, "aggregation_type", "element_type"), dict.findEntity(t))) << t;
    EXPECT_TRUE(admitsEntity(attr(dict, "defined_type", "domain"), dict.findEntity(t))) << t;
  }
  // Kept apart from the list above because enumerations and selects occur only as the underlying
  // type of a defined type, so only that domain has to admit them.
  for (const char* t : {"enumeration_type", "select_type"})
    EXPECT_TRUE(admitsEntity(attr(dict, "defined_type", "domain"), dict.findEntity(t))) << t;
  // These three must be lists, as a set would not keep the order of supertypes, attributes and
  // enumeration items.
  EXPECT_EQ(attr(dict, "entity_definition", "supertypes")->domain->aggr, AggrKind::List);
  EXPECT_EQ(attr(dict, "entity_definition", "attributes")->domain->aggr, AggrKind::List);
  EXPECT_EQ(attr(dict, "enumeration_type", "elements")->domain->aggr, AggrKind::List);
  EXPECT_TRUE(admitsEntity(attr(dict, "inverse_attribute", "inverted_attr"), dict.findEntity("explicit_attribute")));
  EXPECT_EQ(attr(dict, "inverse_attribute", "duplicates")->domain->kind, TypeKind::Boolean);
}

TEST_F(BuiltinSchemasTest, LibrarySchemaHasWhatTheEditorUses) {
  // The library schema is the last of the four loaded.
  const Schema& lib = schema(3);
  const NeededAttr needed[] = {
      {"library_in_standard_format", "contained_classes"}, {"library_in_standard_format", "names"},
      {"library_in_standard_format", "responsible_supplier"}, {"class_BSU", "code"},
      {"class_BSU", "version"}, {"class_BSU", "defined_by"}, {"class_BSU", "definition"},
      {"class_BSU", "subclasses"}, {"class_BSU", "referenced_by"}, {"supplier_BSU", "code"},
      {"supplier_BSU", "definition"}, {"property_BSU", "code"}, {"component_class", "identified_by"},
      {"component_class", "names"}, {"component_class", "its_superclass"}, {"item_names", "preferred_name"},
      {"item_names", "synonymous_names"}, {"supplier_element", "identified_by"}, {"supplier_element", "org"},
      {"supplier_element", "addr"}, {"organization", "id"}, {"organization", "name"},
      {"organization", "description"}, {"functional_view_class", "identified_by"},
      {"fm_class_view_of", "view_of"}, {"fm_class_view_of", "created_view"}, {"fm_class_view_of", "names"},
      {"functional_model_class_extension", "dictionary_definition"},
      {"functional_model_class_extension", "referenced_external_items"},
      {"functional_model_class_extension", "its_superclass"}, {"external_file_unit", "file"},
      {"language_specific_content", "content_files"}, {"language_specific_content", "main_file"},
      {"not_translated_external_content", "the_value"}, {"representation_reference", "content"},
      {"component_class", "described_by"}, {"property_BSU", "version"}, {"property_BSU", "name_scope"},
      {"property_BSU", "definition"}, {"non_dependent_P_DET", "identified_by"}, {"non_dependent_P_DET", "names"},
  };
  // Not fatal, as nothing is read through the pointer, so one run reports every missing row. Names
  // such as class_BSU may keep their capitals because lookups ignore case.
  for (const NeededAttr& n : needed) EXPECT_NE(attr(lib, n.entity, n.attribute), nullptr) << n.entity << "." << n.attribute;
  // In parameter order: the loop below compares entry by entry, so swapping two attributes in the
  // schema fails even though both still exist.
  const char* addressAttrs[] = {"internal_location", "street_number", "street", "postal_box", "town", "region",
                                "postal_code", "country", "facsimile_number", "telephone_number",
                                "electronic_mail_address", "telex_number"};
  const EntityDef* address = lib.findEntity("address");
  // Fatal, because the loop reads exactly twelve entries. It also catches an attribute added to
  // the entity or to a supertype.
  ASSERT_EQ(address->explicitAttrs.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(address->explicitAttrs[i]->name, addressAttrs[i]);
    EXPECT_TRUE(address->explicitAttrs[i]->optional);
  }
  // Every class entity the editor creates through CreateClass is a class.
  for (const char* e : {"component_class", "functional_view_class", "fm_class_view_of", "functional_model_class_extension"}) {
    // Being a kind of class is what lets these instances go wherever a class is expected, and a
    // non-abstract entity can be instantiated by itself.
    EXPECT_TRUE(lib.findEntity(e)->isKindOf(lib.findEntity("class"))) << e;
    EXPECT_FALSE(lib.findEntity(e)->isAbstract) << e;
  }
}

TEST_F(BuiltinSchemasTest, LibraryInversesReachWhatTheEditorReads) {
  const Schema& lib = schema(3);
  const AttrDef* definition = attr(lib, "class_BSU", "definition");
  const AttrDef* subclasses = attr(lib, "class_BSU", "subclasses");
  const AttrDef* referencedBy = attr(lib, "class_BSU", "referenced_by");
  EXPECT_EQ(definition->invertedAttr->name, "identified_by");
  // -1 stands for "?", no upper bound.
  EXPECT_EQ(definition->maxCardinality, -1) << "widened so a BSU may identify several classes";
  // Compared by address, so the inverse must be tied to the very attribute that class sees, not
  // merely to one of the same name.
  EXPECT_EQ(subclasses->invertedAttr, attr(lib, "class", "its_superclass"));
  EXPECT_EQ(referencedBy->invertedAttr->name, "dictionary_definition");
  // The extension reaches the inverse through its second supertype.
  EXPECT_TRUE(lib.findEntity("functional_model_class_extension")->isKindOf(referencedBy->invertedEntity));
  // A class redeclares identified_by, keeping its place in the parameter list.
  const EntityDef* cc = lib.findEntity("component_class");
  // Fatal, because entry 0 is read next.
  ASSERT_FALSE(cc->explicitAttrs.empty());
  EXPECT_EQ(cc->explicitAttrs[0]->name, "identified_by");
  // The list holds the latest explicit declaration at the position of the original. The owner is
  // therefore class, which redeclares the attribute, while index 0 comes from the supertype.
  EXPECT_EQ(cc->explicitAttrs[0]->owner->name, "class");
  EXPECT_EQ(attr(lib, "item_names", "synonymous_names")->domain->aggr, AggrKind::Set);
  EXPECT_EQ(attr(lib, "library_in_standard_format", "contained_classes")->domain->aggr, AggrKind::List);
}

TEST_F(BuiltinSchemasTest, ClassesAreDescribedByDistinctProperties) {
  const Schema& lib = schema(3);
  const AttrDef* describedBy = attr(lib, "component_class", "described_by");
  // Fatal, since the aggregate kind and uniqueness below mean something only for an aggregate.
  ASSERT_EQ(describedBy->domain->kind, TypeKind::Aggregate);
  EXPECT_EQ(describedBy->domain->aggr, AggrKind::List);
  EXPECT_TRUE(describedBy->domain->uniqueElements);
  // Checked both ways: property_BSU must fit and class_BSU must not, which would fail if the
  // element type were widened to a supertype the two share.
  EXPECT_TRUE(admitsEntity(describedBy, lib.findEntity("property_BSU")));
  EXPECT_FALSE(admitsEntity(describedBy, lib.findEntity("class_BSU")));
  // Appended after the attributes a class had before, so files without
  // properties keep their parameter order up to its_superclass.
  const EntityDef* cc = lib.findEntity("component_class");
  // Fatal, because entries 2 and 3 are read below.
  ASSERT_GE(cc->explicitAttrs.size(), 4u);
  EXPECT_EQ(cc->explicitAttrs[2]->name, "its_superclass");
  EXPECT_EQ(cc->explicitAttrs[3]->name, "described_by");
  // A property's element is identified by its property_BSU and found again
  // through the BSU's definition.
  const EntityDef* det = lib.findEntity("non_dependent_P_DET");
  EXPECT_FALSE(det->isAbstract);
  EXPECT_TRUE(lib.findEntity("property_DET")->isAbstract);
  EXPECT_TRUE(det->isKindOf(lib.findEntity("class_and_property_elements")));
  EXPECT_TRUE(admitsEntity(attr(lib, "non_dependent_P_DET", "identified_by"), lib.findEntity("property_BSU")));
  EXPECT_FALSE(admitsEntity(attr(lib, "non_dependent_P_DET", "identified_by"), lib.findEntity("class_BSU")));
  // The inverse starts from the entity that declares the inverted attribute. The element must be
  // of that kind for the BSU's definition to find it.
  EXPECT_TRUE(det->isKindOf(attr(lib, "property_BSU", "definition")->invertedEntity));
  EXPECT_TRUE(admitsEntity(attr(lib, "property_BSU", "name_scope"), lib.findEntity("class_BSU")));
  EXPECT_TRUE(admitsEntity(attr(lib, "property_BSU", "defined_by"), lib.findEntity("supplier_BSU")));
}

}  // namespace
}  // namespace rt
