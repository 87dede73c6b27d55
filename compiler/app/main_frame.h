// main_frame.h - CMainFrame: the compiler's frame (the framework's standard
// toolbar and status bar) and the commands that are the compiler's work:
// "Open session", "compile" (a source chosen in a dialog), "Compile again"
// (F5: the same source read from disk again) and "Export dictionary", each
// with an update handler that tests the process-wide handles g_session,
// g_dictionaryModel and g_dictionarySchemaInstance (declared in
// compiler/parser/parse_state.h). Every compile builds the dictionary in a
// fresh model; the one before is deleted once the new source has opened.
#pragma once

#include <string>

#include "compiler/app/compile_report.h"
#include "compiler/parser/source_declarations.h"
#include "framework/frame.h"

// What the last "compile" and "Export dictionary" did, for the status bar and
// the batch front end.
struct CompileRecord {
  bool ran = false;            // a source was opened and parsed
  std::string path;            // its full path
  bool stoppedEarly = false;   // the parser went dead
  DictionaryFigures figures;
  // Where the source declares each entity and type, and the entities'
  // supertypes as declared (the dictionary holds all ancestors).
  SourceDeclarations declarations;
  int problems = 0;            // diagnostics of the compile
  int errors = 0;
  std::string problemBox;      // the text shown in the problem box, "" for none
};

struct ExportRecord {
  bool ran = false;            // a name was chosen and STEPGenXF called
  bool written = false;
  std::string path;
  std::string reason;          // STEPLastError() after a failure
  int instances = 0;           // how many instances were written
};

class CMainFrame : public fw::StandardFrame {
public:
  void OnOpenSession();
  void OnUpdateOpenSession(fw::CommandUI* ui);
  void OnCompile();
  void OnUpdateCompile(fw::CommandUI* ui);
  void OnCompileAgain();
  void OnUpdateCompileAgain(fw::CommandUI* ui);
  void OnExportDictionary();
  void OnUpdateExportDictionary(fw::CommandUI* ui);

  const CompileRecord& lastCompile() const { return m_lastCompile; }
  const ExportRecord& lastExport() const { return m_lastExport; }

  const fw::CommandTable& commandTable() const override;

  // What the export dialog proposes: the source's name with ".stp", in its folder.
  std::string proposedExportName() const;

  // File > Open of an EXPRESS source: it becomes the source of the next
  // compile, compiled at once when a session is open. False (with a message)
  // for a file that is no EXPRESS source.
  bool openSource(const std::string& path);
  // The source "Compile again" reads, "" before any.
  const std::string& sourcePath() const { return m_sourcePath; }

  int OnCreate() override;
  // Without a session, why compile is greyed; else what was done last.
  std::string idleMessageText() const override;

private:
  // Puts `text` into the message pane and keeps it as the idle text.
  void say(const std::string& text);
  bool compileFile(const std::string& path);
  void reportCompile();

  CompileRecord m_lastCompile;
  ExportRecord m_lastExport;
  std::string m_sourcePath;
  std::string m_said;
};
