// readLibraryFile against the runtime and toolkit: a good file, the failures
// with their messages, and that a failed read leaves nothing in the session.
#include "editor/library/library_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "contract/step_toolkit.h"
#include "runtime/store/store.h"

namespace {

const std::string kData = ZENTOR_LIBRARY_TEST_DATA;

// A whole file held in memory under its path, as the toolkit reads it.
class TestFile : public SdaiTextFile {
public:
  explicit TestFile(std::string path) : m_path(std::move(path)) {
    std::ifstream in(m_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    m_text = text.str();
  }
  std::size_t Read(void* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, m_text.size() - m_at);
    m_text.copy(static_cast<char*>(buffer), n, m_at);
    m_at += n;
    return n;
  }
  void SeekToBegin() override { m_at = 0; }
  const char* GetFilePath() const override { return m_path.c_str(); }

private:
  std::string m_path;
  std::string m_text;
  std::size_t m_at = 0;
};

std::string preferredNameOf(SdaiInstance named) {
  SdaiInstance names = 0;
  sdaiGetAttrBN(named, "names", sdaiINSTANCE, &names);
  SdaiString text = nullptr;
  sdaiGetAttrBN(names, "preferred_name", sdaiSTRING, &text);
  return text ? text : "";
}

class LibraryFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    STEPSetWorkPath("");
    m_session = STEPStart();
    ASSERT_NE(m_session, 0);
    m_schemaInstance = sdaiCreateSchemaInstanceBN(
        "S1", "iso13584_library_schema", sdaiOpenRepositoryBN(m_session, "sdai00.rp"));
    ASSERT_NE(m_schemaInstance, 0);
  }

  LibraryFileRead read(const std::string& name, bool libraryRequired, SdaiSession session = -1) {
    return readLibraryFile(session == -1 ? m_session : session, new TestFile(kData + "/" + name),
                           libraryRequired, [this](const char* schemaName) {
                             m_askedFor.push_back(schemaName);
                             return m_schemaInstance;
                           });
  }
  std::vector<SdaiModel> joined() const {
    return rt::currentSession()->schemaInstance(m_schemaInstance)->models();
  }

  SdaiSession m_session = 0;
  SdaiSchemaInstance m_schemaInstance = 0;
  std::vector<std::string> m_askedFor;
};

TEST_F(LibraryFileTest, GoodFileJoinsTheSchemaInstanceWithItsFirstLibrary) {
  const LibraryFileRead got = read("fasteners.stp", true);
  ASSERT_TRUE(got.ok()) << got.error;
  ASSERT_NE(got.model, 0);
  EXPECT_EQ(preferredNameOf(got.library), "Fasteners");  // #2, not the later #4
  EXPECT_EQ(sdaiGetInstanceModel(got.library), got.model);
  EXPECT_EQ(m_askedFor, std::vector<std::string>{"iso13584_library_schema"});
  EXPECT_EQ(joined(), std::vector<SdaiModel>{got.model});

  // The same file again is a second model beside the first.
  const LibraryFileRead again = read("fasteners.stp", true);
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_NE(again.model, got.model);
  EXPECT_EQ(joined(), (std::vector<SdaiModel>{got.model, again.model}));
}

TEST_F(LibraryFileTest, FailuresNameTheFileAndLeaveNothingBehind) {
  struct Case {
    const char* file;
    bool libraryRequired;
    bool noSession;
    std::string error;
    const char* modelName;  // the name the model would have had
  } cases[] = {
      {"broken.stp", true, false,
       kData + "/broken.stp:9:29: error: expected ',' or ')' in the parameter list, found '$'",
       "broken"},
      {"broken.stp", false, false,
       kData + "/broken.stp:9:29: error: expected ',' or ')' in the parameter list, found '$'",
       "broken"},
      {"no_library.stp", true, false, kData + "/no_library.stp holds no parts library.",
       "no_library"},
      {"fasteners.stp", true, true,
       kData + "/fasteners.stp: No session is open: use STEP > Open session first.", "fasteners"},
      {"empty.stp", true, false, kData + "/empty.stp:1:1: error: the file is empty (expected 'ISO-10303-21;')", "empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    m_askedFor.clear();
    const LibraryFileRead got = read(c.file, c.libraryRequired, c.noSession ? 0 : -1);
    EXPECT_FALSE(got.ok());
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.model, 0);
    EXPECT_EQ(got.library, 0);
    EXPECT_TRUE(m_askedFor.empty());
    EXPECT_TRUE(joined().empty());
    EXPECT_EQ(rt::currentSession()->findModel(c.modelName), 0);
  }
}

TEST_F(LibraryFileTest, ModelWithoutLibraryIsKeptWhenNoneIsRequired) {
  // A supplier file is compared by its classes alone.
  const LibraryFileRead got = read("no_library.stp", false);
  ASSERT_TRUE(got.ok()) << got.error;
  EXPECT_NE(got.model, 0);
  EXPECT_EQ(got.library, 0);
  EXPECT_EQ(sdaiGetMemberCount(sdaiGetEntityExtentBN(got.model, "class_BSU")), 1);
  EXPECT_EQ(joined(), std::vector<SdaiModel>{got.model});
}

TEST_F(LibraryFileTest, NoChooserOrNoSchemaInstanceJoinsNone) {
  const LibraryFileRead alone =
      readLibraryFile(m_session, new TestFile(kData + "/fasteners.stp"), true, nullptr);
  ASSERT_TRUE(alone.ok()) << alone.error;
  const LibraryFileRead none = readLibraryFile(m_session, new TestFile(kData + "/fasteners.stp"),
                                               true, [](const char*) { return 0; });
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_TRUE(joined().empty());
}

}  // namespace
