// library_fixture.h - a session over the built-in schemas with one model of
// the parts-library schema, and the round trip every test here ends with:
// export the model, read the file back, and pair each instance with its copy.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "contract/sdai.h"
#include "contract/step_toolkit.h"
#include "runtime/p21/file_source.h"
#include "runtime/store/store.h"

namespace contracttest {

class LibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    STEPSetWorkPath("");
    m_session = STEPStart();
    ASSERT_NE(m_session, 0) << STEPLastError();
    m_repository = sdaiOpenRepositoryBN(m_session, "sdai00.rp");
    m_model = sdaiCreateModelBN(m_repository, "PLIBModel0", "iso13584_library_schema");
    ASSERT_NE(m_model, 0);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove(scratchFile(), ignored);
    rt::endSession();
  }

  SdaiInstance make(const char* entity) { return sdaiCreateInstanceBN(m_model, entity); }

  SdaiInteger getInt(SdaiInstance i, const char* attr, SdaiPrimitiveType code) {
    SdaiInteger out = 0;
    (void)sdaiGetAttrBN(i, attr, code, &out);
    return out;
  }
  // Members of an aggregate read with code 5.
  static std::vector<SdaiInteger> members(SdaiAggr a) {
    std::vector<SdaiInteger> out;
    for (SdaiInteger i = 0; i < sdaiGetMemberCount(a); ++i) {
      SdaiInteger v = 0;
      (void)sdaiGetAggrByIndex(a, i, sdaiINSTANCE, &v);
      out.push_back(v);
    }
    return out;
  }
  // Members of an aggregate read as texts.
  static std::vector<std::string> texts(SdaiAggr a) {
    std::vector<std::string> out;
    for (SdaiInteger i = 0; i < sdaiGetMemberCount(a); ++i) {
      SdaiString v = nullptr;
      (void)sdaiGetAggrByIndex(a, i, sdaiSTRING_POINTER, &v);
      out.push_back(v ? v : "<none>");
    }
    return out;
  }

  std::string scratchFile() const {
    return (std::filesystem::temp_directory_path() /
            ("contract_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".stp"))
        .string();
  }

  // Writes `model` through a new schema instance, reads the file back into a
  // new model and returns it (0, with a test failure, when either step
  // fails). The writer writes in creation order and the reader creates in
  // file order, so `copyOf` pairs each instance with its copy.
  SdaiModel reread(SdaiModel model) {
    const std::string path = scratchFile();
    const std::string name = "S" + std::to_string(++m_rounds);
    const SdaiSchemaInstance si =
        sdaiCreateSchemaInstanceBN(name.c_str(), STEPGetModelSchemaName(model), m_repository);
    EXPECT_EQ(sdaiAddModel(si, model), sdaiNO_ERR);
    if (!STEPGenXF(path.c_str(), si)) {
      ADD_FAILURE() << "export: " << STEPLastError();
      return 0;
    }
    auto* file = new rt::p21::FileSource;
    EXPECT_TRUE(file->open(path)) << path;
    XFImage image(file, nullptr, 0);
    image.SetRepository(m_repository);
    const SdaiModel back = image.ReadXF();
    if (back == 0) {
      ADD_FAILURE() << "the reader refuses what the writer wrote: " << STEPLastError();
      return 0;
    }
    m_from = rt::currentSession()->model(model)->instances();
    m_to = rt::currentSession()->model(back)->instances();
    EXPECT_EQ(m_from.size(), m_to.size());
    return back;
  }
  // The copy of an instance in the model the last reread made (0 for none).
  SdaiInstance copyOf(SdaiInstance original) const {
    for (std::size_t i = 0; i < m_from.size() && i < m_to.size(); ++i)
      if (m_from[i] == original) return m_to[i];
    return 0;
  }
  std::vector<SdaiInteger> copiesOf(const std::vector<SdaiInteger>& originals) const {
    std::vector<SdaiInteger> out;
    for (SdaiInteger o : originals) out.push_back(copyOf(o));
    return out;
  }

  SdaiSession m_session = 0;
  SdaiRepository m_repository = 0;
  SdaiModel m_model = 0;
  int m_rounds = 0;
  std::vector<SdaiInstance> m_from, m_to;
};

}  // namespace contracttest
