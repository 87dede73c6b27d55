// schemas_command.cpp - "sdai-tool schemas [--schema FILE.exp]...
// [--schema-dir DIR]...": prints NAME<TAB>FILE for every schema a read with
// the same arguments can find, in the order a read looks for a name: the
// --schema files, the --schema-dir folders, those of QZ_SCHEMA_PATH, the
// shipped folder, then the built-in schemas (FILE "(built in)"). Nothing
// is parsed: the names are those the files declare.
#include "runtime/p21/schema_folders.h"
#include "runtime/schema/builtin_schemas.h"
#include "runtime/schema/express/express_reader.h"
#include "runtime/schema/schema_library.h"
#include "runtime/tool/exchange_files.h"
#include "runtime/tool/subcommands.h"
#include "support/diagnostic.h"
#include "support/files.h"

namespace tool {

int runSchemas(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ExchangeArguments parsed;
  if (!parseExchangeArguments(args, 0, parsed)) {
    err << "usage: sdai-tool schemas [--schema FILE.exp]... [--schema-dir DIR]...\n";
    return 2;
  }
  for (const std::string& path : parsed.schemas) {
    std::string text;
    if (const std::string why = support::readWholeFile(path, rt::kMaxExpressSourceSize, text); !why.empty()) {
      err << support::Diagnostic{path, 0, 0, why}.format() << "\n";
      return 1;
    }
    for (const std::string& name : rt::scanSchemaNames(text)) out << name << "\t" << path << "\n";
  }
  const rt::SchemaLibrary library(rt::p21::schemaSearchFolders(parsed.schemaDirs));
  for (const rt::SchemaFile& entry : library.entries()) out << entry.name << "\t" << entry.path << "\n";
  for (const std::string_view name : rt::kBuiltinSchemaNames) out << name << "\t(built in)\n";
  return 0;
}

}  // namespace tool
