// dialog.h - modal dialogs on numbered dialog resources, with data exchange.
//
// DoModal builds the window from the template (every control of it becomes a
// neutral control object; objects bound with bindControl are adopted), calls
// OnInitDialog (the default copies members into the controls with
// UpdateData(false)), hands the dialog to the backend's modal loop (on
// screen the user, in a scripted session the driver, acts on it), calls
// OnDestroy while the controls still exist, and returns the EndDialog result:
// IdOk (1) or IdCancel (2) for OK and Cancel. OnOK copies the controls into
// the members (UpdateData(true)) and ends with IdOk; OnCancel ends with
// IdCancel and copies nothing. Buttons other than OK and Cancel reach the
// dialog's table as commands (onCommand(id, ...)) or as Clicked
// notifications; other control notifications as onNotify entries.
#pragma once

#include <map>
#include <memory>
#include <vector>
#include <string>

#include "framework/window.h"

namespace fw {

class Control;
class Dialog;
struct DialogTemplate;

// Moves member values into controls (loading) or back (saving).
class DataExchange {
public:
  DataExchange(Dialog& dialog, bool saving) : m_dialog(dialog), m_saving(saving) {}
  bool isSaving() const { return m_saving; }

  void Text(unsigned id, std::string& value);       // window text of any control
  void Text(unsigned id, int& value);               // decimal number
  void Check(unsigned id, int& value);              // check box: 0 or 1
  void ComboIndex(unsigned id, int& value);         // combo selection, CbErr for none
  void ComboText(unsigned id, std::string& value);  // combo's edit text

private:
  Window* control(unsigned id) const;
  Dialog& m_dialog;
  bool m_saving;
};

// Dialog units to pixels for a font's base units (average letter width,
// line height): x * base.cx / 4 and y * base.cy / 8, rounded to the nearest
// pixel.
Rect mapDialogUnits(const Rect& dialogUnits, Size base);

// The closed height of a combo box in dialog units, that of a one-line edit
// as dialog templates draw it (a combo's template height is that of its
// dropped list).
constexpr int comboLineHeight = 14;

class Dialog : public Window {
public:
  explicit Dialog(unsigned templateId, Window* parent = nullptr);
  ~Dialog() override;

  virtual int DoModal();
  void EndDialog(int result);
  // Builds the window and its controls from the template without a modal
  // loop, and shows it; false when the template is missing or a control
  // cannot be made. DestroyDialog takes it down again.
  bool Create();
  void DestroyDialog();

  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(DataExchange& dx) {}
  bool UpdateData(bool saveAndValidate = true);
  // Work the dialog does while it is up and the user does nothing, one short
  // step at a time so that its buttons keep answering: on screen the
  // backend calls it whenever the window is idle; a script runs it with
  // `idle`. Returns whether more work is left; the default has none.
  virtual bool OnIdle() { return false; }

  // Adopts a program's control object for control id of the template; call
  // before DoModal (e.g. in the constructor). The object must outlive the
  // dialog's window.
  void bindControl(unsigned id, Control& control);

  // The control with this id while the dialog is open, or nullptr.
  template <class T>
  T* control(unsigned id) const { return dynamic_cast<T*>(GetDlgItem(id)); }

  unsigned templateId() const { return m_templateId; }
  const DialogTemplate* dialogTemplate() const { return m_template; }
  bool isOpen() const { return m_open; }
  bool hasEnded() const { return m_ended; }
  int result() const { return m_result; }
  Window* ownerWindow() const { return m_owner; }

  // Dialog units of the template to pixels (the backend's font metrics).
  Rect MapDialogRect(const Rect& dialogUnits) const;

  // Clicked on OK (1) and Cancel (2) without table entries end the dialog.
  bool OnCommand(std::uintptr_t wParam, std::intptr_t lParam) override;
  // Enter presses the default button, Escape cancels.
  bool OnMessage(Message& message) override;

private:
  bool createFromTemplate();
  void destroyControls();

  unsigned m_templateId;
  Window* m_owner;
  const DialogTemplate* m_template = nullptr;
  std::map<unsigned, Control*> m_bound;
  std::vector<std::unique_ptr<Control>> m_ownedControls;
  bool m_open = false;
  bool m_ended = false;
  int m_result = -1;
};

}  // namespace fw
