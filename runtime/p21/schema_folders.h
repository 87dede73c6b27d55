// schema_folders.h - where the toolkit looks for the schema a file names
// when the session does not know it, and the session's library of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/schema/schema_library.h"
#include "support/diagnostic.h"

namespace rt::p21 {

// The folder of the schemas shipped with the programs. Installed, the
// programs live in <prefix>/bin and the schemas in
// <prefix>/share/quarrow-zentor/schemas: that folder beside the running
// executable's folder when it exists, else the build tree's copy
// (<build>/share/quarrow-zentor/schemas); "" when neither exists.
std::string shippedSchemaFolder();

// The folders searched, in order: `given` (sdai-tool's --schema-dir), those
// of QZ_SCHEMA_PATH (separated by ':'), then the shipped folder.
std::vector<std::string> schemaSearchFolders(const std::vector<std::string>& given);

// The folders that STEPStart puts before QZ_SCHEMA_PATH's from now on.
void setGivenSchemaFolders(std::vector<std::string> folders);
// The library of the session STEPStart started last: schemaSearchFolders of
// the given folders as they were then.
const SchemaLibrary& sessionSchemaLibrary();
// Called by STEPStart.
void resetSessionSchemaLibrary();

}  // namespace rt::p21

namespace rt {
class Session;
struct Schema;
}  // namespace rt

namespace rt::p21 {

// The schema called `name` of the EXPRESS file at `path`, reading the file
// into the session first with every schema it holds, unless the session
// read it before. Schemas the file's interfaces name that the session does
// not know are read from `library` first. Null with `error` set
// ("FILE:LINE:COLUMN: error: text") when the file cannot be read or holds
// no such schema. What the files read warn of is appended to `warnings`.
const Schema* loadSchemaFile(Session& session, const std::string& path, std::string_view name,
                             const SchemaLibrary& library, std::string& error,
                             std::vector<support::Diagnostic>& warnings);

// One schema holding the entities and types of `members` (two or more
// schemas of the session), for a file whose FILE_SCHEMA names them all:
// made from their sources once a session and named by their names joined
// with '+'. Null with `error` set ("FILE:LINE:COLUMN: error: text") when
// two of them declare a name differently.
const Schema* schemaUnion(Session& session, const std::vector<const Schema*>& members, std::string& error);

}  // namespace rt::p21
