// Scripted sessions of the functional views dialog and its sub-dialogs: the
// check marks and their mouse and key rules, models, extensions and
// external files with every warning; what they create is exported, and
// loaded back in a new process.
#include <gtest/gtest.h>

#include "tests/zentor/zentor_run.h"

namespace {

TEST(FunctionalViews, CheckMarksFollowTheModelsAndTheClickRules) {
  WorkFolder folder;
  const RunResult result = runScript(folder, "functional_view_clicks.txt");
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

TEST(FunctionalViews, ModelsExtensionsAndExternalFilesSurviveExportAndLoad) {
  WorkFolder folder;
  const RunResult made = runScript(folder, "functional_models.txt");
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const RunResult read = folder.runTool({"read", "lib.stp"});
  EXPECT_EQ(read.status, 0) << read.err;
  // The library with its supplier and names (6), then three instances per
  // class: Bolt, Nut, views A B C, models Bolt for B (twice) and Bolt for C,
  // one extension; and four per attached file, three files.
  EXPECT_EQ(read.out, "instances " + std::to_string(6 + 3 * 9 + 4 * 3) + "\nschema iso13584_library_schema\n");
  const RunResult loaded = runScript(folder, "functional_models_reloaded.txt");
  EXPECT_EQ(loaded.status, 0) << loaded.out << loaded.err;
}

}  // namespace
