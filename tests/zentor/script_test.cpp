// Scripted sessions of zentor (--script): the command states, New with the
// Information dialog, the class tree's context menu and export. Each script
// in scripts/ runs in a fresh folder; "@DIR@" in a script stands for it.
// Exported files are read back by sdai-tool.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/refused_targets.h"
#include "tests/zentor/zentor_run.h"

namespace fs = std::filesystem;

namespace {

// The test data files, copied into the folder before a script that loads them.
void copyLibraries(const WorkFolder& folder) {
  for (const char* name :
       {"shapes.stp", "bare.stp", "find.stp", "cycle.stp", "rings.stp", "two_places.stp", "no_library.stp", "unreadable.stp"})
    folder.copyData(name);
}

// The lines of the transcript's last tree dump, without the item data
// (instance handles): text, images, expanded, selected.
std::vector<std::string> lastTree(const std::string& transcript) {
  std::vector<std::string> tree;
  for (const std::string& line : linesOf(transcript)) {
    if (line.rfind("tree 400:", 0) == 0) {
      tree.clear();
    } else if (line.rfind("  ", 0) == 0 && line.find(" image=") != std::string::npos) {
      std::string item = line;
      const std::size_t data = item.find(" data=");
      const std::size_t end = item.find(' ', data + 1);
      item.erase(data, end == std::string::npos ? std::string::npos : end - data);
      tree.push_back(item);
    }
  }
  return tree;
}

// What `sdai-tool read` says of an exchange file: "instances N\nschema S\n".
void expectReadBack(const WorkFolder& folder, const std::string& name, int instances) {
  const RunResult read = folder.runTool({"read", name});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "instances " + std::to_string(instances) + "\nschema iso13584_library_schema\n")
      << name;
}

class ScriptRun : public testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptRun, Holds) {
  const ScriptCase& c = GetParam();
  WorkFolder folder;
  if (c.prepare) c.prepare(folder);
  const RunResult result = runScript(folder, c.script);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  if (c.check) c.check(folder, result);
}

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The library with its supplier as New writes it from empty supplier fields.
const char kEmptySupplier[] =
    "#2=SUPPLIER_BSU('',$);\n#3=SUPPLIER_ELEMENT(#2,#4,#5);\n#4=ORGANIZATION($,'','');\n"
    "#5=ADDRESS($,$,$,$,$,$,$,$,$,$,$,$);\n";

void copySupplierFiles(const WorkFolder& f) {
  for (const char* name : {"pair_a.stp", "catalogue.stp", "broken.stp", "dictionary.stp"})
    f.copyData(name);
}

const ScriptCase kScripts[] = {
    {"compiling_pairs.txt",
     [](const WorkFolder& f) {
       copySupplierFiles(f);
       fs::create_directory(f.file("blocked.txt"));
     },
     [](const WorkFolder& f, const RunResult& r) {
       // Copy and Save give what `zentor compare` prints; with the filter,
       // the equal pairs alone; after Stop, what was compared.
       const RunResult compare = f.run({"compare", "pair_a.stp", "catalogue.stp"});
       ASSERT_EQ(compare.status, 0) << compare.err;
       EXPECT_EQ(f.read("all.txt"), compare.out);
       const std::string equalOnly = "equal Bolt BOLT\nsummary: pairs=4 equal=1 synonym-equal=1\n";
       EXPECT_EQ(f.read("equal.txt"), equalOnly);
       EXPECT_EQ(f.read("stopped.txt"),
                 "equal Bolt BOLT\nnot-equal Bolt Wood screw\nsummary: pairs=2 equal=1 synonym-equal=0\n");
       EXPECT_TRUE(holds(r.out, "clipboard \"equal Bolt BOLT\\nnot-equal Bolt Wood screw\\n")) << r.out;
       EXPECT_TRUE(holds(r.out, "clipboard \"equal Bolt BOLT\\nsummary: pairs=4 equal=1 synonym-equal=1\\n\"")) << r.out;
       EXPECT_TRUE(fs::is_directory(f.file("blocked.txt")));
     }},
    {"compiling_cancelled.txt", copySupplierFiles, {}},
    {"compiling_unreadable.txt", copySupplierFiles, {}},
    {"supplier_load_export.txt", copySupplierFiles,
     [](const WorkFolder& f, const RunResult&) {
       // the new library's six instances, then the supplier model's eight
       expectReadBack(f, "both.stp", 6 + 8);
       EXPECT_NE(f.read("both.stp").find("#12=CLASS_BSU('Wood screw','3',$);"), std::string::npos);
     }},
    {"load_latin1.txt", [](const WorkFolder& f) { f.copyData("latin1_fasteners.stp"); }, {}},
    {"load_export_header.txt", [](const WorkFolder& f) { f.copyData("headed.stp"); },
     [](const WorkFolder& f, const RunResult&) {
       const std::string written = f.read("again.stp");
       EXPECT_TRUE(holds(written, "FILE_DESCRIPTION(('Fasteners of the works catalogue','second line'),'2;1');\n"
                                  "FILE_NAME('again.stp','"))
           << written;
       EXPECT_TRUE(holds(written, "',('J. Smith','K. Jones'),('Works Ltd'),'sdai_runtime exchange-file toolkit 1.0',"
                                  "'parts catalogue system 4','released by the design office');\n"
                                  "FILE_SCHEMA(('ISO13584_LIBRARY_SCHEMA'));\n"))
           << written;
     }},
    {"enable_states.txt", {}, {}},
    {"new_add_export.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       // library, supplier_BSU, supplier_element, organization, address,
       // item_names, then three classes of three instances each
       expectReadBack(f, "parts.stp", 6 + 3 * 3);
       const std::string written = f.read("parts.stp");
       EXPECT_TRUE(holds(written, std::string("#1=LIBRARY_IN_STANDARD_FORMAT((#8,#11,#14),#6,#2);\n") +
                                      kEmptySupplier + "#6=ITEM_NAMES('New Library',$,$);\n"))
           << written;
       // a class: identified_by, names, its_superclass, then what it holds beside
       for (const char* part :
            {"#7=COMPONENT_CLASS(#8,#9,$,", "#8=CLASS_BSU('Bearing','1',#2);\n",
             "#9=ITEM_NAMES('Bearing',('Bearing'),$);\n", "#10=COMPONENT_CLASS(#11,#12,#8,",
             "#11=CLASS_BSU('Ball bearing','2',#2);\n", "#13=COMPONENT_CLASS(#14,#15,$,",
             "#14=CLASS_BSU('Screw','',#2);\n"}) {
         EXPECT_TRUE(holds(written, part)) << part << "\n" << written;
       }
     }},
    {"new_cancelled.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       expectReadBack(f, "empty.stp", 6);
       EXPECT_TRUE(holds(f.read("empty.stp"), "#6=ITEM_NAMES('',$,$);")) << f.read("empty.stp");
     }},
    {"information_dialog.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       const std::string written = f.read("fasteners.stp");
       EXPECT_TRUE(holds(written,
                         "#1=LIBRARY_IN_STANDARD_FORMAT((),#6,#2);\n"
                         "#2=SUPPLIER_BSU('Acme Fasteners',$);\n#3=SUPPLIER_ELEMENT(#2,#4,#5);\n"
                         "#4=ORGANIZATION('S-42','Acme Fasteners','Bolts and nuts');\n"
                         "#5=ADDRESS('Building 3','12','Mill Road','PO 7','Leeds','Yorkshire',"
                         "'LS1 4AB','England','+44 113 000 0001','+44 113 000 0002',"
                         "'sales@acme.example','55123');\n#6=ITEM_NAMES('Fasteners',$,$);\n"))
           << written;
       // the language typed is stored nowhere
       EXPECT_FALSE(holds(written, "English")) << written;
     }},
    {"exit_question.txt", [](const WorkFolder& f) { fs::create_directory(f.file("blocked.stp")); },
     [](const WorkFolder& f, const RunResult&) {
       expectReadBack(f, "parts.stp", 6 + 3);
       EXPECT_TRUE(fs::is_directory(f.file("blocked.stp")));
     }},
    {"exit_without_export.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       for (const auto& entry : fs::directory_iterator(f.path()))
         EXPECT_NE(entry.path().extension(), ".stp") << entry.path();
     }},
    {"work_path.txt",
     [](const WorkFolder& f) {
       const std::string folder = "configuration-folder-with-a-name-long-enough-to-pass-sixty-four";
       fs::create_directory(f.file(folder));
       f.write(folder + "/site.rpd", "schema = extra.exp\n");
       f.write(folder + "/extra.exp", "SCHEMA extra_schema;\nENTITY thing;\nEND_ENTITY;\nEND_SCHEMA;\n");
     },
     {}},
    {"configuration_problem.txt",
     [](const WorkFolder& f) {
       fs::create_directory(f.file("conf"));
       f.write("conf/site.rpd", "# site\nschemas: extra.exp\n");
     },
     [](const WorkFolder& f, const RunResult& r) {
       EXPECT_TRUE(holds(r.out, "messagebox \"The session started, but its configuration has problems:"
                                "\\n\\n" + f.file("conf/site.rpd").string() +
                                ":2:1: error: "))
           << r.out;
     }},
    {"export_over_inputs.txt",
     [](const WorkFolder& f) {
       f.copyData("shapes.stp");
       f.copyData("catalogue.stp");
       fs::create_symlink("shapes.stp", f.file("alias.stp"));
       fs::create_directory(f.file("conf"));
       f.write("conf/site.rpd", "schema = extra.exp\n");
       f.write("conf/extra.exp", "SCHEMA extra_schema;\nENTITY thing;\nEND_ENTITY;\nEND_SCHEMA;\n");
       fs::create_hard_link(f.file("conf/site.rpd"), f.file("site-link.rpd"));
     },
     [](const WorkFolder& f, const RunResult&) {
       for (const char* name : {"shapes.stp", "catalogue.stp"})
         EXPECT_EQ(f.read(name), readFile(fs::path(ZENTOR_DATA_DIR) / name)) << name;
       EXPECT_TRUE(fs::is_symlink(f.file("alias.stp")));
       EXPECT_EQ(f.read("conf/site.rpd"), "schema = extra.exp\n");
       EXPECT_EQ(f.read("conf/extra.exp"), "SCHEMA extra_schema;\nENTITY thing;\nEND_ENTITY;\nEND_SCHEMA;\n");
       EXPECT_TRUE(holds(f.read("written.stp"), "ISO-10303-21;"));
     }},
    {"load_shapes.txt", copyLibraries,
     [](const WorkFolder&, const RunResult& r) {
       EXPECT_EQ(lastTree(r.out), (std::vector<std::string>{
                                      "  \"Shapes\" image=0/0 expanded selected",
                                      "    \"Solid\" image=1/2 expanded",
                                      "      \"Cube\" image=1/2",
                                      "      \"Sphere\" image=1/2",
                                      "      \"Solid view\" image=1/2",
                                      "    \"Lonely\" image=1/2",
                                  }))
           << r.out;
     }},
    {"find.txt", copyLibraries, nullptr},
    {"tree_editing.txt", copyLibraries,
     [](const WorkFolder& f, const RunResult& r) {
       EXPECT_EQ(lastTree(r.out), (std::vector<std::string>{
                                      "  \"Shape library\" image=0/0 expanded",
                                      "    \"Lonely\" image=1/2 expanded",
                                      "      \"By menu key\" image=1/2 expanded",
                                      "        \"Shift F10 class\" image=1/2 selected",
                                  }))
           << r.out;
       // the 25 instances read and three classes added, less the deleted
       // branch: Solid and Small cube with three records each, Cube, Sphere
       // and Solid view with two
       expectReadBack(f, "edited.stp", 25 + 3 * 3 - (2 * 3 + 3 * 2));
       const std::string written = f.read("edited.stp");
       for (const char* gone : {"'Solid'", "'Small cube'", "'Cube'", "'Sphere'", "'Solid view'"})
         EXPECT_FALSE(holds(written, gone)) << gone << "\n" << written;
       // the labels typed and taken; none refused or cancelled
       EXPECT_TRUE(holds(written, "=CLASS_BSU('Shift F10 class','3',")) << written;
       EXPECT_TRUE(holds(written, "=ITEM_NAMES('Shape library',$,$);")) << written;
       for (const char* never : {"CLASS_BSU('By Shift F10'", "Alone", "Never", "'Shapes'"})
         EXPECT_FALSE(holds(written, never)) << never << "\n" << written;
     }},
    {"tree_keys.txt", copyLibraries,
     [](const WorkFolder&, const RunResult& r) {
       // the help window carries the program's guide, and no file of the build
       EXPECT_TRUE(holds(r.out, "Zentor edits a parts library")) << r.out;
       EXPECT_TRUE(holds(r.out, "caption \"Zentor Help\"")) << r.out;
       EXPECT_FALSE(holds(r.out, "README")) << r.out;
     }},
    {"save_new_library.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       EXPECT_TRUE(holds(f.read("parts.stp"), "=CLASS_BSU('Bearing','',")) << f.read("parts.stp");
     }},
    {"exit_after_supplier.txt",
     [](const WorkFolder& f) {
       f.copyData("shapes.stp");
       f.copyData("catalogue.stp");
     },
     [](const WorkFolder& f, const RunResult&) { expectReadBack(f, "both.stp", 25 + 8); }},
    {"load_failures.txt", copyLibraries,
     [](const WorkFolder& f, const RunResult& r) {
       // the failed reads left no model in the schema instance
       expectReadBack(f, "bare-out.stp", 2 + 3);
     }},
    {"load_cycle.txt", copyLibraries, {}},
    {"load_rings.txt", copyLibraries, {}},
    {"exit_after_export.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       expectReadBack(f, "parts.stp", 6 + 3);
       expectReadBack(f, "emptied.stp", 6);
     }},
    {"synonyms.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       expectReadBack(f, "lib.stp", 6 + 2 * 3);
       EXPECT_NE(f.read("lib.stp").find("=ITEM_NAMES('Bolt',('Bolt','','Screw washer','Hex bolt'),$);"),
                 std::string::npos)
           << f.read("lib.stp");
     }},
    {"properties.txt", {},
     [](const WorkFolder& f, const RunResult&) {
       // Bolt's three records, then thread's BSU, element and names; the
       // removed length left nothing behind.
       expectReadBack(f, "lib.stp", 6 + 3 + 3);
       const std::string text = f.read("lib.stp");
       EXPECT_NE(text.find("=PROPERTY_BSU('thread','M8',#"), std::string::npos) << text;
       EXPECT_NE(text.find("=ITEM_NAMES('thread',$,$);"), std::string::npos) << text;
       EXPECT_EQ(text.find("length"), std::string::npos) << text;
     }},
    {"odd_names.txt", [](const WorkFolder& f) { f.copyData("odd_names.stp"); },
     [](const WorkFolder& f, const RunResult&) {
       const std::string text = f.read("out.stp");
       EXPECT_NE(text.find("=ITEM_NAMES('Plain',('Simple','Plain'),$);"), std::string::npos) << text;
       EXPECT_NE(text.find("=ITEM_NAMES('Bare',('Bare'),$);"), std::string::npos) << text;
       // Listed by neither class any more, the property left no record.
       EXPECT_EQ(text.find("diameter"), std::string::npos) << text;
       expectReadBack(f, "out.stp", 2 + 4 * 3);
     }},
};

INSTANTIATE_TEST_SUITE_P(Zentor, ScriptRun, testing::ValuesIn(kScripts),
                         [](const testing::TestParamInfo<ScriptCase>& info) { return scriptTestName(info.param.script); });

// A library made by New and Add Element loads back in a new process with its
// whole hierarchy under the name stored in the file.
TEST(ZentorRoundTrip, ExportedLibraryLoadsWithItsHierarchy) {
  WorkFolder folder;
  const RunResult made = runScript(folder, "round_trip_make.txt");
  ASSERT_EQ(made.status, 0) << made.out << made.err;
  const RunResult loaded = runScript(folder, "round_trip_load.txt");
  ASSERT_EQ(loaded.status, 0) << loaded.out << loaded.err;
  const std::vector<std::string> hierarchy = {
      "  \"Round trip\" image=0/0 expanded selected",
      "    \"Alpha\" image=1/2 expanded",
      "      \"Beta\" image=1/2",
      "      \"Gamma\" image=1/2 expanded",
      "        \"Delta\" image=1/2",
      "    \"Epsilon\" image=1/2",
  };
  EXPECT_EQ(lastTree(made.out), hierarchy) << made.out;
  EXPECT_EQ(lastTree(loaded.out), hierarchy) << loaded.out;
}

// Save writes to the loaded file, Save As to another that Save then keeps
// writing, and Exit's Yes to that one too; in a new process the recent-file
// list offers the files written and loads the last.
TEST(ZentorSave, SaveKeepsWritingTheLibrarysFileAndTheRecentListLoadsIt) {
  WorkFolder folder;
  folder.copyData("shapes.stp");
  const RunResult saved = runScript(folder, "save_and_title.txt");
  ASSERT_EQ(saved.status, 0) << saved.out << saved.err;
  const std::string loaded = folder.read("shapes.stp");
  EXPECT_TRUE(holds(loaded, "=CLASS_BSU('Alone','1',$);")) << loaded;
  EXPECT_FALSE(holds(loaded, "Added")) << loaded;
  // written by Save after Insert, then by Exit's Yes after Delete
  const std::string copy = folder.read("copy.stp");
  EXPECT_TRUE(holds(copy, "=CLASS_BSU('Alone','1',$);")) << copy;
  EXPECT_FALSE(holds(copy, "Added")) << copy;
  const std::string settings = folder.read("settings/settings.ini");
  EXPECT_TRUE(holds(settings, "File1=" + folder.file("copy.stp").string() + "\n")) << settings;
  EXPECT_TRUE(holds(settings, "File2=" + folder.file("shapes.stp").string() + "\n")) << settings;
  EXPECT_FALSE(holds(settings, "File3=/")) << settings;

  const RunResult reopened = runScript(folder, "save_recent_files.txt");
  EXPECT_EQ(reopened.status, 0) << reopened.out << reopened.err;
}

// A file that cannot be read as a library never joins the recent-file list.
TEST(ZentorSave, FailedLoadsStayOutOfTheRecentList) {
  WorkFolder folder;
  for (const char* name : {"unreadable.stp", "no_library.stp"}) folder.copyData(name);
  folder.write("session.txt",
               "file-cancel\ncommand STEP/Open session\n"
               "file unreadable.stp\nmessagebox ok\ncommand Library/Load\n"
               "file no_library.stp\nmessagebox ok\ncommand File/Open...\n"
               "file missing.stp\nmessagebox ok\ncommand Library/Load\n"
               "expect-disabled 57616\ncommand File/Exit\n");
  const RunResult run = folder.run({"--script", "session.txt"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_FALSE(holds(folder.read("settings/settings.ini"), "File1=/")) << folder.read("settings/settings.ini");
}

// Synonyms and properties made in one process load back in another, in the
// order they were exported, and can be edited further.
TEST(ZentorRoundTrip, SynonymsAndPropertiesLoadBackAsExported) {
  const struct {
    const char* make;
    const char* load;
  } pairs[] = {{"synonyms.txt", "synonyms_reloaded.txt"}, {"properties.txt", "properties_reloaded.txt"}};
  for (const auto& pair : pairs) {
    WorkFolder folder;
    const RunResult made = runScript(folder, pair.make);
    ASSERT_EQ(made.status, 0) << made.out << made.err;
    const RunResult loaded = runScript(folder, pair.load);
    EXPECT_EQ(loaded.status, 0) << loaded.out << loaded.err;
  }
  // The property added after Load is listed after the loaded one.
  WorkFolder folder;
  ASSERT_EQ(runScript(folder, "properties.txt").status, 0);
  ASSERT_EQ(runScript(folder, "properties_reloaded.txt").status, 0);
  const std::string text = folder.read("again.stp");
  const std::size_t thread = text.find("=PROPERTY_BSU('thread','M8',#");
  const std::size_t length = text.find("=PROPERTY_BSU('length','r00',#");
  ASSERT_NE(thread, std::string::npos) << text;
  ASSERT_NE(length, std::string::npos) << text;
  const std::string threadId = text.substr(text.rfind('#', thread), thread - text.rfind('#', thread));
  const std::string lengthId = text.substr(text.rfind('#', length), length - text.rfind('#', length));
  EXPECT_NE(text.find(",(" + threadId + "," + lengthId + "));"), std::string::npos) << text;
}

// Export's refusals reach the screen with their reason and leave the target
// as it was (refusedTargets).
TEST(ZentorExport, RefusedTargetsAreReportedWithTheReason) {
  expectEachTargetRefused<WorkFolder>(
      "The library could not be written to", [](const std::string& path, const std::string& box, bool asked) {
        return "file-cancel\ncommand STEP/Open session\ndialog 130\nok\nend\ncommand Library/New\nfile " + path +
               (asked ? "\nmessagebox yes" : "") + "\nmessagebox ok \"" + box + "\"\ncommand Library/export\n";
      });
}

// A script that expects what does not happen fails with its line number:
// the tests above would pass vacuously if the driver ignored expectations.
TEST(ZentorScript, WrongExpectationFails) {
  WorkFolder folder;
  folder.write("session.txt", "expect-enabled Library/New\n");
  const RunResult result = folder.run({"--script", "session.txt"});
  EXPECT_EQ(result.status, 1) << result.out << result.err;
  EXPECT_NE(result.out.find("session.txt:1:"), std::string::npos) << result.out;
}

}  // namespace
