// schema_command.cpp - "sdai-tool schema FILE.exp...": reads and resolves the
// files together (a schema may use one from another file) and prints
//   schema<TAB>NAME<TAB>ENTITIES<TAB>TYPES
// per schema, or the first error as FILE:LINE:COLUMN: error: text (exit 1).
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/schema/express/express_reader.h"
#include "runtime/tool/subcommands.h"

namespace tool {

int runSchema(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "usage: sdai-tool schema FILE.exp...\n";
    return 2;
  }
  std::vector<std::unique_ptr<rt::Schema>> read;
  for (const std::string& path : args) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      err << rt::Diagnostic{path, 1, 1, "is a directory, not an EXPRESS file"}.format() << "\n";
      return 1;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      err << rt::Diagnostic{path, 1, 1, std::string("cannot open the file (") + std::strerror(errno) + ")"}.format()
          << "\n";
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (auto d = rt::readExpress(text.str(), path, read)) {
      err << d->format() << "\n";
      return 1;
    }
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
