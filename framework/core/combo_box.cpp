// combo_box.cpp - combo box entries, selection and the user's picks.
#include "framework/combo_box.h"

#include "framework/styles.h"

namespace fw {

// Keeps a combo box's entries in m_items and the selected index in m_sel, and tells the peer when
// entries or the selection change. Inserting and deleting shift m_sel so that it stays with its
// entry. Program calls such as SetCurSel leave the parent unnotified, while userSelect and
// userType refuse a disabled box, make the change and then notify the parent, whose handler thus
// finds the new state.
bool ComboBox::IsEditable() const {
  unsigned type = GetStyle() & cbs::TypeMask;
  return type == cbs::DropDown || type == cbs::Simple;
}

bool ComboBox::IsSorted() const { return (GetStyle() & cbs::Sort) != 0; }

int ComboBox::AddString(const std::string& text) {
  int index = GetCount();
  if (IsSorted()) {
    // The <= passes over equal texts, so a duplicate goes in after those already there: adding "b"
    // to a, b, c gives index 2.
    index = 0;
    while (index < GetCount() && m_items[static_cast<std::size_t>(index)].text <= text) ++index;
  }
  m_items.insert(m_items.begin() + index, Item{text, 0});
  if (m_sel >= index) ++m_sel;
  notifyPeer(ChangeKind::ItemInserted, index);
  return index;
}

int ComboBox::InsertString(int index, const std::string& text) {
  // A negative index appends. The caller's position holds even in a box with the Sort style.
  if (index < 0) index = GetCount();
  if (index > GetCount()) return CbErr;
  m_items.insert(m_items.begin() + index, Item{text, 0});
  if (m_sel >= index) ++m_sel;
  notifyPeer(ChangeKind::ItemInserted, index);
  return index;
}

int ComboBox::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return CbErr;
  m_items.erase(m_items.begin() + index);
  if (m_sel == index) m_sel = CbErr;
  else if (m_sel > index) --m_sel;
  notifyPeer(ChangeKind::ItemDeleted, index);
  return GetCount();
}

void ComboBox::ResetContent() {
  m_items.clear();
  m_sel = CbErr;
  notifyPeer(ChangeKind::ItemsReset);
}

int ComboBox::SetCurSel(int index) {
  if (index < -1 || index >= GetCount()) {
    m_sel = CbErr;
    notifyPeer(ChangeKind::Selection);
    return CbErr;
  }
  m_sel = index;
  // Window's own method is called because ComboBox::SetWindowText would lead back here in a box
  // that is not editable.
  if (index >= 0) Window::SetWindowText(m_items[static_cast<std::size_t>(index)].text);
  else if (!IsEditable()) Window::SetWindowText("");
  notifyPeer(ChangeKind::Selection);
  return index;
}

std::intptr_t ComboBox::GetItemData(int index) const {
  if (index < 0 || index >= GetCount()) return CbErr;
  return m_items[static_cast<std::size_t>(index)].data;
}

int ComboBox::SetItemData(int index, std::intptr_t data) {
  if (index < 0 || index >= GetCount()) return CbErr;
  m_items[static_cast<std::size_t>(index)].data = data;
  return 0;
}

std::string ComboBox::GetLBText(int index) const {
  if (index < 0 || index >= GetCount()) return {};
  return m_items[static_cast<std::size_t>(index)].text;
}

int ComboBox::FindStringExact(int startAfter, const std::string& text) const {
  int n = GetCount();
  // The search wraps and ends on startAfter itself: with 3 entries and startAfter 1 it tries 2, 0,
  // 1. An empty box never reaches the division by n.
  for (int k = 1; k <= n; ++k) {
    int i = (startAfter + k) % n;
    if (i < 0) i += n;
    if (m_items[static_cast<std::size_t>(i)].text == text) return i;
  }
  return CbErr;
}

void ComboBox::SetWindowText(const std::string& text) {
  if (IsEditable()) {
    Window::SetWindowText(text);
    return;
  }
  SetCurSel(FindStringExact(-1, text));
}

bool ComboBox::userSelect(int index) {
  if (!IsWindowEnabled() || index < 0 || index >= GetCount()) return false;
  SetCurSel(index);
  Notification n;
  n.code = NotifyCode::SelChange;
  notifyParent(n);
  return true;
}

bool ComboBox::userType(const std::string& text) {
  if (!IsWindowEnabled() || !IsEditable()) return false;
  Window::SetWindowText(text);
  // m_sel is set directly, since SetCurSel would rewrite the text just typed.
  m_sel = FindStringExact(-1, text);
  notifyPeer(ChangeKind::Selection);
  Notification n;
  n.code = NotifyCode::EditChange;
  notifyParent(n);
  return true;
}

}  // namespace fw
