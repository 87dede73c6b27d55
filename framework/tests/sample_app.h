// sample_app.h - a small program on the framework, used by its tests: a
// menu with commands in fixed enable states, a dialog with every control
// kind, and a view with a class tree and its context menu.
#pragma once

#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/combo_box.h"
#include "framework/dialog.h"
#include "framework/document.h"
#include "framework/frame.h"
#include "framework/image_list.h"
#include "framework/list_view.h"
#include "framework/tree_control.h"
#include "framework/view.h"

namespace sample {

// Sample commands (menu "Sample").
constexpr unsigned IdStart = 32771;        // enabled until started
constexpr unsigned IdNeedsStart = 32772;   // enabled once started
constexpr unsigned IdNever = 32773;        // no handler: greyed
constexpr unsigned IdControls = 32774;     // dialog 300
constexpr unsigned IdReadFile = 32775;     // open dialog, then the file class
constexpr unsigned IdWriteFile = 32776;    // save dialog with default extension "txt"
constexpr unsigned IdAsk = 32777;          // yes/no message box
constexpr unsigned IdBuildTree = 32778;    // creates the tree
// Context menu (menu 139, sub-menu 0).
constexpr unsigned IdAddElement = 32798;
constexpr unsigned IdDeleteElement = 32799;
constexpr unsigned IdEditName = 32802;

// What the commands did, for the tests.
struct State {
  bool started = false;
  int needsStartRuns = 0;
  std::string lastRead;          // first line of the file read
  std::string lastWritten;       // path written
  int lastAnswer = 0;            // message box result
  int controlsResult = 0;
  std::string name;              // dialog 300 members after the dialog
  std::string notes;
  int flag = 0;
  int choice = -1;
  std::intptr_t choiceData = 0;  // item data of combo 1008's selection at close
  std::vector<std::string> listed;  // list 1009 entries at close, "[x] text" / "[ ] text"
  bool destroyedSeen = false;
  std::string documentBytes;     // what the document's Serialize writes
};
State& state();

const fw::Resources& resources();

// Writes State::documentBytes when stored (nothing, like the programs'
// documents, by default); reads nothing.
class CSampleDoc : public fw::Document {
public:
  void Serialize(fw::Archive& archive) override;
};

// The framework's frame with its toolbar and status bar, and the sample's
// commands.
class CMainFrame : public fw::StandardFrame {
public:
  void OnStart();
  void OnUpdateStart(fw::CommandUI* ui);
  void OnNeedsStart();
  void OnUpdateNeedsStart(fw::CommandUI* ui);
  void OnReadFile();
  void OnWriteFile();
  void OnAsk();
  const fw::CommandTable& commandTable() const override;
};

class CSampleView : public fw::View {
public:
  fw::TreeControl m_tree;
  fw::ImageList m_images;

  void OnBuildTree();
  void OnControls();
  bool OnCommand(std::uintptr_t wParam, std::intptr_t lParam) override;
  bool PreTranslateMessage(fw::Message& message) override;
  void OnSize(unsigned type, int cx, int cy) override;
  void OnContextMenu(fw::Window* window, fw::Point screen) override;
  const fw::CommandTable& commandTable() const override;
};

// Dialog 300: one control of every kind.
class CControlsDlg : public fw::Dialog {
public:
  CControlsDlg() : fw::Dialog(300) {
    bindControl(1008, m_choiceCombo);
    bindControl(1009, m_list);
  }
  std::string m_strName;
  std::string m_strNotes;
  int m_flag = 0;
  int m_choice = -1;
  std::intptr_t m_choiceData = 0;
  fw::ComboBox m_choiceCombo;
  fw::ListView m_list;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange& dx) override;
  void OnDestroy() override;
  void OnAdd();
  void OnToggleReadOnly();
  void OnChoiceChanged();
  void OnListMouse(fw::Notification& n);
  void OnListKey(fw::Notification& n);
  const fw::CommandTable& commandTable() const override;
};

// Dialog 301: a name and a version.
class CNewElementDlg : public fw::Dialog {
public:
  CNewElementDlg() : fw::Dialog(301) {}
  std::string m_strName;
  std::string m_strVersion;
  void DoDataExchange(fw::DataExchange& dx) override {
    dx.Text(1001, m_strName);
    dx.Text(1002, m_strVersion);
  }
};

// The framework's single-document start-up with the sample's document, frame
// and view; About shows dialog 100.
class CSampleApp : public fw::SingleDocApplication {
public:
  CSampleApp();
};

}  // namespace sample
