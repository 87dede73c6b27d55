// Peers of the simple controls: static text, icon, edit, push button, check
// box, group box and combo box.
#include <gtk/gtk.h>
#include <algorithm>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "framework/application.h"
#include "framework/combo_box.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "framework/styles.h"
#include "framework/wx/peer_kinds.h"
#include "framework/wx/peers.h"
#include "framework/wx/resources_wx.h"

namespace fw::wx {

namespace {

// Each class builds the wxWidgets widget for one kind of simple control, and makeControlPeer picks
// the class from the window's kind. A constructor creates the widget from the neutral window's
// state and passes it to finishWidget. From then on sync carries neutral changes to the widget,
// while bound events hand the user's actions to userSetText, userClick, userSelect or userType.
// Where a write to the widget could come back as an event, a SyncScope holds m_syncing so that the
// handler ignores it. Text is UTF-8 on the neutral side and wxString on the widget side.
wxString u8(const std::string& s) { return wxString::FromUTF8(s); }

wxRect rectOf(const Window& w) {
  Rect r = w.rectInParent();
  return wxRect(r.left, r.top, r.Width(), r.Height());
}

bool visible(const Window& w) { return (w.GetStyle() & ws::Visible) != 0; }

// A new child widget starts enabled and shown, so only the opposite states have to be applied
// here. It needs the finished widget, so the peers call it in the constructor body, after the base
// class has taken the widget.
void finishWidget(Window& window, wxWindow* widget) {
  if (!window.IsWindowEnabled()) widget->Enable(false);
  if (!visible(window)) widget->Hide();
}

// ---- static text ----
class StaticPeer : public WxPeer {
public:
  // wxST_NO_AUTORESIZE keeps the neutral rectangle: without it the label would resize itself to
  // its text each time sync sets a new one, and centred or right-aligned text would lose the width
  // it is aligned in.
  StaticPeer(Window& w, wxWindow* parent)
      : WxPeer(w, new wxStaticText(parent, wxID_ANY, u8(w.GetWindowText()), rectOf(w).GetPosition(),
                                   rectOf(w).GetSize(), alignment(w) | wxST_NO_AUTORESIZE)) {
    finishWidget(w, widget());
  }
  static long alignment(const Window& w) {
    // The low two bits hold one alignment value rather than separate flags, so they are masked out
    // and compared as a whole.
    switch (w.GetStyle() & 0x3u) {
      case ss::Center: return wxALIGN_CENTRE_HORIZONTAL;
      case ss::Right: return wxALIGN_RIGHT;
      default: return wxALIGN_LEFT;
    }
  }

protected:
  void sync(const Change& c) override {
    if (c.kind == ChangeKind::Text) static_cast<wxStaticText*>(widget())->SetLabel(u8(window().GetWindowText()));
  }
};

// ---- icon ----
class IconPeer : public WxPeer {
public:
  // No size is passed, so the bitmap decides how large the widget is.
  IconPeer(Window& w, wxWindow* parent)
      : WxPeer(w, new wxStaticBitmap(parent, wxID_ANY, iconBitmap(w.GetWindowText()), rectOf(w).GetPosition())) {
    finishWidget(w, widget());
  }
  static wxBitmap iconBitmap(const std::string& name) {
    // The window text names the icon resource: "#130" gives id 130, while a name without the '#',
    // or a lone "#", gives id 0. When no icon is found under the id, the widget gets an empty
    // bitmap.
    unsigned id = name.size() > 1 && name[0] == '#' ? static_cast<unsigned>(std::atoi(name.c_str() + 1)) : 0;
    if (Application* app = theApp())
      if (const BitmapResource* icon = app->resources().findIcon(id)) return bitmapOf(*icon);
    return wxBitmap();
  }
  // The widget shows a picture and no text, so the log gets the resource name instead.
  std::string shownText() const override { return window().GetWindowText(); }

protected:
  void applyGeometry() override {
    Rect r = window().rectInParent();
    // Moves without resizing, so that the widget keeps the size its bitmap gave it.
    widget()->Move(r.left, r.top);
  }
};

// ---- edit ----
class EditPeer : public WxPeer {
public:
  EditPeer(Window& w, wxWindow* parent) : WxPeer(w, new wxTextCtrl(parent, wxID_ANY, u8(w.GetWindowText()),
                                                                    rectOf(w).GetPosition(), rectOf(w).GetSize(),
                                                                    styleOf(w))) {
    finishWidget(w, widget());
    showReadOnly();
    if (w.GetStyle() & es::FixedPitch) {
      const wxFont font = widget()->GetFont();
      // Only the family changes; the point size is carried over from the font the widget already
      // had.
      widget()->SetFont(wxFontInfo(font.GetPointSize()).Family(wxFONTFAMILY_TELETYPE));
    }
    on(widget(), wxEVT_TEXT, [this](wxCommandEvent& e) {
      // The neutral edit has the last word on typed text. When userSetText refuses it, the widget
      // goes back to the neutral text, through ChangeValue because SetValue would raise another
      // wxEVT_TEXT.
      if (m_syncing) return;
      std::string typed = text()->GetValue().utf8_string();
      if (!edit().userSetText(typed)) {
        SyncScope scope(m_syncing);
        text()->ChangeValue(u8(edit().GetWindowText()));
      }
    });
  }
  // Static, as it runs while the base class is still being constructed. Lines stop wrapping only
  // when MultiLine and AutoHScroll are both set; MultiLine alone gives a wrapping edit.
  static long styleOf(const Window& w) {
    long style = 0;
    if (w.GetStyle() & es::MultiLine) style |= wxTE_MULTILINE;
    if ((w.GetStyle() & es::MultiLine) && (w.GetStyle() & es::AutoHScroll)) style |= wxTE_DONTWRAP | wxHSCROLL;
    if (w.GetStyle() & es::ReadOnly) style |= wxTE_READONLY;
    if (w.GetStyle() & es::Password) style |= wxTE_PASSWORD;
    return style;
  }
  std::string shownText() const override { return text()->GetValue().utf8_string(); }

protected:
  void sync(const Change& c) override {
    // Text the widget already shows is not written again, since replacing the value can move the
    // caret while the user is typing.
    if (c.kind == ChangeKind::Text && text()->GetValue().utf8_string() != edit().GetWindowText())
      text()->ChangeValue(u8(edit().GetWindowText()));
    if (c.kind == ChangeKind::Style) showReadOnly();
    if (c.kind == ChangeKind::Selection) showSelection();
  }

  // The neutral selection counts bytes of UTF-8; the widget counts characters.
  void showSelection() {
    const std::string value = edit().GetWindowText();
    const auto characters = [&](int bytes) {
      long count = 0;
      for (int i = 0; i < bytes && i < static_cast<int>(value.size()); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) are not counted. In "aéb" the first three bytes are
        // 'a' and the two bytes of 'é', so offset 3 becomes character 2. A negative offset gives
        // 0, and one past the end gives the full length.
        if ((static_cast<unsigned char>(value[static_cast<std::size_t>(i)]) & 0xC0) != 0x80) ++count;
      }
      return count;
    };
    const long from = characters(edit().selectionStart());
    const long to = characters(edit().selectionEnd());
    text()->ShowPosition(from);
    // Some lines after the selection come into sight too, so that a line
    // scrolled to is not left on the bottom edge.
    long column = 0;
    long line = 0;
    if (text()->IsMultiLine() && text()->PositionToXY(from, &column, &line)) {
      const long last = std::max(0, text()->GetNumberOfLines() - 1);
      const long after = text()->XYToPosition(0, std::min(last, line + 10));
      if (after >= 0) text()->ShowPosition(after);
    }
    text()->SetSelection(from, to);
  }

private:
  // A read-only edit is drawn on the dialog's face, as a label is, and
  // shows no caret or focus frame (gtk_style.cpp), so that it does not
  // invite typing; an editable one on the window colour.
  void showReadOnly() {
    const bool readOnly = edit().IsReadOnly();
    // Both conditions are needed. An edit created with wxTE_READONLY is already not editable, but
    // m_shownReadOnly starts false, so its first call still goes on to set the colour and style
    // class. An editable edit has nothing to change and returns here.
    if (text()->IsEditable() == !readOnly && m_shownReadOnly == readOnly) return;
    text()->SetEditable(!readOnly);
    text()->SetBackgroundColour(readOnly ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) : wxNullColour);
    // The style class goes on a GtkEntry, the native widget of a single-line edit; a multi-line
    // edit has a different one and gets only the background colour.
    if (auto* gtk = static_cast<GtkWidget*>(text()->GetHandle()); gtk && GTK_IS_ENTRY(gtk)) {
      GtkStyleContext* style = gtk_widget_get_style_context(gtk);
      if (readOnly)
        gtk_style_context_add_class(style, "qz-read-only");
      else
        gtk_style_context_remove_class(style, "qz-read-only");
    }
    text()->Refresh();
    m_shownReadOnly = readOnly;
  }
  bool m_shownReadOnly = false;

  wxTextCtrl* text() const { return static_cast<wxTextCtrl*>(widget()); }
  // The cast holds because makeControlPeer builds this peer for WindowKind::Edit alone.
  EditControl& edit() const { return static_cast<EditControl&>(window()); }
};

// ---- push button ----
class ButtonPeer : public WxPeer {
public:
  ButtonPeer(Window& w, wxWindow* parent)
      : WxPeer(w, new wxButton(parent, wxID_ANY, u8(w.GetWindowText()), rectOf(w).GetPosition(), rectOf(w).GetSize())) {
    finishWidget(w, widget());
    if (static_cast<Button&>(w).IsDefault()) static_cast<wxButton*>(widget())->SetDefault();
    on(widget(), wxEVT_BUTTON, [this](wxCommandEvent&) { static_cast<Button&>(window()).userClick(); });
  }

protected:
  void sync(const Change& c) override {
    if (c.kind == ChangeKind::Text) widget()->SetLabel(u8(window().GetWindowText()));
  }
};

// ---- check box, push-like or not ----
class CheckBoxPeer : public WxPeer {
public:
  CheckBoxPeer(Window& w, wxWindow* parent) : WxPeer(w, makeWidget(w, parent)) {
    finishWidget(w, widget());
    showCheck();
    // The native widget has already toggled itself when this event arrives. The neutral box
    // decides the real state in userClick, and showCheck then writes that state back, so the two
    // agree even if the click changed nothing.
    auto clicked = [this](wxCommandEvent&) {
      if (m_syncing) return;
      box().userClick();
      SyncScope scope(m_syncing);
      showCheck();
    };
    // The two widget classes report a click through different events, so the binding has to follow
    // the same IsPushLike test as makeWidget.
    if (box().IsPushLike())
      on(widget(), wxEVT_TOGGLEBUTTON, clicked);
    else
      on(widget(), wxEVT_CHECKBOX, clicked);
  }
  static wxWindow* makeWidget(Window& w, wxWindow* parent) {
    wxRect r = rectOf(w);
    if (static_cast<CheckBox&>(w).IsPushLike())
      return new wxToggleButton(parent, wxID_ANY, u8(w.GetWindowText()), r.GetPosition(), r.GetSize());
    // In wxWidgets, wxALIGN_RIGHT on a check box puts the label to the left of the box.
    long style = (w.GetStyle() & bs::LeftText) ? wxALIGN_RIGHT : 0;
    return new wxCheckBox(parent, wxID_ANY, u8(w.GetWindowText()), r.GetPosition(), r.GetSize(), style);
  }
  std::string shownText() const override {
    return widget()->GetLabel().utf8_string() + (box().GetCheck() ? " [checked]" : "");
  }

protected:
  void sync(const Change& c) override {
    if (c.kind == ChangeKind::Text) widget()->SetLabel(u8(window().GetWindowText()));
    // Runs for every kind of change, so the mark needs no case of its own.
    showCheck();
  }

private:
  CheckBox& box() const { return static_cast<CheckBox&>(window()); }
  void showCheck() {
    bool on = box().GetCheck() != 0;
    if (auto* t = dynamic_cast<wxToggleButton*>(widget()))
      t->SetValue(on);
    else if (auto* c = dynamic_cast<wxCheckBox*>(widget()))
      c->SetValue(on);
  }
};

// ---- group box ----
class GroupPeer : public WxPeer {
public:
  GroupPeer(Window& w, wxWindow* parent)
      : WxPeer(w, new wxStaticBox(parent, wxID_ANY, u8(w.GetWindowText()), rectOf(w).GetPosition(), rectOf(w).GetSize())) {
    finishWidget(w, widget());
    widget()->Lower();  // the controls inside it stay on top
  }

protected:
  void sync(const Change& c) override {
    if (c.kind == ChangeKind::Text) widget()->SetLabel(u8(window().GetWindowText()));
  }
};

// ---- combo box ----
class ComboPeer : public WxPeer {
public:
  ComboPeer(Window& w, wxWindow* parent) : WxPeer(w, makeWidget(w, parent)) {
    finishWidget(w, widget());
    refill();
    on(widget(), wxEVT_COMBOBOX, [this](wxCommandEvent&) {
      // Indexes match on both sides because refill appends the entries in neutral order and the
      // widget does not sort them.
      if (m_syncing) return;
      combo().userSelect(list()->GetSelection());
    });
    if (combo().IsEditable())
      on(widget(), wxEVT_TEXT, [this](wxCommandEvent&) {
        if (m_syncing) return;
        std::string typed = list()->GetValue().utf8_string();
        int sel = combo().GetCurSel();
        // Picking an entry also raises wxEVT_TEXT with that entry's text. If the neutral selection
        // already has the same text, the event is not passed on as typing, which would turn a pick
        // into free text.
        if (sel >= 0 && combo().GetLBText(sel) == typed) return;  // the text of a pick
        combo().userType(typed);
      });
  }
  static wxWindow* makeWidget(Window& w, wxWindow* parent) {
    wxRect r = rectOf(w);
    long style = static_cast<ComboBox&>(w).IsEditable() ? wxCB_DROPDOWN : wxCB_READONLY;
    return new wxComboBox(parent, wxID_ANY, "", r.GetPosition(), wxSize(r.width, closedHeight(w)), 0, nullptr, style);
  }
  // The template's height includes the dropped list; the closed box is as
  // high as a one-line edit of its dialog.
  static int closedHeight(const Window& w) {
    // A template height of, say, 80 units covers the open list, so it is replaced by
    // comboLineHeight converted from dialog units to pixels. Outside a dialog the result is -1,
    // which lets the widget choose its own height.
    if (auto* dialog = dynamic_cast<const Dialog*>(w.GetParent()))
      return dialog->MapDialogRect(Rect{0, 0, 0, comboLineHeight}).Height();
    return -1;
  }
  std::string shownText() const override {
    std::string s = list()->GetValue().utf8_string();
    s += " [";
    for (unsigned i = 0; i < list()->GetCount(); ++i) s += (i ? "|" : "") + list()->GetString(i).utf8_string();
    return s + "]";
  }

protected:
  void applyGeometry() override {
    Rect r = window().rectInParent();
    // The height of the neutral rectangle is left out on purpose, as in makeWidget.
    widget()->SetSize(r.left, r.top, r.Width(), closedHeight(window()));
  }
  void sync(const Change& c) override {
    switch (c.kind) {
      // Any change to the entries rebuilds the whole list, so no index arithmetic is needed for
      // single insertions or deletions.
      case ChangeKind::ItemsReset:
      case ChangeKind::ItemInserted:
      case ChangeKind::ItemDeleted:
      case ChangeKind::ItemChanged: refill(); break;
      case ChangeKind::Selection:
      case ChangeKind::Text: showSelection(); break;
      default: break;
    }
  }

private:
  ComboBox& combo() const { return static_cast<ComboBox&>(window()); }
  wxComboBox* list() const { return static_cast<wxComboBox*>(widget()); }
  void refill() {
    // showSelection opens a second scope inside this one. Each scope restores the value it found,
    // so m_syncing stays true until the outer one ends.
    SyncScope scope(m_syncing);
    list()->Clear();
    for (int i = 0; i < combo().GetCount(); ++i) list()->Append(u8(combo().GetLBText(i)));
    showSelection();
  }
  void showSelection() {
    SyncScope scope(m_syncing);
    int sel = combo().GetCurSel();
    // The index is checked against the widget's own count, since wxWidgets asserts on a selection
    // out of range.
    if (sel >= 0 && sel < static_cast<int>(list()->GetCount()))
      list()->SetSelection(sel);
    else {
      list()->SetSelection(wxNOT_FOUND);
      // With no entry selected, an editable box shows the neutral window's free text. It is
      // written after the selection is cleared, because clearing can empty the text field.
      if (combo().IsEditable()) list()->ChangeValue(u8(combo().GetWindowText()));
    }
  }
};

}  // namespace

// Returns null when no ancestor has a widget to hold the control, and for kinds handled by other
// factories. The switch is also what makes the downcasts in the peers valid.
std::unique_ptr<WindowPeer> makeControlPeer(Window& window) {
  wxWindow* parent = WxPeer::parentWidget(window);
  if (!parent) return nullptr;
  switch (window.kind()) {
    case WindowKind::Static: return std::make_unique<StaticPeer>(window, parent);
    case WindowKind::Icon: return std::make_unique<IconPeer>(window, parent);
    case WindowKind::Edit: return std::make_unique<EditPeer>(window, parent);
    case WindowKind::Button: return std::make_unique<ButtonPeer>(window, parent);
    case WindowKind::CheckBox: return std::make_unique<CheckBoxPeer>(window, parent);
    case WindowKind::GroupBox: return std::make_unique<GroupPeer>(window, parent);
    case WindowKind::ComboBox: return std::make_unique<ComboPeer>(window, parent);
    default: return nullptr;
  }
}

}  // namespace fw::wx
