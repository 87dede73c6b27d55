// main_frame.cpp - frame creation: toolbar and status bar.
#include "editor/app/main_frame.h"

#include "editor/app/resource_ids.h"
#include "framework/ids.h"
#include "framework/styles.h"

namespace {

// The status bar's panes: the message pane and three indicators.
const unsigned kIndicators[] = {
    fw::ids::Separator,
    fw::ids::IndicatorCaps,
    fw::ids::IndicatorNum,
    fw::ids::IndicatorScrl,
};

}  // namespace

bool CMainFrame::PreCreateWindow(fw::CreateStruct& cs) {
  return fw::FrameWindow::PreCreateWindow(cs);
}

// Builds the bars on top of the base frame, in order, and gives up with -1 at the first step that
// fails, just as it treats -1 from the base class.
int CMainFrame::OnCreate() {
  using namespace fw;
  if (FrameWindow::OnCreate() == -1) return -1;
  // The || stops at the first failure, so the toolbar resource is loaded only into a bar that was
  // created. The status bar below follows the same pattern.
  if (!m_wndToolBar.CreateEx(this, bar::Flat,
                             ws::Child | ws::Visible | bar::AlignTop | bar::Gripper |
                                 bar::Tooltips | bar::FlyBy | bar::SizeDynamic) ||
      !m_wndToolBar.LoadToolBar(zentor::IdrMainFrame)) {
    return -1;
  }
  if (!m_wndStatusBar.Create(this, ws::Child | ws::Visible | bar::AlignBottom) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators)))) {
    return -1;
  }
  m_wndToolBar.EnableDocking(bar::DockAny);
  EnableDocking(bar::DockAny);
  DockControlBar(&m_wndToolBar);
  return 0;
}

const fw::CommandTable& CMainFrame::commandTable() const {
  // Adds no commands of its own and chains to the base frame's table. Being static, it is built on
  // the first call and the returned reference stays valid.
  static const fw::CommandTable table(&fw::FrameWindow::commandTable(), {});
  return table;
}
