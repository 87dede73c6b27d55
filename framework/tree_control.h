// tree_control.h - the tree control: items with text, image, selected image
// and item data; selection, expansion, hit test, deletion of branches and
// in-place label editing.
//
// Behaviour every backend shares:
// - InsertItem appends as the last child (TviLast) unless another place is
//   given; a new item is collapsed and unselected.
// - SetFocus selects the first root item when nothing is selected.
// - EnsureVisible expands every ancestor of the item.
// - DeleteItem removes the item and all its descendants; a selection inside
//   the removed branch moves to the next sibling, else the previous sibling,
//   else the parent.
// - EditLabel opens an in-place EditControl holding the label. Enter (or
//   losing the focus) ends the edit and Escape cancels it; either way the
//   parent gets EndLabelEdit with the typed text (textValid false on cancel),
//   and the label changes only when the parent sets result to 1; a parent
//   that sets handled and leaves result 0 refuses the text and the edit
//   stays open with it.
// - A right click sends RightClick to the parent and, unless that is
//   handled, OnContextMenu(tree, screen point) to the parent chain; the
//   selection does not change.
// Layout: rows of ItemHeight pixels for the visible items (those whose
// ancestors are all expanded), indented Indent pixels per level (one more
// level with tvs::LinesAtRoot), an image ImageWidth wide when an image list
// is set, then the label (LabelCharWidth per character plus LabelPadding).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls.h"

namespace fw {

class ImageList;

using TreeItem = std::uintptr_t;  // 0 is no item
constexpr TreeItem TviRoot = static_cast<TreeItem>(-0x10000);
constexpr TreeItem TviFirst = static_cast<TreeItem>(-0x0FFFF);
constexpr TreeItem TviLast = static_cast<TreeItem>(-0x0FFFE);

namespace tve {  // Expand codes
constexpr unsigned Collapse = 0x0001;
constexpr unsigned Expand = 0x0002;
constexpr unsigned Toggle = 0x0003;
}  // namespace tve

namespace tvht {  // hit-test results
constexpr unsigned Nowhere = 0x0001;
constexpr unsigned OnItemIcon = 0x0002;
constexpr unsigned OnItemLabel = 0x0004;
constexpr unsigned OnItemIndent = 0x0008;
constexpr unsigned OnItemButton = 0x0010;
constexpr unsigned OnItemRight = 0x0020;
constexpr unsigned OnItem = OnItemIcon | OnItemLabel;
constexpr unsigned Below = 0x0100;
}  // namespace tvht

namespace tvsil {
constexpr int Normal = 0;
constexpr int State = 2;
}  // namespace tvsil

class TreeControl : public Control {
public:
  static constexpr int ItemHeight = 16;
  static constexpr int Indent = 19;
  static constexpr int ImageWidth = 23;
  static constexpr int LabelCharWidth = 6;
  static constexpr int LabelPadding = 4;

  TreeControl();
  ~TreeControl() override;

  TreeItem InsertItem(const std::string& text, int image, int selectedImage, std::intptr_t data,
                      TreeItem parent = TviRoot, TreeItem insertAfter = TviLast);
  bool DeleteItem(TreeItem item);
  bool DeleteAllItems();
  unsigned GetCount() const;

  TreeItem GetRootItem() const;
  TreeItem GetChildItem(TreeItem item) const;
  TreeItem GetNextSiblingItem(TreeItem item) const;
  TreeItem GetPrevSiblingItem(TreeItem item) const;
  TreeItem GetParentItem(TreeItem item) const;
  TreeItem GetSelectedItem() const { return m_selected; }
  TreeItem GetNextVisibleItem(TreeItem item) const;
  bool ItemHasChildren(TreeItem item) const;
  bool isItem(TreeItem item) const;

  std::string GetItemText(TreeItem item) const;
  bool SetItemText(TreeItem item, const std::string& text);
  std::intptr_t GetItemData(TreeItem item) const;
  bool SetItemData(TreeItem item, std::intptr_t data);
  bool GetItemImage(TreeItem item, int& image, int& selectedImage) const;
  bool SetItemImage(TreeItem item, int image, int selectedImage);

  bool SelectItem(TreeItem item);  // 0 clears the selection
  bool Expand(TreeItem item, unsigned code);
  bool IsExpanded(TreeItem item) const;
  bool EnsureVisible(TreeItem item);

  TreeItem HitTest(Point point, unsigned* flags = nullptr) const;
  bool GetItemRect(TreeItem item, Rect& rect, bool textOnly) const;

  EditControl* EditLabel(TreeItem item);
  EditControl* GetEditControl() const;
  bool EndEditLabelNow(bool cancel);
  TreeItem editedItem() const { return m_editItem; }

  ImageList* SetImageList(ImageList* list, int which);
  ImageList* GetImageList(int which) const;

  // ---- user side ----
  // Left button selects the item hit; right button as described above.
  bool OnMessage(Message& message) override;
  // Gaining the focus selects the first item when nothing is selected.
  void OnSetFocus(Window* oldFocus) override;
  // Items by the path of their texts from the top ("Library/Wheel"); 0 when
  // there is none.
  TreeItem findByPath(const std::string& path) const;
  // Text path of an item.
  std::string pathOf(TreeItem item) const;
  // The visible items in order, with their depth (for hit tests and dumps).
  std::vector<std::pair<TreeItem, int>> visibleItems() const;

protected:
  void afterDestroy() override;

private:
  struct Node;
  Node* node(TreeItem item) const;
  void selectInternal(TreeItem item, bool notify);
  void finishLabelEdit(bool cancel);

  std::vector<std::unique_ptr<Node>> m_nodes;  // slot per item; null when deleted
  std::vector<TreeItem> m_roots;
  TreeItem m_selected = 0;
  TreeItem m_editItem = 0;
  std::unique_ptr<EditControl> m_edit;
  std::unique_ptr<EditControl> m_retiredEdit;  // an ended editor, freed at the next edit
  ImageList* m_normalImages = nullptr;
  ImageList* m_stateImages = nullptr;
  friend class EditControl;
};

}  // namespace fw
