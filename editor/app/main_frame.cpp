// main_frame.cpp - the editor's frame: F1 shows the help window.
#include "editor/app/main_frame.h"

#include "framework/ids.h"

const fw::CommandTable& CMainFrame::commandTable() const {
  static const fw::CommandTable table(&fw::StandardFrame::commandTable(),
                                      {fw::onCommand(fw::cmd::Help, &fw::FrameWindow::OnHelp)});
  return table;
}
