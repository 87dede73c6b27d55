// controls_test.cpp - the controls' behaviour: combo boxes, list views, tree
// controls, image lists, edits and check boxes, and the dialogs' data
// exchange on OK and not on Cancel.
#include <gtest/gtest.h>

#include "framework/combo_box.h"
#include "framework/controls.h"
#include "framework/ids.h"
#include "framework/image_list.h"
#include "framework/list_view.h"
#include "framework/styles.h"
#include "framework/tests/test_support.h"
#include "framework/tree_control.h"

namespace {

using namespace fw;
using sample::testing::runScript;

// A parent that records its children's notifications and may answer them.
class Recorder : public Window {
public:
  // The window is created in the constructor, without a parent of its own, so a test can hand it
  // to a control's Create at once.
  Recorder() : Window(WindowKind::View) { CreateWindowAs(nullptr, 1, "", ws::Visible, Rect{0, 0, 400, 300}); }
  // The code is recorded before any answer is given, so swallowed keys and refused labels show up
  // in codes too. The answer travels back in n, through handled and result; the return value is
  // true whatever the switches say.
  bool OnNotify(Notification& n) override {
    codes.push_back(n.code);
    if (n.code == NotifyCode::KeyDown && swallowKeys) n.handled = true;
    if (n.code == NotifyCode::EndLabelEdit) {
      // A cancelled edit carries no valid text. The marker keeps it apart from an edit that ended
      // with an empty label.
      labels.push_back(n.textValid ? n.text : "<cancelled>");
      // Result 1 takes the typed label. With neither switch set the result stays as it came, and
      // the tree then drops the text.
      if (acceptLabels) n.result = 1;
      if (refuseLabels) n.handled = true;
    }
    return true;
  }
  // The point arrives in screen coordinates, so a test has to convert its own client point with
  // ClientToScreen before comparing.
  void OnContextMenu(Window* w, Point screen) override {
    menuAsked = true;
    menuPoint = screen;
  }
  std::vector<NotifyCode> codes;
  std::vector<std::string> labels;
  bool swallowKeys = false;
  bool acceptLabels = false;
  bool refuseLabels = false;  // handled with result 0: the edit stays open
  bool menuAsked = false;
  Point menuPoint;
};

// The point is in the target's client coordinates, as GetItemRect and pointOf give them. Fields
// not set here keep the defaults of Message.
Message mouse(MessageKind kind, Window* target, Point p) {
  Message m;
  m.kind = kind;
  m.target = target;
  m.point = p;
  return m;
}

Message keyDown(Window* target, unsigned code) {
  Message m;
  m.kind = MessageKind::KeyDown;
  m.target = target;
  m.key = code;
  return m;
}

// ---- combo box ----

std::vector<std::string> entries(const ComboBox& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.GetCount(); ++i) out.push_back(c.GetLBText(i));
  return out;
}

TEST(ComboBox, AddStringSortsOnlySortedCombosAndInsertStringKeepsThePosition) {
  Recorder parent;
  // Locals are destroyed in reverse order, so the parent, declared first, outlives the combos
  // created on it. The other tests keep this order too.
  ComboBox sorted, plain;
  sorted.Create(cbs::DropDown | cbs::Sort, Rect{}, &parent, 10);
  plain.Create(cbs::DropDownList, Rect{}, &parent, 11);
  // The words are neither in sorted nor in reverse order, so a combo that sorted by mistake, or
  // turned the order round, would show in the lists below.
  for (const char* s : {"pear", "apple", "fig"}) {
    sorted.AddString(s);
    plain.AddString(s);
  }
  EXPECT_EQ(entries(sorted), (std::vector<std::string>{"apple", "fig", "pear"}));
  EXPECT_EQ(entries(plain), (std::vector<std::string>{"pear", "apple", "fig"}));
  // Insertion by position ignores the sorted style.
  EXPECT_EQ(sorted.InsertString(0, "zebra"), 0);
  EXPECT_EQ(sorted.GetLBText(0), "zebra");
  // The combo holds four entries by now, so position 9 lies past the end. It is refused, not
  // clamped as ListView::InsertItem does.
  EXPECT_EQ(sorted.InsertString(9, "past the end"), CbErr);
  // Position -1 means the end: the fifth entry gets index 4, one less than the new count.
  int appended = sorted.InsertString(-1, "appended");
  EXPECT_EQ(appended, sorted.GetCount() - 1);
}

TEST(ComboBox, NothingSelectedGivesTheErrorValueForSelectionAndItemData) {
  Recorder parent;
  ComboBox combo;
  combo.Create(cbs::DropDown, Rect{}, &parent, 10);
  for (int i = 0; i < 3; ++i) {
    // The position equals the count in each round (0, 1, 2), which is still valid and appends.
    combo.InsertString(i, "s" + std::to_string(i));
    // The data differs from the index, so 102 for entry 2 further down can't be an index returned
    // by mistake.
    combo.SetItemData(i, 100 + i);
  }
  EXPECT_EQ(combo.GetCurSel(), CbErr);
  // The error value of GetCurSel goes straight in as an index. GetItemData has to accept it and
  // answer CbErr, so that callers may chain the two calls without a check.
  EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), CbErr);
  EXPECT_EQ(combo.SetCurSel(3), CbErr) << "with three entries, entry 3 does not exist";
  EXPECT_EQ(combo.GetCurSel(), CbErr);
  EXPECT_EQ(combo.SetCurSel(2), 2);
  EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 102);
  // Selecting an entry also puts its text into the edit part, so GetWindowText follows the
  // selection.
  EXPECT_EQ(combo.GetWindowText(), "s2");
  // Typing a text that is no entry clears the selection.
  EXPECT_TRUE(combo.userType("typed"));
  EXPECT_EQ(combo.GetCurSel(), CbErr);
  EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), CbErr);
}

TEST(ComboBox, OnlyTheUsersPickNotifiesTheParent) {
  Recorder parent;
  ComboBox combo;
  combo.Create(cbs::DropDownList, Rect{}, &parent, 10);
  combo.AddString("a");
  combo.AddString("b");
  combo.SetCurSel(0);
  // A selection set by the program stays silent; otherwise a parent that calls SetCurSel while
  // handling a change would be notified of its own call.
  EXPECT_TRUE(parent.codes.empty());
  EXPECT_TRUE(combo.userSelect(1));
  EXPECT_EQ(parent.codes, (std::vector<NotifyCode>{NotifyCode::SelChange}));
  // There are two entries, so pick 5 fails and the selection is not moved.
  EXPECT_FALSE(combo.userSelect(5));
  EXPECT_FALSE(combo.userType("x")) << "a drop-down list has no edit part";
}

// ---- list view ----

struct ListFixture : ::testing::Test {
  Recorder parent;
  ListView list;
  void SetUp() override {
    list.Create(lvs::List | lvs::SingleSel, Rect{0, 0, 200, 200}, &parent, 1014);
    // The boxes are switched on while the list is still empty, so each item gets its box on
    // insertion. The opposite order is tested with the list named late.
    list.SetExtendedStyle(lvsEx::CheckBoxes);
    list.InsertItem(0, "alpha");
    list.InsertItem(1, "beta");
    list.InsertItem(2, "gamma");
  }
  // Gives one character per item in list order, 'x' for a ticked box and '-' for an empty one:
  // with only item 2 of three ticked it returns "--x".
  std::string checks() const {
    std::string out;
    for (int i = 0; i < list.GetItemCount(); ++i) out += list.GetCheck(i) ? 'x' : '-';
    return out;
  }
};

TEST_F(ListFixture, InsertClampsThePositionAndKeepsItemData) {
  // With three items, position 99 is clamped to 3, and the position really used is returned.
  // Callers must go on with that value, not with the one they passed.
  EXPECT_EQ(list.InsertItem(99, "delta"), 3);
  EXPECT_EQ(list.InsertItem(1, "between"), 1);
  list.SetItemData(1, 42);
  EXPECT_EQ(list.GetItemText(2), "beta");
  EXPECT_EQ(list.GetItemData(1), 42);
  EXPECT_TRUE(list.DeleteItem(1));
  EXPECT_EQ(list.GetItemText(1), "beta");
  // Index 1 is "beta" again and has the default data 0. The 42 went with the deleted item and did
  // not stay behind at its index.
  EXPECT_EQ(list.GetItemData(1), 0);
  EXPECT_FALSE(list.DeleteItem(7));
}

TEST_F(ListFixture, CheckBoxesAreStateImagesOneAndTwo) {
  // State image 1 is the empty box and 2 the ticked one. An item without a box has state image 0,
  // as the list named late shows before its style is set.
  EXPECT_EQ(list.GetItemState(0, lvis::StateImageMask), lvis::stateImage(1));
  list.SetCheck(2, true);
  EXPECT_EQ(list.GetItemState(2, lvis::StateImageMask), lvis::stateImage(2));
  EXPECT_EQ(checks(), "--x");
  ListView late;
  late.Create(lvs::SmallIcon, Rect{}, &parent, 5);
  late.InsertItem(0, "x");
  EXPECT_EQ(late.GetItemState(0, lvis::StateImageMask), 0u);
  late.SetExtendedStyle(lvsEx::CheckBoxes);
  EXPECT_EQ(late.GetItemState(0, lvis::StateImageMask), lvis::stateImage(1)) << "turning boxes on gives every item one";
}

TEST_F(ListFixture, ReportColumnsShowSubItems) {
  ListView report;
  report.Create(lvs::Report | lvs::SingleSel, Rect{0, 0, 200, 100}, &parent, 7);
  EXPECT_EQ(report.InsertColumn(0, "Code", 0, 120), 0);
  EXPECT_EQ(report.InsertColumn(5, "Version"), 1) << "past the end appends";
  EXPECT_EQ(report.GetColumnHeading(1), "Version");
  EXPECT_EQ(report.GetColumnWidth(0), 120);
  // The column was inserted without a width, and that reads back as -1, not as a measured width.
  EXPECT_EQ(report.GetColumnWidth(1), -1);
  // Only columns 0 and 1 exist; asking for the heading of another gives an empty string, not a
  // failure.
  EXPECT_EQ(report.GetColumnHeading(2), "");
  report.InsertItem(0, "length");
  EXPECT_EQ(report.GetItemText(0, 1), "") << "no sub-item yet";
  EXPECT_TRUE(report.SetItemText(0, 1, "r00"));
  EXPECT_TRUE(report.SetItemText(0, 0, "thread"));
  EXPECT_EQ(report.GetItemText(0, 0), "thread");
  EXPECT_EQ(report.GetItemText(0, 1), "r00");
  EXPECT_FALSE(report.SetItemText(1, 1, "x")) << "no such item";
  EXPECT_FALSE(report.SetItemText(0, -1, "x"));
  // The sub-item goes with its item.
  report.InsertItem(0, "first");
  // "length" moved from row 0 to row 1 when "first" was put before it, and its sub-item text moved
  // along. The new row starts with no sub-item.
  EXPECT_EQ(report.GetItemText(1, 1), "r00");
  EXPECT_EQ(report.GetItemText(0, 1), "");
}

// A virtual list holds no items: its rows are counted and asked for, and
// what would change stored items changes nothing (no out-of-range access).
TEST_F(ListFixture, VirtualListAsksForItsRowsAndStoresNothing) {
  ListView rows;
  rows.Create(lvs::Report | lvs::OwnerData, Rect{0, 0, 200, 100}, &parent, 8);
  rows.InsertColumn(0, "Row");
  rows.InsertColumn(1, "Twice");
  EXPECT_EQ(rows.GetItemCount(), 0);
  // The function is asked for one cell at a time, so five million rows need no storage. Column 1
  // gives twice the row: row 21 gives "42".
  rows.SetVirtualRows(5000000, [](int row, int column) { return std::to_string(column == 0 ? row : 2 * row); });
  EXPECT_EQ(rows.GetItemCount(), 5000000);
  EXPECT_EQ(rows.GetItemText(4999999, 0), "4999999");
  EXPECT_EQ(rows.GetItemText(21, 1), "42");
  EXPECT_EQ(rows.GetItemText(5000000, 0), "") << "past the last row";
  EXPECT_EQ(rows.InsertItem(0, "stored"), -1);
  EXPECT_FALSE(rows.SetItemText(3, 0, "x"));
  EXPECT_FALSE(rows.SetItemState(3, lvis::Selected, lvis::Selected));
  EXPECT_FALSE(rows.DeleteItem(3));
  EXPECT_EQ(rows.GetItemData(3), 0);
  EXPECT_EQ(rows.GetNextItem(-1, lvni::Selected), -1);
  Rect r;
  // A row has a rectangle although no item is stored for it, so the press below lands on a real
  // row and still selects nothing. The assertion stops the test before an unset r could be used.
  ASSERT_TRUE(rows.GetItemRect(2, r, lvir::Label));
  EXPECT_FALSE(dispatchInput(mouse(MessageKind::LeftButtonDown, &rows, r.CenterPoint())));
  EXPECT_EQ(rows.GetSelectedCount(), 0);
}

TEST_F(ListFixture, HitTestNamesThePartUnderThePoint) {
  // Rows are 16 high: y 4 lies in row 0, y 20 in row 1, and 3 * 16 + 2 = 50 just under the last of
  // the three rows. At x 4 the point meets the check box, at x 20 the label.
  struct Case {
    Point p;
    int index;
    unsigned flags;
  } cases[] = {
      {{4, 4}, 0, lvht::OnItemStateIcon},
      {{20, 4}, 0, lvht::OnItemLabel},
      {{20, 20}, 1, lvht::OnItemLabel},
      {{190, 4}, -1, lvht::Nowhere},                 // right of the label
      {{20, 3 * 16 + 2}, -1, lvht::Nowhere | lvht::Below},
  };
  for (const Case& c : cases) {
    // Cleared in each round, so flags left from the case before can't pass for an answer.
    unsigned flags = 0;
    EXPECT_EQ(list.HitTest(c.p, &flags), c.index) << c.p.x << "," << c.p.y;
    EXPECT_EQ(flags, c.flags) << c.p.x << "," << c.p.y;
  }
}

TEST_F(ListFixture, OwnHandlingOfTheMouseRunsBeforeTheParentHearsOfIt) {
  struct Case {
    const char* name;
    MessageKind kind;
    bool onCheckBox;
    std::string checksAfter;
    // Item 0 is selected before each case and the mouse acts on item 1. So 1 means the press moved
    // the selection, and 0 that the double-click left it alone.
    int selectedAfter;
    NotifyCode code;
  } cases[] = {
      {"left press on box", MessageKind::LeftButtonDown, true, "-x-", 1, NotifyCode::LeftDown},
      {"left press on label", MessageKind::LeftButtonDown, false, "---", 1, NotifyCode::LeftDown},
      {"left double-click on box", MessageKind::LeftDoubleClick, true, "-x-", 0, NotifyCode::LeftDoubleClick},
      {"right press on box", MessageKind::RightButtonDown, true, "---", 1, NotifyCode::RightDown},
      {"right double-click on box", MessageKind::RightDoubleClick, true, "---", 0, NotifyCode::RightDoubleClick},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one list, so boxes and selection are put back before each of them.
    for (int i = 0; i < 3; ++i) list.SetCheck(i, false);
    list.SetItemState(0, lvis::Selected | lvis::Focused, lvis::Selected | lvis::Focused);
    // Cleared after the set-up calls, so that only what the dispatched message causes is counted.
    parent.codes.clear();
    Point p = list.pointOf(1, c.onCheckBox ? lvir::StateIcon : lvir::Label);
    dispatchInput(mouse(c.kind, &list, p));
    EXPECT_EQ(checks(), c.checksAfter);
    EXPECT_EQ(list.GetNextItem(-1, lvni::Selected), c.selectedAfter);
    // Exactly one notification is expected even where the press moved the selection; unlike an
    // arrow key, the mouse adds no ItemChanged. The assertion also guards the access to codes[0].
    ASSERT_EQ(parent.codes.size(), 1u);
    EXPECT_EQ(parent.codes[0], c.code);
  }
}

TEST_F(ListFixture, TheParentSeesKeysFirstAndMaySwallowThem) {
  list.SetItemState(1, lvis::Selected | lvis::Focused, lvis::Selected | lvis::Focused);
  dispatchInput(keyDown(&list, key::Space));
  EXPECT_EQ(checks(), "-x-") << "Space flips the focused item's box";
  // From here the parent marks each KeyDown as handled, which ends the key's way before the list
  // acts on it. Had the second Space got through, the box would have flipped back to "---".
  parent.swallowKeys = true;
  dispatchInput(keyDown(&list, key::Space));
  EXPECT_EQ(checks(), "-x-") << "a swallowed Space reaches the list no more";
  parent.swallowKeys = false;
  parent.codes.clear();
  dispatchInput(keyDown(&list, key::Down));
  EXPECT_EQ(list.GetNextItem(-1, lvni::Selected), 2);
  // Down sends two codes in a fixed order: KeyDown before the list acts, so that the parent can
  // still stop it, then ItemChanged once the selection is at item 2.
  EXPECT_EQ(parent.codes, (std::vector<NotifyCode>{NotifyCode::KeyDown, NotifyCode::ItemChanged}))
      << "a key that moved the selection is reported after the move";
  parent.codes.clear();
  dispatchInput(keyDown(&list, key::Down));
  EXPECT_EQ(parent.codes, (std::vector<NotifyCode>{NotifyCode::KeyDown})) << "nothing below the last item";
}

TEST_F(ListFixture, APressOffTheItemsClearsTheSelectionAndKeepsTheFocus) {
  for (MessageKind kind : {MessageKind::LeftButtonDown, MessageKind::RightButtonDown}) {
    // Set again in each round, because the Down at the end of the round before moved the selection
    // to item 2.
    list.SetItemState(1, lvis::Selected | lvis::Focused, lvis::Selected | lvis::Focused);
    // Two pixels under the last of the three rows, so no item is hit.
    dispatchInput(mouse(kind, &list, Point{20, 3 * ListView::ItemHeight + 2}));
    EXPECT_EQ(list.GetSelectedCount(), 0);
    // The selection is gone but item 1 still has the focus, and Down counts from there: 1 + 1 = 2.
    EXPECT_EQ(list.GetNextItem(-1, lvni::Focused), 1);
    dispatchInput(keyDown(&list, key::Down));
    EXPECT_EQ(list.GetNextItem(-1, lvni::Selected), 2) << "Down goes on from the focused item";
  }
}

TEST_F(ListFixture, SingleSelectionKeepsOneSelectedItem) {
  list.SetItemState(0, lvis::Selected, lvis::Selected);
  list.SetItemState(2, lvis::Selected, lvis::Selected);
  // Selecting item 2 took the selection away from item 0 without a call to clear it; the selection
  // mark moved along.
  EXPECT_EQ(list.GetSelectedCount(), 1);
  EXPECT_EQ(list.GetNextItem(-1, lvni::Selected), 2);
  EXPECT_EQ(list.GetSelectionMark(), 2);
}

// ---- tree control ----

struct TreeFixture : ::testing::Test {
  Recorder parent;
  TreeControl tree;
  // Zero stands for no item: the tree returns it for a missing parent, sibling or selection.
  TreeItem root = 0, a = 0, b = 0, a1 = 0, a2 = 0;
  void SetUp() override {
    tree.Create(ws::Visible | tvs::HasButtons | tvs::HasLines | tvs::EditLabels, Rect{0, 0, 300, 200}, &parent, 400);
    // The numbers are the image, the image while selected, and the item data. Without a parent
    // argument the item goes to the top level.
    root = tree.InsertItem("Library", 0, 0, 1);
    a = tree.InsertItem("A", 1, 2, 10, root);
    b = tree.InsertItem("B", 1, 2, 11, root);
    a1 = tree.InsertItem("A1", 1, 2, 20, a);
    a2 = tree.InsertItem("A2", 1, 2, 21, a);
  }
};

TEST_F(TreeFixture, InsertAppendsAsLastChildWithTextImagesAndData) {
  EXPECT_EQ(tree.GetChildItem(root), a);
  EXPECT_EQ(tree.GetNextSiblingItem(a), b);
  EXPECT_EQ(tree.GetNextSiblingItem(b), 0u);
  EXPECT_EQ(tree.GetParentItem(a2), a);
  EXPECT_EQ(tree.GetParentItem(root), 0u);
  int image = -1, selected = -1;
  EXPECT_TRUE(tree.GetItemImage(a, image, selected));
  EXPECT_EQ(image, 1);
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(tree.GetItemData(a2), 21);
  // A path joins the labels from the top level down with "/", so findByPath and pathOf are each
  // other's reverse here.
  EXPECT_EQ(tree.findByPath("Library/A/A2"), a2);
  EXPECT_EQ(tree.pathOf(a1), "Library/A/A1");
}

TEST_F(TreeFixture, FocusSelectsTheFirstItemOnlyWhenNothingIsSelected) {
  EXPECT_EQ(tree.GetSelectedItem(), 0u);
  tree.SetFocus();
  EXPECT_EQ(tree.GetSelectedItem(), root);
  tree.SelectItem(b);
  // Takes the focus away first, so that the next SetFocus really gives it to the tree again.
  parent.SetFocus();
  tree.SetFocus();
  EXPECT_EQ(tree.GetSelectedItem(), b);
}

TEST_F(TreeFixture, EnsureVisibleExpandsEveryAncestor) {
  EXPECT_FALSE(tree.IsExpanded(root));
  Rect r;
  EXPECT_FALSE(tree.GetItemRect(a2, r, true)) << "hidden inside collapsed parents";
  tree.EnsureVisible(a2);
  EXPECT_TRUE(tree.IsExpanded(root));
  EXPECT_TRUE(tree.IsExpanded(a));
  // Only the ancestors are opened; the item asked for keeps its own state.
  EXPECT_FALSE(tree.IsExpanded(a2));
  EXPECT_TRUE(tree.GetItemRect(a2, r, true));
  // The visible rows are now Library, A, A1, A2, B, so A2 is row 3, counted from 0.
  EXPECT_EQ(r.top, 3 * TreeControl::ItemHeight);
}

TEST_F(TreeFixture, DeleteRemovesTheBranchAndMovesTheSelection) {
  // Items are named by path, not by TreeItem, because the tree is rebuilt for each case and the
  // old values no longer apply.
  struct Case {
    const char* deleted;
    const char* selectedBefore;
    const char* selectedAfter;
  } cases[] = {
      {"Library/A", "Library/A/A1", "Library/B"},  // selection inside the branch: next sibling
      {"Library/B", "Library/B", "Library/A"},     // no next sibling: previous
      {"Library/A/A1", "Library/B", "Library/B"},  // selection elsewhere stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    tree.DeleteAllItems();
    // Fills the emptied tree again and gives root, a, b, a1 and a2 their new values.
    SetUp();
    tree.SelectItem(tree.findByPath(c.selectedBefore));
    EXPECT_TRUE(tree.DeleteItem(tree.findByPath(c.deleted)));
    EXPECT_EQ(tree.findByPath(c.deleted), 0u);
    EXPECT_EQ(tree.pathOf(tree.GetSelectedItem()), c.selectedAfter);
  }
  tree.DeleteAllItems();
  SetUp();
  tree.DeleteItem(a);
  // Five items less A, A1 and A2 leave Library and B.
  EXPECT_EQ(tree.GetCount(), 2u) << "A1 and A2 went with A";
  TreeItem only = tree.InsertItem("only", 1, 2, 0, b);
  tree.SelectItem(only);
  tree.DeleteItem(only);
  EXPECT_EQ(tree.GetSelectedItem(), b) << "no sibling: the parent";
}

TEST_F(TreeFixture, HitTestFindsItemsAndNothingBelowThem) {
  tree.EnsureVisible(a1);  // rows: Library, A, A1, A2, B
  unsigned flags = 0;
  Rect r;
  ASSERT_TRUE(tree.GetItemRect(a1, r, true));
  EXPECT_EQ(tree.HitTest(r.CenterPoint(), &flags), a1);
  EXPECT_EQ(flags, tvht::OnItemLabel);
  // Five rows are visible, so this point is 3 pixels below the last one.
  EXPECT_EQ(tree.HitTest(Point{5, 5 * TreeControl::ItemHeight + 3}, &flags), 0u);
  EXPECT_EQ(flags, tvht::Nowhere | tvht::Below);
  // Right of the label the tree still reports the row's item, with OnItemRight. The list view
  // gives -1 and Nowhere for such a point.
  EXPECT_EQ(tree.HitTest(Point{290, 5}, &flags), root);
  EXPECT_EQ(flags, tvht::OnItemRight);
}

TEST_F(TreeFixture, TypedLabelIsDiscardedUnlessTheOwnerAcceptsIt) {
  struct Case {
    bool accept;
    unsigned endKey;
    std::string labelAfter;
    std::string reported;
  } cases[] = {
      {false, key::Return, "A", "renamed"},
      {true, key::Return, "renamed", "renamed"},
      {true, key::Escape, "A", "<cancelled>"},
  };
  for (const Case& c : cases) {
    // With accept false the parent leaves the notification unanswered, which discards the text but
    // still closes the edit. Refusing it, as the next test does, keeps the edit open.
    parent.acceptLabels = c.accept;
    parent.labels.clear();
    EditControl* edit = tree.EditLabel(a);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(tree.GetEditControl(), edit);
    EXPECT_EQ(edit->GetWindowText(), "A");
    EXPECT_TRUE(edit->userSetText("renamed"));
    dispatchInput(keyDown(edit, c.endKey));
    // The tree is asked whether an edit is open; the edit pointer is not used again once the key
    // has ended the edit.
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    EXPECT_EQ(tree.GetItemText(a), c.labelAfter);
    EXPECT_EQ(parent.labels, std::vector<std::string>{c.reported});
    // Puts the label back, as the next case expects to start from "A".
    tree.SetItemText(a, "A");
  }
}

// A refused text keeps the edit open with it, whether Enter or the loss of
// the focus ended it; the next text taken ends the edit.
TEST_F(TreeFixture, RefusedLabelKeepsTheEditOpenWithTheTypedText) {
  parent.refuseLabels = true;
  EditControl* edit = tree.EditLabel(a);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->userSetText("clash"));
  dispatchInput(keyDown(edit, key::Return));
  EXPECT_EQ(tree.GetEditControl(), edit);
  EXPECT_EQ(edit->GetWindowText(), "clash");
  EXPECT_TRUE(tree.EndEditLabelNow(false));  // as when the edit loses the focus
  EXPECT_EQ(tree.GetEditControl(), edit);
  EXPECT_EQ(tree.GetItemText(a), "A");
  parent.refuseLabels = false;
  // Ending the refusal is not enough: without acceptance the edit would close and the label stay
  // "A".
  parent.acceptLabels = true;
  EXPECT_TRUE(edit->userSetText("taken"));
  dispatchInput(keyDown(edit, key::Return));
  EXPECT_EQ(tree.GetEditControl(), nullptr);
  EXPECT_EQ(tree.GetItemText(a), "taken");
  // One report for each attempt to end the edit: Enter refused, loss of focus refused, Enter
  // accepted.
  EXPECT_EQ(parent.labels, (std::vector<std::string>{"clash", "clash", "taken"}));
  parent.acceptLabels = false;
  tree.SetItemText(a, "A");
}

TEST_F(TreeFixture, RightClickAsksTheParentForAContextMenuWithoutSelecting) {
  tree.SelectItem(root);
  // Opens Library, without which B would have no rectangle to click in.
  tree.EnsureVisible(b);
  Rect r;
  ASSERT_TRUE(tree.GetItemRect(b, r, true));
  dispatchInput(mouse(MessageKind::RightButtonDown, &tree, r.CenterPoint()));
  dispatchInput(mouse(MessageKind::RightButtonUp, &tree, r.CenterPoint()));
  EXPECT_TRUE(parent.menuAsked);
  Point screen = r.CenterPoint();
  // Converts the point in place.
  tree.ClientToScreen(screen);
  EXPECT_EQ(parent.menuPoint, screen);
  EXPECT_EQ(tree.GetSelectedItem(), root);
}

// ---- image list ----

TEST(ImageList, CutsTheBitmapStripIntoImagesOfTheGivenWidth) {
  // The application must be set before the image list is created, and it is a local, so the last
  // line of the test clears the pointer before the object goes.
  sample::CSampleApp app;
  setTheApp(&app);
  ImageList images;
  EXPECT_TRUE(images.Create(135, 23, 0, rgb(255, 255, 255)));
  EXPECT_EQ(images.GetImageCount(), 4);
  // Only the width 23 is passed in; the height 21 is that of the bitmap.
  EXPECT_EQ(images.GetImageSize(), (Size{23, 21}));
  EXPECT_EQ(images.maskColour(), rgb(255, 255, 255));
  images.SetBkColor(GetSysColor(SystemColour::Window));
  EXPECT_EQ(images.GetBkColor(), rgb(255, 255, 255));
  ImageList missing;
  EXPECT_FALSE(missing.Create(999, 23, 0, rgb(255, 255, 255)));
  // No strip can be cut into images of width 0, so Create refuses it even for a bitmap that
  // exists.
  EXPECT_FALSE(missing.Create(135, 0, 0, rgb(255, 255, 255)));
  setTheApp(nullptr);
}

// ---- edit and check box ----

TEST(EditControl, ReadOnlyRefusesTypingAndMultiLineTakesEnter) {
  Recorder parent;
  EditControl edit, notes;
  edit.Create(es::ReadOnly, Rect{}, &parent, 1);
  notes.Create(es::MultiLine | es::WantReturn, Rect{}, &parent, 2);
  EXPECT_FALSE(edit.userSetText("x"));
  edit.SetReadOnly(false);
  EXPECT_TRUE(edit.userSetText("x"));
  EXPECT_EQ(edit.GetWindowText(), "x");
  notes.userSetText("line");
  notes.SetFocus();
  dispatchInput(keyDown(&notes, key::Return));
  // Enter reaches the edit as a key message and adds "\n" after the typed text. That takes both
  // the multi-line style and WantReturn set above.
  EXPECT_EQ(notes.GetWindowText(), "line\n");
}

TEST(CheckBox, AutomaticBoxesFlipAndNotify) {
  Recorder parent;
  CheckBox automatic, plain;
  automatic.Create(bs::AutoCheckBox | bs::PushLike, Rect{}, &parent, 1);
  plain.Create(bs::CheckBox, Rect{}, &parent, 2);
  EXPECT_TRUE(automatic.IsPushLike());
  automatic.userClick();
  plain.userClick();
  EXPECT_EQ(automatic.GetCheck(), 1);
  EXPECT_EQ(plain.GetCheck(), 0) << "a plain box leaves its state to the program";
  // One code from each box: the plain one reports its click too, so that the program can change
  // the state itself.
  EXPECT_EQ(parent.codes.size(), 2u);
}

// ---- dialogs through the script driver ----

TEST(DialogExchange, OkCopiesControlsIntoMembers) {
  // The answers to the dialog and to the message box stand before the command that opens them, so
  // they are ready when it runs.
  auto run = runScript(
      "dialog 300\n"
      "  expect 1007 sel=-1 text=\"\" items=\"alpha|beta\"\n"
      "  set 1001 Wheel\n"
      "  set 1003 \"two\\nlines\"\n"
      "  check 1004 1\n"
      "  pick 1008 second\n"
      "  ok\n"
      "end\n"
      "messagebox ok \"Picked second\"\n"
      "command Sample/Controls...\n");
  ASSERT_EQ(run.status, 0) << run.transcript;
  const sample::State& s = sample::state();
  EXPECT_EQ(s.controlsResult, IdOk);
  EXPECT_EQ(s.name, "Wheel");
  // The C++ literal puts a backslash and an "n" into the script, and the driver turns the pair
  // into a line break.
  EXPECT_EQ(s.notes, "two\nlines");
  EXPECT_EQ(s.flag, 1);
  // "second" is entry 1 of the combo, and 11 is its item data, so both the index and the data were
  // copied.
  EXPECT_EQ(s.choice, 1);
  EXPECT_EQ(s.choiceData, 11);
  EXPECT_TRUE(s.destroyedSeen);
}

TEST(DialogExchange, CancelLeavesMembersButTheDestroyHookStillRuns) {
  // Starts from a fresh state and then sets the name. keepState must be true below, or this "Old"
  // would not last until the dialog opens.
  sample::state() = sample::State{};
  sample::state().name = "Old";
  auto run = runScript(
      "dialog 300\n"
      "  expect-text 1001 Old\n"
      "  set 1001 New\n"
      "  check 1004 1\n"
      "  cancel\n"
      "end\n"
      "command Sample/Controls...\n",
      /*keepState=*/true);
  ASSERT_EQ(run.status, 0) << run.transcript;
  const sample::State& s = sample::state();
  EXPECT_EQ(s.controlsResult, IdCancel);
  EXPECT_EQ(s.name, "Old");
  // The script ticked box 1004 before it cancelled, yet the member keeps its 0.
  EXPECT_EQ(s.flag, 0);
  EXPECT_EQ(s.choiceData, CbErr) << "nothing selected in combo 1008";
  EXPECT_TRUE(s.destroyedSeen);
}

TEST(DialogExchange, ReadOnlySwitchAndListHandlingInADialog) {
  // Edit 1002 starts read-only and the click on 1005 makes it writable. That click has to come
  // before the "set", since typing into a read-only edit fails the script.
  auto run = runScript(
      "dialog 300\n"
      "  expect 1002 \"\" read-only\n"
      "  click 1005\n"
      "  set 1002 now\n"
      "  expect 1009 >[ ] one | [x] two\n"
      "  list-click 1009 0 check left\n"
      "  key 1009 Space\n"
      "  set 1001 three\n"
      "  click 1010\n"
      "  ok\n"
      "end\n"
      "command Sample/Controls...\n");
  ASSERT_EQ(run.status, 0) << run.transcript;
  // The press flipped box 0 and the dialog flipped it back; Space was
  // swallowed; Add appended "three".
  EXPECT_EQ(sample::state().listed, (std::vector<std::string>{"[ ] one", "[x] two", "[ ] three"}));
}

TEST(DialogExchange, TypingIntoAReadOnlyEditFailsTheScript) {
  auto run = runScript(
      "dialog 300\n"
      "  set 1002 refused\n"
      "  ok\n"
      "end\n"
      "command Sample/Controls...\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.transcript.find("test.script:2: error: control 1002 does not accept typing"), std::string::npos)
      << run.transcript;
  EXPECT_EQ(sample::state().controlsResult, IdCancel) << "the unanswered dialog is cancelled";
}

}  // namespace

namespace {

// One dialog object shown twice: its bound controls start empty both times.
TEST(DialogExchange, BoundControlsStartEmptyAtEveryShowing) {
  // One block answers one showing, so the text is passed twice for the two DoModal calls. Both
  // copies expect the same starting contents.
  const std::string answer =
      "dialog 300\n"
      "  expect 1008 sel=-1 text=\"\" items=\"first|second|third\"\n"
      "  expect 1009 >[ ] one | [x] two\n"
      "  cancel\n"
      "end\n";
  std::string transcript;
  int status = sample::testing::withApp(
      [](sample::CSampleApp&) {
        // The object is kept between the showings on purpose: entries or a selection left from the
        // first would make the second block's "expect" lines fail.
        sample::CControlsDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IdCancel);
        EXPECT_EQ(dialog.DoModal(), IdCancel);
      },
      answer + answer, &transcript);
  EXPECT_EQ(status, 0) << transcript;
}

}  // namespace
