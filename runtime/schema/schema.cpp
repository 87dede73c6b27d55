// schema.cpp - case-insensitive lookups over resolved schemas.
#include "runtime/schema/schema.h"

#include <algorithm>

#include "support/text.h"

namespace rt {
namespace {

// Interfaces may form cycles (A uses B, B uses A) and diamonds; each
// (schema, name) pair is looked at once per lookup.
using Visited = std::vector<std::pair<const Schema*, std::string>>;

// Depth-first search for a lower-case key. The member pointer picks entityIndex or typeIndex, so
// one walk serves both kinds of name. A schema's own entry wins, then the first hit in interfaced
// order.
template <class T>
T* findVia(const Schema& schema, const std::string& key, Visited* visited,
           const std::unordered_map<std::string, T*> Schema::*index) {
  auto& own = schema.*index;
  if (auto it = own.find(key); it != own.end()) return it->second;
  if (schema.interfaced.empty()) return nullptr;
  // Lives in the outermost call's frame. Recursive calls get a pointer to it, so the whole lookup
  // shares one record.
  Visited local;
  if (!visited) visited = &local;
  for (const auto& [s, k] : *visited)
    if (s == &schema && k == key) return nullptr;
  // Recorded before descending, so a cycle leading back here ends. The key is part of the pair
  // because an alias can bring the walk back to this schema under another name.
  visited->emplace_back(&schema, key);
  for (const auto& in : schema.interfaced) {
    if (!in.schema) continue;
    if (in.names.empty()) {
      if (T* found = findVia(*in.schema, key, visited, index)) return found;
      continue;
    }
    // The pair ("point", "pt") makes a lookup of "pt" continue as "point" in the other schema,
    // while "point" itself does not match here.
    for (const auto& [there, here] : in.names)
      if (here == key)
        if (T* found = findVia(*in.schema, there, visited, index)) return found;
  }
  return nullptr;
}

}  // namespace

EntityDef* Schema::findEntity(std::string_view name) const {
  return findVia(*this, support::lowerCase(name), nullptr, &Schema::entityIndex);
}

DefinedType* Schema::findType(std::string_view name) const {
  return findVia(*this, support::lowerCase(name), nullptr, &Schema::typeIndex);
}

EntityDef* Schema::findOwnEntity(std::string_view name) const {
  auto it = entityIndex.find(support::lowerCase(name));
  return it == entityIndex.end() ? nullptr : it->second;
}

DefinedType* Schema::findOwnType(std::string_view name) const {
  auto it = typeIndex.find(support::lowerCase(name));
  return it == typeIndex.end() ? nullptr : it->second;
}

// Compares with the name as written, so attributes built without lowerName
// (by hand, in tests) are found too.
AttrDef* EntityDef::findAttribute(std::string_view name) const {
  for (const auto& a : attributes)
    if (support::equalsIgnoringCase(a->name, name)) return a.get();
  // Reached only when no own attribute matches, so a redeclaration hides the inherited one of the
  // same name.
  for (const EntityDef* s : ancestors)
    for (const auto& a : s->attributes)
      if (support::equalsIgnoringCase(a->name, name)) return a.get();
  return nullptr;
}

// Compares addresses, not names, and needs ancestors to be computed already.
bool EntityDef::isKindOf(const EntityDef* other) const {
  if (other == this) return true;
  return std::find(ancestors.begin(), ancestors.end(), other) != ancestors.end();
}

Schema* SchemaSet::find(std::string_view name) const {
  std::string key = support::lowerCase(name);
  for (const auto& s : m_schemas)
    if ((s->lowerName.empty() ? support::lowerCase(s->name) : s->lowerName) == key) return s.get();
  return nullptr;
}

Schema* SchemaSet::add(std::unique_ptr<Schema> schema) {
  if (schema->lowerName.empty()) schema->lowerName = support::lowerCase(schema->name);
  Schema* s = schema.get();
  // Differing sizes mean the index is not filled yet. emplace keeps existing entries, so the first
  // of two equal names wins.
  if (s->entityIndex.size() != s->entities.size())
    for (const auto& e : s->entities) s->entityIndex.emplace(support::lowerCase(e->name), e.get());
  if (s->typeIndex.size() != s->types.size())
    for (const auto& t : s->types) s->typeIndex.emplace(support::lowerCase(t->name), t.get());
  // The move empties the argument, hence the pointer taken above. The Schema itself stays at its
  // address when the vector grows.
  m_schemas.push_back(std::move(schema));
  return s;
}

}  // namespace rt
