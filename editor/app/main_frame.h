// main_frame.h - CMainFrame: the editor's frame, with the framework's
// standard toolbar and status bar, and the help window on F1. The editor's
// commands are the view's.
#pragma once

#include "framework/frame.h"

class CMainFrame : public fw::StandardFrame {
public:
  const fw::CommandTable& commandTable() const override;
};
