// quarrow_app.h - CQuarrowApp: the schema compiler's application object, the
// framework's single-document start-up with the compiler's document, frame
// and view. No session is opened at start-up.
#pragma once

#include "framework/application.h"

class CQuarrowApp : public fw::SingleDocApplication {
public:
  CQuarrowApp();
};
