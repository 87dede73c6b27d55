// Growing controls into free room for their texts, and measuring the result.
#include "framework/wx/dialog_layout.h"

#include <wx/window.h>

#include <algorithm>
#include <map>

#include "framework/dialog.h"
#include "framework/ids.h"
#include "framework/styles.h"
#include "framework/wx/gtk_style.h"
#include "framework/wx/peers.h"

namespace fw::wx {

namespace {

// Null when the window has no peer or its peer has no widget; callers skip such windows.
wxWindow* widgetOf(const Window* w) {
  WxPeer* peer = WxPeer::of(w);
  return peer ? peer->widget() : nullptr;
}

bool showsText(WindowKind kind) {
  return kind == WindowKind::Static || kind == WindowKind::Button || kind == WindowKind::CheckBox ||
         kind == WindowKind::GroupBox;
}

// GetBottom is the last row inside the rectangle, hence the + 1. Rectangles that only touch do not
// overlap: rows 10 to 29 and a control starting at row 30 give 30 < 30, false.
bool overlapsVertically(const wxRect& a, const wxRect& b) { return a.y < b.GetBottom() + 1 && b.y < a.GetBottom() + 1; }

// Shared edges count as contained, so two equal rectangles contain each other.
bool contains(const wxRect& outer, const wxRect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.GetRight() >= inner.GetRight() &&
         outer.GetBottom() >= inner.GetBottom();
}

enum class Growth { Right, Left, Both };

// Growing away from the side the text is aligned to keeps the text where it was drawn; a centred
// text keeps its middle when both sides grow equally.
Growth growthOf(const Window& control) {
  unsigned style = control.GetStyle();
  if (control.kind() == WindowKind::Static) {
    if ((style & 0x3u) == ss::Center) return Growth::Both;
    if ((style & 0x3u) == ss::Right) return Growth::Left;
    return Growth::Right;
  }
  if (control.kind() == WindowKind::Button) return Growth::Both;
  if (control.kind() == WindowKind::CheckBox && (style & bs::PushLike)) return Growth::Both;
  return Growth::Right;
}

// A label may wrap onto the lines its height holds; other texts stand on
// one line.
bool fits(const Window& control, wxWindow& widget) {
  // The height is measured at the widget's present width, so for a label it already includes the
  // lines its text wraps onto.
  NeededSize need = neededSize(widget);
  wxSize has = widget.GetSize();
  int width = control.kind() == WindowKind::Static ? need.minWidth : need.oneLineWidth;
  return width <= has.GetWidth() && need.height <= has.GetHeight();
}

// The height of the dialog's one-line edits (the most common one), which
// its combo boxes take too; 14 dialog units in a dialog without such edits.
int oneLineHeight(Dialog& dialog) {
  std::map<int, int> count;
  for (const Window* child : dialog.children())
    if (child->kind() == WindowKind::Edit && !(child->GetStyle() & es::MultiLine)) ++count[child->rectInParent().Height()];
  int best = dialog.MapDialogRect(Rect{0, 0, 0, comboLineHeight}).Height();
  int seen = 0;
  // The map runs from the smallest height up and only a strictly larger count wins, so a tie goes
  // to the smaller height: two edits of 22 and two of 26 give 22. Any one-line edit at all
  // replaces the default.
  for (const auto& [height, n] : count)
    if (n > seen) {
      best = height;
      seen = n;
    }
  return best;
}

}  // namespace

void matchOneLineHeights(Dialog& dialog) {
  const int height = oneLineHeight(dialog);
  for (const Window* child : dialog.children())
    if (child->kind() == WindowKind::ComboBox)
      if (wxWindow* w = widgetOf(child)) w->SetSize(wxSize(w->GetSize().GetWidth(), height));
}

void giveTextsRoom(Dialog& dialog) {
  wxWindow* dialogWidget = widgetOf(&dialog);
  if (!dialogWidget) return;
  // A gap of one dialog unit stays between a grown control and its neighbours.
  const int gap = std::max(1, dialog.MapDialogRect(Rect{0, 0, 1, 0}).Width());
  const int clientWidth = dialogWidget->GetClientSize().GetWidth();
  std::vector<std::pair<const Window*, wxWindow*>> controls;
  for (const Window* child : dialog.children())
    if (wxWindow* w = widgetOf(child)) controls.emplace_back(child, w);
  // Rectangles are read from the widgets anew for each control, so one grown earlier counts at its
  // new size. Where two could use the same room, the earlier child gets it first.
  for (auto& [control, widget] : controls) {
    if (!showsText(control->kind())) continue;
    wxRect r = widget->GetRect();
    if (fits(*control, *widget)) continue;
    int missing = neededSize(*widget).oneLineWidth - r.width;
    // Only the height is short here, and more width would not cure that.
    if (missing <= 0) continue;
    int leftLimit = gap;
    int rightLimit = clientWidth - gap;
    for (auto& [other, otherWidget] : controls) {
      if (other == control) continue;
      wxRect o = otherWidget->GetRect();
      // The group box around the control is a frame to stay inside, not a neighbour. In nested
      // boxes the tightest limits win.
      if (other->kind() == WindowKind::GroupBox && contains(o, r)) {
        leftLimit = std::max(leftLimit, o.x + 2 * gap);
        rightLimit = std::min(rightLimit, o.GetRight() - 2 * gap);
        continue;
      }
      // A group box that grows may pass over its own contents; they do not limit it.
      if (control->kind() == WindowKind::GroupBox && contains(r, o)) continue;
      if (!overlapsVertically(r, o)) continue;
      if (o.x >= r.GetRight()) rightLimit = std::min(rightLimit, o.x - gap);
      if (o.GetRight() <= r.x) leftLimit = std::max(leftLimit, o.GetRight() + 1 + gap);
    }
    // Negative when the control already reaches past the limit; zero then leaves that side alone
    // instead of shrinking it.
    int roomRight = std::max(0, rightLimit - r.GetRight());
    int roomLeft = std::max(0, r.x - leftLimit);
    int addLeft = 0, addRight = 0;
    switch (growthOf(*control)) {
      case Growth::Right: addRight = std::min(missing, roomRight); break;
      case Growth::Left: addLeft = std::min(missing, roomLeft); break;
      // Each side gets half, and what one side cannot take goes to the other. With 21 missing, 30
      // free on the left and 5 on the right: left takes 11, right 5 of the remaining 10, then left
      // is raised to 16.
      case Growth::Both: {
        int half = (missing + 1) / 2;
        addLeft = std::min(half, roomLeft);
        addRight = std::min(missing - addLeft, roomRight);
        addLeft = std::min(missing - addRight, roomLeft);
        break;
      }
    }
    if (addLeft + addRight > 0) widget->SetSize(r.x - addLeft, r.y, r.width + addLeft + addRight, r.height);
  }
}

// Measures the widgets as they stand and changes nothing, so combo boxes not yet through
// matchOneLineHeights may be reported.
std::vector<std::string> layoutProblems(Dialog& dialog) {
  const int comboHeight = oneLineHeight(dialog);
  auto size = [](int cx, int cy) { return std::to_string(cx) + "x" + std::to_string(cy) + " px"; };
  std::vector<std::string> problems;
  for (const Window* child : dialog.children()) {
    WxPeer* peer = WxPeer::of(child);
    wxWindow* w = peer ? peer->widget() : nullptr;
    if (!w) continue;
    wxRect r = w->GetRect();
    unsigned id = child->GetDlgCtrlID();
    std::string name = std::string(peer->kindName()) + " " + (id == IdStatic ? "-1" : std::to_string(id)) + " \"" +
                       child->GetWindowText() + "\"";
    NeededSize need = neededSize(*w);
    if (showsText(child->kind())) {
      if (!fits(*child, *w))
        problems.push_back(name + ": its text needs " + size(need.oneLineWidth, need.height) + ", the control is " +
                           size(r.width, r.height));
    } else if (child->kind() == WindowKind::Edit && !(child->GetStyle() & es::MultiLine)) {
      int height = child->rectInParent().Height();
      // The height must match exactly: an edit drawn taller than its rectangle is reported even
      // though its text fits.
      if (r.height != height || need.height > r.height)
        problems.push_back(name + ": drawn " + std::to_string(r.height) + " px high, needs " +
                           std::to_string(need.height) + ", its template gives " + std::to_string(height));
    } else if (child->kind() == WindowKind::ComboBox) {
      if (r.height != comboHeight || need.height > r.height)
        problems.push_back(name + ": drawn " + std::to_string(r.height) + " px high, needs " +
                           std::to_string(need.height) + ", one-line controls are " + std::to_string(comboHeight));
    }
  }
  return problems;
}

}  // namespace fw::wx
