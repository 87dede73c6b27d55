// script_session.h - a scripted session: a plain text script plays the user
// and drives the program; a transcript records what happened.
//
// The language is described in README.md ("Scripted sessions"). In short,
// one statement per line; '#' starts a comment line:
//   command MENU/PATH | ID          run a command (fails when greyed)
//   expect-enabled / expect-disabled MENU/PATH | ID
//   dialog ID ... end               answer for the next dialog ID: set ID TEXT,
//                                   pick ID INDEX|TEXT, check ID 0|1, click ID,
//                                   ok, cancel, expect-text ID TEXT, show ID, ...
//   messagebox BUTTON [TEXT]        answer for the next message box
//   file NAME | file-cancel         answer for the next file dialog
//   menu ITEM | menu-cancel         answer for the next context menu
//   print ok | print cancel         answer for the next print dialog
//   tree-select PATH, tree-right-click PATH [empty], tree, key KEY, ...
// Answers are queued and taken in the order the windows appear. A window that
// comes with no answer queued, or of another kind, fails the script at the
// line that made it appear; an answer still queued when the next driving
// statement (or the end) is reached fails at the answer's line.
#pragma once

#include <deque>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "framework/user_driver.h"

namespace fw {

class Application;

class ScriptSession : public UserDriver {
public:
  // Reads the script a statement at a time as the session runs (the stream
  // must outlive the session), each line at most kMaxScriptLine bytes; ok()
  // is false when its first statement cannot be read or parsed (the error is
  // in error()). A later statement that cannot be read ends the session with
  // status 2, its error in the transcript and on standard error.
  ScriptSession(std::istream& script, std::string scriptName, std::ostream& transcript);
  // Opens the script through the input check every program's inputs pass
  // (a folder or a device is refused); "-" reads standard input.
  static std::unique_ptr<ScriptSession> fromFile(const std::string& path, std::ostream& transcript);
  ~ScriptSession() override;

  bool ok() const { return m_readable; }
  const std::string& error() const { return m_error; }

  // Runs the next driving statement (with the answers queued before it).
  // Returns false when the script is done or has failed, or the program has
  // asked to exit; finish has then run.
  bool step(Application& app);
  // Queues the answers that stand before the next driving statement, for a
  // program that drives itself (RunOptions::task) and lets the script answer.
  void queueAnswers();
  // Runs every remaining statement, then finish.
  void runAll(Application& app);
  // Ends the session: fails on answers never used or statements left after
  // the program ended, and writes the verdict line. Runs once; later calls
  // do nothing.
  void finish(Application& app);
  bool failed() const { return m_failed; }
  // 0 held, 1 failed, 2 unreadable.
  int exitStatus() const;

  // UserDriver
  bool answerDialog(Dialog& dialog) override;
  std::optional<int> answerMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> answerFileDialog(const FileDialogRequest& request) override;
  std::optional<unsigned> answerPopupMenu(const PopupMenuRequest& request) override;
  std::optional<bool> answerPrintDialog(const PrintRequest& request) override;
  void note(const std::string& line) override;
  // A line "clipboard TEXT" in the transcript.
  void clipboardText(const std::string& text) override;

  struct Statement {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;   // split words (quotes removed)
    std::string rest;                // everything after the verb, unquoted if quoted
    std::vector<Statement> body;     // dialog blocks
  };

  static constexpr std::size_t kMaxScriptLine = 1 << 16;  // bytes in one line

private:
  struct Source;  // the script being read and where
  struct OwnedScript;
  ScriptSession(std::istream& script, std::string scriptName, std::ostream& transcript,
                std::unique_ptr<OwnedScript> owned);
  const Statement* peek();  // the next statement, read now if need be; null at the end
  void readStatement();
  void unreadable(int line, const std::string& message);
  void fail(int line, const std::string& message);
  struct Act;  // one statement being run; the table of statements (script_session.cpp)
  bool takeAnswer(const std::string& window, const std::string& what, Statement& out);
  bool checkNoPendingAnswers();
  void runStatement(Application& app, const Statement& st);
  void runDialogAction(Dialog& dialog, const Statement& st);
  bool checkDialogsFit(Application& app, const Statement& st);

  std::string m_name;
  std::ostream& m_out;
  std::unique_ptr<Source> m_source;
  std::deque<Statement> m_ahead;  // read and not yet run
  std::deque<Statement> m_answers;
  int m_currentLine = 0;
  bool m_readable = true;
  bool m_failed = false;
  bool m_finished = false;
  bool m_started = false;  // the constructor is done: later read errors are reported as they come
  std::string m_error;
};

}  // namespace fw
