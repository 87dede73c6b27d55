// The Information dialog inside the program: the schema recorded on Cancel
// as on OK, and the supplier records WriteSupplier makes and ReadSupplier
// reads back, checked through the runtime.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "contract/step_toolkit.h"
#include "editor/app/zentor_app.h"
#include "editor/dialogs/library_info_dlg.h"
#include "editor/library/library_state.h"
#include "framework/application.h"
#include "framework/ids.h"
#include "framework/script_session.h"

namespace {

// Runs the editor headless; `script` answers the windows that `task` opens.
// Returns the transcript; status receives the session's exit status.
std::string runWithScript(const std::string& script, const std::function<void()>& task, int& status) {
  // Set before the application is created, and overwriting any inherited value, so that the run
  // uses a settings folder under the test's temporary directory. It stays set for the rest of the
  // process.
  setenv("QZ_SETTINGS_DIR", (testing::TempDir() + "zentor-info-settings").c_str(), 1);
  std::istringstream in(script);
  std::ostringstream out;
  fw::ScriptSession session(in, "test.script", out);
  CZentorApp app;
  fw::RunOptions options;
  options.backend = "headless";
  options.driver = &session;
  // The task opens its window first and returns once that is closed; runAll then plays what is
  // left of the script. The references captured here stay valid because runApplication returns
  // before these locals go.
  options.task = [&](fw::Application& running) {
    task();
    session.runAll(running);
    return session.exitStatus();
  };
  // The answers must be queued before the application starts, since the task opens its modal
  // window before runAll is reached.
  session.queueAnswers();
  status = fw::runApplication(app, std::vector<std::string>{"zentor"}, options);
  return out.str();
}

// The index counts from 0, so schemaNumbered(1) is the second schema in the list.
SdaiInteger schemaNumbered(int index) {
  SdaiInteger schema = 0;
  sdaiGetAggrByIndex(GetSchemaeList(), index, sdaiINSTANCE, &schema);
  return schema;
}

void startSession() {
  STEPSetWorkPath("");
  g_session = STEPStart();
  // ASSERT_NE leaves the function by a plain return, which is why this one returns void.
  ASSERT_NE(g_session, 0);
}

TEST(LibraryInfoDialog, CancelRecordsTheSchemaAndKeepsTheTexts) {
  startSession();
  CLibraryInfoDlg dialog;
  // The member holds "Kept" while the script types "Typed" into the window. After Cancel the
  // member must be unchanged, yet the schema picked at index 1 must have been recorded.
  dialog.m_strLibraryName = "Kept";
  int result = 0;
  // Starts at a value other than the expected 0, so a session that never reports its status cannot
  // pass.
  int status = -1;
  const std::string transcript = runWithScript(
      "dialog 130\nset 1000 Typed\npick 1028 1\ncancel\nend\n", [&] { result = dialog.DoModal(); }, status);
  EXPECT_EQ(status, 0) << transcript;
  EXPECT_EQ(result, fw::IdCancel);
  EXPECT_EQ(dialog.m_schema, schemaNumbered(1));
  EXPECT_EQ(dialog.m_strLibraryName, "Kept");
}

TEST(LibraryInfoDialog, TypedSchemaNameIsNoSchema) {
  startSession();
  CLibraryInfoDlg dialog;
  int status = -1;
  const std::string transcript = runWithScript(
      "dialog 130\nset 1028 iso13584\nok\nend\n", [&] { dialog.DoModal(); }, status);
  EXPECT_EQ(status, 0) << transcript;
  // The name was typed and not picked from the list, and that leaves -1 in place of a schema.
  EXPECT_EQ(dialog.m_schema, -1);
}

class SupplierRecords : public testing::Test {
protected:
  // Each test starts a session and makes a model with one bare library instance, which has no
  // supplier until WriteSupplier gives it one.
  void SetUp() override {
    startSession();
    m_model = sdaiCreateModelBN(libraryRepository(), "PLIBModel0", "iso13584_library_schema");
    m_library = sdaiCreateInstanceBN(m_model, "library_in_standard_format");
  }
  SdaiModel m_model = 0;
  SdaiInstance m_library = 0;
};

TEST_F(SupplierRecords, WrittenFieldsReadBackAndUnsetOnesStayUnset) {
  CLibraryInfoDlg written;
  // Only these four fields are filled. The others stay empty, and the checks below need them to be
  // left unset in the model, not stored as empty strings.
  written.m_strSupplierName = "Acme";
  written.m_strDescription = "Bolts";
  written.m_strTown = "Leeds";
  written.m_strTelex = "55123";
  const SdaiInstance supplier = written.WriteSupplier(m_library);
  ASSERT_NE(supplier, 0);
  EXPECT_TRUE(sdaiIsKindOfBN(supplier, "supplier_BSU"));

  SdaiInteger element = 0;
  SdaiInteger definition = 0;
  // The organization and address are reached in steps: the supplier's definition is an aggregate,
  // its first member is the element, and that refers to both through org and addr.
  sdaiGetAttrBN(supplier, "definition", sdaiAGGR, &definition);
  sdaiGetAggrByIndex(definition, 0, sdaiINSTANCE, &element);
  SdaiInteger organization = 0;
  SdaiInteger address = 0;
  sdaiGetAttrBN(element, "org", sdaiINSTANCE, &organization);
  sdaiGetAttrBN(element, "addr", sdaiINSTANCE, &address);
  EXPECT_FALSE(sdaiTestAttrBN(organization, "id"));
  EXPECT_TRUE(sdaiTestAttrBN(address, "town"));
  EXPECT_FALSE(sdaiTestAttrBN(address, "street"));

  CLibraryInfoDlg read;
  // A text set beforehand shows that ReadSupplier skips an unset attribute; with an empty field,
  // skipping it and assigning "" would look the same.
  read.m_strStreet = "untouched";
  EXPECT_TRUE(read.ReadSupplier(m_library));
  EXPECT_EQ(read.m_strSupplierName, "Acme");
  EXPECT_EQ(read.m_strDescription, "Bolts");
  EXPECT_EQ(read.m_strTown, "Leeds");
  EXPECT_EQ(read.m_strTelex, "55123");
  EXPECT_EQ(read.m_strSupplierId, "");
  EXPECT_EQ(read.m_strStreet, "untouched");  // unset in the model: the text stays
}

TEST_F(SupplierRecords, ExistingSupplierIsKept) {
  CLibraryInfoDlg first;
  first.m_strSupplierName = "First";
  const SdaiInstance supplier = first.WriteSupplier(m_library);
  // Counted after the first write, so that the check at the end also catches an organization
  // created by the second call and then left unused.
  const SdaiInteger organizations = sdaiGetMemberCount(sdaiGetEntityExtentBN(m_model, "organization"));
  CLibraryInfoDlg second;
  second.m_strSupplierName = "Second";
  // The second call returns the supplier already there, although its dialog holds another name.
  EXPECT_EQ(second.WriteSupplier(m_library), supplier);
  EXPECT_EQ(sdaiGetMemberCount(sdaiGetEntityExtentBN(m_model, "organization")), organizations);
}

TEST_F(SupplierRecords, LibraryWithoutSupplierReadsNothing) {
  CLibraryInfoDlg read;
  EXPECT_FALSE(read.ReadSupplier(m_library));
  EXPECT_EQ(read.m_strSupplierName, "");
}

}  // namespace
