// schema_folders.cpp - the shipped schema folder and the search path.
#include "runtime/p21/schema_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "runtime/schema/builtin_schemas.h"
#include "runtime/schema/express/express_reader.h"
#include "runtime/schema/schema_union.h"
#include "runtime/store/store.h"
#include "support/diagnostic.h"
#include "support/files.h"
#include "support/text.h"

namespace rt::p21 {
namespace {

// Locates EXPRESS schemas and loads them into a session. An ordered list of folders becomes the
// library kept here for the process, and that library says which file holds a schema that another
// one interfaces. Folders stored by setGivenSchemaFolders have no effect until
// resetSessionSchemaLibrary rebuilds the library. Loading recurses from file to file, so that what
// a schema interfaces is resolved before the schema itself. A union instead reads its members'
// sources a second time and resolves the merged result as one more schema of the session.
std::vector<std::string> g_givenFolders;
SchemaLibrary g_library;

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool isFolder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

}  // namespace

std::string shippedSchemaFolder() {
  char exe[4096];
  // readlink writes no terminating null, so the string is built from the returned length. A
  // failure gives -1 and falls through to the build tree's folder.
  const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (length > 0) {
    const std::filesystem::path bin = std::filesystem::path(std::string(exe, static_cast<std::size_t>(length))).parent_path();
    // A program at /opt/qz/bin/tool gives /opt/qz/share/quarrow-zentor/schemas.
    const std::filesystem::path installed = bin.parent_path() / "share" / "quarrow-zentor" / "schemas";
    if (isFolder(installed)) return installed.string();
  }
#ifdef QZ_BUILD_SCHEMA_FOLDER
  if (isFolder(QZ_BUILD_SCHEMA_FOLDER)) return QZ_BUILD_SCHEMA_FOLDER;
#endif
  return "";
}

std::vector<std::string> schemaSearchFolders(const std::vector<std::string>& given) {
  std::vector<std::string> folders = given;
  if (const char* path = std::getenv("QZ_SCHEMA_PATH"))
    for (std::string& folder : splitSearchPath(path)) folders.push_back(std::move(folder));
  // An empty result means that no shipped folder exists, and it must not enter the list as a
  // folder.
  if (std::string shipped = shippedSchemaFolder(); !shipped.empty()) folders.push_back(std::move(shipped));
  return folders;
}

void setGivenSchemaFolders(std::vector<std::string> folders) { g_givenFolders = std::move(folders); }

const SchemaLibrary& sessionSchemaLibrary() { return g_library; }

// Assigns into the same object, so a reference obtained from sessionSchemaLibrary earlier sees the
// new folders too.
void resetSessionSchemaLibrary() { g_library = SchemaLibrary(schemaSearchFolders(g_givenFolders)); }

namespace {

// One file may hold several schemas, so both path and name must match; only the name ignores case.
const Schema* schemaOfFile(const Session& session, const std::string& path, std::string_view name) {
  for (const auto& s : session.schemas().schemas())
    if (s->fileName == path && support::equalsIgnoringCase(s->name, name)) return s.get();
  return nullptr;
}

// Paths are compared as text: a file counts as read only under the spelling it was read with.
bool fileWasRead(const Session& session, const std::string& path) {
  for (const auto& s : session.schemas().schemas())
    if (s->fileName == path) return true;
  return false;
}

// Interfaces lead from file to file; a longer chain is a loop.
constexpr int kMaxInterfaceDepth = 32;

// Returns false with `error` set at the first failure, including one in an interfaced file.
// `depth` is 0 for the file asked for and grows by one with each interface followed.
bool readSchemaFile(Session& session, const std::string& path, const SchemaLibrary& library, int depth,
                    std::string& error, std::vector<support::Diagnostic>& warnings) {
  std::string text;
  if (const std::string why = support::readWholeFile(path, kMaxExpressSourceSize, text); !why.empty()) {
    error = support::Diagnostic{path, 0, 0, why}.format();
    return false;
  }
  std::vector<std::unique_ptr<Schema>> read;
  if (auto d = readExpress(text, path, read, {}, &warnings)) {
    error = d->format();
    return false;
  }
  for (const auto& schema : read) {
    for (const Schema::Interfaced& in : schema->interfaced) {
      bool inFile = false;
      // A schema of the same file needs no search, since the whole batch is resolved together
      // below.
      for (const auto& other : read) inFile = inFile || support::equalsIgnoringCase(other->name, in.schemaName);
      if (inFile || session.findSchema(in.schemaName)) continue;
      const std::vector<SchemaFile> found = library.find(in.schemaName);
      // An interface not followed here is no error yet; resolveSchemas has the last word. A file
      // still being read has no schemas in the session, so fileWasRead cannot stop two files that
      // interface each other. The depth limit does: a file at depth 32 is still read, but its
      // interfaces are not followed.
      if (found.empty() || depth >= kMaxInterfaceDepth || fileWasRead(session, found[0].path)) continue;
      if (!readSchemaFile(session, found[0].path, library, depth + 1, error, warnings)) return false;
    }
  }
  if (auto d = resolveSchemas(session.schemaSet(), std::move(read), /*mayShadowKnown=*/true)) {
    error = d->format();
    return false;
  }
  return true;
}

}  // namespace

const Schema* loadSchemaFile(Session& session, const std::string& path, std::string_view name,
                             const SchemaLibrary& library, std::string& error,
                             std::vector<support::Diagnostic>& warnings) {
  // A second request for a file goes straight to the lookup, even when it asks for another of the
  // file's schemas.
  if (!fileWasRead(session, path) && !readSchemaFile(session, path, library, 0, error, warnings)) return nullptr;
  if (const Schema* schema = schemaOfFile(session, path, name)) return schema;
  error = support::Diagnostic{path, 0, 0, "holds no schema " + support::quoted(std::string(name))}.format();
  return nullptr;
}

const Schema* schemaUnion(Session& session, const std::vector<const Schema*>& members, std::string& error) {
  std::string name;
  // Members AP_A and AP_B give "ap_a+ap_b". The order counts: the same members reversed make a
  // different name and so a separate union.
  for (const Schema* member : members) name += (name.empty() ? "" : "+") + support::lowerCase(member->name);
  for (const auto& known : session.schemas().schemas())
    if (known->lowerName == name && !known->unionOf.empty()) return known.get();
  // The members' declarations as read, before resolution, from their sources
  // again: the resolved ones belong to the members.
  std::vector<std::unique_ptr<Schema>> parts;
  for (const Schema* member : members) {
    std::string text;
    // A built-in schema's text comes from the program's own table, found by file name, not from
    // disk.
    if (isBuiltinSchema(*member)) {
      for (const BuiltinSchemaText& builtin : builtinSchemaTexts())
        if (builtin.fileName == member->fileName) text = builtin.text;
    } else if (const std::string why = support::readWholeFile(member->fileName, kMaxExpressSourceSize, text);
               !why.empty()) {
      error = support::Diagnostic{member->fileName, 0, 0, why}.format();
      return nullptr;
    }
    std::vector<std::unique_ptr<Schema>> read;
    if (auto d = readExpress(text, member->fileName, read)) {
      error = d->format();
      return nullptr;
    }
    // The line must match as well as the name, so a declaration that has moved in the file since
    // it was loaded is not taken. The break keeps it to one part per member, which the count check
    // after the loop relies on.
    for (auto& schema : read)
      if (support::equalsIgnoringCase(schema->name, member->name) && schema->pos.line == member->pos.line) {
        parts.push_back(std::move(schema));
        break;
      }
  }
  if (parts.size() != members.size()) {
    error = support::Diagnostic{members[parts.size()]->fileName, 0, 0,
                                "no longer holds schema " + support::quoted(members[parts.size()]->name)}.format();
    return nullptr;
  }
  std::unique_ptr<Schema> merged;
  if (auto d = mergeSchemas(std::move(parts), name, merged)) {
    error = d->format();
    return nullptr;
  }
  std::vector<std::unique_ptr<Schema>> batch;
  batch.push_back(std::move(merged));
  if (auto d = resolveSchemas(session.schemaSet(), std::move(batch))) {
    error = d->format();
    return nullptr;
  }
  // The merged schema was moved into the batch, so it is fetched from the session by its joined
  // name.
  return session.findSchema(name);
}

}  // namespace rt::p21
