// readLibraryFile against the runtime and toolkit: a good file, the failures
// with their messages, and that a failed read leaves nothing in the session.
#include "editor/library/library_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract/step_toolkit.h"
#include "editor/library/tests/test_file.h"
#include "runtime/store/store.h"

namespace {

// The tests give readLibraryFile STEP files from this folder and compare its result with what the
// session then holds. A file passes through parsing, the schema and library checks, and last a
// callback that picks the schema instance its model joins. The fixture's read helper supplies that
// callback and notes in m_askedFor each schema name it is asked about, so a test can tell whether
// a read got that far. joined() then lists the models that really entered the instance.
const std::string kData = ZENTOR_LIBRARY_TEST_DATA;

// Follows the names link to the record that holds the text. The pointer starts as null, so an
// unset name comes out as an empty string instead of crashing the conversion.
std::string preferredNameOf(SdaiInstance named) {
  SdaiInstance names = 0;
  sdaiGetAttrBN(named, "names", sdaiINSTANCE, &names);
  SdaiString text = nullptr;
  sdaiGetAttrBN(names, "preferred_name", sdaiSTRING, &text);
  return text ? text : "";
}

class LibraryFileTest : public ::testing::Test {
protected:
  // Each test gets its own session and one instance of the library schema, which starts without
  // models; the expectations on joined() count from there.
  void SetUp() override {
    STEPSetWorkPath("");
    m_session = STEPStart();
    ASSERT_NE(m_session, 0);
    m_schemaInstance = sdaiCreateSchemaInstanceBN(
        "S1", "iso13584_library_schema", sdaiOpenRepositoryBN(m_session, "sdai00.rp"));
    ASSERT_NE(m_schemaInstance, 0);
  }

  // A session of -1 means the fixture's own. The value 0 could not serve as that default, because
  // the failure test passes it on as "no session open".
  LibraryFileRead read(const std::string& name, bool libraryRequired, SdaiSession session = -1,
                       const std::string& requiredSchema = "") {
    return readLibraryFile(
        session == -1 ? m_session : session, new TestFile(kData + "/" + name), libraryRequired,
        [this](const char* schemaName) {
          // Recorded before the instance is returned, so the list shows the calls even when a
          // later step fails.
          m_askedFor.push_back(schemaName);
          return m_schemaInstance;
        },
        requiredSchema);
  }
  // Reads the runtime's store directly, so the check does not depend on what readLibraryFile
  // reports about itself.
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
  // The callback is asked once, with the name of the schema the file's model belongs to.
  EXPECT_EQ(m_askedFor, std::vector<std::string>{"iso13584_library_schema"});
  EXPECT_EQ(joined(), std::vector<SdaiModel>{got.model});

  // The same file again is a second model beside the first; the schema it
  // must have is compared without regard to case.
  const LibraryFileRead again = read("fasteners.stp", true, -1, "ISO13584_Library_Schema");
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_NE(again.model, got.model);
  EXPECT_EQ(joined(), (std::vector<SdaiModel>{got.model, again.model}));
}

TEST_F(LibraryFileTest, FailuresNameTheFileAndLeaveNothingBehind) {
  struct Case {
    const char* file;
    bool libraryRequired;
    // Turned into session 0 in the loop below.
    bool noSession;
    const char* requiredSchema;
    LibraryFileFailure failure;
    std::string error;
    const char* modelName;  // the name the model would have had
  } cases[] = {
      {"broken.stp", true, false, "", LibraryFileFailure::Unreadable,
       kData + "/broken.stp:9:29: error: expected ',' or ')' in the parameter list, found '$'",
       "broken"},
      {"broken.stp", false, false, "", LibraryFileFailure::Unreadable,
       kData + "/broken.stp:9:29: error: expected ',' or ')' in the parameter list, found '$'",
       "broken"},
      {"no_library.stp", true, false, "", LibraryFileFailure::NoLibrary,
       kData + "/no_library.stp holds no parts library.",
       "no_library"},
      {"fasteners.stp", true, true, "", LibraryFileFailure::NoSession,
       kData + "/fasteners.stp: No session is open: use STEP > Open session first.", "fasteners"},
      {"empty.stp", true, false, "", LibraryFileFailure::Unreadable,
       kData + "/empty.stp:1:1: error: the file is empty (expected 'ISO-10303-21;')", "empty"},
      {"dictionary.stp", false, false, "ISO13584_LIBRARY_SCHEMA", LibraryFileFailure::WrongSchema,
       kData + "/dictionary.stp holds a model of schema sdai_dictionary_schema, not of the "
               "library's schema ISO13584_LIBRARY_SCHEMA.",
       "dictionary"},
  };
  // broken.stp stands in the table twice to show that a syntax error reads the same whether or not
  // a library is required.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // All cases share one fixture, so the list is emptied to keep a call made in one case from
    // being blamed on the next.
    m_askedFor.clear();
    const LibraryFileRead got =
        read(c.file, c.libraryRequired, c.noSession ? 0 : -1, c.requiredSchema);
    EXPECT_FALSE(got.ok());
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.failure, c.failure);
    EXPECT_EQ(got.model, 0);
    EXPECT_EQ(got.library, 0);
    // A read that fails must do so before the callback is asked, since by then a schema instance
    // might be created or changed for nothing.
    EXPECT_TRUE(m_askedFor.empty());
    EXPECT_TRUE(joined().empty());
    // Being absent from the schema instance is not enough: the model must be gone from the session
    // too. no_library.stp parses well, as the next test shows, so its model has to be gone after
    // the refusal.
    EXPECT_EQ(rt::currentSession()->findModel(c.modelName), 0);
  }
}

TEST_F(LibraryFileTest, ModelWithoutLibraryIsKeptWhenNoneIsRequired) {
  // A supplier file is compared by its classes alone.
  const LibraryFileRead got = read("no_library.stp", false);
  ASSERT_TRUE(got.ok()) << got.error;
  EXPECT_NE(got.model, 0);
  // Success with a library of 0 is possible here, so callers must judge a read by ok() and not by
  // the library handle.
  EXPECT_EQ(got.library, 0);
  EXPECT_EQ(sdaiGetMemberCount(sdaiGetEntityExtentBN(got.model, "class_BSU")), 1);
  EXPECT_EQ(joined(), std::vector<SdaiModel>{got.model});
}

TEST_F(LibraryFileTest, NoChooserOrNoSchemaInstanceJoinsNone) {
  // A null callback and one that returns 0 mean the same: the read succeeds and the model stays
  // outside every schema instance. The fixture's instance exists throughout, and joined() shows
  // that it is not used as a fallback.
  const LibraryFileRead alone =
      readLibraryFile(m_session, new TestFile(kData + "/fasteners.stp"), true, nullptr);
  ASSERT_TRUE(alone.ok()) << alone.error;
  const LibraryFileRead none = readLibraryFile(m_session, new TestFile(kData + "/fasteners.stp"),
                                               true, [](const char*) { return 0; });
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_TRUE(joined().empty());
}

}  // namespace
