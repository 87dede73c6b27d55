// controls.cpp - edit, button and check box behaviour.
#include "framework/controls.h"

#include <algorithm>

#include "framework/ids.h"
#include "framework/styles.h"
#include "framework/tree_control.h"

namespace fw {

// Gives edits, buttons and check boxes their behaviour on top of Window. The user methods first
// check that the control accepts input, then change its state and last notify the parent, so that
// a handler reads the new value; SetCheck by itself tells only the peer. An edit with m_labelTree
// set serves a tree's label and ends that edit on Return, Escape or loss of focus.
bool Control::Create(unsigned style, const Rect& rect, Window* parent, unsigned id) {
  return CreateWindowAs(parent, id, "", style | ws::Child, rect);
}

// ---- edit ----

void EditControl::SetReadOnly(bool readOnly) {
  if (readOnly == IsReadOnly()) return;
  // The first argument holds the bits to remove, the second those to add.
  ModifyStyle(readOnly ? 0 : es::ReadOnly, readOnly ? es::ReadOnly : 0);
}

bool EditControl::IsReadOnly() const { return (GetStyle() & es::ReadOnly) != 0; }
bool EditControl::IsMultiLine() const { return (GetStyle() & es::MultiLine) != 0; }

void EditControl::SetSel(int start, int end) {
  int size = static_cast<int>(GetWindowText().size());
  m_selStart = start < 0 ? size : std::min(start, size);
  m_selEnd = (end < 0 || end > size) ? size : end;
  if (m_selEnd < m_selStart) std::swap(m_selStart, m_selEnd);
  notifyPeer(ChangeKind::Selection);
}

void EditControl::ReplaceSel(const std::string& text) {
  std::string value = GetWindowText();
  int size = static_cast<int>(value.size());
  // Clamped again, as the text may have become shorter since SetSel. Replacing 2 to 5 of "abcdef"
  // with "X" gives "abXf" and the position 3.
  int start = std::min(m_selStart, size);
  int end = std::min(m_selEnd, size);
  value.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), text);
  m_selStart = m_selEnd = start + static_cast<int>(text.size());
  SetWindowText(value);
}

bool EditControl::userSetText(const std::string& text) {
  if (!IsWindowEnabled() || IsReadOnly()) return false;
  std::string value = text;
  // A limit of 0 means no limit; the length is counted in bytes.
  if (m_limit && value.size() > m_limit) value.resize(m_limit);
  SetWindowText(value);
  m_selStart = m_selEnd = static_cast<int>(value.size());
  Notification n;
  n.code = NotifyCode::EditChange;
  notifyParent(n);
  return true;
}

bool EditControl::OnMessage(Message& message) {
  if (message.kind != MessageKind::KeyDown) return false;
  if (m_labelTree && (message.key == key::Return || message.key == key::Escape)) {
    m_labelTree->EndEditLabelNow(message.key == key::Escape);
    return true;
  }
  if (message.key == key::Return && IsMultiLine() && (GetStyle() & es::WantReturn) && !IsReadOnly()) {
    // Moves the selection to the end, so that the line break is appended.
    SetSel(-1, -1);
    ReplaceSel("\n");
    return true;
  }
  return false;
}

void EditControl::OnKillFocus(Window* newFocus) {
  if (m_labelTree) m_labelTree->EndEditLabelNow(false);
}

// ---- buttons ----

bool Button::IsDefault() const { return (GetStyle() & bs::TypeMask) == bs::DefPushButton; }

bool Button::userClick() {
  if (!IsWindowEnabled()) return false;
  Notification n;
  n.code = NotifyCode::Clicked;
  notifyParent(n);
  return true;
}

void CheckBox::SetCheck(int check) {
  if (m_check == check) return;
  m_check = check;
  notifyPeer(ChangeKind::ItemChanged);
}

bool CheckBox::IsAutomatic() const { return (GetStyle() & bs::TypeMask) == bs::AutoCheckBox; }
bool CheckBox::IsPushLike() const { return (GetStyle() & bs::PushLike) != 0; }

bool CheckBox::userClick() {
  if (!IsWindowEnabled()) return false;
  // Any nonzero state turns to 0. A box that is not automatic keeps its state and leaves the
  // change to the parent's handler.
  if (IsAutomatic()) SetCheck(m_check ? 0 : 1);
  Notification n;
  n.code = NotifyCode::Clicked;
  notifyParent(n);
  return true;
}

}  // namespace fw
