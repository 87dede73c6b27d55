// type_checks.cpp - whether a value fits a domain.

#include "runtime/store/store_impl.h"

namespace rt {

// Follows a chain of defined types to the first type that is not one. The result is null if a link
// has no definition or no underlying type. After 64 steps it gives up, so a chain that leads back
// to itself ends, still on a Defined type; callers therefore test the kind they get.
const TypeExpr* resolveDefined(const TypeExpr* t) {
  for (int guard = 0; t && t->kind == TypeKind::Defined && guard < 64; ++guard)
    t = t->defined ? t->defined->underlying : nullptr;
  return t;
}

bool Session::Impl::admits(const TypeExpr* t, const Value& v, int depth) {
  if (!t || !v.isSet() || depth > 32) return true;
  switch (t->kind) {
    case TypeKind::Generic: return true;
    case TypeKind::Integer: return v.kind() == ValueKind::Integer;
    case TypeKind::Real:
    case TypeKind::Number: return v.kind() == ValueKind::Integer || v.kind() == ValueKind::Real;
    case TypeKind::String: return v.kind() == ValueKind::String;
    case TypeKind::Binary: return v.kind() == ValueKind::Binary;
    case TypeKind::Boolean: return v.kind() == ValueKind::Boolean;
    case TypeKind::Logical: return v.kind() == ValueKind::Logical || v.kind() == ValueKind::Boolean;
    case TypeKind::Enumeration: {
      if (v.kind() != ValueKind::Enumeration) return false;
      if (t->items.empty() || t->extensible) return true;
      for (const auto& item : t->items)
        if (support::equalsIgnoringCase(item, v.textView())) return true;
      return false;
    }
    case TypeKind::Aggregate: return v.kind() == ValueKind::Aggregate;
    case TypeKind::Entity: {
      if (v.kind() != ValueKind::Instance) return false;
      InstRec* r = inst(v.asInstance());
      return r && (!t->entity || r->type->isKindOf(t->entity));
    }
    case TypeKind::Defined: {
      if (!t->defined) return true;
      if (v.kind() == ValueKind::Typed) {
        const TypeExpr* u = resolveDefined(t);
        // A select's own name never types a value; its members' names do.
        if (v.asTyped().type == t->defined)
          return (!u || u->kind != TypeKind::Select) && admits(t->defined->underlying, v.asTyped().value, depth + 1);
        // A select-based defined type may hold another select's typed value.
        return u && u->kind == TypeKind::Select && admits(u, v, depth + 1);
      }
      return admits(t->defined->underlying, v, depth + 1);
    }
    case TypeKind::Select: {
      for (const auto& sel : t->selections) {
        if (sel.entity) {
          if (v.kind() != ValueKind::Instance) continue;
          InstRec* r = inst(v.asInstance());
          if (r && r->type->isKindOf(sel.entity)) return true;
        } else if (sel.defined) {
          const TypeExpr* u = resolveDefined(sel.defined->underlying);
          // A typed value names the member type that holds it, never a select
          // (as an exchange file writes it), and holds a value of that type.
          if (v.kind() == ValueKind::Typed && v.asTyped().type == sel.defined)
            return (!u || u->kind != TypeKind::Select) && v.asTyped().value.isSet() &&
                   admits(sel.defined->underlying, v.asTyped().value, depth + 1);
          // Nested selects admit what their own selections admit.
          if (u && u->kind == TypeKind::Select &&
              (v.kind() == ValueKind::Instance || v.kind() == ValueKind::Typed) &&
              admits(u, v, depth + 1))
            return true;
          // An entity reference through a defined type naming an entity.
          if (u && u->kind == TypeKind::Entity && v.kind() == ValueKind::Instance &&
              admits(u, v, depth + 1))
            return true;
        }
      }
      return t->selections.empty();
    }
  }
  return false;
}

}  // namespace rt
