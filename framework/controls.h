// controls.h - the simple controls: edit, static text, icon, push button,
// check box and group box.
//
// Controls are neutral objects; a dialog creates one for every control of its
// template (or adopts a program's object bound with Dialog::bindControl), a
// view creates its own with Create. The user* operations are what a user
// does; they fail (return false) where a user could not act, e.g. typing into
// a read-only or disabled edit.
#pragma once

#include <string>

#include "framework/window.h"

namespace fw {

class TreeControl;

class Control : public Window {
public:
  using Window::Window;
  // Creates the control as a child of parent at rect (parent's client
  // coordinates). style holds ws:: bits and the control's own bits.
  bool Create(unsigned style, const Rect& rect, Window* parent, unsigned id);
};

class EditControl : public Control {
public:
  EditControl() : Control(WindowKind::Edit) {}

  void SetReadOnly(bool readOnly = true);
  bool IsReadOnly() const;
  bool IsMultiLine() const;
  // Selects the bytes [start, end) of the text; the screen shows the
  // selection and scrolls it into sight.
  void SetSel(int start, int end);
  int selectionStart() const { return m_selStart; }
  int selectionEnd() const { return m_selEnd; }
  void ReplaceSel(const std::string& text);
  void SetLimitText(unsigned limit) { m_limit = limit; }

  // The user replaces the whole text. False when read-only or disabled.
  bool userSetText(const std::string& text);

  // Enter (new line in a multi-line edit with es::WantReturn; ends an
  // in-place label edit) and Escape (cancels a label edit).
  bool OnMessage(Message& message) override;
  // A label editor that loses the focus ends its edit.
  void OnKillFocus(Window* newFocus) override;

  // Set while the edit is the in-place label editor of a tree.
  TreeControl* labelEditOwner() const { return m_labelTree; }
  void setLabelEditOwner(TreeControl* tree) { m_labelTree = tree; }

private:
  unsigned m_limit = 0;
  int m_selStart = 0;
  int m_selEnd = 0;
  TreeControl* m_labelTree = nullptr;
};

class StaticControl : public Control {
public:
  StaticControl() : Control(WindowKind::Static) {}
};

// An icon of the program's resources; its text names it ("#128").
class IconControl : public Control {
public:
  IconControl() : Control(WindowKind::Icon) {}
};

class Button : public Control {
public:
  Button() : Control(WindowKind::Button) {}
  bool IsDefault() const;
  // The user clicks: the parent gets NotifyCode::Clicked. False when disabled.
  bool userClick();
};

// A check box (bs::CheckBox or bs::AutoCheckBox, optionally bs::PushLike).
class CheckBox : public Control {
public:
  CheckBox() : Control(WindowKind::CheckBox) {}
  int GetCheck() const { return m_check; }  // 0 unchecked, 1 checked
  void SetCheck(int check);
  bool IsAutomatic() const;
  bool IsPushLike() const;
  // The user clicks: an automatic box flips, then the parent gets Clicked.
  bool userClick();

protected:
  void afterDestroy() override { m_check = 0; }

private:
  int m_check = 0;
};

class GroupBox : public Control {
public:
  GroupBox() : Control(WindowKind::GroupBox) {}
};

}  // namespace fw
