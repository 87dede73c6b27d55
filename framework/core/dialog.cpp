// dialog.cpp - modal dialogs built from templates, and data exchange.
#include "framework/dialog.h"

#include <cstdio>
#include <cstdlib>

#include "framework/application.h"
#include "framework/backend.h"
#include "framework/combo_box.h"
#include "framework/controls.h"
#include "framework/ids.h"
#include "framework/list_view.h"
#include "framework/resources.h"
#include "framework/styles.h"
#include "framework/tree_control.h"

namespace fw {

// ---- data exchange ----

Window* DataExchange::control(unsigned id) const {
  Window* w = m_dialog.GetDlgItem(id);
  // A missing control is reported but does not stop the exchange: the calling method returns with
  // the variable untouched, and the fields after it are still exchanged.
  if (!w) std::fprintf(stderr, "framework: dialog %u has no control %u to exchange\n", m_dialog.templateId(), id);
  return w;
}

void DataExchange::Text(unsigned id, std::string& value) {
  Window* w = control(id);
  if (!w) return;
  // Saving copies from the control to the variable, loading the other way; the methods below
  // follow the same rule.
  if (m_saving) value = w->GetWindowText();
  else w->SetWindowText(value);
}

void DataExchange::Text(unsigned id, int& value) {
  Window* w = control(id);
  if (!w) return;
  // Text that does not start with a number is stored as 0, and "12ab" as 12.
  if (m_saving) value = std::atoi(w->GetWindowText().c_str());
  else w->SetWindowText(std::to_string(value));
}

void DataExchange::Check(unsigned id, int& value) {
  // The cast gives null both for a missing control and for one of another kind, so either is
  // skipped.
  auto* box = dynamic_cast<CheckBox*>(control(id));
  if (!box) return;
  if (m_saving) value = box->GetCheck();
  else box->SetCheck(value);
}

void DataExchange::ComboIndex(unsigned id, int& value) {
  auto* combo = dynamic_cast<ComboBox*>(control(id));
  if (!combo) return;
  if (m_saving) value = combo->GetCurSel();
  else combo->SetCurSel(value);
}

void DataExchange::ComboText(unsigned id, std::string& value) {
  auto* combo = dynamic_cast<ComboBox*>(control(id));
  if (!combo) return;
  // Loading goes through ComboBox::SetWindowText, which in a box that is not editable selects the
  // matching entry, or none.
  if (m_saving) value = combo->GetWindowText();
  else combo->SetWindowText(value);
}

// ---- dialog ----

Dialog::Dialog(unsigned templateId, Window* parent) : Window(WindowKind::Dialog), m_templateId(templateId), m_owner(parent) {}

Dialog::~Dialog() {
  if (HasWindow()) DestroyWindow();
  destroyControls();
}

// Only the address is kept, so the object must outlive its use by the dialog. Bind before Create,
// which looks the ids up while it builds the controls.
void Dialog::bindControl(unsigned id, Control& control) { m_bound[id] = &control; }

namespace {
// n * mul / div rounded half away from zero, as the platform's MulDiv.
int mulDiv(int n, int mul, int div) {
  // The product is formed in 64 bits so that it cannot overflow. For 7 * 6 / 4, 42 + 2 over 4
  // gives 11; for -7 the sign is taken off first, giving -11.
  long long p = static_cast<long long>(n) * mul;
  long long half = div / 2;
  return static_cast<int>(p >= 0 ? (p + half) / div : -((-p + half) / div));
}
}  // namespace

Rect mapDialogUnits(const Rect& du, Size base) {
  // Horizontal units are quarters of the base width, vertical ones eighths of the base height.
  // With a base of 6 by 13, 50 by 14 units become 75 by 23 pixels.
  return Rect{mulDiv(du.left, base.cx, 4), mulDiv(du.top, base.cy, 8), mulDiv(du.right, base.cx, 4),
              mulDiv(du.bottom, base.cy, 8)};
}

Rect Dialog::MapDialogRect(const Rect& du) const {
  // Serves until Create has found the template, whose font then decides the base.
  Size base{6, 13};
  if (m_template) base = backend().dialogBaseUnits(m_template->fontName, m_template->fontSize);
  return mapDialogUnits(du, base);
}

static std::unique_ptr<Control> makeControl(ControlKind kind) {
  switch (kind) {
    case ControlKind::Static: return std::make_unique<StaticControl>();
    case ControlKind::Icon: return std::make_unique<IconControl>();
    case ControlKind::Edit: return std::make_unique<EditControl>();
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: return std::make_unique<Button>();
    case ControlKind::CheckBox: return std::make_unique<CheckBox>();
    case ControlKind::GroupBox: return std::make_unique<GroupBox>();
    case ControlKind::ComboBox: return std::make_unique<ComboBox>();
    case ControlKind::ListView: return std::make_unique<ListView>();
    case ControlKind::TreeView: return std::make_unique<TreeControl>();
  }
  return nullptr;
}

// Must agree with the classes makeControl builds, since a bound object's kind is compared with
// this result; a new control kind needs a case in both.
static WindowKind windowKindOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Static: return WindowKind::Static;
    case ControlKind::Icon: return WindowKind::Icon;
    case ControlKind::Edit: return WindowKind::Edit;
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: return WindowKind::Button;
    case ControlKind::CheckBox: return WindowKind::CheckBox;
    case ControlKind::GroupBox: return WindowKind::GroupBox;
    case ControlKind::ComboBox: return WindowKind::ComboBox;
    case ControlKind::ListView: return WindowKind::ListView;
    case ControlKind::TreeView: return WindowKind::TreeView;
  }
  return WindowKind::Static;
}

bool Dialog::createFromTemplate() {
  Rect outer = MapDialogRect(Rect{m_template->x, m_template->y, m_template->x + m_template->cx, m_template->y + m_template->cy});
  outer.OffsetRect(100, 100);  // top-level dialogs open near the screen's top-left corner
  if (!CreateWindowAs(nullptr, m_templateId, m_template->caption, ws::Visible, outer)) return false;
  for (const ControlTemplate& ct : m_template->controls) {
    Control* control = nullptr;
    auto bound = m_bound.find(ct.id);
    // A control with IdStatic gets an object of its own even if something is bound to that id.
    if (bound != m_bound.end() && ct.id != IdStatic) {
      control = bound->second;
      if (control->kind() != windowKindOf(ct.kind)) {
        std::fprintf(stderr, "framework: control %u of dialog %u is bound to an object of another kind\n", ct.id, m_templateId);
        return false;
      }
    } else {
      m_ownedControls.push_back(makeControl(ct.kind));
      control = m_ownedControls.back().get();
    }
    unsigned style = ct.style | ws::Child | ws::Visible;
    // The type bits are one field, not separate flags, so the old type is cleared before the new
    // one goes in; a plain OR could produce a third type.
    if (ct.kind == ControlKind::DefPushButton) style = (style & ~bs::TypeMask) | bs::DefPushButton;
    // A check box without a type in the template becomes one that toggles itself when clicked.
    if (ct.kind == ControlKind::CheckBox && (style & bs::TypeMask) == 0) style |= bs::AutoCheckBox;
    if (ct.kind == ControlKind::GroupBox) style = (style & ~bs::TypeMask) | bs::GroupBox;
    if (ct.kind == ControlKind::ComboBox && (style & cbs::TypeMask) == 0) style |= cbs::DropDown;
    // Position and size are mapped apart, so that controls of one size in
    // the template are of one size on screen wherever they stand.
    Rect at = MapDialogRect(Rect{ct.x, ct.y, ct.cx, ct.cy});
    // Here at.right and at.bottom hold the mapped width and height. With a base width of 6, a
    // control 1 unit wide is 2 pixels wide everywhere; mapping its edges would give 2 at x = 0 but
    // 1 at x = 1.
    Rect rect{at.left, at.top, at.left + at.right, at.top + at.bottom};
    if (!control->CreateWindowAs(this, ct.id, ct.kind == ControlKind::ComboBox ? "" : ct.text, style, rect)) {
      std::fprintf(stderr, "framework: control %u of dialog %u is already in use\n", ct.id, m_templateId);
      return false;
    }
    // AddString keeps to the Sort style, so a sorted box may show the items in another order than
    // the template.
    if (auto* combo = dynamic_cast<ComboBox*>(control))
      for (const std::string& item : ct.items) combo->AddString(item);
    if (auto* list = dynamic_cast<ListView*>(control); list && ct.exStyle) list->SetExtendedStyle(ct.exStyle);
  }
  return true;
}

void Dialog::destroyControls() { m_ownedControls.clear(); }

bool Dialog::Create() {
  if (m_open) return false;
  Application* app = theApp();
  m_template = app ? app->resources().findDialog(m_templateId) : nullptr;
  if (!m_template) {
    std::fprintf(stderr, "framework: dialog resource %u does not exist\n", m_templateId);
    return false;
  }
  // Reset on each opening, so that one dialog object can be run again.
  m_ended = false;
  m_result = -1;
  if (!createFromTemplate()) {
    // The failure may come halfway through the controls, so the window and those already made are
    // taken down again.
    DestroyWindow();
    destroyControls();
    return false;
  }
  m_open = true;
  return true;
}

void Dialog::DestroyDialog() {
  DestroyWindow();
  destroyControls();
  m_open = false;
}

int Dialog::DoModal() {
  if (!Create()) return -1;
  // Not null after a successful Create, which finds no template without an application.
  Application* app = theApp();
  Window* previousFocus = GetFocus();
  // When OnInitDialog returns false, the focus stays where it put it; otherwise the first child
  // fit for input gets it.
  if (OnInitDialog()) {
    for (Window* child : children())
      if ((child->GetStyle() & ws::TabStop) || child->kind() == WindowKind::Edit || child->kind() == WindowKind::ListView ||
          child->kind() == WindowKind::TreeView || child->kind() == WindowKind::ComboBox) {
        child->SetFocus();
        break;
      }
  }
  // OnInitDialog may already have ended the dialog, and then the modal loop must not start.
  if (!m_ended) backend().runModalDialog(*this, app->driver());
  // A loop that returns without a result counts as a cancel.
  if (!m_ended) EndDialog(IdCancel);
  DestroyDialog();
  if (previousFocus && previousFocus->HasWindow()) previousFocus->SetFocus();
  return m_result;
}

void Dialog::EndDialog(int result) {
  // The first result stands; later calls change nothing.
  if (m_ended) return;
  m_ended = true;
  m_result = result;
  // The window is only hidden, because this may run inside a handler of one of the dialog's own
  // controls. DoModal destroys them once the loop has returned.
  ShowWindow(sw::Hide);
}

bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void Dialog::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(IdOk);
}

void Dialog::OnCancel() { EndDialog(IdCancel); }

bool Dialog::UpdateData(bool save) {
  DataExchange dx(*this, save);
  DoDataExchange(dx);
  return true;
}

bool Dialog::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  unsigned id = static_cast<unsigned>(wParam & 0xFFFFu);
  // The table comes first, so a dialog with its own entry for IdOk or IdCancel replaces the
  // default action.
  if (OnCmdMsg(id, nullptr)) return true;
  if (id == static_cast<unsigned>(IdOk)) {
    OnOK();
    return true;
  }
  if (id == static_cast<unsigned>(IdCancel)) {
    OnCancel();
    return true;
  }
  return false;
}

bool Dialog::OnMessage(Message& message) {
  if (message.kind != MessageKind::KeyDown) return false;
  if (message.key == key::Escape) {
    // Sent as a command rather than straight to OnCancel, so that a table entry for IdCancel sees
    // Escape too.
    OnCommand(IdCancel, 0);
    return true;
  }
  if (message.key == key::Return) {
    for (Window* child : children())
      if (auto* button = dynamic_cast<Button*>(child); button && button->IsDefault()) {
        // The key counts as handled even if the default button is disabled, so Return then does
        // not fall through to IdOk.
        button->userClick();
        return true;
      }
    OnCommand(IdOk, 0);
    return true;
  }
  return false;
}

}  // namespace fw
