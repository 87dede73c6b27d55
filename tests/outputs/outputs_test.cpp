// Every output option of every program meets the same targets: the refused
// ones stay as they were with the reason named, the streamed ones are written
// through and never replaced, and a run never writes over its own files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/refused_targets.h"

namespace fs = std::filesystem;

namespace {

class OutputFolder : public ProgramFolder {
public:
  OutputFolder() : ProgramFolder(QUARROW_BINARY, "outputs") {
    copyFrom(QUARROW_EXAMPLES_DIR, "tool_crib.exp");
    copyFrom(ZENTOR_DATA_DIR, "fasteners.stp");
  }
};

// One output option: how a program is run to write PATH, in batch (the
// failure on standard error, status 2) or in a scripted session on its
// export command (the failure in a box the script expects).
struct OutputOption {
  const char* name;
  const char* binary;
  const char* extension;  // the targets' names end with it in place of ".stp"
  // Batch: the arguments that write PATH. Script: the session that exports
  // to PATH; `box` is the failure box it is to expect ("" for none) and
  // `asked` whether the file dialog asks before replacing.
  std::function<std::vector<std::string>(const std::string& path)> arguments;
  std::function<std::string(const std::string& path, const std::string& box, bool asked)> session;
  const char* failure;  // the box's first words, for a script
  const char* begins;   // what the written output begins with
};

std::string quarrowExport(const std::string& path, const std::string& box, bool asked) {
  return "command STEP/Open session\nfile tool_crib.exp\ncommand EXPRESS/compile\nfile " + path +
         (asked ? "\nmessagebox yes" : "") + (box.empty() ? "" : "\nmessagebox ok \"" + box + "\"") +
         "\ncommand STEP/Export dictionary\n";
}

std::string zentorExport(const std::string& path, const std::string& box, bool asked) {
  return "file-cancel\ncommand STEP/Open session\ndialog 130\nok\nend\ncommand Library/New\nfile " + path +
         (asked ? "\nmessagebox yes" : "") + (box.empty() ? "" : "\nmessagebox ok \"" + box + "\"") +
         "\ncommand Library/export\n";
}

std::string zentorSaveAs(const std::string& path, const std::string& box, bool asked) {
  return "file-cancel\ncommand STEP/Open session\ndialog 130\nok\nend\ncommand Library/New\nfile " + path +
         (asked ? "\nmessagebox yes" : "") + (box.empty() ? "" : "\nmessagebox ok \"" + box + "\"") +
         "\ncommand File/Save As...\n";
}

const std::vector<OutputOption>& outputOptions() {
  static const std::vector<OutputOption> options = {
      {"QuarrowCompileOutput", QUARROW_BINARY, ".stp",
       [](const std::string& path) { return std::vector<std::string>{"compile", "tool_crib.exp", "-o", path}; },
       nullptr, nullptr, "ISO-10303-21;"},
      {"QuarrowCompileDiagram", QUARROW_BINARY, ".dot",
       [](const std::string& path) { return std::vector<std::string>{"compile", "tool_crib.exp", "--diagram", path}; },
       nullptr, nullptr, "digraph"},
      {"SdaiToolCopy", SDAI_TOOL_BINARY, ".stp",
       [](const std::string& path) { return std::vector<std::string>{"copy", "fasteners.stp", path}; }, nullptr,
       nullptr, "ISO-10303-21;"},
      {"QuarrowExportDictionary", QUARROW_BINARY, ".stp", nullptr, quarrowExport,
       "The dictionary could not be written to", "ISO-10303-21;"},
      {"ZentorLibraryExport", ZENTOR_BINARY, ".stp", nullptr, zentorExport, "The library could not be written to",
       "ISO-10303-21;"},
      {"ZentorFileSaveAs", ZENTOR_BINARY, ".stp", nullptr, zentorSaveAs, "The library could not be written to",
       "ISO-10303-21;"},
  };
  return options;
}

void PrintTo(const OutputOption& option, std::ostream* os) { *os << option.name; }

// The files in a folder besides the run's own (its standard streams and
// session script).
std::size_t filesIn(const ProgramFolder& folder) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name != ".stdin" && name != ".stdout" && name != ".stderr" && name != "session.txt") ++count;
  }
  return count;
}

std::string withExtension(std::string name, const std::string& extension) {
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".stp") == 0) name.replace(name.size() - 4, 4, extension);
  return name;
}

RunResult runOption(const OutputOption& option, const ProgramFolder& folder, const std::string& path,
                    const std::string& box, bool asked, bool unprivileged) {
  std::vector<std::string> arguments;
  if (option.arguments) {
    arguments = option.arguments(path);
  } else {
    folder.write("session.txt", option.session(path, box, asked));
    arguments = {"--script", "session.txt"};
  }
  if (!unprivileged) return folder.runBinary(option.binary, arguments);
  // As a user without root's rights where this process is root.
  if (::geteuid() != 0) return folder.runBinary(option.binary, arguments);
  std::vector<std::string> command = {"--reuid=65534", "--regid=65534", "--clear-groups", option.binary};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return folder.runBinary("setpriv", command);
}

class EveryOutput : public testing::TestWithParam<OutputOption> {};

TEST_P(EveryOutput, RefusesTargetsItMayNotReplace) {
  const OutputOption& option = GetParam();
  for (const RefusedTarget& form : refusedTargets()) {
    OutputFolder folder;
    const std::string name = withExtension(form.name, option.extension);
    const fs::path target = folder.file(name);
    form.make(target);
    const fs::file_status before = fs::symlink_status(target);
    const std::string path = target.string();
    const std::string error = path + ": error: " + form.reasonFor(target);
    const RunResult result = runOption(option, folder, path, std::string(option.failure ? option.failure : "") + " " +
                                                                 path + ".\\n\\n" + error,
                                       form.asked, form.unprivileged);
    if (option.arguments) {
      EXPECT_EQ(result.status, 2) << name << "\n" << result.out << result.err;
      EXPECT_NE(result.err.find(error), std::string::npos) << name << "\n" << result.err;
    } else {
      EXPECT_EQ(result.status, 0) << name << "\n" << result.out << result.err;
    }
    EXPECT_EQ(fs::symlink_status(target).type(), before.type()) << name;
    if (fs::is_regular_file(target)) {
      EXPECT_EQ(folder.read(name), "old\n") << name;
    }
  }
}

TEST_P(EveryOutput, WritesStreamsThroughAndLongNames) {
  const OutputOption& option = GetParam();
  for (const StreamedTarget& form : streamedTargets()) {
    OutputFolder folder;
    const std::string name = withExtension(form.name, option.extension);
    const fs::path target = folder.file(name);
    std::unique_ptr<FifoReader> reader;
    if (form.kind == StreamedTarget::DeviceLink) fs::create_symlink("/dev/null", target);
    if (form.kind == StreamedTarget::ReadPipe) reader = std::make_unique<FifoReader>(target);
    const std::size_t before = filesIn(folder);
    const RunResult result = runOption(option, folder, target.string(), "", false, false);
    EXPECT_EQ(result.status, 0) << name << "\n" << result.out << result.err;
    std::string reached;
    if (reader) reached = reader->finish();
    if (form.kind == StreamedTarget::LongName) reached = folder.read(name);
    if (form.kind == StreamedTarget::DeviceLink) {
      EXPECT_TRUE(fs::is_symlink(target)) << name;
    } else {
      EXPECT_EQ(reached.rfind(option.begins, 0), 0u) << name << ": " << reached.substr(0, 200);
    }
    EXPECT_EQ(filesIn(folder), before + (form.kind == StreamedTarget::LongName ? 1 : 0)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryOutput, testing::ValuesIn(outputOptions()),
                         [](const testing::TestParamInfo<OutputOption>& info) { return std::string(info.param.name); });

// A device or the standard output as an option's target: its own name, or,
// for the diagram (whose format comes from its name's extension), a link
// to it named with the extension.
std::string deviceTarget(const OutputOption& option, const ProgramFolder& folder, const std::string& device) {
  if (std::string(option.extension) == ".stp") return device;
  const fs::path link = folder.file(std::string(device == "-" ? "stdout" : fs::path(device).filename().string()) +
                                    option.extension);
  if (!fs::is_symlink(link)) fs::create_symlink(device == "-" ? "/dev/stdout" : device, link);
  return link.string();
}

// The batch outputs on a full device, on the standard output, and through
// /dev/stdout when the shell appends it to a log: the error is named with
// status 2; the output alone goes to the standard output; the log's earlier
// lines stay; and a device is never given an extension.
TEST(BatchOutputs, StandardOutputDevicesAndFullDisks) {
  for (const OutputOption& option : outputOptions()) {
    if (!option.arguments) continue;
    OutputFolder folder;
    const std::string full = deviceTarget(option, folder, "/dev/full");
    const RunResult fullRun = folder.runBinary(option.binary, option.arguments(full));
    EXPECT_EQ(fullRun.status, 2) << option.name << "\n" << fullRun.err;
    EXPECT_NE(fullRun.err.find(full + ": error: cannot write (No space left on device)"), std::string::npos)
        << option.name << "\n" << fullRun.err;

    const RunResult stdoutRun = folder.runBinary(option.binary, option.arguments(deviceTarget(option, folder, "-")));
    EXPECT_EQ(stdoutRun.status, 0) << option.name << "\n" << stdoutRun.err;
    EXPECT_EQ(stdoutRun.out.rfind(option.begins, 0), 0u) << option.name << "\n" << stdoutRun.out.substr(0, 200);
    EXPECT_EQ(stdoutRun.out.find("summary:"), std::string::npos) << option.name;
    EXPECT_EQ(stdoutRun.out.find("instances "), std::string::npos) << option.name;

    folder.write("log.txt", "earlier line\n");
    std::string command = std::string(option.binary);
    for (const std::string& argument : option.arguments(deviceTarget(option, folder, "/dev/stdout")))
      command += " '" + argument + "'";
    const RunResult appended = folder.runBinary("sh", {"-c", command + " >> log.txt"});
    EXPECT_EQ(appended.status, 0) << option.name << "\n" << appended.err;
    const std::string log = folder.read("log.txt");
    EXPECT_EQ(log.rfind("earlier line\n", 0), 0u) << option.name << "\n" << log.substr(0, 200);
    EXPECT_EQ(log.find(option.begins), std::string("earlier line\n").size()) << option.name;

    EXPECT_EQ(folder.runBinary(option.binary, option.arguments(deviceTarget(option, folder, "/dev/null"))).status, 0)
        << option.name;
    EXPECT_FALSE(fs::exists("/dev/null" + std::string(option.extension))) << option.name;
    EXPECT_FALSE(fs::exists("/dev/stdout" + std::string(option.extension))) << option.name;
  }
}

// The dictionary and the diagram of one run are never one file, and neither
// is ever the source, under any name.
TEST(BatchOutputs, ARunNeverWritesOverItsOwnFiles) {
  OutputFolder folder;
  const std::string source = folder.read("tool_crib.exp");
  fs::create_symlink("tool_crib.exp", folder.file("alias.dot"));
  fs::create_hard_link(folder.file("tool_crib.exp"), folder.file("hard.dot"));
  for (const char* diagram : {"alias.dot", "hard.dot"}) {
    const RunResult result = folder.run({"compile", "tool_crib.exp", "--diagram", diagram});
    EXPECT_EQ(result.status, 2) << diagram << "\n" << result.err;
    EXPECT_EQ(folder.read("tool_crib.exp"), source) << diagram;
  }
  EXPECT_NE(folder.run({"compile", "tool_crib.exp", "--diagram", "alias.dot"})
                .err.find("alias.dot: error: is the same file as the input " + folder.file("tool_crib.exp").string()),
            std::string::npos);

  fs::create_directory(folder.file("sub"));
  for (const auto& [dictionary, diagram] : std::vector<std::pair<std::string, std::string>>{
           {"both.dot", "both.dot"}, {"both.dot", "sub/../both.dot"}, {"-", "/dev/stdout"}}) {
    const RunResult result = folder.run({"compile", "tool_crib.exp", "-o", dictionary, "--diagram", diagram});
    EXPECT_EQ(result.status, 2) << dictionary << " " << diagram;
    EXPECT_NE(result.err.find(diagram + ": error: is the same file as the dictionary's output " + dictionary +
                              "; nothing was written"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "") << "nothing was compiled or written";
    EXPECT_FALSE(fs::exists(folder.file("both.dot")));
  }
}

}  // namespace
