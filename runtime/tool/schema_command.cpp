// schema_command.cpp - "sdai-tool schema FILE.exp...": reads and resolves the
// files together (a schema may use one from another file) and prints
//   schema<TAB>NAME<TAB>ENTITIES<TAB>TYPES
// per schema, or the first error as FILE:LINE:COLUMN: error: text (exit 1).
#include "runtime/schema/express/express_reader.h"
#include "runtime/tool/subcommands.h"
#include "support/files.h"

namespace tool {

int runSchema(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "usage: sdai-tool schema FILE.exp...\n";
    return 2;
  }
  std::vector<std::unique_ptr<rt::Schema>> read;
  for (const std::string& path : args) {
    std::string text;
    if (const std::string why = support::readWholeFile(path, rt::kMaxExpressSourceSize, text); !why.empty()) {
      err << support::Diagnostic{path, 1, 1, why}.format() << "\n";
      return 1;
    }
    std::vector<support::Diagnostic> warnings;
    if (auto d = rt::readExpress(text, path, read, {}, &warnings)) {
      err << d->format() << "\n";
      return 1;
    }
    for (const support::Diagnostic& warning : warnings) err << warning.format() << "\n";
  }
  std::vector<const rt::Schema*> order;
  for (const auto& s : read) order.push_back(s.get());
  rt::SchemaSet set;
  if (auto d = rt::resolveSchemas(set, std::move(read))) {
    err << d->format() << "\n";
    return 1;
  }
  for (const rt::Schema* s : order)
    out << "schema\t" << s->name << "\t" << s->entities.size() << "\t" << s->types.size() << "\n";
  return 0;
}

}  // namespace tool
