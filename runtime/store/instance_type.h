// instance_type.h - the type of an instance: its entities, its slots (the
// exchange-file parameter list) and the name index over them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/schema/schema.h"

namespace rt {

// The type of an instance: a single entity, or (complex instance) a set of
// leaf entities combined, as exchange files write `#1=(A(..)B(..));`.
class InstanceType {
public:
  // One entry for a simple instance; for a complex one its leaves (no entity
  // here is a supertype of another), ordered by lower-case name.
  const std::vector<EntityDef*>& leaves() const { return m_leaves; }
  bool isComplex() const { return m_leaves.size() > 1; }

  // The parameter list: one slot per explicit attribute. For a simple
  // instance this is EntityDef::explicitAttrs of its entity; for a complex
  // one it is the concatenation of parts() in order. A slot holds the most
  // specific redeclaration of its attribute that the instance's entities make.
  const std::vector<const AttrDef*>& slots() const { return m_slots; }
  // Per slot: true where one of the instance's entities redeclares the
  // attribute as DERIVE; the exchange file then writes "*".
  const std::vector<bool>& derivedSlots() const { return m_derived; }

  // Every entity of the instance (leaves and all their supertypes, each
  // once) ordered by lower-case name, each with the slots of the explicit
  // attributes it declares itself (redeclarations stay with the entity that
  // first declared the attribute). This is the external mapping's layout:
  // one partial record per part, its parameters the part's slots in order.
  struct Part {
    EntityDef* entity = nullptr;
    std::vector<std::uint32_t> slots;
  };
  const std::vector<Part>& parts() const { return m_parts; }

  // Leaves and every supertype, each once (unordered).
  const std::vector<EntityDef*>& entities() const { return m_entities; }
  bool isKindOf(const EntityDef* entity) const;

  // Slot of an explicit attribute by name, case-insensitive; -1 if none.
  int slotOf(std::string_view name) const;

  // The store's name index (explicit, derived and inverse attributes).
  struct Lookup;
  const Lookup& lookup() const { return *m_lookup; }

private:
  friend class Session;
  std::vector<EntityDef*> m_leaves;
  std::vector<const AttrDef*> m_slots;
  std::vector<bool> m_derived;
  std::vector<Part> m_parts;
  std::vector<EntityDef*> m_entities;
  std::shared_ptr<Lookup> m_lookup;  // name -> attribute
};

}  // namespace rt
