// main_frame.h - CMainFrame: the editor's frame with its toolbar and status
// bar. The editor's commands are the view's.
#pragma once

#include "framework/frame.h"

class CMainFrame : public fw::FrameWindow {
public:
  bool PreCreateWindow(fw::CreateStruct& cs) override;
  int OnCreate() override;

  const fw::CommandTable& commandTable() const override;

private:
  fw::ToolBar m_wndToolBar;
  fw::StatusBar m_wndStatusBar;
};
