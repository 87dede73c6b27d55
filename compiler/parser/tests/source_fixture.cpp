// source_fixture.cpp - in-memory sources and fresh models for parser tests.
#include "compiler/parser/tests/source_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "runtime/store/store.h"

// Hands out the smallest of the buffer size, m_readSize and what is left, so a small m_readSize
// forces short reads. At the end of the text it returns 0. m_pos cannot pass the text's size, so
// the subtraction does not wrap.
std::size_t StringSourceFile::Read(void* buffer, std::size_t size) {
  const std::size_t n = std::min({size, m_readSize, m_text.size() - m_pos});
  std::memcpy(buffer, m_text.data() + m_pos, n);
  m_pos += n;
  return n;
}

SdaiSession testSession() {
  // The store's own session start: the same session STEPStart opens, without
  // the toolkit's configuration files.
  static const SdaiSession session = rt::startSession().handle();
  // Assigned on each call, although the static starts the session only once, so g_session is right
  // again even if something changed it in between.
  g_session = session;
  return session;
}

SdaiModel freshDictionaryModel() {
  static int counter = 0;
  const SdaiSession session = testSession();
  resetParseState();
  const SdaiRepository repository = sdaiOpenRepositoryBN(session, "sdai00.rp");
  // Earlier models stay in the shared session, so the counter keeps the names apart:
  // TestDictionary1, then TestDictionary2.
  const std::string name = "TestDictionary" + std::to_string(++counter);
  g_dictionaryModel = sdaiCreateModelBN(repository, name.c_str(), "sdai_dictionary_schema");
  return g_dictionaryModel;
}

SdaiModel compileText(std::string_view source) {
  const SdaiModel model = freshDictionaryModel();
  // The copy goes by length, so NUL bytes inside the source reach the parser.
  StringSourceFile file{std::string(source)};
  parseSource(file);
  return model;
}

SdaiModel compileDeclarations(std::string_view declarations) {
  // The line feed before END_SCHEMA keeps a tail remark at the end of the declarations from
  // swallowing it.
  return compileText("SCHEMA s;\n" + std::string(declarations) + "\nEND_SCHEMA;\n");
}

const char kDemoSource[] =
    "SCHEMA demo;\n"
    "TYPE label = STRING;\n"
    "END_TYPE;\n"
    "ENTITY person;\n"
    "  name : label;\n"
    "  nicknames : LIST [1:?] OF label;\n"
    "  age : OPTIONAL INTEGER;\n"
    "END_ENTITY;\n"
    "END_SCHEMA;\n";

// An attribute is numbered before the type made for it: nicknames is #6, its list #7, and age
// follows as #8.
const char kDemoDictionary[] =
    "#1 schema_definition name='demo'\n"
    "#2 defined_type name='label' domain=#3 where_rules=() parent_schema=#1\n"
    "#3 string_type fixed_length=F\n"
    "#4 entity_definition name='person' supertypes=() attributes=(#5,#6,#8) "
    "uniqueness_rules=() complex=F instantiable=T independent=T where_rules=() "
    "parent_schema=#1\n"
    "#5 explicit_attribute name='name' domain=#2 optional_flag=F\n"
    "#6 explicit_attribute name='nicknames' domain=#7 optional_flag=F\n"
    "#7 list_type lower=1 element_type=#2 unique_flag=F\n"
    "#8 explicit_attribute name='age' domain=#9 optional_flag=T\n"
    "#9 integer_type\n";
