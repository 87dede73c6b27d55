// Screenshots through the xshot tool, and the window log beside them.
#include "framework/wx/screen_recorder.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>

namespace fw::wx {

namespace {

std::string slug(const std::string& title) {
  std::string s;
  for (unsigned char c : title) {
    if (std::isalnum(c))
      s += static_cast<char>(std::tolower(c));
    else if (!s.empty() && s.back() != '-')
      s += '-';
  }
  while (!s.empty() && s.back() == '-') s.pop_back();
  if (s.size() > 40) s.resize(40);
  return s.empty() ? "untitled" : s;
}

// Runs argv, waits for it; its exit status, or -1 when it could not run.
int runTool(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ScreenRecorder& ScreenRecorder::instance() {
  static ScreenRecorder recorder;
  return recorder;
}

ScreenRecorder::ScreenRecorder() {
  if (const char* dir = std::getenv("QZ_SCREENSHOT_DIR")) m_folder = dir;
  if (const char* tool = std::getenv("QZ_XSHOT")) m_tool = tool;
}

void ScreenRecorder::settle(int ms) {
  // Painting needs an active event loop; outside one, a private loop is
  // made active for the while.
  static wxGUIEventLoop* spare = nullptr;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  std::unique_ptr<wxEventLoopActivator> activator;
  if (!loop) {
    if (!spare) spare = new wxGUIEventLoop;
    activator = std::make_unique<wxEventLoopActivator>(spare);
    loop = spare;
  }
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (loop->Pending()) loop->Dispatch();
    loop->ProcessIdle();  // queued calls, then idle handlers and deferred deletions
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void ScreenRecorder::record(wxTopLevelWindow& window, const std::string& kind, const std::vector<std::string>& lines,
                            const std::string& givenTitle, bool raise) {
  if (!enabled()) return;
  if (raise) window.Raise();
  window.Update();
  settle();
  std::string title = givenTitle.empty() ? window.GetTitle().utf8_string() : givenTitle;
  ++m_count;
  char number[16];
  std::snprintf(number, sizeof number, "%02d", m_count);
  std::string file = m_program + "-" + number + "-" + slug(title.empty() ? kind : title) + ".png";
  std::string shotField;
  if (m_tool.empty()) {
    shotField = " shot-failed: QZ_XSHOT names no screenshot tool";
  } else {
    std::vector<std::string> args{m_tool, "shot"};
    if (!title.empty()) {
      args.push_back("--title");
      args.push_back(title);
    }
    args.push_back(m_folder + "/" + file);
    // A window the X server has not painted yet comes out as one colour: on
    // a busy machine it is given more time.
    int status = runTool(args);
    for (int retry = 0; status == 0 && retry < 8 && runTool({m_tool, "check", m_folder + "/" + file}) == 1; ++retry) {
      settle(250);
      status = runTool(args);
    }
    if (status == 0)
      shotField = " shot=" + file;
    else if (status == 1)
      shotField = " shot-failed: no window titled \"" + title + "\" on the X server";
    else
      shotField = " shot-failed: xshot ended with status " + std::to_string(status);
  }
  std::ofstream log(m_folder + "/" + m_program + "-windows.txt", std::ios::app);
  log << "window " << kind << " \"" << title << "\"" << shotField << "\n";
  for (const auto& line : lines) log << "  " << line << "\n";
}

}  // namespace fw::wx
