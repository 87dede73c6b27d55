// application.cpp - the application object, the single-document template,
// the command line and runApplication.
#include "framework/application.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "framework/backend.h"
#include "framework/dialog.h"
#include "framework/document.h"
#include "framework/file_dialog.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/script_session.h"
#include "framework/styles.h"
#include "framework/view.h"
#include "support/files.h"

namespace fw {

namespace {
// Set by runApplication for the length of a session and cleared at its end. Code here that reads
// it checks for null, because a template can be closed or asked for a string when no application
// is installed.
Application* g_app = nullptr;
}

Application* theApp() { return g_app; }
void setTheApp(Application* app) { g_app = app; }

// ---- command line ----

void CommandLineInfo::ParseParam(const std::string& param, bool flag, bool) {
  // Only p is recognised as a flag; others are ignored. The flag and the file name may come in
  // either order: for "-p a.txt" the name leaves FilePrint in place, and for "a.txt -p" the flag
  // overwrites FileOpen while the name stays. A second file name is dropped.
  if (flag) {
    if (param == "p" || param == "P") m_nShellCommand = ShellCommand::FilePrint;
    return;
  }
  if (m_strFileName.empty()) {
    m_strFileName = param;
    if (m_nShellCommand != ShellCommand::FilePrint) m_nShellCommand = ShellCommand::FileOpen;
  }
}

// ---- document template ----

SingleDocTemplate::SingleDocTemplate(unsigned resourceId, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : m_resourceId(resourceId), m_makeDocument(std::move(document)), m_makeFrame(std::move(frame)),
      m_makeView(std::move(view)) {}

SingleDocTemplate::~SingleDocTemplate() { closeAll(); }

// Safe to repeat: a second call finds both pointers empty. The frame goes first because it owns
// the view, and the view holds a plain pointer to the document, which must therefore outlive it.
// The application's main window pointer is cleared only if it names this frame, so it is neither
// left dangling nor taken from another window.
void SingleDocTemplate::closeAll() {
  if (m_frame) {
    if (g_app && g_app->GetMainWnd() == m_frame.get()) g_app->setMainWnd(nullptr);
    m_frame.reset();
  }
  m_document.reset();
}

// The resource string is a list of parts separated by newlines, counted from 0. With "A\nB\nC",
// part 1 drops "A\n" and returns "B"; part 3 runs out of newlines and returns an empty string, as
// does a missing part in general.
std::string SingleDocTemplate::docString(int part) const {
  std::string text = g_app ? g_app->LoadString(m_resourceId) : std::string();
  for (int i = 0; i < part; ++i) {
    std::size_t nl = text.find('\n');
    if (nl == std::string::npos) return {};
    text = text.substr(nl + 1);
  }
  std::size_t nl = text.find('\n');
  return nl == std::string::npos ? text : text.substr(0, nl);
}

// Builds document, frame and view as one set. Any failure after the frame exists goes through
// closeAll, so m_frame is never left pointing at a half-built window; OpenDocumentFile relies on
// this when it takes a non-null m_frame to mean that the set is complete.
bool SingleDocTemplate::createFrame() {
  m_document = m_makeDocument();
  m_document->setDocTemplate(this);
  m_frame = m_makeFrame();
  if (g_app) g_app->setMainWnd(m_frame.get());
  if (!m_frame->LoadFrame(m_resourceId)) {
    closeAll();
    return false;
  }
  std::unique_ptr<View> view = m_makeView();
  // Document and view are linked before the view's window is created, so code that runs during
  // creation can already reach the other side.
  view->setDocument(m_document.get());
  m_document->setView(view.get());
  Rect client = m_frame->GetClientRect();
  if (!view->CreateWindowAs(m_frame.get(), idw::PaneFirst, "", ws::Child | ws::Visible, client)) {
    closeAll();
    return false;
  }
  // Ownership of the view passes to the frame only here; the document keeps just a plain pointer
  // to it.
  m_frame->setView(std::move(view));
  return true;
}

// A null path asks for a new, untitled document. The first call builds the window set and later
// calls load into the same document object, so a returned pointer stays the same until closeAll.
// On failure the set is torn down only if this call built it; an already open window stays.
Document* SingleDocTemplate::OpenDocumentFile(const std::string* path) {
  bool first = !m_frame;
  if (first && !createFrame()) return nullptr;
  Document* doc = m_document.get();
  if (path) {
    if (!doc->OnOpenDocument(*path)) {
      if (first) closeAll();
      return nullptr;
    }
    doc->SetPathName(*path);
  } else {
    if (!doc->OnNewDocument()) {
      if (first) closeAll();
      return nullptr;
    }
    std::string name = docString(1);
    doc->SetPathName("", false);
    // The title is set after the path is cleared, so the name from the resource string, or
    // "Untitled", is the one that stands.
    doc->SetTitle(name.empty() ? "Untitled" : name);
  }
  // Runs after every successful open, not just the first, since the same view now has to show
  // different contents.
  if (View* view = m_frame->GetActiveView()) view->OnInitialUpdate();
  m_frame->UpdateTitle();
  return doc;
}

// ---- application ----

Application::Application(const Resources& resources) : m_resources(resources) {}

Application::~Application() {
  CloseAllDocuments();
  if (g_app == this) g_app = nullptr;
}

void Application::CloseAllDocuments() {
  if (m_template) m_template->closeAll();
  m_pMainWnd = nullptr;
}

// Without a settings file there is nowhere to write, so the recent files are not saved. The list
// goes into the settings first, and the flush then covers it.
int Application::ExitInstance() {
  if (!m_settings.filePath().empty()) {
    m_recent.save(m_settings);
    m_settings.flush();
  }
  return 0;
}

void Application::SetRegistryKey(const std::string& key) { m_registryKey = key; }

// SetRegistryKey has to come first, because the key is read here. The capacity is likewise set
// before the list is loaded.
void Application::LoadStdProfileSettings(unsigned maxRecentFiles) {
  m_settings.open(m_registryKey, m_programName.empty() ? title() : m_programName);
  m_recent.setCapacity(maxRecentFiles);
  m_recent.load(m_settings);
}

// Holds one template; adding another destroys the previous one, whose destructor closes its
// windows.
void Application::AddDocTemplate(std::unique_ptr<SingleDocTemplate> docTemplate) { m_template = std::move(docTemplate); }

void Application::ParseCommandLine(CommandLineInfo& info) {
  for (std::size_t i = 0; i < m_arguments.size(); ++i) {
    const std::string& a = m_arguments[i];
    // A lone "-" counts as a plain word, not a flag. One or two leading dashes are stripped, so
    // "-p" and "--p" both arrive as "p".
    bool flag = a.size() > 1 && a[0] == '-';
    info.ParseParam(flag ? a.substr(a[1] == '-' ? 2 : 1) : a, flag, i + 1 == m_arguments.size());
  }
}

bool Application::ProcessShellCommand(CommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CommandLineInfo::ShellCommand::FileNew:
      OnFileNew();
      // OnFileNew returns nothing, so success is judged by whether a main window exists.
      return m_pMainWnd != nullptr;
    case CommandLineInfo::ShellCommand::FileOpen:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CommandLineInfo::ShellCommand::FilePrint:
      if (!OpenDocumentFile(info.m_strFileName)) return false;
      if (m_pMainWnd && m_pMainWnd->GetActiveView()) m_pMainWnd->GetActiveView()->OnFilePrintDirect();
      // Printing counts as a successful start-up; the exit request is what tells the message loop
      // to end instead of waiting for the user.
      m_exitRequested = true;
      return true;
    case CommandLineInfo::ShellCommand::FileNothing: return true;
  }
  return false;
}

std::string Application::versionText() const {
  std::string t = title();
  return m_version.empty() ? t : t + " " + m_version;
}

std::string Application::title() const {
  std::string t = m_resources.loadString(ids::AppTitle);
  return t.empty() ? m_programName : t;
}

void Application::OnFileNew() {
  if (m_template) m_template->OpenDocumentFile(nullptr);
}

Document* Application::OpenDocumentFile(const std::string& path) {
  if (!m_template) return nullptr;
  // The completed name needs a local variable because the template takes a pointer, where null
  // would mean a new document.
  std::string full = FileDialog::completeName(path, "");
  return m_template->OpenDocumentFile(&full);
}

void Application::OnFileOpen() {
  std::string filter;
  if (m_template && !m_template->docString(3).empty()) {
    std::string ext = m_template->docString(4);
    // With part 3 "Text Files" and part 4 "txt" or ".txt", this gives "Text Files|*.txt|". The
    // all-files entry follows, and its double bar ends the list.
    filter = m_template->docString(3) + "|*" + (ext.empty() || ext.front() == '.' ? ext : "." + ext) + "|";
  }
  filter += "All Files (*.*)|*.*||";
  FileDialog dialog(true, "", "", ofn::HideReadOnly | ofn::FileMustExist, filter);
  if (dialog.DoModal() != IdOk) return;
  OpenDocumentFile(dialog.GetPathName());
}

void Application::OnFilePrintSetup() {
  PrintRequest request;
  request.documentTitle = "Print Setup";
  request.pageSetup = true;
  backend().printDialog(request, m_driver);
}

void Application::OnAppExit() { m_exitRequested = true; }

void Application::OnOpenRecentFile(unsigned id) {
  // Unsigned arithmetic makes one comparison enough: an id below FileMruFirst wraps to a huge
  // index and is rejected like one past the end. With two entries, FileMruFirst + 2 gives index 2
  // and is ignored.
  unsigned index = id - cmd::FileMruFirst;
  if (index >= m_recent.entries().size()) return;
  // A copy, so the path stays valid even if opening the document changes the list. An entry that
  // fails to open is removed.
  std::string path = m_recent.entries()[index];
  if (!OpenDocumentFile(path)) m_recent.remove(index);
}

void Application::OnUpdateRecentFileMenu(CommandUI* ui) {
  ui->Enable(ui->id() - cmd::FileMruFirst < m_recent.entries().size());
}

bool Application::DispatchCommand(unsigned id) { return m_pMainWnd && m_pMainWnd->runCommand(id); }

CommandState Application::QueryCommand(unsigned id) {
  // With no frame to route through view and document, only the application itself is asked.
  if (!m_pMainWnd) {
    CommandUI ui(id);
    CommandState state;
    state.handled = OnCmdMsg(id, &ui);
    state.enabled = state.handled && ui.enabled();
    return state;
  }
  return m_pMainWnd->queryCommand(id);
}

const CommandTable& Application::commandTable() const {
  static const CommandTable table(&CommandTarget::commandTable(), {
      onCommand(cmd::AppExit, &Application::OnAppExit),
      onCommandRange(cmd::FileMruFirst, cmd::FileMruLast, &Application::OnOpenRecentFile),
      onUpdateRange(cmd::FileMruFirst, cmd::FileMruLast, &Application::OnUpdateRecentFileMenu),
  });
  return table;
}

// ---- SingleDocApplication ----

SingleDocApplication::SingleDocApplication(const Resources& resources, std::unique_ptr<SingleDocTemplate> docTemplate,
                                           unsigned recentFiles, unsigned aboutBox)
    : Application(resources), m_docTemplate(std::move(docTemplate)), m_recentFiles(recentFiles), m_aboutBox(aboutBox) {}

bool SingleDocApplication::InitInstance() {
  EnableControlContainer();
  SetRegistryKey("Local AppWizard-Generated Applications");
  LoadStdProfileSettings(m_recentFiles);
  // The template must be in place before the shell command runs, since opening a document without
  // one fails. It is moved out, so m_docTemplate is empty afterwards.
  if (m_docTemplate) AddDocTemplate(std::move(m_docTemplate));

  CommandLineInfo commandLine;
  ParseCommandLine(commandLine);
  if (!ProcessShellCommand(commandLine)) return false;

  GetMainWnd()->ShowWindow(sw::ShowNormal);
  GetMainWnd()->UpdateWindow();
  return true;
}

void SingleDocApplication::OnAppAbout() {
  Dialog about(m_aboutBox, GetMainWnd());
  about.DoModal();
}

const CommandTable& SingleDocApplication::commandTable() const {
  static const CommandTable table(&Application::commandTable(), {
      onCommand(cmd::AppAbout, &SingleDocApplication::OnAppAbout),
      onCommand(cmd::FileNew, &Application::OnFileNew),
      onCommand(cmd::FileOpen, &Application::OnFileOpen),
      onCommand(cmd::FilePrintSetup, &Application::OnFilePrintSetup),
  });
  return table;
}

// ---- runApplication ----

int runApplication(Application& app, int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  return runApplication(app, args, RunOptions{});
}

// What is wrong with the shell command line (the words after the
// framework's own options), or nothing: "-p FILE" or one FILE, where a
// missing file is a file name when it has a '.' or '/' and otherwise a
// mistyped command.
static std::optional<std::string> shellCommandLineProblem(const std::vector<std::string>& words) {
  bool print = false;
  std::string file;
  for (const std::string& w : words) {
    // Either word on its own has been answered by runApplication already, so reaching this means
    // that it was combined with others.
    if (w == "--help" || w == "--version") return w + " stands alone";
    if (w.size() > 1 && w[0] == '-') {
      if (w == "-p" || w == "-P") {
        print = true;
        continue;
      }
      return "unknown option " + w;
    }
    if (w.empty()) return std::string("an empty file name");
    if (!file.empty()) return "one document at a time, not also \"" + w + "\"";
    std::error_code ec;
    // The error code overload keeps a failed file system check from throwing; it then counts as
    // not existing. A missing "notes" is rejected here, while a missing "notes.txt" passes and
    // fails only when it is opened.
    if (w.find_first_of("./") == std::string::npos && !std::filesystem::exists(w, ec))
      return "unknown command \"" + w + "\"";
    file = w;
  }
  if (print && file.empty()) return std::string("-p needs a file to print");
  return std::nullopt;
}

std::string shellUsage(const std::string& program) {
  return "Usage:\n"
         "  " + program + " [FILE]            on screen; FILE opens as the document\n"
         "  " + program + " -p FILE           prints FILE's document and ends\n"
         "  " + program + " --script FILE     a scripted session, headless (- reads standard input);\n"
         "                    its transcript goes to standard output; exit status 0 the\n"
         "                    script held, 1 it failed, 2 it cannot be read\n"
         "  --backend NAME    with any of these: the backend to run on (headless, wx);\n"
         "                    --script with --backend wx plays the script on screen\n"
         "  " + program + " --version         the program's name and version\n"
         "  " + program + " --help            this text\n";
}

int runApplication(Application& app, const std::vector<std::string>& args, const RunOptions& options) {
  std::string program = args.empty() ? "program" : std::string(support::baseName(args[0]));
  std::string scriptPath;
  std::string backendName = options.backend;
  std::vector<std::string> rest;
  // The framework's own options may stand anywhere and the last of each wins. The next word is
  // taken as the value whatever it looks like, even if it starts with a dash.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--script" || args[i] == "--backend") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "%s: %s needs a value\n", program.c_str(), args[i].c_str());
        return 2;
      }
      (args[i] == "--script" ? scriptPath : backendName) = args[i + 1];
      ++i;
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() == 1 && rest[0] == "--help") {
    std::fputs(shellUsage(program).c_str(), stdout);
    return 0;
  }
  if (rest.size() == 1 && rest[0] == "--version") {
    std::printf("%s\n", app.versionText().c_str());
    return 0;
  }
  // A usage error ends the run before any window opens.
  if (std::optional<std::string> problem = shellCommandLineProblem(rest)) {
    std::fprintf(stderr, "%s: %s (see --help)\n", program.c_str(), problem->c_str());
    return 2;
  }
  // The order of precedence is --backend, options.backend, the environment variable, then the
  // default below.
  if (backendName.empty())
    if (const char* env = std::getenv("QZ_BACKEND"); env && *env) backendName = env;
  if (backendName.empty()) {
    std::vector<std::string> names = registeredBackends();
    backendName = "headless";
    // An on-screen backend is the default only for an interactive run, without script or task.
    // Checking the first name is enough because on-screen backends are listed first.
    if (scriptPath.empty() && !options.task && !names.empty() && backendIsOnScreen(names.front())) backendName = names.front();
  }
  std::unique_ptr<Backend> chosen = createBackend(backendName);
  if (!chosen) {
    std::fprintf(stderr, "%s: no backend named \"%s\" in this program\n", program.c_str(), backendName.c_str());
    return 2;
  }

  std::unique_ptr<ScriptSession> script;
  if (!scriptPath.empty()) {
    // Loaded before the backend starts, so an unreadable script ends the run with status 2 without
    // needing a display.
    script = ScriptSession::fromFile(scriptPath, std::cout);
    if (!script->ok()) {
      std::fprintf(stderr, "%s\n", script->error().c_str());
      return 2;
    }
  }

  std::vector<char*> cargs;
  // The backend wants a changeable argv, so it gets pointers into these copies, closed by a null
  // entry. The copies must not be resized or reassigned while the pointers are in use.
  std::vector<std::string> copies = args;
  for (std::string& s : copies) cargs.push_back(s.data());
  cargs.push_back(nullptr);
  int cargc = static_cast<int>(copies.size());
  if (!chosen->initialise(cargc, cargs.data())) return 2;

  // All of this has to precede InitInstance, which parses the arguments and opens windows that
  // need the backend and the driver. A script takes the place of options.driver.
  setBackend(chosen.get());
  setTheApp(&app);
  app.setProgramName(program);
  app.setArguments(rest);
  app.setDriver(script ? script.get() : options.driver);
  if (script) script->queueAnswers();  // answers for windows of the start-up

  int status = 0;
  if (!app.InitInstance()) {
    std::fprintf(stderr, "%s: start-up failed\n", program.c_str());
    // The backend's run, which would normally finish the session, is skipped here. The status is 1
    // whatever the script recorded.
    if (script) script->finish(app);
    status = 1;
  } else {
    SessionPlan plan;
    plan.script = script.get();
    plan.task = options.task;
    status = chosen->run(app, plan);
  }
  // Windows close while the backend and the application are still installed; the global pointers
  // are cleared before the script and the backend are destroyed on return.
  app.ExitInstance();
  app.CloseAllDocuments();
  app.setDriver(nullptr);
  setTheApp(nullptr);
  setBackend(nullptr);
  return status;
}

}  // namespace fw
