// tree_control.cpp - tree items, selection, expansion, layout, deletion of
// branches and in-place label editing.
#include "framework/tree_control.h"

#include <algorithm>
#include <functional>

#include "framework/ids.h"
#include "framework/image_list.h"
#include "framework/resources.h"
#include "framework/styles.h"

namespace fw {

// Keeps a tree of labelled items and works out their rows, hit areas, selection and label editing
// without drawing anything itself. Items are numbers that index m_nodes, while m_roots and each
// node's children hold the display order. Mouse, keyboard and geometry code share visibleItems, so
// a row means the same in each. Changes go to the peer through notifyPeer, and selection and
// editing events also go to the parent window, which can veto an edit or accept its text.
struct TreeControl::Node {
  std::string text;
  int image = 0;
  int selectedImage = 0;
  std::intptr_t data = 0;
  TreeItem parent = 0;
  std::vector<TreeItem> children;
  bool expanded = false;
};

TreeControl::TreeControl() : Control(WindowKind::TreeView) {}
// Defaulted here because Node must be a complete type where the node pointers are destroyed.
TreeControl::~TreeControl() = default;

void TreeControl::afterDestroy() {
  m_editItem = 0;
  // The test keeps an already retired editor from being overwritten with null. The object is
  // parked rather than freed, as it may still be running code further up the call stack.
  if (m_edit) m_retiredEdit = std::move(m_edit);
  m_nodes.clear();
  m_roots.clear();
  m_selected = 0;
}

// An item is its slot index plus one, so 0 can mean no item: item 3 lives in m_nodes[2]. A deleted
// item leaves an empty slot, which also yields null here.
TreeControl::Node* TreeControl::node(TreeItem item) const {
  if (item == 0 || item > m_nodes.size()) return nullptr;
  return m_nodes[item - 1].get();
}

bool TreeControl::isItem(TreeItem item) const { return node(item) != nullptr; }

// Returns the new item, or 0 when the parent does not exist. An insertAfter that is not among the
// siblings puts the item last.
TreeItem TreeControl::InsertItem(const std::string& text, int image, int selectedImage, std::intptr_t data,
                                 TreeItem parent, TreeItem insertAfter) {
  std::vector<TreeItem>* siblings = &m_roots;
  if (parent != TviRoot && parent != 0) {
    Node* p = node(parent);
    if (!p) return 0;
    // Stays valid when m_nodes grows below, because the nodes are held by pointer and do not move.
    siblings = &p->children;
  } else {
    parent = 0;
  }
  auto n = std::make_unique<Node>();
  n->text = text;
  n->image = image;
  n->selectedImage = selectedImage;
  n->data = data;
  n->parent = parent;
  m_nodes.push_back(std::move(n));
  // Taken after the push, so the size is exactly index plus one. Slots emptied by DeleteItem are
  // not reused, which keeps old item numbers from naming a new item.
  TreeItem item = m_nodes.size();
  auto where = siblings->end();
  if (insertAfter == TviFirst) {
    where = siblings->begin();
  } else if (insertAfter != TviLast) {
    auto it = std::find(siblings->begin(), siblings->end(), insertAfter);
    if (it != siblings->end()) where = it + 1;
  }
  siblings->insert(where, item);
  notifyPeer(ChangeKind::ItemInserted, static_cast<std::intptr_t>(item));
  return item;
}

// Removes the item with its whole branch. The peer is told once, for the top item, and must drop
// the descendants itself.
bool TreeControl::DeleteItem(TreeItem item) {
  if (item == TviRoot) return DeleteAllItems();
  Node* n = node(item);
  if (!n) return false;
  // The branch is gathered before anything is freed, since the walk needs the child lists.
  std::vector<TreeItem> branch;
  std::function<void(TreeItem)> collect = [&](TreeItem i) {
    branch.push_back(i);
    for (TreeItem c : node(i)->children) collect(c);
  };
  collect(item);
  // An edit inside the branch is cancelled while its item still exists.
  if (m_editItem && std::find(branch.begin(), branch.end(), m_editItem) != branch.end()) finishLabelEdit(true);
  std::vector<TreeItem>& siblings = n->parent ? node(n->parent)->children : m_roots;
  auto pos = std::find(siblings.begin(), siblings.end(), item);
  // Neighbours and parent are read now, because the erase invalidates pos and the reset frees n.
  TreeItem next = (pos + 1 != siblings.end()) ? *(pos + 1) : 0;
  TreeItem prev = (pos != siblings.begin()) ? *(pos - 1) : 0;
  TreeItem parent = n->parent;
  bool selectionGone = std::find(branch.begin(), branch.end(), m_selected) != branch.end();
  siblings.erase(pos);
  for (TreeItem i : branch) m_nodes[i - 1].reset();
  notifyPeer(ChangeKind::ItemDeleted, static_cast<std::intptr_t>(item));
  if (selectionGone) {
    // Cleared first so that selectInternal sees a change. The choice is next sibling, then
    // previous, then parent: with A, B, C, deleting B selects C and deleting C selects B. If none
    // is left, 0 equals m_selected and no notification is sent.
    m_selected = 0;
    selectInternal(next ? next : prev ? prev : parent, true);
  }
  return true;
}

// Empties the slot table as well, so numbering starts again at 1 and items kept from before must
// not be used afterwards.
bool TreeControl::DeleteAllItems() {
  if (m_editItem) finishLabelEdit(true);
  m_nodes.clear();
  m_roots.clear();
  m_selected = 0;
  notifyPeer(ChangeKind::ItemsReset);
  return true;
}

unsigned TreeControl::GetCount() const {
  unsigned n = 0;
  // Deleted items leave null slots, so the size of m_nodes would count too many.
  for (const auto& p : m_nodes)
    if (p) ++n;
  return n;
}

TreeItem TreeControl::GetRootItem() const { return m_roots.empty() ? 0 : m_roots.front(); }

// Both TviRoot and 0 stand for the invisible root, which lets a caller walk the whole tree from
// the top with the same call.
TreeItem TreeControl::GetChildItem(TreeItem item) const {
  if (item == TviRoot || item == 0) return GetRootItem();
  Node* n = node(item);
  return (n && !n->children.empty()) ? n->children.front() : 0;
}

TreeItem TreeControl::GetNextSiblingItem(TreeItem item) const {
  Node* n = node(item);
  if (!n) return 0;
  const auto& siblings = n->parent ? node(n->parent)->children : m_roots;
  auto it = std::find(siblings.begin(), siblings.end(), item);
  return (it != siblings.end() && it + 1 != siblings.end()) ? *(it + 1) : 0;
}

TreeItem TreeControl::GetPrevSiblingItem(TreeItem item) const {
  Node* n = node(item);
  if (!n) return 0;
  const auto& siblings = n->parent ? node(n->parent)->children : m_roots;
  auto it = std::find(siblings.begin(), siblings.end(), item);
  return (it != siblings.end() && it != siblings.begin()) ? *(it - 1) : 0;
}

TreeItem TreeControl::GetParentItem(TreeItem item) const {
  Node* n = node(item);
  return n ? n->parent : 0;
}

bool TreeControl::ItemHasChildren(TreeItem item) const {
  Node* n = node(item);
  return n && !n->children.empty();
}

// Lists the items in display order with their depth, going into expanded branches only. The index
// in the result is the row number that GetItemRect and HitTest multiply or divide by ItemHeight.
std::vector<std::pair<TreeItem, int>> TreeControl::visibleItems() const {
  std::vector<std::pair<TreeItem, int>> out;
  // With LinesAtRoot the roots start one level in, which leaves an indent cell in front of them
  // for a button.
  int base = (GetStyle() & tvs::LinesAtRoot) ? 1 : 0;
  std::function<void(TreeItem, int)> walk = [&](TreeItem i, int depth) {
    out.emplace_back(i, depth);
    Node* n = node(i);
    if (n->expanded)
      for (TreeItem c : n->children) walk(c, depth + 1);
  };
  for (TreeItem r : m_roots) walk(r, base);
  return out;
}

TreeItem TreeControl::GetNextVisibleItem(TreeItem item) const {
  auto items = visibleItems();
  // Written as i + 1 < size so that an empty list does not wrap around below zero.
  for (std::size_t i = 0; i + 1 < items.size(); ++i)
    if (items[i].first == item) return items[i + 1].first;
  return 0;
}

std::string TreeControl::GetItemText(TreeItem item) const {
  Node* n = node(item);
  return n ? n->text : std::string();
}

bool TreeControl::SetItemText(TreeItem item, const std::string& text) {
  Node* n = node(item);
  if (!n) return false;
  n->text = text;
  notifyPeer(ChangeKind::ItemChanged, static_cast<std::intptr_t>(item));
  return true;
}

std::intptr_t TreeControl::GetItemData(TreeItem item) const {
  Node* n = node(item);
  return n ? n->data : 0;
}

bool TreeControl::SetItemData(TreeItem item, std::intptr_t data) {
  Node* n = node(item);
  if (!n) return false;
  n->data = data;
  return true;
}

bool TreeControl::GetItemImage(TreeItem item, int& image, int& selectedImage) const {
  Node* n = node(item);
  if (!n) return false;
  image = n->image;
  selectedImage = n->selectedImage;
  return true;
}

bool TreeControl::SetItemImage(TreeItem item, int image, int selectedImage) {
  Node* n = node(item);
  if (!n) return false;
  n->image = image;
  n->selectedImage = selectedImage;
  notifyPeer(ChangeKind::ItemChanged, static_cast<std::intptr_t>(item));
  return true;
}

// Common path for selection changes. Returning early on an unchanged item keeps repeated clicks
// and nested calls from notifying twice.
void TreeControl::selectInternal(TreeItem item, bool notify) {
  if (item == m_selected) return;
  m_selected = item;
  // m_selected is already set, so a peer or parent that asks for the selection while being
  // notified gets the new one.
  notifyPeer(ChangeKind::Selection, static_cast<std::intptr_t>(item));
  if (notify) {
    Notification n;
    n.code = NotifyCode::SelChanged;
    n.item = static_cast<std::intptr_t>(item);
    notifyParent(n);
  }
}

// Accepts 0, which clears the selection.
bool TreeControl::SelectItem(TreeItem item) {
  if (item != 0 && !node(item)) return false;
  selectInternal(item, true);
  return true;
}

bool TreeControl::Expand(TreeItem item, unsigned code) {
  Node* n = node(item);
  if (!n) return false;
  // A code other than Expand or Collapse toggles. The flag is set even on an item without
  // children, so children added later show at once.
  bool want = code == tve::Expand ? true : code == tve::Collapse ? false : !n->expanded;
  if (n->expanded == want) return true;
  n->expanded = want;
  notifyPeer(ChangeKind::Expanded, static_cast<std::intptr_t>(item));
  return true;
}

bool TreeControl::IsExpanded(TreeItem item) const {
  Node* n = node(item);
  return n && n->expanded;
}

bool TreeControl::EnsureVisible(TreeItem item) {
  Node* n = node(item);
  if (!n) return false;
  // Opens the ancestors and leaves the item's own expanded state alone; nothing is scrolled here.
  for (TreeItem p = n->parent; p; p = node(p)->parent) Expand(p, tve::Expand);
  return true;
}

// Fails for an item inside a collapsed branch, as it has no row, and then leaves rect untouched.
// The label width is an estimate from the byte count of the text, not a font measurement.
bool TreeControl::GetItemRect(TreeItem item, Rect& rect, bool textOnly) const {
  auto items = visibleItems();
  for (std::size_t row = 0; row < items.size(); ++row) {
    if (items[row].first != item) continue;
    int top = static_cast<int>(row) * ItemHeight;
    // At depth 2 the text starts at 2 * Indent, plus ImageWidth when a normal image list is set.
    // HitTest repeats this sum, so the two must change together.
    int x = items[row].second * Indent + (m_normalImages ? ImageWidth : 0);
    int width = static_cast<int>(node(item)->text.size()) * LabelCharWidth + LabelPadding;
    rect = textOnly ? Rect{x, top, x + width, top + ItemHeight} : Rect{0, top, GetClientRect().Width(), top + ItemHeight};
    return true;
  }
  return false;
}

TreeItem TreeControl::HitTest(Point point, unsigned* flags) const {
  auto result = [&](unsigned f, TreeItem item) {
    if (flags) *flags = f;
    return item;
  };
  // Tested before the division, which truncates toward zero and would turn a small negative y into
  // row 0.
  if (point.y < 0 || point.x < 0) return result(tvht::Nowhere, 0);
  auto items = visibleItems();
  std::size_t row = static_cast<std::size_t>(point.y / ItemHeight);
  if (row >= items.size()) return result(tvht::Nowhere | tvht::Below, 0);
  TreeItem item = items[row].first;
  int indent = items[row].second * Indent;
  int imageEnd = indent + (m_normalImages ? ImageWidth : 0);
  int labelEnd = imageEnd + static_cast<int>(node(item)->text.size()) * LabelCharWidth + LabelPadding;
  if (point.x < indent) {
    // The button is the last indent cell before the item: at depth 2 it spans Indent up to 2 *
    // Indent. At depth 0 there is no such cell, so those roots have no button to hit.
    bool onButton = (GetStyle() & tvs::HasButtons) && ItemHasChildren(item) && point.x >= indent - Indent;
    return result(onButton ? tvht::OnItemButton : tvht::OnItemIndent, item);
  }
  if (point.x < imageEnd) return result(tvht::OnItemIcon, item);
  if (point.x < labelEnd) return result(tvht::OnItemLabel, item);
  return result(tvht::OnItemRight, item);
}

// Returns the new editor, or null when the item is unknown, the style forbids editing or the
// parent refuses.
EditControl* TreeControl::EditLabel(TreeItem item) {
  if (!node(item) || !(GetStyle() & tvs::EditLabels)) return nullptr;
  // One edit at a time: a running one is cancelled, not saved.
  if (m_editItem) finishLabelEdit(true);
  SetFocus();
  selectInternal(item, true);
  Notification begin;
  begin.code = NotifyCode::BeginLabelEdit;
  begin.item = static_cast<std::intptr_t>(item);
  begin.text = node(item)->text;
  begin.textValid = true;
  notifyParent(begin);
  // The parent refuses by marking the notification handled and giving a nonzero result. No editor
  // exists yet, so nothing needs undoing.
  if (begin.handled && begin.result != 0) return nullptr;
  // The editor of the previous edit is finally freed here.
  m_retiredEdit.reset();
  m_edit = std::make_unique<EditControl>();
  Rect rect;
  GetItemRect(item, rect, true);
  m_edit->setLabelEditOwner(this);
  m_edit->Create(ws::Visible | ws::Border | es::AutoHScroll, rect, this, 1);
  m_edit->SetWindowText(node(item)->text);
  // Selects the whole text, so typing replaces the old label.
  m_edit->SetSel(0, -1);
  // Set once the editor is ready; until then GetEditControl returns null.
  m_editItem = item;
  notifyPeer(ChangeKind::LabelEditBegun, static_cast<std::intptr_t>(item));
  m_edit->SetFocus();
  return m_edit.get();
}

EditControl* TreeControl::GetEditControl() const { return m_editItem ? m_edit.get() : nullptr; }

bool TreeControl::EndEditLabelNow(bool cancel) {
  if (!m_editItem) return false;
  finishLabelEdit(cancel);
  return true;
}

void TreeControl::finishLabelEdit(bool cancel) {
  TreeItem item = m_editItem;
  if (!item || !m_edit) return;
  m_editItem = 0;
  Notification end;
  end.code = NotifyCode::EndLabelEdit;
  end.item = static_cast<std::intptr_t>(item);
  end.textValid = !cancel;
  if (!cancel) end.text = m_edit->GetWindowText();
  notifyParent(end);
  // A text the parent refuses (handled, result 0) keeps the edit open with
  // what was typed, for another try.
  if (!cancel && end.handled && end.result == 0 && node(item) && m_edit && m_edit->HasWindow()) {
    m_editItem = item;
    m_edit->SetFocus();
    return;
  }
  if (!cancel && end.result != 0 && node(item)) SetItemText(item, end.text);
  // The editor may be running its own key handling: keep the object alive
  // until the next edit or the tree's end.
  m_edit->setLabelEditOwner(nullptr);
  // The tree takes the focus back from its editor, or when nothing holds it.
  bool hadFocus = m_edit->HasFocus() || Window::GetFocus() == nullptr;
  m_edit->DestroyWindow();
  m_retiredEdit = std::move(m_edit);
  notifyPeer(ChangeKind::LabelEditEnded, static_cast<std::intptr_t>(item));
  if (hadFocus && HasWindow()) SetFocus();
}

// Stores the caller's pointer and returns the old one without deleting either. Only the normal
// list affects the layout.
ImageList* TreeControl::SetImageList(ImageList* list, int which) {
  ImageList** slot = which == tvsil::State ? &m_stateImages : &m_normalImages;
  ImageList* previous = *slot;
  *slot = list;
  notifyPeer(ChangeKind::ImageList);
  return previous;
}

ImageList* TreeControl::GetImageList(int which) const { return which == tvsil::State ? m_stateImages : m_normalImages; }

void TreeControl::OnSetFocus(Window*) {
  // Gives the arrow keys a starting point when the tree is entered with nothing selected.
  if (!m_selected && !m_roots.empty()) selectInternal(m_roots.front(), true);
}

bool TreeControl::OnMessage(Message& message) {
  if (!IsWindowEnabled()) return false;
  switch (message.kind) {
    case MessageKind::LeftButtonDown: {
      SetFocus();
      unsigned flags = 0;
      TreeItem item = HitTest(message.point, &flags);
      if (item && (flags & tvht::OnItemButton)) Expand(item, tve::Toggle);
      else if (item && (flags & tvht::OnItem)) selectInternal(item, true);
      return true;
    }
    case MessageKind::LeftDoubleClick: {
      unsigned flags = 0;
      TreeItem item = HitTest(message.point, &flags);
      if (item && (flags & tvht::OnItem)) Expand(item, tve::Toggle);
      return true;
    }
    case MessageKind::RightButtonDown:
    case MessageKind::RightButtonUp: {
      if (message.kind == MessageKind::RightButtonDown) return true;  // the menu comes on release
      Notification n;
      n.code = NotifyCode::RightClick;
      n.point = message.point;
      unsigned flags = 0;
      n.item = static_cast<std::intptr_t>(HitTest(message.point, &flags));
      notifyParent(n);
      if (n.handled) return true;
      Point screen = message.point;
      ClientToScreen(screen);
      OnContextMenu(this, screen);
      return true;
    }
    case MessageKind::KeyDown: {
      auto items = visibleItems();
      auto it = std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.first == m_selected; });
      if (message.key == key::Down) {
        if (it == items.end() && !items.empty()) selectInternal(items.front().first, true);
        else if (it != items.end() && it + 1 != items.end()) selectInternal((it + 1)->first, true);
      } else if (message.key == key::Up) {
        if (it != items.end() && it != items.begin()) selectInternal((it - 1)->first, true);
      } else if (message.key == key::Right && m_selected) {
        Expand(m_selected, tve::Expand);
      } else if (message.key == key::Left && m_selected) {
        Expand(m_selected, tve::Collapse);
      } else if (message.key == key::F2 && m_selected) {
        EditLabel(m_selected);
      } else if (message.key == key::Apps || (message.key == key::F10 && message.modifiers == accel::Shift)) {
        OnContextMenu(this, Point{-1, -1});
      } else {
        return false;
      }
      return true;
    }
    default: return false;
  }
}

// Splits the path at '/' and goes down one level per part: "a/b" looks for root "a", then its
// child "b". Among siblings with equal text the first wins, and text containing '/' cannot be
// matched. An empty path looks for a root with empty text.
TreeItem TreeControl::findByPath(const std::string& path) const {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  const std::vector<TreeItem>* level = &m_roots;
  TreeItem found = 0;
  for (const std::string& part : parts) {
    found = 0;
    for (TreeItem i : *level)
      if (node(i)->text == part) {
        found = i;
        break;
      }
    if (!found) return 0;
    level = &node(found)->children;
  }
  return found;
}

// Builds the path from the item up, putting each parent in front: "b" becomes "a/b". Item 0 gives
// an empty string; any other must exist.
std::string TreeControl::pathOf(TreeItem item) const {
  std::string path;
  for (TreeItem i = item; i; i = node(i)->parent) path = node(i)->text + (path.empty() ? "" : "/" + path);
  return path;
}

}  // namespace fw
