// The schema a file names, found without --schema: the shipped folder, the
// search path (--schema-dir, QZ_SCHEMA_PATH) in its order, `sdai-tool
// schemas`, two releases of one name, and a schema read only when named.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "runtime/p21/file_source.h"
#include "runtime/p21/schema_folders.h"
#include "runtime/p21/tests/p21_test_support.h"
#include "runtime/schema/schema_library.h"

namespace rt::p21 {
namespace {

using namespace rt::p21::testing;
namespace fs = std::filesystem;

// The status keeps -1 when the shell could not be started or did not exit normally. An exit status
// lies between 0 and 255, so -1 never equals one a test expects.
struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error together
};

// `prefix` runs in the same shell before the tool (an environment setting).
ToolRun runTool(const std::string& arguments, const std::string& prefix = "") {
  ToolRun run;
  // The prefix needs its own separator at the end, for example the space in "QZ_SCHEMA_PATH=/a ",
  // because it is joined to the tool's path as it stands.
  const std::string command = prefix + std::string(SDAI_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  // The loop above has read up to the end of the output, so the tool is not cut off by a closed
  // pipe while it still writes. The value of pclose is a wait status and has to be unpacked before
  // it compares with an exit code.
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class SchemaSearchTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time in separate processes
    // out of each other's folders. What an earlier run may have left under the same name is
    // removed before the folder is made.
    m_dir = fs::temp_directory_path() /
            ("p21_schema_search_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  std::string put(const std::string& name, const std::string& text) {
    const fs::path path = m_dir / name;
    // Makes the folders in the name, so that a test can put "lib/a.exp" without preparing "lib"
    // first.
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is complete
    // on disk before the tool is started. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }

  fs::path m_dir;
};

// The folder in the source tree, which the index and the build's copy are compared with. The tests
// that run the tool expect paths under shippedSchemaFolder() instead.
const std::string kShipped = std::string(PROJECT_SOURCE_DIR) + "/schemas";

TEST(SchemaScan, FindsTheNamesSchemaDeclares) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;
  };
  // Names are expected in the order of the text and in its letter case. In the nested case the
  // first "*)" closes only the inner remark, so no3 is still inside the outer one; a scan that did
  // not count depth would report it. An unclosed remark hides what follows but keeps the names
  // already found. In the byte-order mark case the escape \xBF ends before the S, which is no
  // hexadecimal digit.
  const Case cases[] = {
      {"one schema", "SCHEMA alpha;\nENTITY e; END_ENTITY;\nEND_SCHEMA;\n", {"alpha"}},
      {"keywords in lower case, several schemas",
       "schema Alpha_1; end_schema;\nschema beta ; end_schema;", {"Alpha_1", "beta"}},
      {"remarks, nested, and tail remarks",
       "(* SCHEMA no1; (* SCHEMA no2; *) SCHEMA no3; *)\n-- SCHEMA no4;\nSCHEMA yes;", {"yes"}},
      {"strings", "SCHEMA s; CONSTANT c : STRING := 'SCHEMA no;'; d : STRING := \"SCHEMA\"; END_CONSTANT;",
       {"s"}},
      {"END_SCHEMA is not SCHEMA", "END_SCHEMA x;", {}},
      {"a byte-order mark before the first word", "\xEF\xBB\xBFSCHEMA marked;", {"marked"}},
      {"a remark between the keyword and the name", "SCHEMA (* why not *) named;", {"named"}},
      {"an unclosed remark ends the scan", "SCHEMA a; (* SCHEMA b;", {"a"}},
  };
  for (const Case& c : cases) EXPECT_EQ(scanSchemaNames(c.text), c.names) << c.what;
}

TEST(SchemaScan, SearchPathSplitsAtColons) {
  // Empty pieces are dropped: "/a:/b::c:" has one between the double colon and one after the last
  // colon, which leaves three folders. Were they kept, an empty name would be searched as a
  // folder.
  EXPECT_EQ(splitSearchPath("/a:/b::c:"), (std::vector<std::string>{"/a", "/b", "c"}));
  EXPECT_EQ(splitSearchPath(""), std::vector<std::string>{});
}

// The index stands for a scan of the shipped files: it must say what the
// scan says, for every file of the folder.
TEST(ShippedSchemas, TheIndexIsWhatTheFilesDeclare) {
  // Maps keyed by file name make the order of the folder listing and of the index's files
  // irrelevant. The order of names within one file still counts, since the vectors are compared
  // element by element.
  std::map<std::string, std::vector<std::string>> scanned;
  for (const auto& entry : fs::directory_iterator(kShipped))
    if (entry.path().extension() == ".exp")
      scanned[entry.path().filename().string()] = scanSchemaNames(slurp(entry.path().string()));
  // Without this check a folder with no .exp files and an empty index would compare equal and the
  // test would pass on nothing.
  ASSERT_FALSE(scanned.empty());
  std::map<std::string, std::vector<std::string>> indexed;
  std::istringstream index(slurp(kShipped + "/INDEX.tsv"));
  for (std::string line; std::getline(index, line);) {
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    // A row is the schema name, a tab and the file name. A file that declares several schemas has
    // several rows, which gather in one vector in row order.
    indexed[line.substr(tab + 1)].push_back(line.substr(0, tab));
  }
  // The comparison works both ways: a file without a row fails, and so does a row whose file is
  // not in the folder. A .exp file in which the scan finds no name fails too, as it has an entry
  // only in the scanned map.
  EXPECT_EQ(indexed, scanned);
}

// The build tree's copy is what the programs find when run from the build.
TEST(ShippedSchemas, ProgramsOfTheBuildFindTheBuildTreesCopy) {
  const std::string folder = shippedSchemaFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::exists(fs::path(folder) / "INDEX.tsv")) << folder;
  // Compares the whole text, so a copy left behind after the source index changed is noticed.
  EXPECT_EQ(slurp(folder + "/INDEX.tsv"), slurp(kShipped + "/INDEX.tsv"));
}

// A small file of each published schema reads with no --schema, with the
// schema file the index names; FILE_SCHEMA's letter case and object
// identifier do not matter.
TEST_F(SchemaSearchTest, EachShippedSchemaIsFoundByItsName) {
  struct Case {
    std::string fileSchema;
    std::string record;
    std::string schemaFile;
  };
  // Two records are needed because the IFC point takes only its coordinates, while the other
  // schemas' point takes a name first.
  const std::string point = "#1=CARTESIAN_POINT('p',(0.,0.,0.));\n";
  const std::string ifcPoint = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n";
  const Case cases[] = {
      {"CONFIG_CONTROL_DESIGN", point, "ap203.exp"},
      {"AP203_CONFIGURATION_CONTROLLED_3D_DESIGN_OF_MECHANICAL_PARTS_AND_ASSEMBLIES_MIM_LF { 1 0 10303 403 3 1 4 }",
       point, "ap203e2_mim_lf.exp"},
      {"AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }", point, "AP214E3_2010.exp"},
      {"AP242_MANAGED_MODEL_BASED_3D_ENGINEERING_MIM_LF { 1 0 10303 442 1 1 4 }", point, "242_n8324_mim_lf.exp"},
      {"STRUCTURAL_ANALYSIS_DESIGN", point, "10303-209-aim-long.exp"},
      {"AP209_MULTIDISCIPLINARY_ANALYSIS_AND_DESIGN_MIM_LF", point, "ap209_N8334_mim_lf.exp"},
      {"IFC2X3", ifcPoint, "IFC2X3_TC1.exp"},
      {"ifc4", ifcPoint, "IFC4.exp"},
      {"IFC4X3_ADD2", ifcPoint, "IFC4X3_ADD2.exp"},
  };
  const std::string folder = shippedSchemaFolder();
  for (const Case& c : cases) {
    // The same file name is used in each round; opening it for output truncates it, so nothing of
    // the previous case remains.
    const std::string file = put("f.stp", wrapRecords(c.record, c.fileSchema));
    const ToolRun run = runTool("read " + file);
    EXPECT_EQ(run.status, 0) << c.fileSchema << "\n" << run.output;
    EXPECT_NE(run.output.find("instances 1\nschema "), std::string::npos) << run.output;
    // The leading space and the newline pin down the whole path as the last word of the schema
    // line. The schema name before it is left unchecked, since the header may spell it in another
    // case, as "ifc4" does.
    EXPECT_NE(run.output.find(" " + folder + "/" + c.schemaFile + "\n"), std::string::npos)
        << c.fileSchema << ": " << run.output;
  }
}

// --schema files, then --schema-dir folders, then QZ_SCHEMA_PATH's, then
// the shipped folder and the built-in schemas: `schemas` lists in that
// order, and a read takes the first of the name.
TEST_F(SchemaSearchTest, SearchPathOrder) {
  // The three copies have the same text, so the path in the tool's output is the only thing that
  // tells which one was taken.
  const std::string probe = "SCHEMA order_probe;\nENTITY thing; name : STRING; END_ENTITY;\nEND_SCHEMA;\n";
  const std::string given = put("given/probe.exp", probe);
  const std::string inDir = put("dir/probe.exp", probe);
  const std::string inPath = put("path/probe.exp", probe);
  put("path/other.exp", "SCHEMA path_only; END_SCHEMA;\n");
  // The first folder does not exist. The listing below must still succeed and start with the given
  // file, so such a folder is passed over without a message.
  const std::string env = "QZ_SCHEMA_PATH=" + path("nowhere") + ":" + path("path") + " ";

  const ToolRun list = runTool("schemas --schema " + given + " --schema-dir " + path("dir"), env);
  EXPECT_EQ(list.status, 0) << list.output;
  // The name order_probe appears three times because the listing keeps the later places of a name.
  // Within the folder "path", other.exp comes before probe.exp although it was written after it.
  const std::string expectedStart = "order_probe\t" + given + "\norder_probe\t" + inDir + "\npath_only\t" +
                                    path("path/other.exp") + "\norder_probe\t" + inPath + "\n";
  EXPECT_EQ(list.output.substr(0, expectedStart.size()), expectedStart) << list.output;
  const std::size_t shipped = list.output.find("AUTOMOTIVE_DESIGN\t" + shippedSchemaFolder() + "/AP214E3_2010.exp\n");
  const std::size_t builtin = list.output.find("iso13584_library_schema\t(built in)\n");
  EXPECT_NE(shipped, std::string::npos) << list.output;
  EXPECT_NE(builtin, std::string::npos) << list.output;
  // npos is the largest value of its type, so this comparison alone would pass if the built-in
  // line were not found. The two checks above rule that out.
  EXPECT_LT(shipped, builtin);

  const std::string file = put("f.stp", wrapRecords("#1=THING('x');\n", "ORDER_PROBE"));
  // The calls below drop one source at a time, from --schema to --schema-dir to the environment,
  // so each shows which place is next in line.
  auto usedFile = [&](const std::string& arguments, const std::string& prefix) {
    const ToolRun run = runTool("read " + file + arguments, prefix);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
  };
  EXPECT_EQ(usedFile(" --schema " + given + " --schema-dir " + path("dir"), env),
            "instances 1\nschema order_probe " + given + "\n");
  EXPECT_EQ(usedFile(" --schema-dir " + path("dir"), env), "instances 1\nschema order_probe " + inDir + "\n");
  EXPECT_EQ(usedFile("", env), "instances 1\nschema order_probe " + inPath + "\n");

  // Setting the variable to nothing also overrides a value inherited from the environment of the
  // test run, which leaves the shipped folder as the only one named in the message.
  const ToolRun nowhere = runTool("read " + file, "QZ_SCHEMA_PATH= ");
  EXPECT_EQ(nowhere.status, 1);
  // Column 14 is the opening quote of the name: "FILE_SCHEMA((" takes up columns 1 to 13.
  EXPECT_EQ(nowhere.output, file + ":5:14: error: unknown schema 'ORDER_PROBE' (not a schema of the session, nor found in "
                                   "the folder " + shippedSchemaFolder() + ")\n");
}

// Two releases share the name IFC4: the first is tried first, the next when
// the file names an entity the first lacks.
TEST_F(SchemaSearchTest, SecondReleaseOfANameWhenTheFirstLacksAnEntity) {
  const std::string folder = shippedSchemaFolder();
  const std::string first = put("first.ifc", wrapRecords("#1=IFCCARTESIANPOINTLIST3D(((0.,0.,0.)));\n", "IFC4"));
  EXPECT_EQ(runTool("read " + first).output, "instances 1\nschema IFC4 " + folder + "/IFC4.exp\n");

  // Both records must come from one release: the count is 2 and a single schema file is named. The
  // output is compared whole, so the failed attempt with the first release must leave no message
  // behind.
  const std::string second = put("second.ifc", wrapRecords("#1=IFCCARTESIANPOINT((0.,0.));\n"
                                                           "#2=IFCCARTESIANPOINTLIST2D(((0.,0.),(1.,0.)),$);\n",
                                                           "IFC4"));
  EXPECT_EQ(runTool("read " + second).output, "instances 2\nschema IFC4 " + folder + "/IFC4_ADD2.exp\n");

  const std::string neither = put("neither.ifc", wrapRecords("#1=IFCNOTHING();\n", "IFC4"));
  const ToolRun run = runTool("read " + neither);
  EXPECT_EQ(run.status, 1);
  // When no release fits, the errors of both attempts are shown in the order tried. They share the
  // position 8:4, the entity name after "#1=" on the first record's line.
  EXPECT_EQ(run.output, neither + ":8:4: error: unknown entity 'IFCNOTHING' in schema 'IFC4' of " + folder +
                            "/IFC4.exp\n" + neither + ":8:4: error: unknown entity 'IFCNOTHING' in schema 'IFC4' of " +
                            folder + "/IFC4_ADD2.exp\n");
}

// A file naming several schemas is read against their union: a name two
// of them declare alike is one entity; one they declare differently, or a
// schema not found, is an error naming the places.
TEST_F(SchemaSearchTest, FileNamingTwoSchemasReadsWithTheirUnion) {
  const std::string a = put("lib/a.exp",
                            "SCHEMA part_a;\nENTITY shared_thing; name : STRING; END_ENTITY;\n"
                            "ENTITY widget; thing : shared_thing; END_ENTITY;\nEND_SCHEMA;\n");
  const std::string b = put("lib/b.exp",
                            "SCHEMA part_b;\nTYPE text = STRING; END_TYPE;\n"
                            "ENTITY shared_thing; name : STRING; END_ENTITY;\n"
                            "ENTITY label_of; thing : shared_thing; words : text; END_ENTITY;\nEND_SCHEMA;\n");
  const std::string c = put("lib/c.exp",
                            "SCHEMA part_c;\nENTITY shared_thing;\n  name : INTEGER;\nEND_ENTITY;\nEND_SCHEMA;\n");
  const std::string dir = " --schema-dir " + path("lib");
  // WIDGET is declared only in part_a and LABEL_OF only in part_b, and both refer to the same
  // SHARED_THING. Neither schema alone could read these records.
  const std::string records = "#1=SHARED_THING('x');\n#2=WIDGET(#1);\n#3=LABEL_OF(#1,'y');\n";
  // The name closes one quoted string and opens the next, which makes two entries out of the one
  // that wrapRecords quotes: ('PART_A','PART_B { 1 2 }').
  const std::string file = put("two.stp", wrapRecords(records, "PART_A','PART_B { 1 2 }"));
  const ToolRun read = runTool("read " + file + dir);
  EXPECT_EQ(read.status, 0) << read.output;
  EXPECT_EQ(read.output, "instances 3\nschema part_a+part_b " + a + " + " + b + "\n");

  const std::string out = path("copy.stp");
  const ToolRun copy = runTool("copy " + file + " " + out + dir);
  EXPECT_EQ(copy.status, 0) << copy.output;
  const std::string written = slurp(out);
  // The copy carries over the header's schema list with the object identifier, although the lookup
  // of the schema did without it.
  EXPECT_NE(written.find("FILE_SCHEMA(('PART_A','PART_B { 1 2 }'));\n"), std::string::npos) << written;
  EXPECT_EQ(dataSectionOf(written), "\nDATA;\n" + records + "ENDSEC;\nEND-ISO-10303-21;\n");

  const std::string clash = put("clash.stp", wrapRecords("#1=SHARED_THING('x');\n", "PART_A','PART_C"));
  const ToolRun refused = runTool("read " + clash + dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output, c + ":2:8: error: entity 'shared_thing' of schema 'part_c' is declared differently in "
                                "schema 'part_a' (" + a + " at line 2); the schemas cannot be read as one\n");

  const std::string missing = put("missing.stp", wrapRecords("#1=SHARED_THING('x');\n", "PART_A','NO_SUCH"));
  const ToolRun unknown = runTool("read " + missing + dir);
  EXPECT_EQ(unknown.status, 1);
  // Column 23 is the second entry's opening quote: 'PART_A' fills columns 14 to 21 and the comma
  // is column 22. With more than one folder the message lists them in search order.
  EXPECT_EQ(unknown.output, missing + ":5:23: error: unknown schema 'NO_SUCH' (not a schema of the session, nor "
                                      "found in the folders " + path("lib") + ", " + shippedSchemaFolder() + ")\n");
}

// A schema is read when a file names it, once, and no other with it.
TEST_F(SchemaSearchTest, OnlyTheSchemaAFileNamesIsRead) {
  setGivenSchemaFolders({});
  startSessionIn("");
  Session& session = *currentSession();
  // Counted after the session has started, so that schemas it already holds do not enter into the
  // difference checked below.
  const std::size_t before = session.schemas().schemas().size();
  auto read = [&](const std::string& file) {
    auto* source = new FileSource;
    EXPECT_TRUE(source->open(file));
    XFImage* image = CreateXFI(source, nullptr, 0);
    image->SetRepository(sdaiOpenRepositoryBN(session.handle(), "sdai00.rp"));
    const SdaiModel model = image->ReadXF();
    DeleteXFI(image);
    // The error text is fetched after the image is deleted, so it must not depend on the image.
    // EXPECT is used because an ASSERT would only leave this lambda and not the test.
    EXPECT_NE(model, 0) << STEPLastError();
  };
  read(dataDir("ap214") + "/FOOT.stp");
  read(dataDir("ap214") + "/HEAD.stp");
  // Two files were read but only one schema was added, so the second file used the one already
  // loaded. The check is an ASSERT because back() on the next line needs a list that is not empty.
  ASSERT_EQ(session.schemas().schemas().size(), before + 1);
  EXPECT_EQ(session.schemas().schemas().back()->name, "AUTOMOTIVE_DESIGN");
}

// Every exchange file of the project's copy of the public corpus reads
// with the schema its FILE_SCHEMA names, found without --schema; the files
// of producers' faults read with a warning at each fault, and --strict
// refuses them with the same lines as errors.
TEST(ShippedSchemas, EveryCorpusFileReadsWithoutASchemaGiven) {
  std::size_t files = 0;
  for (const char* sub : {"ap214", "producers"}) {
    for (const auto& entry : fs::directory_iterator(dataDir(sub))) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".stp" && extension != ".ifc") continue;
      ++files;
      const ToolRun run = runTool("read " + entry.path().string());
      EXPECT_EQ(run.status, 0) << entry.path() << "\n" << run.output;
    }
  }
  // Guards against folders that hold no .stp or .ifc file, for which the loop above would check
  // nothing.
  EXPECT_GT(files, 0u);

  struct Fault {
    const char* file;
    const char* firstWarning;
  };
  // The texts begin with line and column, so that putting the file's path in front gives the
  // complete message.
  const Fault faults[] = {
      {"Mechanism_Example.stp", ":331:54: warning: attribute 'dimensions' of 'NAMED_UNIT' is not derived; '*' is read as unset\n"},
      {"trj2_f1-db-214.stp", ":880:42: warning: member 2 of attribute 'items' of 'APPLIED_GROUP_ASSIGNMENT' repeats a member of the set; it is kept once\n"},
      {"TestFiles__InvalidMultiByte.ifc", ":34:107: warning: unknown string directive '\\3' is kept as written\n"},
  };
  for (const Fault& f : faults) {
    const std::string path = dataDir("producers") + "/" + f.file;
    const ToolRun run = runTool("read " + path);
    EXPECT_NE(run.output.find(path + f.firstWarning), std::string::npos) << run.output;
    const ToolRun strict = runTool("read --strict " + path);
    EXPECT_EQ(strict.status, 1) << strict.output;
    std::string asError = path + f.firstWarning;
    // 11 is the length of ": warning: " with its colons and spaces. Only the severity changes;
    // position and wording must be the same in both modes.
    asError.replace(asError.find(": warning: "), 11, ": error: ");
    EXPECT_NE(strict.output.find(asError), std::string::npos) << strict.output;
    // The summary line must not appear, which shows that the strict run refused the file and did
    // not merely report and go on.
    EXPECT_EQ(strict.output.find("instances "), std::string::npos) << strict.output;
  }
}

}  // namespace
}  // namespace rt::p21
