// quarrow_run.h - the quarrow binary run from a test, in a fresh work folder
// (tests/support/program_run.h).
#pragma once

#include <string>

#include "tests/support/program_run.h"

class WorkFolder : public ProgramFolder {
public:
  WorkFolder() : ProgramFolder(QUARROW_BINARY, "quarrow") {}
  // Copies one of the project's example schemas (compiler/examples/NAME) here.
  void copyExample(const std::string& name) const { copyFrom(QUARROW_EXAMPLES_DIR, name); }
};

using ScriptCase = ScriptCaseOf<WorkFolder>;
