// quarrow_app.cpp - start-up of the schema compiler. No session is opened here.
#include "compiler/app/quarrow_app.h"

#include "compiler/app/main_frame.h"
#include "compiler/app/quarrow_doc.h"
#include "compiler/app/quarrow_resources.h"
#include "compiler/app/quarrow_view.h"
#include "compiler/app/resource_ids.h"
#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/window.h"

CQuarrowApp::CQuarrowApp() : fw::Application(quarrowResources()) { SetVersion("1.0"); }

bool CQuarrowApp::InitInstance() {
  EnableControlContainer();
  SetRegistryKey("Local AppWizard-Generated Applications");
  LoadStdProfileSettings(quarrow::RecentFileCount);
  AddDocTemplate(
      fw::makeSingleDocTemplate<CQuarrowDoc, CMainFrame, CQuarrowView>(quarrow::IdrMainFrame));

  fw::CommandLineInfo commandLine;
  ParseCommandLine(commandLine);
  if (!ProcessShellCommand(commandLine)) return false;

  GetMainWnd()->ShowWindow(fw::sw::ShowNormal);
  GetMainWnd()->UpdateWindow();
  return true;
}

void CQuarrowApp::OnAppAbout() {
  fw::Dialog about(quarrow::IddAboutBox, GetMainWnd());
  about.DoModal();
}

const fw::CommandTable& CQuarrowApp::commandTable() const {
  static const fw::CommandTable table(
      &fw::Application::commandTable(),
      {
          fw::onCommand(fw::cmd::AppAbout, &CQuarrowApp::OnAppAbout),
          fw::onCommand(fw::cmd::FileNew, &fw::Application::OnFileNew),
          fw::onCommand(fw::cmd::FileOpen, &fw::Application::OnFileOpen),
          fw::onCommand(fw::cmd::FilePrintSetup, &fw::Application::OnFilePrintSetup),
      });
  return table;
}
