// subcommands.h - the subcommands of sdai-tool. Each lives in its own file
// and is listed once in the table of sdai_tool.cpp.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tool {

// A subcommand gets its arguments (after its name) and the two output
// streams; it returns the process exit code.
using SubcommandFn = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

struct Subcommand {
  const char* name;
  const char* usage;    // e.g. "schema FILE.exp..."
  const char* summary;  // one line for --help
  SubcommandFn run;
};

int runSchema(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runSchemas(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runRead(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int runCopy(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tool
