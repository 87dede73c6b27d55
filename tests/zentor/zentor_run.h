// zentor_run.h - the zentor binary run from a test, in a fresh work folder
// (tests/support/program_run.h), and sdai-tool beside it.
#pragma once

#include <string>
#include <vector>

#include "tests/support/program_run.h"

class WorkFolder : public ProgramFolder {
public:
  WorkFolder() : ProgramFolder(ZENTOR_BINARY, "zentor") {}
  // Copies one of the test data files (tests/zentor/data/NAME) here.
  void copyData(const std::string& name) const { copyFrom(ZENTOR_DATA_DIR, name); }
  // Runs sdai-tool in this folder.
  RunResult runTool(const std::vector<std::string>& arguments) const { return runBinary(SDAI_TOOL_BINARY, arguments); }
};

using ScriptCase = ScriptCaseOf<WorkFolder>;

// Plays tests/zentor/scripts/NAME in the folder.
inline RunResult runScript(const WorkFolder& folder, const std::string& name) {
  return folder.runScript(ZENTOR_SCRIPTS_DIR, name);
}
