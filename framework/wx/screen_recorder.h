// ScreenRecorder: when QZ_SCREENSHOT_DIR names a folder, every window the
// on-screen backend shows is photographed there as PNG (by the xshot tool
// named in QZ_XSHOT, which reads the X server directly) and described in
// <program>-windows.txt: a "window KIND "TITLE" shot=FILE" line, then one
// indented line per control the widgets really hold, geometry after " @ ".
#pragma once

#include <string>
#include <vector>

class wxTopLevelWindow;

namespace fw::wx {

class ScreenRecorder {
public:
  static ScreenRecorder& instance();

  bool enabled() const { return !m_folder.empty(); }
  void setProgram(const std::string& program) { m_program = program; }

  // Lets the window draw itself, takes its picture and writes its entry.
  // lines are the indented lines describing its contents. title, when
  // given, names a window whose widget does not report its own title; raise
  // false keeps windows above it (an open menu) in the picture.
  void record(wxTopLevelWindow& window, const std::string& kind, const std::vector<std::string>& lines,
              const std::string& title = "", bool raise = true);

  // Processes pending events for about ms milliseconds, so that windows
  // just shown are mapped and painted.
  static void settle(int ms = 300);

private:
  ScreenRecorder();
  std::string m_folder;
  std::string m_tool;
  std::string m_program = "program";
  int m_count = 0;
};

}  // namespace fw::wx
