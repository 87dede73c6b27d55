// application.h - the application object, the single-document template, the
// command line, and the one entry point of every program.
//
//   int main(int argc, char** argv) {
//     CQuarrowApp app;
//     return fw::runApplication(app, argc, argv);
//   }
//
// runApplication takes the framework's own options out of argv:
//   --script FILE   run headless, FILE (or "-" for standard input) answers
//                   and drives the session (script_session.h); the transcript
//                   goes to standard output and the exit status says whether
//                   the script held (0), failed (1) or could not be read (2)
//   --backend NAME  pick a backend ("headless", "wx"); QZ_BACKEND does the same
//   --help, --version  print the shell usage (shellUsage) or versionText and
//                   end with status 0
// The remaining words are the shell command line: "-p FILE" or one FILE. A
// bare word without '.' or '/' that names no file is taken for a mistyped
// command; like an unknown option it is a usage error: one line naming it
// and "(see --help)" on standard error, status 2, before any window opens.
// Without --script the first on-screen backend linked in runs the program;
// with --script the headless one, unless --backend names another (the wx
// backend then plays the script on screen). The remaining arguments are the
// program's command line (ParseCommandLine). Start-up runs InitInstance; when
// it fails the process ends with status 1 and a message on standard error.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/command.h"
#include "framework/resources.h"
#include "framework/settings.h"

namespace fw {

class Document;
class FrameWindow;
class UserDriver;
class View;

// The shell command of the command line: none gives a new empty document, a
// file name opens it, /p FILE prints it.
struct CommandLineInfo {
  enum class ShellCommand { FileNew, FileOpen, FilePrint, FileNothing };
  ShellCommand m_nShellCommand = ShellCommand::FileNew;
  std::string m_strFileName;
  virtual ~CommandLineInfo() = default;
  virtual void ParseParam(const std::string& param, bool flag, bool last);
};

// One document class, one frame class and one view class, built on
// resource id (menu, accelerators, document string).
class SingleDocTemplate {
public:
  using DocumentFactory = std::function<std::unique_ptr<Document>()>;
  using FrameFactory = std::function<std::unique_ptr<FrameWindow>()>;
  using ViewFactory = std::function<std::unique_ptr<View>()>;

  SingleDocTemplate(unsigned resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view);
  ~SingleDocTemplate();

  unsigned resourceId() const { return m_resourceId; }
  // Part n of the document string "title\ndocName\nfileNewName\nfilterName\n
  // filterExt\nregTypeId\nregTypeName" (0-based), empty when absent.
  std::string docString(int part) const;

  // New document: creates document, frame and view the first time, then
  // OnNewDocument. Open: OnOpenDocument(path). False on failure.
  Document* OpenDocumentFile(const std::string* path);
  Document* document() const { return m_document.get(); }
  FrameWindow* frame() const { return m_frame.get(); }
  // Destroys view, frame and document.
  void closeAll();

private:
  bool createFrame();

  unsigned m_resourceId;
  DocumentFactory m_makeDocument;
  FrameFactory m_makeFrame;
  ViewFactory m_makeView;
  std::unique_ptr<Document> m_document;
  std::unique_ptr<FrameWindow> m_frame;
};

template <class Doc, class Frame, class ViewClass>
std::unique_ptr<SingleDocTemplate> makeSingleDocTemplate(unsigned resourceId) {
  return std::make_unique<SingleDocTemplate>(
      resourceId, [] { return std::make_unique<Doc>(); }, [] { return std::make_unique<Frame>(); },
      [] { return std::make_unique<ViewClass>(); });
}

class Application : public CommandTarget {
public:
  // resources must outlive the application.
  explicit Application(const Resources& resources);
  ~Application() override;

  virtual bool InitInstance() { return true; }
  virtual int ExitInstance();

  // ---- start-up steps ----
  void EnableControlContainer() {}  // accepted; there are no embedded controls
  void SetRegistryKey(const std::string& key);
  void LoadStdProfileSettings(unsigned maxRecentFiles = 4);
  void AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate);
  void ParseCommandLine(CommandLineInfo& info);
  bool ProcessShellCommand(CommandLineInfo& info);

  // ---- standard commands ----
  void OnFileNew();
  void OnFileOpen();
  void OnFilePrintSetup();
  void OnAppExit();
  void OnOpenRecentFile(unsigned id);
  void OnUpdateRecentFileMenu(CommandUI* ui);
  Document* OpenDocumentFile(const std::string& path);

  // ---- state ----
  FrameWindow* GetMainWnd() const { return m_pMainWnd; }
  void setMainWnd(FrameWindow* frame) { m_pMainWnd = frame; }
  SingleDocTemplate* docTemplate() const { return m_template.get(); }
  const Resources& resources() const { return m_resources; }
  std::string LoadString(unsigned id) const { return m_resources.loadString(id); }
  // The application's title: string 57344, else the program name.
  std::string title() const;
  // What --version prints: the title and the version, "Quarrow 1.0".
  void SetVersion(std::string version) { m_version = std::move(version); }
  std::string versionText() const;
  const std::string& programName() const { return m_programName; }
  void setProgramName(const std::string& name) { m_programName = name; }
  const std::vector<std::string>& arguments() const { return m_arguments; }
  void setArguments(std::vector<std::string> args) { m_arguments = std::move(args); }

  Settings& settings() { return m_settings; }
  RecentFileList& recentFiles() { return m_recent; }
  const std::string& registryKey() const { return m_registryKey; }

  // The session's driver (scripted or programmatic); nullptr when a person
  // is at the screen.
  UserDriver* driver() const { return m_driver; }
  void setDriver(UserDriver* driver) { m_driver = driver; }

  // Commands from outside the menus (scripts, batch front ends): routed
  // through the main frame; false when greyed or there is no frame.
  bool DispatchCommand(unsigned id);
  CommandState QueryCommand(unsigned id);

  // Set by Exit; the backend's loop ends.
  bool exitRequested() const { return m_exitRequested; }
  // Destroys the document, frame and view (runApplication does it after
  // ExitInstance, before the backend goes).
  void CloseAllDocuments();

  const CommandTable& commandTable() const override;

private:
  const Resources& m_resources;
  std::string m_programName;
  std::string m_version;
  std::vector<std::string> m_arguments;
  std::string m_registryKey;
  Settings m_settings;
  RecentFileList m_recent;
  std::unique_ptr<SingleDocTemplate> m_template;
  FrameWindow* m_pMainWnd = nullptr;
  UserDriver* m_driver = nullptr;
  bool m_exitRequested = false;
};

// A program of one document kind in one main frame. InitInstance keeps the
// settings under the standard key with up to RECENT_FILES recent files, adds
// the document template, runs the command line's shell command and shows
// the main window; About shows dialog resource ABOUT_BOX; New, Open and
// Print Setup are the standard handlers.
class SingleDocApplication : public Application {
public:
  SingleDocApplication(const Resources& resources, std::unique_ptr<SingleDocTemplate> docTemplate,
                       unsigned recentFiles, unsigned aboutBox);

  bool InitInstance() override;
  void OnAppAbout();

  const CommandTable& commandTable() const override;

private:
  std::unique_ptr<SingleDocTemplate> m_docTemplate;  // until InitInstance adds it
  unsigned m_recentFiles;
  unsigned m_aboutBox;
};

// The running application (nullptr outside runApplication / a test's
// ApplicationScope).
Application* theApp();
void setTheApp(Application* app);

struct RunOptions {
  std::string backend;        // empty: choose as described above
  UserDriver* driver = nullptr;  // a program's own driver (batch modes)
  // Runs instead of the message loop or script once start-up succeeded;
  // its result is the exit status.
  std::function<int(Application&)> task;
};

// The --help text of the shell command line, for a program named program.
std::string shellUsage(const std::string& program);

// Runs the program: options, backend, InitInstance, the session, ExitInstance.
int runApplication(Application& app, int argc, char** argv);
int runApplication(Application& app, const std::vector<std::string>& args, const RunOptions& options);

}  // namespace fw
