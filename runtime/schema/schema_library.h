// schema_library.h - where the EXPRESS files of schemas that a session does
// not know yet are found by name: an ordered list of folders of *.exp files.
//
// A folder is looked at the first time a name is asked for, and only the
// schema names of its files are learnt then; nothing is parsed here. A
// folder may hold an INDEX.tsv of NAME<TAB>FILE lines (what `sdai-tool
// schemas` prints), which stands for a scan of the files it lists; the
// files it does not list are scanned.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct SchemaFile {
  std::string name;  // the schema's name as the file writes it
  std::string path;  // the folder joined with the file name
};

class SchemaLibrary {
public:
  SchemaLibrary() = default;
  explicit SchemaLibrary(std::vector<std::string> folders);

  const std::vector<std::string>& folders() const { return m_folders; }

  // Every schema of every folder, in search order: the folders in order,
  // the files of a folder in the order of their names, the schemas of a
  // file in the file's order.
  const std::vector<SchemaFile>& entries() const;
  // The entries whose name is `name` without regard to letter case, in
  // search order.
  std::vector<SchemaFile> find(std::string_view name) const;
  // What a failed search names: "the folders A, B" or "no folder".
  std::string describeFolders() const;

private:
  std::vector<std::string> m_folders;
  mutable bool m_scanned = false;
  mutable std::vector<SchemaFile> m_entries;
};

// The names declared by SCHEMA in an EXPRESS text, in order; remarks and
// strings are skipped, nothing else is checked.
std::vector<std::string> scanSchemaNames(std::string_view text);

// The folders of a search path: `path` split at ':', empty parts left out.
std::vector<std::string> splitSearchPath(std::string_view path);

}  // namespace rt
