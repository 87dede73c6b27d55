// zentor_app.cpp - the library editor's application object and leaving. No
// session is opened at start-up.
#include "editor/app/zentor_app.h"

#include "editor/app/main_frame.h"
#include "editor/app/resource_ids.h"
#include "editor/app/zentor_doc.h"
#include "editor/app/zentor_resources.h"
#include "editor/app/zentor_view.h"
#include "editor/library/library_state.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/message_box.h"

CZentorApp::CZentorApp()
    : fw::SingleDocApplication(
          zentorResources(), fw::makeSingleDocTemplate<CZentorDoc, CMainFrame, CZentorView>(zentor::IdrMainFrame),
          zentor::RecentFileCount, zentor::IddAboutBox) {
  SetVersion("1.0");
}

// The editor starts as it does without a file, then loads the library the
// command line names as File > Open loads it, in a session opened for it
// (CZentorView::openLibraryFromCommandLine); a file it cannot read is
// reported and leaves the empty editor on screen. -p FILE is the framework's.
bool CZentorApp::InitInstance() {
  fw::CommandLineInfo shell;
  ParseCommandLine(shell);
  if (shell.m_nShellCommand != fw::CommandLineInfo::ShellCommand::FileOpen)
    return fw::SingleDocApplication::InitInstance();
  const std::vector<std::string> given = arguments();
  setArguments({});
  const bool started = fw::SingleDocApplication::InitInstance();
  setArguments(given);
  if (!started) return false;
  if (auto* view = dynamic_cast<CZentorView*>(GetMainWnd()->GetActiveView()))
    view->openLibraryFromCommandLine(shell.m_strFileName);
  return true;
}

// File > Exit, closing the window and Alt+F4 all come here. Unsaved library
// changes are offered an export first; leaving follows only a written file.
void CZentorApp::OnAppExit() {
  if (libraryHasUnexportedChanges()) {
    const int answer = fw::ShowMessageBox(
        GetMainWnd(), "The library has changes that were not exported. Export them now?",
        std::nullopt, fw::mb::YesNoCancel | fw::mb::IconQuestion);
    if (answer == fw::IdCancel) return;
    if (answer == fw::IdYes) {
      auto* view = dynamic_cast<CZentorView*>(GetMainWnd()->GetActiveView());
      if (view == nullptr || !view->saveLibrary()) return;
    }
  }
  fw::Application::OnAppExit();
}

const fw::CommandTable& CZentorApp::commandTable() const {
  static const fw::CommandTable table(
      &fw::SingleDocApplication::commandTable(), {fw::onCommand(fw::cmd::AppExit, &CZentorApp::OnAppExit)});
  return table;
}
