// zentor_app.h - CZentorApp: the library editor's application object.
// Start-up, the About box, and leaving: with library changes that no export
// has written, Exit (and closing the window) asks first.
#pragma once

#include "framework/application.h"

class CZentorApp : public fw::Application {
public:
  CZentorApp();

  bool InitInstance() override;
  void OnAppAbout();
  void OnAppExit();

  const fw::CommandTable& commandTable() const override;
};
