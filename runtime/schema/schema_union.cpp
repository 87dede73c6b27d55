// schema_union.cpp - several unresolved schemas merged into one.
#include "runtime/schema/schema_union.h"

#include <unordered_set>

#include "support/text.h"

namespace rt {
namespace {

// Combines several schemas that are read but not resolved into one, moving the declarations of
// each part in turn into a new Schema. Names are compared without regard to letter case, and the
// lower-cased name is the key of the entity and type indexes. A repeated entity or type is
// compared with the kept one: an equal one is dropped, a different one ends the merge with a
// diagnostic. The parts are taken by value, so they are used up even when the merge fails.
bool sameName(const std::string& a, const std::string& b) { return support::equalsIgnoringCase(a, b); }

bool sameNames(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  // Order counts: (a, b) matches (A, B) but not (b, a).
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameName(a[i], b[i])) return false;
  return true;
}

// Type expressions as read, before resolution: the same text up to
// letter case.
bool sameType(const TypeExpr* a, const TypeExpr* b, int depth = 0) {
  // Two absent types are equal, an absent and a present one are not; this also ends the recursion
  // below the innermost element.
  if (!a || !b) return a == b;
  // Bounds the recursion: types nested deeper than this count as different, so they end in a clash
  // message and not in an exhausted stack.
  if (depth > 64) return false;
  return a->kind == b->kind && a->width == b->width && a->fixed == b->fixed && a->precision == b->precision &&
         a->aggr == b->aggr && a->lower == b->lower && a->upper == b->upper &&
         a->optionalElements == b->optionalElements && a->uniqueElements == b->uniqueElements &&
         sameType(a->element, b->element, depth + 1) && sameName(a->name, b->name) &&
         sameNames(a->ownItems, b->ownItems) && sameNames(a->ownSelections, b->ownSelections) &&
         sameName(a->basedOnName, b->basedOnName) && a->extensible == b->extensible &&
         a->genericEntity == b->genericEntity;
}

bool sameAttribute(const AttrDef& a, const AttrDef& b) {
  return sameName(a.name, b.name) && a.kind == b.kind && a.optional == b.optional && sameType(a.domain, b.domain) &&
         sameName(a.redeclaredEntityName, b.redeclaredEntityName) &&
         sameName(a.redeclaredAttrName, b.redeclaredAttrName) &&
         sameName(a.invertedEntityName, b.invertedEntityName) && sameName(a.invertedAttrName, b.invertedAttrName) &&
         a.isAggregate == b.isAggregate && a.inverseAggr == b.inverseAggr &&
         a.minCardinality == b.minCardinality && a.maxCardinality == b.maxCardinality;
}

bool sameEntity(const EntityDef& a, const EntityDef& b) {
  if (a.isAbstract != b.isAbstract || a.supertypeNames.size() != b.supertypeNames.size() ||
      a.attributes.size() != b.attributes.size() || a.uniqueRules.size() != b.uniqueRules.size())
    return false;
  // The sizes were found equal above, so one index serves both lists. Supertypes, attributes and
  // unique rules must also stand in the same order.
  for (std::size_t i = 0; i < a.supertypeNames.size(); ++i)
    if (!sameName(a.supertypeNames[i].first, b.supertypeNames[i].first)) return false;
  for (std::size_t i = 0; i < a.attributes.size(); ++i)
    if (!sameAttribute(*a.attributes[i], *b.attributes[i])) return false;
  for (std::size_t i = 0; i < a.uniqueRules.size(); ++i)
    if (!sameNames(a.uniqueRules[i].attrNames, b.uniqueRules[i].attrNames)) return false;
  return true;
}

std::string placeOf(const Schema& schema, SourcePos pos) {
  return schema.fileName + " at line " + std::to_string(pos.line);
}

}  // namespace

std::optional<support::Diagnostic> mergeSchemas(std::vector<std::unique_ptr<Schema>> parts, const std::string& name,
                                                std::unique_ptr<Schema>& out) {
  auto merged = std::make_unique<Schema>();
  merged->name = name;
  merged->lowerName = support::lowerCase(name);
  // Filled from all parts before any is merged, because the first part may interface to a later
  // one.
  std::unordered_set<std::string> members;
  for (const auto& part : parts) {
    members.insert(support::lowerCase(part->name));
    merged->unionOf.push_back(part->name);
    if (!merged->fileName.empty()) merged->fileName += " + ";
    merged->fileName += part->fileName;
  }
  if (!parts.empty()) merged->pos = parts[0]->pos;
  // Where each kept declaration came from, for the message of a clash.
  std::unordered_map<std::string, const Schema*> from;
  // The diagnostic is placed at the second declaration and names the place of the first in its
  // text.
  auto clash = [&](const std::string& what, const std::string& declName, const Schema& first, SourcePos firstPos,
                   const Schema& second, SourcePos secondPos) {
    return support::Diagnostic{second.fileName, secondPos.line, secondPos.column,
                               what + " " + support::quoted(declName) + " of schema " + support::quoted(second.name) +
                                   " is declared differently in schema " + support::quoted(first.name) + " (" +
                                   placeOf(first, firstPos) + "); the schemas cannot be read as one"};
  };
  for (auto& part : parts) {
    for (auto& entity : part->entities) {
      const std::string key = support::lowerCase(entity->name);
      // An entity and a type may not share a name. `from` has an entry for each key in either
      // index, so the lookup finds the part that the kept declaration came from.
      if (const auto type = merged->typeIndex.find(key); type != merged->typeIndex.end())
        return clash("entity", entity->name, *from[key], type->second->pos, *part, entity->pos);
      if (const auto known = merged->entityIndex.find(key); known != merged->entityIndex.end()) {
        if (!sameEntity(*known->second, *entity))
          return clash("entity", entity->name, *from[key], known->second->pos, *part, entity->pos);
        // The duplicate stays in its part and is destroyed with it on return.
        continue;
      }
      from[key] = part.get();
      // The Schema object keeps its address when its unique_ptr is moved to `out`, so this pointer
      // stays valid.
      entity->schema = merged.get();
      // Must come before the move below, after which entity.get() would be null.
      merged->entityIndex.emplace(key, entity.get());
      merged->entities.push_back(std::move(entity));
    }
    for (auto& type : part->types) {
      const std::string key = support::lowerCase(type->name);
      if (const auto entity = merged->entityIndex.find(key); entity != merged->entityIndex.end())
        return clash("type", type->name, *from[key], entity->second->pos, *part, type->pos);
      if (const auto known = merged->typeIndex.find(key); known != merged->typeIndex.end()) {
        // Only the underlying types are compared here.
        if (!sameType(known->second->underlying, type->underlying))
          return clash("type", type->name, *from[key], known->second->pos, *part, type->pos);
        continue;
      }
      from[key] = part.get();
      type->schema = merged.get();
      merged->typeIndex.emplace(key, type.get());
      merged->types.push_back(std::move(type));
    }
    // Every expression goes along: those of a declaration kept once are
    // resolved as well, harmlessly.
    for (auto& expr : part->typeExprs) merged->typeExprs.push_back(std::move(expr));
    for (ConstantDef& constant : part->constants) {
      bool known = false;
      // Constants are matched by name alone: the first one stays, and a later one of the same name
      // is dropped without a comparison.
      for (const ConstantDef& c : merged->constants) known = known || sameName(c.name, constant.name);
      if (!known) merged->constants.push_back(std::move(constant));
    }
    // An interface to another part is dropped, as that part's declarations are in the merged
    // schema already; one to a schema outside the parts is kept for resolution.
    for (Schema::Interfaced& in : part->interfaced)
      if (!members.count(support::lowerCase(in.schemaName))) merged->interfaced.push_back(std::move(in));
  }
  // Reached only without a clash; an early return leaves `out` as it was.
  out = std::move(merged);
  return std::nullopt;
}

}  // namespace rt
