// express_reader.h - the runtime's declaration-level EXPRESS reader and the
// resolution step that links what it read into a SchemaSet.
//
// readExpress parses SCHEMA blocks: interfaces, TYPE and ENTITY declarations
// in full, CONSTANT declarations with their types; the expressions of
// constants, DERIVE and WHERE are skipped, and FUNCTION, PROCEDURE, RULE and
// SUBTYPE_CONSTRAINT as whole blocks. resolveSchemas then
// fills every pointer of the structures in schema.h. Neither throws.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "support/diagnostic.h"
#include "runtime/schema/schema.h"

namespace rt {

// The largest EXPRESS source the runtime reads (the largest schemas in use
// are a few megabytes); a longer file is refused before it is parsed.
inline constexpr std::size_t kMaxExpressSourceSize = std::size_t{256} << 20;

struct ReadLimits {
  // Deepest nesting of aggregate types and of parentheses or brackets in
  // skipped expressions; deeper input is an error, never a stack overflow.
  int maxDepth = 64;
};

// Parses one file's text (it may hold several SCHEMA blocks) and appends the
// unresolved schemas to `out`. On an error `out` is left as it was. A UTF-8
// byte-order mark at the start is skipped with a warning, appended to
// `warnings` when given.
[[nodiscard]] std::optional<support::Diagnostic> readExpress(std::string_view text, std::string_view fileName,
                                                    std::vector<std::unique_ptr<Schema>>& out,
                                                    const ReadLimits& limits = {},
                                                    std::vector<support::Diagnostic>* warnings = nullptr);

// Resolves `schemas` against each other and the schemas already in `set`
// (interfaces, type and entity references, supertypes, redeclarations,
// inverses, BASED_ON extensions), computes the derived lists of schema.h and
// adds them to `set` in order. On an error `set` is left as it was.
// `mayShadowKnown` lets a schema take the name of one the set knows (a
// second release of a schema): the set's lookups by name still give the
// one it knew first.
[[nodiscard]] std::optional<support::Diagnostic> resolveSchemas(SchemaSet& set,
                                                       std::vector<std::unique_ptr<Schema>> schemas,
                                                       bool mayShadowKnown = false);

// readExpress followed by resolveSchemas.
[[nodiscard]] std::optional<support::Diagnostic> loadExpress(SchemaSet& set, std::string_view text,
                                                    std::string_view fileName,
                                                    const ReadLimits& limits = {},
                                                    std::vector<support::Diagnostic>* warnings = nullptr);

}  // namespace rt
