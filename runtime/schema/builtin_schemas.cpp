// builtin_schemas.cpp - loads the embedded built-in schema texts.
#include "runtime/schema/builtin_schemas.h"

#include "runtime/schema/express/express_reader.h"

namespace rt {

bool isBuiltinSchema(const Schema& schema) {
  for (const BuiltinSchemaText& t : builtinSchemaTexts())
    if (schema.fileName == t.fileName) return true;
  return false;
}

std::optional<support::Diagnostic> loadBuiltinSchemas(SchemaSet& set) {
  // One batch, so the schemas may refer to each other in any order.
  std::vector<std::unique_ptr<Schema>> read;
  for (const BuiltinSchemaText& t : builtinSchemaTexts())
    if (auto d = readExpress(t.text, t.fileName, read)) return d;
  return resolveSchemas(set, std::move(read));
}

}  // namespace rt
