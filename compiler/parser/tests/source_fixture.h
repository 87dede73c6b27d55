// source_fixture.h - compiling EXPRESS text in tests: an in-memory source
// file, the test session, and a fresh dictionary model per compile.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "contract/sdai.h"
#include "contract/text_file.h"

// A source file over a string, read through the same interface as a real file.
class StringSourceFile : public SdaiTextFile {
public:
  explicit StringSourceFile(std::string text, std::size_t readSize = 4096)
      : m_text(std::move(text)), m_readSize(readSize) {}
  std::size_t Read(void* buffer, std::size_t size) override;
  void SeekToBegin() override { m_pos = 0; }
  const char* GetFilePath() const override { return "test.exp"; }

private:
  std::string m_text;
  std::size_t m_readSize;
  std::size_t m_pos = 0;
};

// Starts the test process's session once and keeps it in g_session.
SdaiSession testSession();

// Resets the parse state, creates an empty model of "sdai_dictionary_schema"
// with a name of its own and makes it g_dictionaryModel.
SdaiModel freshDictionaryModel();

// freshDictionaryModel, then parses `source` into it (remark filter, parser,
// end-of-source reports). Returns the model; g_diagnostics holds the problems.
SdaiModel compileText(std::string_view source);
// The worked example, a defined type and an entity with three attributes,
// and the nine dictionary instances it compiles to.
extern const char kDemoSource[];
extern const char kDemoDictionary[];

// compileText of `declarations` from line 2 of «SCHEMA s; ... END_SCHEMA;».
SdaiModel compileDeclarations(std::string_view declarations);

// A case of the declaration machines' tables: what compileDeclarations makes
// of the declarations.
struct DeclarationsCase {
  const char* what;
  const char* declarations;  // from line 2 on
  const char* dump;          // after "#1 schema_definition name='s'"
  const char* diagnostics;
  bool dead;                 // whether the parser ends in the dead state
};
inline void PrintTo(const DeclarationsCase& c, std::ostream* os) { *os << c.what; }
