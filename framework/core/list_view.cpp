// list_view.cpp - list view items, states, layout and the list's own
// handling of mouse and keys.
#include "framework/list_view.h"

#include "framework/ids.h"
#include "framework/image_list.h"
#include "framework/styles.h"

namespace fw {

namespace {
// Keeps the rows, columns, check marks and selection of a list control and reacts to its mouse and
// keyboard input. Rows have one fixed height, so GetItemRect finds a row's top from its index and
// HitTest divides to get back from a point to a row. OnMessage changes item states through
// selectOnly, clearSelection and flipCheck and reports to the parent with notifyParent, while
// changes to rows, columns and styles go to the peer through notifyPeer. Selection, focus and
// check image share one state word per item, and m_selectionMark holds a row index that must move
// when rows are inserted or deleted.
unsigned stateImageOf(unsigned state) { return (state & lvis::StateImageMask) >> 12; }
}  // namespace

bool ListView::isVirtual() const { return (GetStyle() & lvs::OwnerData) != 0; }
bool ListView::HasCheckBoxes() const { return (m_extendedStyle & lvsEx::CheckBoxes) != 0; }
bool ListView::IsSingleSelection() const { return (GetStyle() & lvs::SingleSel) != 0; }
unsigned ListView::viewMode() const { return GetStyle() & lvs::TypeMask; }

int ListView::InsertItem(int index, const std::string& text, int image) {
  if (isVirtual()) return -1;
  if (index < 0 || index > GetItemCount()) index = GetItemCount();
  Item item;
  item.text = text;
  item.image = image;
  if (HasCheckBoxes()) item.state = lvis::stateImage(1);
  m_items.insert(m_items.begin() + index, item);
  if (m_selectionMark >= index) ++m_selectionMark;
  notifyPeer(ChangeKind::ItemInserted, index);
  return index;
}

bool ListView::DeleteItem(int index) {
  if (index < 0 || index >= storedCount()) return false;
  m_items.erase(m_items.begin() + index);
  if (m_selectionMark == index) m_selectionMark = -1;
  else if (m_selectionMark > index) --m_selectionMark;
  notifyPeer(ChangeKind::ItemDeleted, index);
  return true;
}

void ListView::SetVirtualRows(int count, RowText text) {
  m_rowText = std::move(text);
  m_virtualCount = count < 0 ? 0 : count;
  notifyPeer(ChangeKind::ItemsReset);
}

bool ListView::DeleteAllItems() {
  m_items.clear();
  m_selectionMark = -1;
  notifyPeer(ChangeKind::ItemsReset);
  return true;
}

std::string ListView::GetItemText(int index, int subItem) const {
  if (index < 0 || index >= GetItemCount() || subItem < 0) return {};
  if (isVirtual()) return m_rowText ? m_rowText(index, subItem) : std::string();
  const Item& item = m_items[static_cast<std::size_t>(index)];
  if (subItem == 0) return item.text;
  const auto column = static_cast<std::size_t>(subItem - 1);
  return column < item.subItems.size() ? item.subItems[column] : std::string();
}

bool ListView::SetItemText(int index, int subItem, const std::string& text) {
  if (index < 0 || index >= storedCount() || subItem < 0) return false;
  Item& item = m_items[static_cast<std::size_t>(index)];
  if (subItem == 0) {
    item.text = text;
  } else {
    const auto column = static_cast<std::size_t>(subItem - 1);
    if (item.subItems.size() <= column) item.subItems.resize(column + 1);
    item.subItems[column] = text;
  }
  notifyPeer(ChangeKind::ItemChanged, index);
  return true;
}

std::intptr_t ListView::GetItemData(int index) const {
  if (index < 0 || index >= storedCount()) return 0;
  return m_items[static_cast<std::size_t>(index)].data;
}

bool ListView::SetItemData(int index, std::intptr_t data) {
  if (index < 0 || index >= storedCount()) return false;
  m_items[static_cast<std::size_t>(index)].data = data;
  return true;
}

unsigned ListView::GetItemState(int index, unsigned mask) const {
  if (index < 0 || index >= storedCount()) return 0;
  return m_items[static_cast<std::size_t>(index)].state & mask;
}

bool ListView::SetItemState(int index, unsigned state, unsigned mask) {
  if (index == -1) {  // every item
    for (int i = 0; i < storedCount(); ++i) SetItemState(i, state, mask);
    return true;
  }
  if (index < 0 || index >= storedCount()) return false;
  if (IsSingleSelection() && (mask & lvis::Selected) && (state & lvis::Selected))
    for (auto& other : m_items) other.state &= ~lvis::Selected;
  if ((mask & lvis::Focused) && (state & lvis::Focused))
    for (auto& other : m_items) other.state &= ~lvis::Focused;
  Item& item = m_items[static_cast<std::size_t>(index)];
  item.state = (item.state & ~mask) | (state & mask);
  if ((mask & lvis::Selected) && (state & lvis::Selected)) m_selectionMark = index;
  notifyPeer((mask & (lvis::Selected | lvis::Focused)) ? ChangeKind::Selection : ChangeKind::ItemChanged, index);
  return true;
}

bool ListView::GetCheck(int index) const { return stateImageOf(GetItemState(index, lvis::StateImageMask)) == 2; }

bool ListView::SetCheck(int index, bool check) {
  // The mask covers the state image alone, so checking a row leaves its selection, its focus and
  // the selection mark as they were.
  return SetItemState(index, lvis::stateImage(check ? 2 : 1), lvis::StateImageMask);
}

int ListView::GetNextItem(int start, unsigned flags) const {
  for (int i = start + 1; i < storedCount(); ++i) {
    unsigned state = m_items[static_cast<std::size_t>(i)].state;
    if ((state & flags) == flags) return i;
  }
  return -1;
}

int ListView::GetSelectedCount() const {
  int n = 0;
  for (const auto& item : m_items)
    if (item.state & lvis::Selected) ++n;
  return n;
}

int ListView::SetSelectionMark(int index) {
  int previous = m_selectionMark;
  m_selectionMark = index;
  return previous;
}

bool ListView::GetItemRect(int index, Rect& rect, unsigned code) const {
  if (index < 0 || index >= GetItemCount()) return false;
  int top = index * ItemHeight;
  int x = 0;
  int stateWidth = HasCheckBoxes() ? StateIconWidth : 0;
  int iconWidth = GetImageList(viewMode() == lvs::Icon ? lvsil::Normal : lvsil::Small) ? IconWidth : 0;
  int labelWidth = static_cast<int>(GetItemText(index).size()) * LabelCharWidth + LabelPadding;
  switch (code) {
    case lvir::StateIcon: rect = {x, top, x + stateWidth, top + ItemHeight}; break;
    case lvir::Icon: rect = {x + stateWidth, top, x + stateWidth + iconWidth, top + ItemHeight}; break;
    case lvir::Label:
      rect = {x + stateWidth + iconWidth, top, x + stateWidth + iconWidth + labelWidth, top + ItemHeight};
      break;
    default: rect = {x, top, x + stateWidth + iconWidth + labelWidth, top + ItemHeight}; break;
  }
  return true;
}

int ListView::HitTest(Point point, unsigned* flags) const {
  auto result = [&](unsigned f, int index) {
    if (flags) *flags = f;
    return index;
  };
  // Negative coordinates must go before the division, which rounds towards zero and would put a
  // point just above the list into row 0.
  if (point.y < 0 || point.x < 0) return result(lvht::Nowhere, -1);
  int index = point.y / ItemHeight;
  if (index >= GetItemCount()) return result(lvht::Nowhere | lvht::Below, -1);
  Rect r;
  if (HasCheckBoxes() && GetItemRect(index, r, lvir::StateIcon) && r.PtInRect(point))
    return result(lvht::OnItemStateIcon, index);
  if (GetItemRect(index, r, lvir::Icon) && r.Width() > 0 && r.PtInRect(point)) return result(lvht::OnItemIcon, index);
  if (GetItemRect(index, r, lvir::Label) && r.PtInRect(point)) return result(lvht::OnItemLabel, index);
  // A point level with a row but to the right of its label counts as a miss.
  return result(lvht::Nowhere, -1);
}

Point ListView::pointOf(int index, unsigned code) const {
  Rect r;
  // A bad index gives a point that HitTest in turn reports as Nowhere.
  if (!GetItemRect(index, r, code)) return {-1, -1};
  return r.CenterPoint();
}

bool ListView::Arrange(unsigned) {
  notifyPeer(ChangeKind::ItemsReset);
  return true;
}

unsigned ListView::SetExtendedStyle(unsigned exStyle) {
  unsigned previous = m_extendedStyle;
  m_extendedStyle = exStyle;
  // The new style replaces the old one whole. Switching check boxes on gives the unchecked image
  // only to rows without one, so repeating the call keeps existing checks; switching them off
  // erases the images, and later every row starts unchecked again.
  if (HasCheckBoxes()) {
    for (auto& item : m_items)
      if (stateImageOf(item.state) == 0) item.state |= lvis::stateImage(1);
  } else {
    for (auto& item : m_items) item.state &= ~lvis::StateImageMask;
  }
  notifyPeer(ChangeKind::Style);
  return previous;
}

int ListView::InsertColumn(int index, const std::string& heading, int, int width) {
  if (index < 0 || index > GetColumnCount()) index = GetColumnCount();
  m_columns.insert(m_columns.begin() + index, Column{heading, width});
  notifyPeer(ChangeKind::ItemsReset);
  return index;
}

std::string ListView::GetColumnHeading(int index) const {
  if (index < 0 || index >= GetColumnCount()) return {};
  return m_columns[static_cast<std::size_t>(index)].heading;
}

int ListView::GetColumnWidth(int index) const {
  if (index < 0 || index >= GetColumnCount()) return -1;
  return m_columns[static_cast<std::size_t>(index)].width;
}

ImageList* ListView::SetImageList(ImageList* list, int which) {
  // Any value other than Normal and Small means the state image list. Only the pointer is
  // exchanged, and the previous one goes back to the caller.
  ImageList** slot = which == lvsil::Normal ? &m_normalImages : which == lvsil::Small ? &m_smallImages : &m_stateImages;
  ImageList* previous = *slot;
  *slot = list;
  notifyPeer(ChangeKind::ImageList);
  return previous;
}

ImageList* ListView::GetImageList(int which) const {
  return which == lvsil::Normal ? m_normalImages : which == lvsil::Small ? m_smallImages : m_stateImages;
}

void ListView::selectOnly(int index) {
  for (auto& item : m_items) item.state &= ~(lvis::Selected | lvis::Focused);
  // A negative index removes selection and focus from all rows but keeps the mark. There is no
  // check against the upper end, so callers pass an index they have already tested.
  if (index >= 0) {
    m_items[static_cast<std::size_t>(index)].state |= lvis::Selected | lvis::Focused;
    m_selectionMark = index;
  }
  notifyPeer(ChangeKind::Selection, index);
}

void ListView::clearSelection() {
  // Focus is kept on purpose of the arrow keys: after a click on empty space they go on from the
  // row that had it.
  for (auto& item : m_items) item.state &= ~lvis::Selected;
  notifyPeer(ChangeKind::Selection, -1);
}

void ListView::flipCheck(int index) {
  // The image is read once before the change, so a box that has just been checked is not unchecked
  // again by the second test.
  unsigned image = stateImageOf(GetItemState(index, lvis::StateImageMask));
  if (image == 1) SetCheck(index, true);
  else if (image == 2) SetCheck(index, false);
}

void ListView::userClickColumn(int column) {
  if (column < 0 || column >= GetColumnCount()) return;
  Notification n;
  n.code = NotifyCode::ColumnClick;
  n.item = column;
  notifyParent(n);
}

bool ListView::OnMessage(Message& message) {
  // A virtual list has no item states to change: the widget only scrolls it.
  if (!IsWindowEnabled() || isVirtual()) return false;
  Notification n;
  n.point = message.point;
  unsigned flags = 0;
  switch (message.kind) {
    case MessageKind::LeftButtonDown: {
      SetFocus();
      int index = HitTest(message.point, &flags);
      if (index >= 0) {
        selectOnly(index);
        if (flags & lvht::OnItemStateIcon) flipCheck(index);
      } else {
        clearSelection();
      }
      n.code = NotifyCode::LeftDown;
      n.item = index;
      break;
    }
    case MessageKind::LeftDoubleClick: {
      int index = HitTest(message.point, &flags);
      if (index >= 0 && (flags & lvht::OnItemStateIcon)) flipCheck(index);
      n.code = NotifyCode::LeftDoubleClick;
      n.item = index;
      break;
    }
    case MessageKind::RightButtonDown: {
      SetFocus();
      int index = HitTest(message.point, &flags);
      if (index >= 0) selectOnly(index);
      else clearSelection();
      n.code = NotifyCode::RightDown;
      n.item = index;
      break;
    }
    case MessageKind::RightDoubleClick:
      n.code = NotifyCode::RightDoubleClick;
      n.item = HitTest(message.point, &flags);
      break;
    case MessageKind::KeyDown: {
      n.code = NotifyCode::KeyDown;
      n.key = message.key;
      n.keyData = message.keyData;
      notifyParent(n);
      if (n.handled) return true;
      int focused = GetNextItem(-1, lvis::Focused);
      int changed = -1;
      if (message.key == key::Space && focused >= 0) flipCheck(changed = focused);
      else if (message.key == key::Down && focused + 1 < GetItemCount()) selectOnly(changed = focused + 1);
      else if (message.key == key::Up && focused > 0) selectOnly(changed = focused - 1);
      if (changed >= 0) {
        Notification after;
        after.code = NotifyCode::ItemChanged;
        after.item = changed;
        notifyParent(after);
      }
      return true;
    }
    default: return false;
  }
  notifyParent(n);
  return true;
}

void ListView::afterDestroy() {
  m_items.clear();
  m_columns.clear();
  m_extendedStyle = 0;
  m_selectionMark = -1;
}

}  // namespace fw
