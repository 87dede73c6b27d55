// list_view.h - the list view: icon, small-icon, list and report modes
// (lvs:: style), optional check boxes (lvsEx::CheckBoxes), items with text,
// item data, selection, focus and state images.
//
// In report mode each column after the first shows an item's sub-item text
// (SetItemText with subItem 1, 2, ...).
//
// Layout (what hit tests and item rectangles use, on every backend): items
// stand in one column of rows ItemHeight pixels high, starting at the top of
// the client area; with check boxes a row starts with a state icon
// StateIconWidth wide, then the label, LabelCharWidth pixels per character
// plus LabelPadding.
//
// The list's own handling of input (before the parent hears of it):
//   left button down on an item: selects and focuses it; on its check box
//     also flips the check (unchecked <-> checked); off the items: clears
//     the selection (the focus stays)
//   left double-click on a check box: flips the check
//   right button down on an item: selects and focuses it; off the items:
//     clears the selection
//   right double-click: nothing
//   Space: flips the check of the focused item; Up/Down move the selection
// After that own handling the parent gets LeftDown, LeftDoubleClick,
// RightDown or RightDoubleClick (point and hit item filled). A KeyDown
// notification goes to the parent BEFORE the list handles the key; a parent
// that sets handled swallows the key. A key the list handled by moving the
// selection or flipping a check is followed by ItemChanged (item filled).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/controls.h"

namespace fw {

class ImageList;

namespace lvis {  // item state bits
constexpr unsigned Focused = 0x0001;
constexpr unsigned Selected = 0x0002;
constexpr unsigned StateImageMask = 0xF000;
constexpr unsigned stateImage(unsigned index) { return index << 12; }  // 1 unchecked, 2 checked
}  // namespace lvis

namespace lvni {  // GetNextItem flags
constexpr unsigned All = 0x0000;
constexpr unsigned Focused = 0x0001;
constexpr unsigned Selected = 0x0002;
}  // namespace lvni

namespace lvht {  // hit-test results
constexpr unsigned Nowhere = 0x0001;
constexpr unsigned OnItemIcon = 0x0002;
constexpr unsigned OnItemLabel = 0x0004;
constexpr unsigned OnItemStateIcon = 0x0008;
constexpr unsigned OnItem = OnItemIcon | OnItemLabel | OnItemStateIcon;
constexpr unsigned Below = 0x0010;
}  // namespace lvht

namespace lva {  // Arrange codes
constexpr unsigned Default = 0x0000;
constexpr unsigned AlignLeft = 0x0001;
constexpr unsigned AlignTop = 0x0002;
}  // namespace lva

namespace lvir {  // GetItemRect codes
constexpr unsigned Bounds = 0;
constexpr unsigned Icon = 1;
constexpr unsigned Label = 2;
constexpr unsigned StateIcon = 3;  // the check box
}  // namespace lvir

class ListView : public Control {
public:
  static constexpr int ItemHeight = 16;
  static constexpr int StateIconWidth = 16;
  static constexpr int IconWidth = 16;
  static constexpr int LabelCharWidth = 6;
  static constexpr int LabelPadding = 4;

  ListView() : Control(WindowKind::ListView) {}

  // Inserts at index (clamped to the count); returns the new item's index.
  int InsertItem(int index, const std::string& text, int image = -1);
  bool DeleteItem(int index);
  bool DeleteAllItems();
  int GetItemCount() const { return isVirtual() ? m_virtualCount : storedCount(); }

  // A virtual list (style lvs::OwnerData) holds no items: it shows `count`
  // rows whose texts `text(row, column)` gives when they are drawn, so that
  // it can list millions. Its rows have no data, state or check box, and
  // its own input handling does nothing.
  using RowText = std::function<std::string(int row, int column)>;
  void SetVirtualRows(int count, RowText text);
  bool isVirtual() const;

  std::string GetItemText(int index, int subItem = 0) const;
  bool SetItemText(int index, int subItem, const std::string& text);
  std::intptr_t GetItemData(int index) const;  // 0 when out of range
  bool SetItemData(int index, std::intptr_t data);

  unsigned GetItemState(int index, unsigned mask) const;
  bool SetItemState(int index, unsigned state, unsigned mask);
  bool GetCheck(int index) const;  // state image 2
  bool SetCheck(int index, bool check = true);

  // The next item after start (-1: from the beginning) with all flags.
  int GetNextItem(int start, unsigned flags) const;
  int GetSelectedCount() const;
  int GetSelectionMark() const { return m_selectionMark; }
  int SetSelectionMark(int index);

  int HitTest(Point point, unsigned* flags = nullptr) const;
  bool GetItemRect(int index, Rect& rect, unsigned code) const;
  bool EnsureVisible(int index, bool partialOk) { return index >= 0 && index < GetItemCount(); }
  // Re-lays the items out; in the single-column layout this changes no
  // positions but tells the peer to redraw.
  bool Arrange(unsigned code);

  unsigned SetExtendedStyle(unsigned exStyle);  // returns the previous one
  unsigned GetExtendedStyle() const { return m_extendedStyle; }
  bool HasCheckBoxes() const;
  bool IsSingleSelection() const;
  unsigned viewMode() const;  // lvs::Icon, Report, SmallIcon or List

  // width in pixels; -1 lets the backend choose.
  int InsertColumn(int index, const std::string& heading, int format = 0, int width = -1);
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  std::string GetColumnHeading(int index) const;  // empty when out of range
  int GetColumnWidth(int index) const;            // -1 when unset or out of range

  ImageList* SetImageList(ImageList* list, int which);
  ImageList* GetImageList(int which) const;

  // ---- user side ----
  // A mouse message at a client point: own handling, then the notification.
  bool OnMessage(Message& message) override;
  // Conveniences for drivers: the point of an item's part (lvir:: code).
  Point pointOf(int index, unsigned code) const;
  // The user clicked the heading of `column` (report mode): the parent gets
  // ColumnClick with the column as item. Nothing is sorted by the list itself.
  void userClickColumn(int column);

protected:
  void afterDestroy() override;

private:
  struct Column {
    std::string heading;
    int width = -1;
  };
  struct Item {
    std::string text;
    std::vector<std::string> subItems;  // columns 1, 2, ...
    std::intptr_t data = 0;
    unsigned state = 0;
    int image = -1;
  };
  void selectOnly(int index);
  void clearSelection();
  void flipCheck(int index);

  int storedCount() const { return static_cast<int>(m_items.size()); }

  std::vector<Item> m_items;
  int m_virtualCount = 0;
  RowText m_rowText;
  std::vector<Column> m_columns;
  unsigned m_extendedStyle = 0;
  int m_selectionMark = -1;
  ImageList* m_normalImages = nullptr;
  ImageList* m_smallImages = nullptr;
  ImageList* m_stateImages = nullptr;
};

namespace lvsil {
constexpr int Normal = 0;
constexpr int Small = 1;
constexpr int State = 2;
}  // namespace lvsil

}  // namespace fw
