// zentor_app.h - CZentorApp: the library editor's application object, the
// framework's single-document start-up with the editor's document, frame and
// view, and leaving: with library changes that no export has written, Exit
// (and closing the window) asks first. A library named on the command line
// is opened as File > Open opens one.
#pragma once

#include "framework/application.h"

class CZentorApp : public fw::SingleDocApplication {
public:
  CZentorApp();

  bool InitInstance() override;
  void OnAppExit();

  const fw::CommandTable& commandTable() const override;
};
