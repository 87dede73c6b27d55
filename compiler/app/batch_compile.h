// batch_compile.h - `quarrow compile SOURCE.exp [-o OUT.stp]`: the three
// commands of the frame run headless, with a driver that names the files.
#pragma once

#include <ostream>

#include "compiler/app/batch_options.h"

class CQuarrowApp;

// Runs "Open session", "compile" and, with an output, "Export dictionary";
// prints the diagnostics (SOURCE:LINE:COLUMN: error|warning: text) and every
// other message to `err`, the summary line and the written file to `out`.
// Returns kExitClean, kExitProblems (the compile had errors) or kExitUsage
// (the source could not be read, the session or the export failed).
int runBatchCompile(CQuarrowApp& app, const QuarrowOptions& options, std::ostream& out,
                    std::ostream& err);
