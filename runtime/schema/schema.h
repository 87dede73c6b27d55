// schema.h - resolved EXPRESS schemas as the runtime and the exchange-file
// toolkit see them: entities with their attributes, defined types, and the
// type expressions behind attribute domains.
//
// The EXPRESS reader (runtime/schema/express/) fills these structures; the instance
// store (runtime/store/) sizes instances from them and type-checks puts; the
// exchange-file reader and writer map file records onto them.
// Everything is owned by its SchemaSet and never moves once resolved, so raw
// pointers between the structures stay valid for the session's lifetime.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

// Where a declaration or a name stands in its source file (1-based; 0 for
// declarations that have no source position).
struct SourcePos {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

struct EntityDef;
struct DefinedType;
struct Schema;

enum class TypeKind : std::uint8_t {
  Integer, Real, Number, String, Binary, Boolean, Logical, Generic,
  Enumeration,  // only as the underlying type of a DefinedType
  Select,       // only as the underlying type of a DefinedType
  Aggregate,
  Entity,       // a reference to an entity
  Defined       // a reference to a defined type
};

enum class AggrKind : std::uint8_t { Array, List, Set, Bag };

// A type expression: an attribute's domain, an aggregate's element type or a
// defined type's underlying type.
struct TypeExpr {
  TypeKind kind = TypeKind::Generic;

  // String, Binary: width (-1 when none) and FIXED. Real: precision (-1 when none).
  int width = -1;
  bool fixed = false;
  int precision = -1;

  // Aggregate. upper == -1 stands for "?".
  AggrKind aggr = AggrKind::List;
  std::int64_t lower = 0;
  std::int64_t upper = -1;
  bool optionalElements = false;  // ARRAY ... OF OPTIONAL
  bool uniqueElements = false;    // LIST/ARRAY ... OF UNIQUE
  TypeExpr* element = nullptr;

  // Enumeration: every item the type admits, as written in the source: those
  // of the type it is BASED_ON (transitively), its own, then those of the
  // types BASED_ON it (transitively), each once.
  std::vector<std::string> items;
  bool extensible = false;

  // Select: every named type the select admits (base, own and extensions, in
  // the order of the items above). Exactly one of the two pointers of a
  // member is set.
  struct Selection {
    EntityDef* entity = nullptr;
    DefinedType* defined = nullptr;
  };
  std::vector<Selection> selections;

  // Entity / Defined references.
  EntityDef* entity = nullptr;
  DefinedType* defined = nullptr;

  // As read, before resolution. A reference carries its name and position
  // (kind Defined with both pointers null until resolved; the name stays).
  std::string name;
  SourcePos pos;
  // Enumeration / Select: the declaration's own items or member names, and
  // the type it is BASED_ON (resolved into basedOn). GENERIC_ENTITY selects
  // set genericEntity.
  std::vector<std::string> ownItems;
  std::vector<std::string> ownSelections;
  std::string basedOnName;
  DefinedType* basedOn = nullptr;
  bool genericEntity = false;
};

enum class AttrKind : std::uint8_t { Explicit, Derived, Inverse };

struct AttrDef {
  std::string name;  // as written in the source (the new name after RENAMED)
  std::string lowerName;
  SourcePos pos;
  AttrKind kind = AttrKind::Explicit;
  EntityDef* owner = nullptr;
  TypeExpr* domain = nullptr;
  bool optional = false;

  // SELF\super.attr redeclarations: the attribute redeclared (in a supertype).
  AttrDef* redeclares = nullptr;

  // Inverse attributes: the entity and attribute inverted, and the aggregate
  // the inverse reads as (isAggregate false for a single-valued inverse).
  EntityDef* invertedEntity = nullptr;
  AttrDef* invertedAttr = nullptr;
  bool isAggregate = false;
  AggrKind inverseAggr = AggrKind::Set;
  std::int64_t minCardinality = 0;
  std::int64_t maxCardinality = -1;  // -1 for "?"

  // As read, before resolution: SELF\entity.attribute of a redeclaration,
  // and the attribute (optionally entity-qualified) after FOR.
  std::string redeclaredEntityName;
  std::string redeclaredAttrName;
  std::string invertedEntityName;
  std::string invertedAttrName;
};

// UNIQUE rule of an entity: its label (empty when none) and its attributes.
struct UniqueRule {
  std::string label;
  SourcePos pos;
  std::vector<std::string> attrNames;  // as written (the attribute part of SELF\e.a)
  std::vector<AttrDef*> attrs;         // resolved, same order
};

struct EntityDef {
  std::string name;       // as written in the source
  std::string lowerName;  // for case-insensitive lookup and the dictionary "name"
  Schema* schema = nullptr;
  SourcePos pos;
  bool isAbstract = false;  // ABSTRACT or ABSTRACT SUPERTYPE
  std::vector<EntityDef*> supertypes;  // as declared by SUBTYPE OF, in order
  std::vector<EntityDef*> subtypes;    // direct subtypes, in declaration order
  std::vector<std::unique_ptr<AttrDef>> attributes;  // own: explicit, derived, inverse, in declaration order
  std::vector<UniqueRule> uniqueRules;
  std::vector<std::string> whereLabels;  // labels of the WHERE rules (empty for unlabelled ones)
  // As read: the names after SUBTYPE OF, resolved into supertypes.
  std::vector<std::pair<std::string, SourcePos>> supertypeNames;

  // Computed when the schema set is resolved:
  // The exchange-file parameter list: inherited explicit attributes first
  // (supertypes in declared order, depth first, each attribute once), then
  // the entity's own explicit attributes that redeclare nothing. A
  // redeclared attribute keeps its supertype's position. Each entry is the
  // latest explicit declaration the entity sees (an explicit redeclaration
  // with SELF\ replaces the original), so entries are always Explicit.
  std::vector<AttrDef*> explicitAttrs;
  // Per explicitAttrs entry: true where this entity (or a supertype on the way)
  // redeclares that attribute as DERIVE; the exchange file then writes "*".
  std::vector<bool> derivedHere;
  // All supertypes, transitively, each once (depth first in declared order).
  std::vector<EntityDef*> ancestors;

  // The entity's own attribute of that name, or one it inherits (nullptr).
  AttrDef* findAttribute(std::string_view name) const;
  // True for the entity itself and each of its subtypes.
  bool isKindOf(const EntityDef* other) const;
};

struct DefinedType {
  std::string name;
  std::string lowerName;
  Schema* schema = nullptr;
  SourcePos pos;
  TypeExpr* underlying = nullptr;
  // Enumeration and select types declared BASED_ON this one, in the order learnt.
  std::vector<DefinedType*> extensions;
  std::vector<std::string> whereLabels;
};

// A CONSTANT declaration: its name and type; the value expression is not kept.
struct ConstantDef {
  std::string name;
  SourcePos pos;
  TypeExpr* type = nullptr;
};

struct Schema {
  std::string name;  // as written after SCHEMA
  std::string lowerName;
  std::string fileName;  // the file it was read from
  SourcePos pos;
  // A union of schemas (mergeSchemas): the names of its members, in order.
  std::vector<std::string> unionOf;
  bool resolved = false;
  std::vector<std::unique_ptr<EntityDef>> entities;  // declaration order
  std::vector<std::unique_ptr<DefinedType>> types;   // declaration order
  std::vector<std::unique_ptr<TypeExpr>> typeExprs;  // owns every TypeExpr of the schema
  std::vector<ConstantDef> constants;                // declaration order
  // Schemas whose declarations this one sees (USE FROM / REFERENCE FROM),
  // and the names it sees them under.
  struct Interfaced {
    Schema* schema = nullptr;
    std::vector<std::pair<std::string, std::string>> names;  // (name there, alias here), lower case; empty = all
    std::string schemaName;  // as written after FROM
    bool isReference = false;  // REFERENCE FROM rather than USE FROM
    SourcePos pos;
  };
  std::vector<Interfaced> interfaced;

  // Case-insensitive lookups: own declarations first, then interfaced ones.
  EntityDef* findEntity(std::string_view name) const;
  DefinedType* findType(std::string_view name) const;
  // Own declarations only.
  EntityDef* findOwnEntity(std::string_view name) const;
  DefinedType* findOwnType(std::string_view name) const;

  // Lower-case name -> own declaration; kept by the reader and add().
  std::unordered_map<std::string, EntityDef*> entityIndex;
  std::unordered_map<std::string, DefinedType*> typeIndex;
};

// The schemas a session knows, in the order they were learnt.
class SchemaSet {
public:
  const std::vector<std::unique_ptr<Schema>>& schemas() const { return m_schemas; }
  Schema* find(std::string_view name) const;  // case-insensitive
  Schema* add(std::unique_ptr<Schema> schema);

private:
  std::vector<std::unique_ptr<Schema>> m_schemas;
};

}  // namespace rt
