// quarrow_app.h - CQuarrowApp: the schema compiler's application object.
// Start-up only: settings, the document template, the shell command, the
// main window. The About box is the framework's dialog on resource 100.
#pragma once

#include "framework/application.h"

class CQuarrowApp : public fw::Application {
public:
  CQuarrowApp();

  bool InitInstance() override;
  void OnAppAbout();

  const fw::CommandTable& commandTable() const override;
};
