// functional_views_dlg.cpp - the functional views dialog, its warnings and
// their templates.
#include "editor/dialogs/functional_views_dlg.h"

#include <unordered_set>

#include "editor/app/resource_ids.h"
#include "editor/dialogs/external_items_dlg.h"
#include "editor/dialogs/functional_model_dlg.h"
#include "editor/dialogs/view_name_dlg.h"
#include "editor/library/class_records.h"
#include "editor/library/functional_records.h"
#include "editor/library/library_state.h"
#include "framework/controls.h"
#include "framework/file_dialog.h"
#include "framework/ids.h"
#include "framework/styles.h"

using namespace fw;

namespace {

// Shows the library's functional views for one class and turns button presses into new records in
// the library model. Opening fills two lists, m_views in step with the rows and m_models with the
// class's models, and both live until OnDestroy. A button handler takes the selected row, reads
// the view's class_BSU from its item data, and goes from there to the model and then to the
// model's extension. Each link has to exist before the next can be made: view, model, extension,
// external file. Check marks show which views have a model, so the mouse and key handlers undo or
// block changes by the user.
constexpr unsigned StateUnchecked = lvis::stateImage(1);
constexpr unsigned StateChecked = lvis::stateImage(2);

std::string codeOf(SdaiInstance bsu) {
  // Starts as an empty text rather than null, because a std::string cannot be built from a null
  // pointer if the read leaves the variable alone.
  SdaiString code = "";
  sdaiGetAttrBN(bsu, "code", sdaiSTRING, &code);
  return code;
}

}  // namespace

CFunctionalViewsDlg::CFunctionalViewsDlg(Window* parent) : Dialog(zentor::IddFunctionalViews, parent) {
  bindControl(zentor::IdcFunctionalViews, m_list);
}

// The root item passes the library instance here, which fails the kind test; the zero test comes
// first so that an unset m_classBsu is not queried.
bool CFunctionalViewsDlg::isForClass() const { return m_classBsu && sdaiIsKindOfBN(m_classBsu, "class_BSU"); }

SdaiInstance CFunctionalViewsDlg::FindModelForView(SdaiInstance viewBsu) const {
  return FindModelOfClassForView(m_models, m_classBsu, viewBsu);
}

bool CFunctionalViewsDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  // The check boxes are an extended style, so they are switched on here rather than in the
  // template; the OR keeps the extended styles already set.
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | lvsEx::CheckBoxes);
  m_models = FindFunctionalModels(m_classBsu);
  m_views = sdaiCreateNPL();

  // The views the class has a functional model for, looked up once per view
  // below rather than walked for each.
  std::unordered_set<SdaiInstance> modelledViews;
  SdaiIterator models = sdaiCreateIterator(m_models);
  sdaiBeginning(models);
  while (sdaiNext(models)) {
    SdaiInteger model = 0;
    sdaiGetAggrByIterator(models, sdaiINSTANCE, &model);
    modelledViews.insert(GetCreatedView(model));
  }
  sdaiDeleteIterator(models);

  // Every functional view of the library, whichever class it serves, in the
  // order of g_containedClasses.
  int position = 0;
  SdaiIterator classes = sdaiCreateIterator(g_containedClasses);
  sdaiBeginning(classes);
  while (sdaiNext(classes)) {
    SdaiInteger bsu = 0;
    sdaiGetAggrByIterator(classes, sdaiINSTANCE, &bsu);
    // Both skips in this loop come before the inner iterator is created, so they leave nothing to
    // delete.
    if (!sdaiIsKindOfBN(bsu, "class_BSU")) continue;
    SdaiInteger definition = 0;
    sdaiGetAttrBN(bsu, "definition", sdaiAGGR, &definition);
    if (!definition) continue;
    SdaiIterator defined = sdaiCreateIterator(definition);
    sdaiBeginning(defined);
    while (sdaiNext(defined)) {
      SdaiInteger cls = 0;
      sdaiGetAggrByIterator(defined, sdaiINSTANCE, &cls);
      if (!sdaiIsKindOfBN(cls, "functional_view_class")) continue;
      // The view goes into m_views and into the list in the same pass, so row n and member n are
      // the same view; askModelName relies on this when it passes a row index along with m_views.
      // A class_BSU whose definition held two functional_view_class members would take two rows
      // and two members, which keeps the two in step.
      sdaiAppend(m_views, sdaiINSTANCE, bsu);
      m_list.InsertItem(position, codeOf(bsu));
      m_list.SetItemData(position, bsu);
      // The mark can be set only once the row exists, hence after InsertItem.
      if (modelledViews.contains(bsu)) m_list.SetCheck(position, true);
      ++position;
    }
    sdaiDeleteIterator(defined);
  }
  sdaiDeleteIterator(classes);

  selectEntry(0);
  return false;  // the focus stays on the list
}

void CFunctionalViewsDlg::OnDestroy() {
  // Deleted here because the dialog owns both lists. The zeros matter for m_models, where 0 means
  // that there is no list yet.
  sdaiDeleteNPL(m_views);
  sdaiDeleteNPL(m_models);
  m_views = 0;
  m_models = 0;
}

void CFunctionalViewsDlg::selectEntry(int index) {
  m_list.SetFocus();
  // The second argument pair is the mask: only the selected and focused bits are touched, so the
  // row's check mark survives. The buttons are then set directly, without relying on a change
  // notification from a row that may already be selected.
  m_list.SetItemState(index, lvis::Selected | lvis::Focused, lvis::Selected | lvis::Focused);
  updateButtons();
}

void CFunctionalViewsDlg::updateButtons() {
  // The search starts before row 0 and gives a negative index when nothing is selected. "Add
  // functional view" is missing from the ids below because a view belongs to the library and needs
  // neither a class nor a selection.
  const bool enable = isForClass() && m_list.GetNextItem(-1, lvni::Selected) >= 0;
  for (unsigned id : {zentor::IdcAddFunctionalModel, zentor::IdcAddModelExtension, zentor::IdcAddExternalModel,
                      zentor::IdcShowExternalModels})
    if (Window* button = GetDlgItem(id)) button->EnableWindow(enable);
}

// ---- the list's mouse and keys, after the list's own handling ----

void CFunctionalViewsDlg::flipCheck(int index) {
  // Reverses the toggle that the list has already made for the same press. For a checked row, the
  // list has just set the unchecked image, so this reads StateUnchecked and writes StateChecked
  // back.
  const bool unchecked = m_list.GetItemState(index, lvis::StateImageMask) == StateUnchecked;
  m_list.SetItemState(index, unchecked ? StateChecked : StateUnchecked, lvis::StateImageMask);
}

void CFunctionalViewsDlg::normaliseCheck(int index) {
  // An unchecked row is left alone, and a row with another state image, even one that is neither
  // of the two constants, ends up checked.
  if (m_list.GetItemState(index, lvis::StateImageMask) != StateUnchecked)
    m_list.SetItemState(index, StateChecked, lvis::StateImageMask);
}

void CFunctionalViewsDlg::OnListPress(Notification& n) {
  unsigned flags = 0;
  const int index = m_list.HitTest(n.point, &flags);
  // Only a press on the check icon is flipped back; flipping after a press on the text would
  // change a mark that the list had not toggled. A press beside the rows gives a negative index
  // and touches no mark, but the buttons are still updated since the selection may have gone.
  if (index >= 0 && (flags & lvht::OnItemStateIcon))
    flipCheck(index);
  else if (index >= 0)
    normaliseCheck(index);
  updateButtons();
}

void CFunctionalViewsDlg::OnListRightDoubleClick(Notification& n) {
  const int index = m_list.HitTest(n.point);
  if (index >= 0) normaliseCheck(index);
}

void CFunctionalViewsDlg::OnListKey(Notification& n) {
  if (n.key == key::Space) n.handled = true;  // the check marks are not the user's to change
}

// Catches selection changes that come without a mouse press, such as moving with the arrow keys.
void CFunctionalViewsDlg::OnListItemChanged() { updateButtons(); }

// ---- buttons ----

void CFunctionalViewsDlg::OnAddFunctionalView() {
  CViewNameDlg dialog(this);
  dialog.m_strVersion = "r00";
  if (dialog.DoModal() == IdOk) {
    SdaiInstance view = CreateFunctionalViewClass(0, dialog.m_strName, dialog.m_strVersion);
    // Appended at the end of both the list and m_views to keep them in step: with three rows, the
    // new view becomes row 3 and the fourth member. It starts unchecked, as no model exists for it
    // yet.
    const int position = m_list.InsertItem(m_list.GetItemCount(), dialog.m_strName);
    m_list.SetItemData(position, view);
    sdaiAppend(m_views, sdaiINSTANCE, view);
  }
  selectEntry(0);
}

bool CFunctionalViewsDlg::askModelName(int index, SdaiInstance viewBsu, std::string& name, std::string& version) {
  CFunctionalModelDlg dialog(this);
  // The model dialog only borrows m_views; the list is still deleted in OnDestroy. On Cancel, name
  // and version keep the values the caller gave them.
  dialog.m_views = m_views;
  dialog.m_nViewIndex = index;
  dialog.m_viewBsu = viewBsu;
  dialog.m_strComponent = codeOf(m_classBsu);
  if (dialog.DoModal() != IdOk) return false;
  name = dialog.m_strModelName;
  version = dialog.m_strVersion;
  return true;
}

void CFunctionalViewsDlg::OnAddFunctionalModel() {
  const int index = m_list.GetNextItem(-1, lvni::Selected);
  if (index < 0 || !isForClass()) return;
  const SdaiInstance view = static_cast<SdaiInstance>(m_list.GetItemData(index));
  std::string name, version;
  if (askModelName(index, view, name, version)) {
    SdaiInstance model = CreateFunctionalModelClass(0, m_classBsu, view, name, version);
    // m_models is 0 when the class had no model on opening. Appending the new model lets
    // FindModelForView find it at once, so an extension can be added without reopening the dialog.
    if (!m_models) m_models = sdaiCreateNPL();
    sdaiAppend(m_models, sdaiINSTANCE, model);
    m_list.SetCheck(index, true);
  }
  selectEntry(0);
}

void CFunctionalViewsDlg::OnAddModelExtension() {
  const int index = m_list.GetNextItem(-1, lvni::Selected);
  if (index < 0 || !isForClass()) return;
  const SdaiInstance view = static_cast<SdaiInstance>(m_list.GetItemData(index));
  const SdaiInstance model = FindModelForView(view);
  std::string name, version;
  // The order of the tests matters: the model must be known before its referenced_by can be
  // tested, and the name is asked for only when an extension can be made. The last condition opens
  // the dialog itself, so Cancel ends the chain with nothing created.
  if (!model)
    showWarning(zentor::IddNoModelWarning);
  else if (sdaiTestAttrBN(model, "referenced_by"))
    showWarning(zentor::IddExtensionExistsWarning);
  else if (askModelName(index, view, name, version))
    CreateModelExtension(0, model, name, version);
  selectEntry(index);
}

SdaiInstance CFunctionalViewsDlg::extensionForView(SdaiInstance viewBsu) const {
  // A view without a model and a model without an extension both come out as 0, so
  // OnAddExternalModel answers them with the same warning.
  return GetExtensionOfBsu(FindModelForView(viewBsu));
}

void CFunctionalViewsDlg::OnAddExternalModel() {
  const int index = m_list.GetNextItem(-1, lvni::Selected);
  if (index < 0 || !isForClass()) return;
  const SdaiInstance extension = extensionForView(static_cast<SdaiInstance>(m_list.GetItemData(index)));
  if (!extension) {
    // Files hang on an extension: without one there is nothing to attach to.
    showWarning(zentor::IddNoExternalModelWarning);
  } else {
    FileDialog dialog(true, "", "", ofn::HideReadOnly, "STEP exchange files (*.stp;*.step)|*.stp;*.step||", this);
    if (dialog.DoModal() == IdOk) AttachExternalFile(extension, dialog.GetPathName());
  }
  selectEntry(index);
}

void CFunctionalViewsDlg::OnShowExternalModels() {
  const int index = m_list.GetNextItem(-1, lvni::Selected);
  if (index < 0 || !isForClass()) return;
  const SdaiInstance extension = extensionForView(static_cast<SdaiInstance>(m_list.GetItemData(index)));
  // Starting from 0 lets a missing aggregate and an empty one take the same path to the warning,
  // and the items dialog opens only when it has a file to list.
  SdaiInteger items = 0;
  sdaiGetAttrBN(extension, "referenced_external_items", sdaiAGGR, &items);
  if (items && sdaiGetMemberCount(items) > 0) {
    CExternalItemsDlg dialog(this);
    dialog.m_items = items;
    dialog.DoModal();
  } else {
    showWarning(zentor::IddNoExternalModelWarning);
  }
  selectEntry(index);
}

void CFunctionalViewsDlg::showWarning(unsigned templateId) {
  // The plain Dialog class is enough, since a warning has no data to exchange and only its OK
  // button to handle.
  Dialog warning(templateId, this);
  warning.DoModal();
}

const CommandTable& CFunctionalViewsDlg::commandTable() const {
  // Built on the first call and shared by all instances; what is not listed here is passed on to
  // Dialog's own table. Double-clicks need their own entries because Windows reports the second
  // press of a pair as a double-click, not as another button-down, and the list's toggle for it
  // must be undone too.
  static const CommandTable table(
      &Dialog::commandTable(),
      {
          onNotify(zentor::IdcFunctionalViews, NotifyCode::LeftDown, &CFunctionalViewsDlg::OnListPress),
          onNotify(zentor::IdcFunctionalViews, NotifyCode::LeftDoubleClick, &CFunctionalViewsDlg::OnListPress),
          onNotify(zentor::IdcFunctionalViews, NotifyCode::RightDown, &CFunctionalViewsDlg::OnListPress),
          onNotify(zentor::IdcFunctionalViews, NotifyCode::RightDoubleClick,
                   &CFunctionalViewsDlg::OnListRightDoubleClick),
          onNotify(zentor::IdcFunctionalViews, NotifyCode::KeyDown, &CFunctionalViewsDlg::OnListKey),
          onNotify(zentor::IdcFunctionalViews, NotifyCode::ItemChanged, &CFunctionalViewsDlg::OnListItemChanged),
          onCommand(zentor::IdcAddFunctionalView, &CFunctionalViewsDlg::OnAddFunctionalView),
          onCommand(zentor::IdcAddFunctionalModel, &CFunctionalViewsDlg::OnAddFunctionalModel),
          onCommand(zentor::IdcAddModelExtension, &CFunctionalViewsDlg::OnAddModelExtension),
          onCommand(zentor::IdcAddExternalModel, &CFunctionalViewsDlg::OnAddExternalModel),
          onCommand(zentor::IdcShowExternalModels, &CFunctionalViewsDlg::OnShowExternalModels),
      });
  return table;
}

// ---- templates ----

DialogTemplate functionalViewsDialogTemplate() {
  DialogTemplate t;
  t.caption = "Dialog";
  t.cx = 262;
  t.cy = 203;
  const unsigned button = ws::TabStop;
  // The ids must match those in the constructor and the command table. SingleSel lets the handlers
  // take the first selected row as the whole selection. Both columns keep a margin of 7 units: the
  // buttons end at 133 + 122 = 255 of 262, the list at 18 + 178 = 196 of 203.
  t.controls = {
      ControlTemplate{ControlKind::Static, IdStatic, "Functional views:", 7, 7, 118, 8},
      ControlTemplate{ControlKind::ListView, zentor::IdcFunctionalViews, "", 7, 18, 118, 178,
                      lvs::List | lvs::SingleSel | lvs::ShowSelAlways | ws::Border | ws::TabStop},
      ControlTemplate{ControlKind::PushButton, zentor::IdcAddFunctionalView, "Add functional view", 133, 18, 122, 14,
                      button},
      ControlTemplate{ControlKind::PushButton, zentor::IdcAddFunctionalModel, "Add functional model", 133, 36, 122, 14,
                      button},
      ControlTemplate{ControlKind::PushButton, zentor::IdcAddModelExtension, "Add FM extension", 133, 54, 122, 14,
                      button},
      ControlTemplate{ControlKind::PushButton, zentor::IdcAddExternalModel, "Add external functional model", 133, 80,
                      122, 14, button},
      ControlTemplate{ControlKind::PushButton, zentor::IdcShowExternalModels, "Show external funct models", 133, 98,
                      122, 14, button},
      ControlTemplate{ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 133, 164, 122, 14, button},
      ControlTemplate{ControlKind::PushButton, static_cast<unsigned>(IdCancel), "Cancel", 133, 182, 122, 14, button},
  };
  return t;
}

namespace {

// A warning: its text over a centred OK button.
DialogTemplate warningTemplate(const char* caption, const char* text) {
  DialogTemplate t;
  t.caption = caption;
  t.cx = 230;
  t.cy = 58;
  // The button is centred by its numbers: 90 + 50 / 2 = 115, half of the width 230. The text field
  // is 8 units high, room for one line, so a warning has to fit into 210 units.
  t.controls = {
      ControlTemplate{ControlKind::Static, IdStatic, text, 10, 12, 210, 8, ss::Center},
      ControlTemplate{ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 90, 33, 50, 14, ws::TabStop},
  };
  return t;
}

}  // namespace

DialogTemplate extensionExistsWarningTemplate() {
  return warningTemplate("Warning: extension exists", "This class just has extension.  Can't create new one!");
}

DialogTemplate noModelWarningTemplate() {
  return warningTemplate("Warning: No functional model class", "There is no functional model class.  First create it!");
}

// Shown both when a file cannot be attached for lack of an extension and when there are no files
// to show.
DialogTemplate noExternalModelWarningTemplate() {
  return warningTemplate("Warning: This class has no external model", "This class has no external functional models");
}
