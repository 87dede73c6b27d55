// Peers of the list view and the tree control.
//
// Both neutral controls keep their own item layout for hit tests; a mouse
// action on the widget is translated to the neutral point of the item part
// it hit, so the neutral control's own handling decides the outcome and the
// widget then shows the neutral state.
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>

#include <map>

#include "framework/ids.h"
#include "framework/image_list.h"
#include "framework/list_view.h"
#include "framework/styles.h"
#include "framework/tree_control.h"
#include "framework/wx/input.h"
#include "framework/wx/peer_kinds.h"
#include "framework/wx/peers.h"
#include "framework/wx/resources_wx.h"
#include "framework/wx/wx_backend.h"

namespace fw::wx {

namespace {

wxString u8(const std::string& s) { return wxString::FromUTF8(s); }

wxImageList* imageListOf(const ImageList* list) {
  if (!list || !list->bitmap()) return nullptr;
  wxBitmap strip = bitmapOf(*list->bitmap());
  if (!strip.IsOk()) return nullptr;
  Size size = list->GetImageSize();
  auto* images = new wxImageList(size.cx, size.cy, true);
  Colour m = list->maskColour();
  images->Add(strip, wxColour(m.red, m.green, m.blue));
  return images;
}

// ---- list view ----
// The widget asks a virtual list for the texts of the rows it draws.
class ListWidget : public wxListCtrl {
public:
  ListWidget(const ListView& list, wxWindow* parent, const wxPoint& pos, const wxSize& size, long style)
      : wxListCtrl(parent, wxID_ANY, pos, size, style), m_list(list) {}
  wxString OnGetItemText(long item, long column) const override {
    return wxString::FromUTF8(m_list.GetItemText(static_cast<int>(item), static_cast<int>(column)));
  }

private:
  const ListView& m_list;
};

class ListPeer : public WxPeer {
public:
  ListPeer(Window& w, wxWindow* parent)
      : WxPeer(w, new ListWidget(static_cast<ListView&>(w), parent, pos(w), size(w), styleOf(w))) {
    configure();
    refill();
    bindInput();
  }

  // A list or small-icon list with check boxes is shown as a one-column
  // report without header: wxWidgets draws check boxes only in report mode.
  // So is a small-icon list without images, whose texts wxWidgets would
  // centre under empty icon slots; the neutral layout is one column anyway.
  static bool oneColumn(const ListView& list) {
    if (list.viewMode() == lvs::Report) return false;
    return list.HasCheckBoxes() || (list.viewMode() == lvs::SmallIcon && !list.GetImageList(lvsil::Small));
  }
  static long styleOf(const Window& w) {
    const auto& list = static_cast<const ListView&>(w);
    long style = wxBORDER_SUNKEN;
    if (list.IsSingleSelection()) style |= wxLC_SINGLE_SEL;
    if (list.isVirtual()) style |= wxLC_VIRTUAL;
    bool oneColumn = ListPeer::oneColumn(list);
    if (list.viewMode() == lvs::Report || oneColumn) {
      style |= wxLC_REPORT;
      if (oneColumn || (list.GetStyle() & lvs::NoColumnHeader) || list.GetColumnCount() == 0) style |= wxLC_NO_HEADER;
    } else if (list.viewMode() == lvs::List) {
      style |= wxLC_LIST;
    } else if (list.viewMode() == lvs::SmallIcon) {
      style |= wxLC_SMALL_ICON;
    } else {
      style |= wxLC_ICON;
    }
    return style;
  }
  static wxPoint pos(const Window& w) { return wxPoint(w.rectInParent().left, w.rectInParent().top); }
  static wxSize size(const Window& w) { return wxSize(w.rectInParent().Width(), w.rectInParent().Height()); }

  std::string shownText() const override {
    std::string s = "[";
    // A virtual list may hold millions of rows: its first ones stand for it.
    constexpr long kShownVirtualRows = 50;
    for (long i = 0; i < ctrl()->GetItemCount(); ++i) {
      if (list().isVirtual() && i == kShownVirtualRows) {
        s += "|... (" + std::to_string(ctrl()->GetItemCount()) + " rows)";
        break;
      }
      s += (i ? "|" : "") + ctrl()->GetItemText(i).utf8_string();
      for (int column = 1; column < ctrl()->GetColumnCount(); ++column)
        s += " / " + ctrl()->GetItemText(i, column).utf8_string();
      if (list().HasCheckBoxes() && ctrl()->IsItemChecked(i)) s += "(x)";
    }
    return s + "]";
  }
  const char* kindName() const override { return list().HasCheckBoxes() ? "checklist" : "list"; }

protected:
  void sync(const Change& c) override {
    switch (c.kind) {
      case ChangeKind::Style:
        configure();
        refill();
        break;
      case ChangeKind::ItemsReset:  // also after a column was inserted
        configure();
        refill();
        break;
      case ChangeKind::ItemInserted:
      case ChangeKind::ItemDeleted:
      case ChangeKind::ItemChanged:
      case ChangeKind::Selection: refill(); break;
      default: break;
    }
  }

private:
  ListView& list() const { return static_cast<ListView&>(window()); }
  wxListCtrl* ctrl() const { return static_cast<wxListCtrl*>(widget()); }

  void configure() {
    SyncScope scope(m_syncing);
    long style = styleOf(window());
    if (style != ctrl()->GetWindowStyleFlag()) ctrl()->SetWindowStyleFlag(style);
    if (style & wxLC_REPORT) {
      int columns = std::max(1, list().GetColumnCount());
      if (list().GetColumnCount() == 0 && !oneColumn(list())) columns = 0;
      bool same = ctrl()->GetColumnCount() == columns;
      for (int i = 0; same && i < list().GetColumnCount(); ++i) {
        wxListItem shown;
        shown.SetMask(wxLIST_MASK_TEXT);
        same = ctrl()->GetColumn(i, shown) && shown.GetText() == u8(list().GetColumnHeading(i));
      }
      if (!same) {
        ctrl()->DeleteAllColumns();
        // Columns without a width share the width the others leave.
        int fixed = 0, open = 0;
        for (int i = 0; i < columns; ++i) {
          if (list().GetColumnWidth(i) > 0) fixed += list().GetColumnWidth(i);
          else ++open;
        }
        const int rest = std::max(20, (ctrl()->GetClientSize().GetWidth() - 4 - fixed) / std::max(1, open));
        for (int i = 0; i < columns; ++i) {
          const int width = list().GetColumnWidth(i) > 0 ? list().GetColumnWidth(i) : rest;
          ctrl()->InsertColumn(i, u8(list().GetColumnHeading(i)), wxLIST_FORMAT_LEFT, width);
        }
      }
    }
    ctrl()->EnableCheckBoxes(list().HasCheckBoxes());
  }

  void refill() {
    SyncScope scope(m_syncing);
    if ((ctrl()->GetWindowStyleFlag() & wxLC_REPORT) && ctrl()->GetColumnCount() == 0) return;
    if (list().isVirtual()) {  // the widget asks for the rows it draws
      ctrl()->SetItemCount(list().GetItemCount());
      ctrl()->Refresh();
      ctrl()->Update();
      return;
    }
    ctrl()->DeleteAllItems();
    for (int i = 0; i < list().GetItemCount(); ++i) {
      ctrl()->InsertItem(i, u8(list().GetItemText(i)));
      for (int column = 1; column < ctrl()->GetColumnCount(); ++column)
        ctrl()->SetItem(i, column, u8(list().GetItemText(i, column)));
      if (list().HasCheckBoxes()) ctrl()->CheckItem(i, list().GetCheck(i));
      unsigned state = list().GetItemState(i, lvis::Selected | lvis::Focused);
      long wxState = ((state & lvis::Selected) ? wxLIST_STATE_SELECTED : 0) | ((state & lvis::Focused) ? wxLIST_STATE_FOCUSED : 0);
      if (wxState) ctrl()->SetItemState(i, wxState, wxState);
    }
    // The generic list lays its items out when idle and paints nothing
    // before; Update lays them out and paints now, so that a window shown
    // or photographed before the next idle time shows them.
    ctrl()->Update();
  }

  // The neutral point for a widget point: the same part of the same item.
  Point neutralPoint(wxPoint p) const {
    int flags = 0;
    long item = ctrl()->HitTest(p, flags);
    if (item < 0 || item >= list().GetItemCount()) return Point{1, list().GetItemCount() * ListView::ItemHeight + 4};
    if (list().HasCheckBoxes()) {
      wxRect r;
      ctrl()->GetItemRect(item, r, wxLIST_RECT_BOUNDS);
      int box = wxRendererNative::Get().GetCheckBoxSize(ctrl()).GetWidth() + 6;
      if (p.x - r.x < box) return list().pointOf(static_cast<int>(item), lvir::StateIcon);
    }
    return list().pointOf(static_cast<int>(item), lvir::Label);
  }

  void send(MessageKind kind, wxMouseEvent& e, wxWindow* from) {
    // HitTest counts from the top of the rows, below a report's heading: in
    // the window of the rows, the tallest of the list's children.
    wxWindow* rows = widget();
    for (wxWindow* child : widget()->GetChildren()) {
      if (rows == widget() || child->GetSize().GetHeight() > rows->GetSize().GetHeight()) rows = child;
    }
    wxPoint p = rows->ScreenToClient(from->ClientToScreen(e.GetPosition()));
    if (kind == MessageKind::RightButtonDown) WxBackend::rememberPointer(from->ClientToScreen(e.GetPosition()));
    Message m;
    m.kind = kind;
    m.target = &list();
    m.point = neutralPoint(p);
    widget()->SetFocus();
    list().SetFocus();
    dispatchInput(m);
    refill();
  }

  void bindInput() {
    on(widget(), wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { list().userClickColumn(e.GetColumn()); });
    std::vector<wxWindow*> targets{widget()};
    for (wxWindow* child : widget()->GetChildren()) targets.push_back(child);
    for (wxWindow* t : targets) {
      on(t, wxEVT_LEFT_DOWN, [this, t](wxMouseEvent& e) { send(MessageKind::LeftButtonDown, e, t); });
      on(t, wxEVT_LEFT_DCLICK, [this, t](wxMouseEvent& e) { send(MessageKind::LeftDoubleClick, e, t); });
      on(t, wxEVT_RIGHT_DOWN, [this, t](wxMouseEvent& e) { send(MessageKind::RightButtonDown, e, t); });
      on(t, wxEVT_RIGHT_DCLICK, [this, t](wxMouseEvent& e) { send(MessageKind::RightDoubleClick, e, t); });
      on(t, wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        unsigned code = keyCodeOf(e);
        if (!code) {
          e.Skip();
          return;
        }
        Message m;
        m.kind = MessageKind::KeyDown;
        m.key = code;
        m.keyData = 1;
        if (!list().SendMessage(m)) e.Skip();
        refill();
      });
    }
  }
};

// ---- tree control ----
class TreePeer : public WxPeer {
public:
  TreePeer(Window& w, wxWindow* parent)
      : WxPeer(w, new wxTreeCtrl(parent, wxID_ANY, ListPeer::pos(w), ListPeer::size(w), styleOf(w))) {
    m_root = ctrl()->AddRoot("");
    rebuild();
    m_resync.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { onResync(); });
    on(widget(), wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
      if (m_syncing) return;
      TreeItem item = neutralItem(e.GetItem());
      if (item && item != tree().GetSelectedItem()) tree().SelectItem(item);
    });
    on(widget(), wxEVT_TREE_ITEM_EXPANDED, [this](wxTreeEvent& e) { userExpand(e.GetItem(), true); });
    on(widget(), wxEVT_TREE_ITEM_COLLAPSED, [this](wxTreeEvent& e) { userExpand(e.GetItem(), false); });
    on(widget(), wxEVT_RIGHT_DOWN, [this](wxMouseEvent& e) { rightDown(e); });
    on(widget(), wxEVT_RIGHT_UP, [this](wxMouseEvent& e) { rightUp(e); });
    // The user puts the focus in the tree (a click, Tab): the neutral tree
    // has it too, so keys reach the program's handling of the tree, and a
    // tree without a selection selects its first item.
    on(widget(), wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
      e.Skip();
      if (!m_syncing && Window::GetFocus() != &tree()) CallAfterFocus();
    });
    m_takeFocus.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (ctrl()->HasFocus() && tree().HasWindow() && Window::GetFocus() != &tree()) tree().SetFocus();
    });
    // The keyboard's context-menu keys ask the neutral tree for its menu (the
    // widget's own answer to them is an event of its own that nothing routes).
    on(widget(), wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
      const bool menuKey = e.GetKeyCode() == WXK_MENU || (e.GetKeyCode() == WXK_F10 && e.GetModifiers() == wxMOD_SHIFT);
      if (!menuKey || ctrl()->GetEditControl()) {
        e.Skip();
        return;
      }
      Message m;
      m.kind = MessageKind::KeyDown;
      m.key = key::Apps;
      m.keyData = 1;
      tree().SendMessage(m);
    });
    on(widget(), wxEVT_TREE_BEGIN_LABEL_EDIT, [this](wxTreeEvent& e) {
      if (m_syncing) return;
      // The user starts the edit on the widget: the widget's own start is
      // refused and the neutral tree opens the edit just after, the same
      // way as when the program asks for it.
      e.Veto();
      m_userEditItem = neutralItem(e.GetItem());
      if (m_userEditItem) m_startEdit.StartOnce(1);
    });
    m_startEdit.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (m_userEditItem && tree().isItem(m_userEditItem)) tree().EditLabel(m_userEditItem);
      m_userEditItem = 0;
    });
    on(widget(), wxEVT_TREE_END_LABEL_EDIT, [this](wxTreeEvent& e) {
      // The widget takes the typed text (a veto would keep its editor
      // open); the labels are then put back as the neutral tree has them.
      CallAfterSync();
      if (m_syncing) return;
      if (EditControl* edit = tree().GetEditControl()) {
        if (!e.IsEditCancelled()) edit->SetWindowText(e.GetLabel().utf8_string());
        // The widget is finishing its own editor: nothing may touch its
        // items or its editor until it is done.
        {
          SyncScope widgetBusy(m_widgetEnding);
          tree().EndEditLabelNow(e.IsEditCancelled());
        }
        // A refused text keeps the neutral edit open: the widget's editor
        // stays too (a veto), or opens again once it has gone (a focus
        // change ends it whatever the veto).
        if (tree().GetEditControl() != nullptr) {
          e.Veto();
          m_reopenEdit.StartOnce(20);
        }
      }
    });
    m_reopenEdit.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (tree().GetEditControl() != nullptr && ctrl()->GetEditControl() == nullptr) beginEdit();
    });
  }
  static long styleOf(const Window& w) {
    unsigned s = w.GetStyle();
    long style = wxTR_HIDE_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN;
    style |= (s & tvs::HasButtons) ? wxTR_HAS_BUTTONS : wxTR_NO_BUTTONS;
    if (!(s & tvs::HasLines)) style |= wxTR_NO_LINES;
    if (s & tvs::LinesAtRoot) style |= wxTR_LINES_AT_ROOT;
    if (s & tvs::EditLabels) style |= wxTR_EDIT_LABELS;
    return style;
  }
  std::string shownText() const override {
    std::string s;
    dump(m_root, s);
    return s;
  }
  // Below the selected item's label as the widget draws it.
  wxPoint keyboardMenuPoint() const override {
    wxTreeItemId selected = ctrl()->GetSelection();
    wxRect r;
    if (!selected.IsOk() || !ctrl()->GetBoundingRect(selected, r, true)) return wxDefaultPosition;
    return ctrl()->ClientToScreen(r.GetBottomLeft());
  }

protected:
  void sync(const Change& c) override {
    switch (c.kind) {
      case ChangeKind::ImageList: {
        wxImageList* images = imageListOf(tree().GetImageList(tvsil::Normal));
        if (images) ctrl()->AssignImageList(images);
        break;
      }
      case ChangeKind::LabelEditBegun: beginEdit(); break;
      case ChangeKind::LabelEditEnded:
        if (!m_widgetEnding && ctrl()->GetEditControl()) ctrl()->EndEditLabel(ctrl()->GetFocusedItem(), true);
        CallAfterSync();
        break;
      case ChangeKind::Selection: showSelection(); break;
      // A new last child and a node opened or closed are mirrored alone, so
      // that filling a tree of many items costs one widget call per item;
      // anything else rebuilds the widget's items from the neutral tree.
      case ChangeKind::ItemInserted:
        if (!appendItem(static_cast<TreeItem>(c.item))) rebuild();
        break;
      case ChangeKind::Expanded:
        if (!expandItem(static_cast<TreeItem>(c.item))) rebuild();
        break;
      case ChangeKind::ItemsReset:
      case ChangeKind::ItemDeleted:
      case ChangeKind::ItemChanged: rebuild(); break;
      default: break;  // focus, geometry and the like leave the items alone
    }
  }

private:
  TreeControl& tree() const { return static_cast<TreeControl&>(window()); }
  wxTreeCtrl* ctrl() const { return static_cast<wxTreeCtrl*>(widget()); }

  // The neutral focus follows once the widget's focus change is done.
  void CallAfterFocus() {
    if (!m_takeFocus.IsRunning()) m_takeFocus.StartOnce(1);
  }

  // Rebuilds once the widget's own label editor has gone (a timer, so that
  // it also runs inside nested event loops).
  void CallAfterSync() {
    m_resyncTries = 50;
    if (!m_resync.IsRunning()) m_resync.StartOnce(5);
  }
  void onResync() {
    if (ctrl()->GetEditControl() && --m_resyncTries > 0) {
      m_resync.StartOnce(10);
      return;
    }
    rebuild();
  }

  TreeItem neutralItem(const wxTreeItemId& id) const {
    for (const auto& [item, wid] : m_items)
      if (wid == id) return item;
    return 0;
  }

  void addChildren(TreeItem parent, const wxTreeItemId& wxParent) {
    for (TreeItem child = parent ? tree().GetChildItem(parent) : tree().GetRootItem(); child;
         child = tree().GetNextSiblingItem(child)) {
      int image = -1, selected = -1;
      tree().GetItemImage(child, image, selected);
      wxTreeItemId id = ctrl()->AppendItem(wxParent, u8(tree().GetItemText(child)), image, selected);
      m_items[child] = id;
      addChildren(child, id);
    }
  }

  // No item may change under an open editor, ours or the widget's.
  bool editorOpen() const { return m_widgetEnding || tree().GetEditControl() || ctrl()->GetEditControl(); }

  // Mirrors an item that the neutral tree appended as the last child of its
  // parent; false when it stands elsewhere or its parent is not mirrored.
  bool appendItem(TreeItem item) {
    if (editorOpen() || !tree().isItem(item) || tree().GetNextSiblingItem(item) || tree().GetChildItem(item))
      return false;
    const TreeItem parent = tree().GetParentItem(item);
    wxTreeItemId wxParent = m_root;
    if (parent) {
      auto it = m_items.find(parent);
      if (it == m_items.end()) return false;
      wxParent = it->second;
    }
    SyncScope scope(m_syncing);
    int image = -1, selected = -1;
    tree().GetItemImage(item, image, selected);
    m_items[item] = ctrl()->AppendItem(wxParent, u8(tree().GetItemText(item)), image, selected);
    if (parent && tree().IsExpanded(parent) && !ctrl()->IsExpanded(wxParent)) ctrl()->Expand(wxParent);
    return true;
  }

  // Opens or closes the mirror of an item as the neutral tree has it.
  bool expandItem(TreeItem item) {
    auto it = m_items.find(item);
    if (editorOpen() || it == m_items.end()) return false;
    SyncScope scope(m_syncing);
    if (!tree().IsExpanded(item))
      ctrl()->Collapse(it->second);
    else if (ctrl()->ItemHasChildren(it->second))
      ctrl()->Expand(it->second);
    return true;
  }

  // The widget's items from the neutral tree: structure, texts, images,
  // expansion and selection.
  void rebuild() {
    SyncScope scope(m_syncing);
    // Never pull the items from under an open editor, ours or the widget's.
    if (editorOpen()) return;
    ctrl()->DeleteChildren(m_root);
    m_items.clear();
    addChildren(0, m_root);
    for (const auto& [item, id] : m_items)
      if (tree().IsExpanded(item) && ctrl()->ItemHasChildren(id)) ctrl()->Expand(id);
    showSelection();
  }

  void showSelection() {
    SyncScope scope(m_syncing);
    TreeItem sel = tree().GetSelectedItem();
    auto it = m_items.find(sel);
    if (it != m_items.end())
      ctrl()->SelectItem(it->second);
    else
      ctrl()->UnselectAll();
  }

  void userExpand(const wxTreeItemId& id, bool expanded) {
    if (m_syncing) return;
    TreeItem item = neutralItem(id);
    if (item && tree().IsExpanded(item) != expanded) {
      SyncScope scope(m_syncing);
      tree().Expand(item, expanded ? tve::Expand : tve::Collapse);
    }
  }

  void rightDown(wxMouseEvent& e) {
    WxBackend::rememberPointer(widget()->ClientToScreen(e.GetPosition()));
    int flags = 0;
    wxTreeItemId id = ctrl()->HitTest(e.GetPosition(), flags);
    TreeItem item = (id.IsOk() && (flags & (wxTREE_HITTEST_ONITEMLABEL | wxTREE_HITTEST_ONITEMICON))) ? neutralItem(id) : 0;
    Point p;
    if (item) {
      Rect r;
      tree().GetItemRect(item, r, true);
      p = r.CenterPoint();
    } else {
      p = Point{1, static_cast<int>(tree().visibleItems().size()) * TreeControl::ItemHeight + 4};
    }
    m_rightPoint = p;
    Message m;
    m.kind = MessageKind::RightButtonDown;
    m.target = &tree();
    m.point = p;
    dispatchInput(m);
  }

  // The context menu comes when the button is released, over the item it
  // went down on.
  void rightUp(wxMouseEvent&) {
    Message m;
    m.kind = MessageKind::RightButtonUp;
    m.target = &tree();
    m.point = m_rightPoint;
    dispatchInput(m);
  }

  void beginEdit() {
    TreeItem item = tree().editedItem();
    auto it = m_items.find(item);
    if (it == m_items.end()) return;
    {
      SyncScope scope(m_syncing);
      ctrl()->EditLabel(it->second);
    }
    // The editor opens on the neutral edit's text (the label, or a refused
    // text typed before).
    if (wxTextCtrl* text = ctrl()->GetEditControl()) {
      if (EditControl* edit = tree().GetEditControl()) {
        text->ChangeValue(u8(edit->GetWindowText()));
        text->SelectAll();
      }
    }
    bindEditor();
  }

  // What the user types into the widget's editor is the neutral editor's
  // text, so that the neutral tree ends the edit with it.
  void bindEditor() {
    if (wxTextCtrl* text = ctrl()->GetEditControl())
      on(text, wxEVT_TEXT, [this, text](wxCommandEvent& e) {
        e.Skip();
        if (EditControl* edit = tree().GetEditControl()) edit->SetWindowText(text->GetValue().utf8_string());
      });
  }

  void dump(const wxTreeItemId& id, std::string& out) const {
    wxTreeItemIdValue cookie;
    bool first = true;
    for (wxTreeItemId c = ctrl()->GetFirstChild(id, cookie); c.IsOk(); c = ctrl()->GetNextChild(id, cookie)) {
      out += first ? "" : ",";
      first = false;
      out += ctrl()->GetItemText(c).utf8_string();
      if (ctrl()->ItemHasChildren(c)) {
        out += "(";
        dump(c, out);
        out += ")";
      }
    }
  }

  wxTreeItemId m_root;
  std::map<TreeItem, wxTreeItemId> m_items;
  Point m_rightPoint;
  bool m_widgetEnding = false;
  TreeItem m_userEditItem = 0;
  wxTimer m_startEdit;
  wxTimer m_reopenEdit;
  wxTimer m_resync;
  wxTimer m_takeFocus;
  int m_resyncTries = 0;
};

}  // namespace

std::unique_ptr<WindowPeer> makeListViewPeer(Window& window) {
  wxWindow* parent = WxPeer::parentWidget(window);
  if (!parent) return nullptr;
  return std::make_unique<ListPeer>(window, parent);
}

std::unique_ptr<WindowPeer> makeTreePeer(Window& window) {
  wxWindow* parent = WxPeer::parentWidget(window);
  if (!parent) return nullptr;
  return std::make_unique<TreePeer>(window, parent);
}

}  // namespace fw::wx
