// schema_union.h - one schema holding the declarations of several, for an
// exchange file whose FILE_SCHEMA names more than one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/schema/schema.h"
#include "support/diagnostic.h"

namespace rt {

// Merges unresolved schemas (as readExpress gives them) into one called
// `name`, to be resolved like any other: their entities, types and
// constants, and their interfaces to schemas that are not among them. A
// declaration that two of them make alike is kept once; one they make
// differently is an error naming both places. `out` is set on success.
[[nodiscard]] std::optional<support::Diagnostic> mergeSchemas(std::vector<std::unique_ptr<Schema>> parts,
                                                             const std::string& name, std::unique_ptr<Schema>& out);

}  // namespace rt
