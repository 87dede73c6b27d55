// source_fixture.cpp - in-memory sources and fresh models for parser tests.
#include "compiler/parser/tests/source_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "compiler/parser/compile_source.h"
#include "compiler/parser/parse_state.h"
#include "runtime/store/store.h"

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
  g_session = session;
  return session;
}

SdaiModel freshDictionaryModel() {
  static int counter = 0;
  const SdaiSession session = testSession();
  resetParseState();
  const SdaiRepository repository = sdaiOpenRepositoryBN(session, "sdai00.rp");
  const std::string name = "TestDictionary" + std::to_string(++counter);
  g_dictionaryModel = sdaiCreateModelBN(repository, name.c_str(), "sdai_dictionary_schema");
  return g_dictionaryModel;
}

SdaiModel compileText(std::string_view source) {
  const SdaiModel model = freshDictionaryModel();
  StringSourceFile file{std::string(source)};
  parseSource(file);
  return model;
}
