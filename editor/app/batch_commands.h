// batch_commands.h - `zentor show` and `zentor compare`: the editor run
// headless, its session opened by "Open session", the files read and
// compared by the code Load, "Load Supplier Library" and "Compiling" use.
#pragma once

#include <ostream>

#include "editor/app/batch_options.h"

class CZentorApp;

// Prints the outline of the library in options.files[0] to `out`. Returns
// kExitClean, kExitNoLibrary (the file holds no library) or kExitUsage (the
// file cannot be opened or read, or no session could be started); the
// reason goes to `err`.
int runBatchShow(CZentorApp& app, const ZentorOptions& options, std::ostream& out,
                 std::ostream& err);

// Prints the comparison of options.files[0] with options.files[1] to `out`,
// one line per finding and a summary line. Returns kExitClean or
// kExitUsage, with the reason on `err`.
int runBatchCompare(CZentorApp& app, const ZentorOptions& options, std::ostream& out,
                    std::ostream& err);
