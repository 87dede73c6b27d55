// builtin_schemas.h - the four schemas every session knows, read from the
// EXPRESS texts in runtime/builtin_schemas/ that the build embeds in the library.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "support/diagnostic.h"
#include "runtime/schema/schema.h"

namespace rt {

// The names of the built-in schemas, in the order loadBuiltinSchemas adds them.
inline constexpr std::string_view kBuiltinSchemaNames[] = {
    "sdai_dictionary_schema",
    "iso13584_iec61360_dictionary_schema",
    "iso13584_external_file_schema",
    "iso13584_library_schema",
};

struct BuiltinSchemaText {
  std::string_view fileName;  // e.g. "sdai_dictionary_schema.exp"
  std::string_view text;
};

// The embedded EXPRESS texts, one per built-in schema, in kBuiltinSchemaNames order.
const std::vector<BuiltinSchemaText>& builtinSchemaTexts();

// True for a schema that loadBuiltinSchemas read (read from no file of the
// file system).
bool isBuiltinSchema(const Schema& schema);

// Reads, resolves and adds the four built-in schemas to `set`, in the order
// of kBuiltinSchemaNames. Fails only if a text is broken or a schema of the
// same name is already in the set.
[[nodiscard]] std::optional<support::Diagnostic> loadBuiltinSchemas(SchemaSet& set);

}  // namespace rt
