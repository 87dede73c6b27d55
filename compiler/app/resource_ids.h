// resource_ids.h - Quarrow's own resource and command numbers.
#pragma once

namespace quarrow {

constexpr unsigned IdrMainFrame = 128;  // menu, accelerators, toolbar, icon, document string
constexpr unsigned IddAboutBox = 100;

// The compiler's commands.
constexpr unsigned IdOpenSession = 32771;      // "STEP" / "Open session"
constexpr unsigned IdExportDictionary = 32772; // "STEP" / "Export dictionary"
constexpr unsigned IdCompile = 32773;          // "EXPRESS" / "compile"
constexpr unsigned IdCompileAgain = 32774;     // "EXPRESS" / "Compile again" (F5)
constexpr unsigned IdSortByName = 32775;       // "View" / "Sort by name"

// The recent-file list keeps this many entries.
constexpr unsigned RecentFileCount = 7;

}  // namespace quarrow
