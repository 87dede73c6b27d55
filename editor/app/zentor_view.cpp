// zentor_view.cpp - the editor's commands, the class tree and its context menu.
#include "editor/app/zentor_view.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "contract/step_toolkit.h"
#include "editor/app/open_exchange_file.h"
#include "editor/app/resource_ids.h"
#include "editor/dialogs/find_class_dlg.h"
#include "editor/dialogs/functional_views_dlg.h"
#include "editor/dialogs/library_info_dlg.h"
#include "editor/dialogs/new_element_dlg.h"
#include "editor/dialogs/property_dlg.h"
#include "editor/dialogs/synonyms_dlg.h"
#include "editor/library/attribute_reads.h"
#include "editor/library/class_deletion.h"
#include "editor/library/class_find.h"
#include "editor/library/class_records.h"
#include "editor/library/class_tree.h"
#include "editor/library/library_file.h"
#include "editor/library/library_state.h"
#include "framework/application.h"
#include "framework/document.h"
#include "framework/file_dialog.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/menu.h"
#include "framework/message_box.h"
#include "framework/stdio_file.h"
#include "framework/styles.h"
#include "support/files.h"
#include "support/output_file.h"

namespace {

const char kConfigurationFilter[] = "STEP configuration files (*.rpd)|*.rpd||";
const char kExportFilter[] = "STEP exchange file (*.stp)|*.stp||";
const char kLoadFilter[] = "STEP exchange files (*.stp;*.step)|*.stp;*.step||";

// Why a schema chosen in the Information dialog cannot hold a library, or ""
// when it can; schemaName receives its name.
std::string schemaProblem(SdaiInteger schema, std::string& schemaName) {
  SdaiString name = nullptr;
  if (schema != -1) sdaiGetAttrBN(schema, "name", sdaiSTRING, &name);
  if (name == nullptr || *name == '\0') return "Choose the conceptual schema of the library.";
  schemaName = name;
  if (!sdaipiSchemaHasEntityBN(name, "library_in_standard_format")) {
    return "The schema " + schemaName + " has no library_in_standard_format: choose another.";
  }
  return "";
}

// Whether New's Information dialog holds more than it offered: a name of the
// user's or supplier data.
bool typedIntoInformation(const CLibraryInfoDlg& d) {
  if (d.m_strLibraryName != "New Library") return true;
  for (const std::string* field :
       {&d.m_strSupplierId, &d.m_strSupplierName, &d.m_strDescription, &d.m_strInternalLocation, &d.m_strStreetNumber,
        &d.m_strStreet, &d.m_strPostalBox, &d.m_strTown, &d.m_strRegion, &d.m_strPostalCode, &d.m_strCountry,
        &d.m_strFacsimile, &d.m_strTelephone, &d.m_strEmail, &d.m_strTelex}) {
    if (!field->empty()) return true;
  }
  return false;
}

void warn(fw::Window* owner, const std::string& text) {
  fw::ShowMessageBox(owner, text, std::nullopt, fw::mb::Ok | fw::mb::IconExclamation);
}

}  // namespace

// ---- "Open session" -------------------------------------------------------------

void CZentorView::OnOpenSession() {
  if (g_workPath.empty()) {
    fw::FileDialog dialog(true, "", "", fw::ofn::HideReadOnly | fw::ofn::OverwritePrompt,
                          kConfigurationFilter, this);
    if (dialog.DoModal() == fw::IdOk) g_workPath = workPathOf(dialog.GetPathName());
  }
  STEPSetWorkPath(g_workPath.c_str());
  g_session = STEPStart();
  // Problems of the configuration files are worth knowing: the session then
  // lacks the schemas that did not load.
  const std::string problems = STEPLastError();
  if (g_session == 0) {
    warn(this, "No session could be started." + (problems.empty() ? "" : "\n\n" + problems));
  } else if (!problems.empty()) {
    warn(this, "The session started, but its configuration has problems:\n\n" + problems);
  }
}

void CZentorView::OnUpdateOpenSession(fw::CommandUI* ui) { ui->Enable(g_session == 0); }

void CZentorView::OnUpdateNewOrLoad(fw::CommandUI* ui) {
  ui->Enable(g_session != 0 && g_libraryModel == 0);
}

// ---- New ---------------------------------------------------------------------------

void CZentorView::OnLibraryNew() {
  CLibraryInfoDlg dialog(this);
  dialog.m_strLibraryName = "New Library";
  std::string schemaName;
  for (;;) {
    if (dialog.DoModal() != fw::IdOk) return;
    const std::string problem = schemaProblem(dialog.m_schema, schemaName);
    if (problem.empty()) break;
    warn(this, problem);  // and the dialog again, with what was typed
  }

  g_libraryModel = sdaiCreateModelBN(libraryRepository(), "PLIBModel0", schemaName.c_str());
  if (g_libraryModel != 0) sdaiAddModel(GetSchemaInstance(schemaName), g_libraryModel);

  const fw::Rect client = GetClientRect();
  createClassTree(fw::Rect{0, 0, client.Width(), client.Height()});
  g_library = sdaiCreateInstanceBN(g_libraryModel, "library_in_standard_format");
  g_containedClasses = sdaiCreateAggrBN(g_library, "contained_classes");
  dialog.WriteSupplier(g_library);
  const SdaiInstance names = sdaiCreateInstanceBN(g_libraryModel, "item_names");
  sdaiPutAttrBN(g_library, "names", sdaiINSTANCE, names);
  sdaiPutAttrBN(names, "preferred_name", sdaiSTRING, dialog.m_strLibraryName.c_str());

  m_tree.InsertItem(dialog.m_strLibraryName, zentor::ImageLibrary, zentor::ImageLibrary, g_library);
  // A library made of what the dialog offered is no unsaved work yet; one
  // with a name or supplier data typed is.
  if (!typedIntoInformation(dialog)) markLibraryWritten();
  refreshTitle();
}

// ---- Load ---------------------------------------------------------------------------

void CZentorView::OnLibraryLoad() {
  fw::FileDialog dialog(true, "", "", fw::ofn::HideReadOnly | fw::ofn::OverwritePrompt, kLoadFilter,
                        this);
  if (dialog.DoModal() != fw::IdOk) return;
  loadLibrary(dialog.GetPathName());
}

bool CZentorView::openLibraryFromCommandLine(const std::string& path) {
  std::error_code ec;
  std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
  if (ec) full = path;
  if (g_session == 0) {
    if (g_workPath.empty()) g_workPath = workPathOf(full);
    OnOpenSession();
    if (g_session == 0) return false;
  }
  return g_libraryModel == 0 && loadLibrary(full);
}

// A file of the recent-file list is loaded as Load would load it; one that
// can no longer be opened or read leaves the list.
void CZentorView::OnOpenRecentFile(unsigned id) {
  fw::RecentFileList& recent = fw::theApp()->recentFiles();
  const unsigned index = id - fw::cmd::FileMruFirst;
  if (index >= recent.entries().size()) return;
  if (!loadLibrary(recent.entries()[index])) {
    for (unsigned i = 0; i < recent.entries().size(); ++i)
      if (recent.entries()[i] == recent.entries()[index]) {
        recent.remove(i);
        break;
      }
  }
}

void CZentorView::OnUpdateRecentFile(fw::CommandUI* ui) {
  const unsigned index = ui->id() - fw::cmd::FileMruFirst;
  ui->Enable(index < fw::theApp()->recentFiles().entries().size() && g_session != 0 && g_libraryModel == 0);
}

bool CZentorView::loadLibrary(const std::string& path) {
  std::unique_ptr<CStdioFile> file = openExchangeFile(path);
  if (!file) return false;

  // A file that cannot be read or holds no library leaves nothing behind:
  // no model, no schema instance, no tree; New and Load stay enabled.
  const LibraryFileRead read = readLibraryFile(
      g_session, file.release(), true,
      [](const char* schemaName) { return GetSchemaInstance(schemaName); });
  if (!read.ok()) {
    warn(this, read.error);
    return false;
  }
  // Text read as ISO 8859-1 is said on the status bar.
  if (!read.warnings.empty()) fw::theApp()->GetMainWnd()->SetMessageText(readWarningsLine(read.warnings));
  g_libraryModel = read.model;
  m_libraryFile = path;
  fw::theApp()->recentFiles().add(path);

  const fw::Rect client = GetClientRect();
  createClassTree(fw::Rect{0, 0, client.Width(), client.Height()});
  g_library = read.library;
  SdaiInteger names = 0;
  sdaiGetAttrBN(g_library, "names", sdaiINSTANCE, &names);
  g_containedClasses = 0;
  sdaiGetAttrBN(g_library, "contained_classes", sdaiAGGR, &g_containedClasses);
  if (g_containedClasses == 0) g_containedClasses = sdaiCreateAggrBN(g_library, "contained_classes");
  const std::string libraryName = textAttr(names, "preferred_name");

  // The Information dialog as a summary: its result and texts are not used.
  CLibraryInfoDlg summary(this);
  summary.m_strLibraryName = libraryName;
  summary.ReadSupplier(g_library);
  summary.DoModal();

  const fw::TreeItem root =
      m_tree.InsertItem(libraryName, zentor::ImageLibrary, zentor::ImageLibrary, g_library);
  bool anyTopClass = false;
  // The top: component classes without superclass, in the order of
  // contained_classes, then the rings of superclasses no top reaches.
  ClassTreeWalk walk(g_containedClasses);
  m_classWalk = &walk;
  bool tooLarge = false;
  try {
    walk.forEachTop([&](SdaiInstance bsu) {
      InsertClassItem(root, bsu);
      anyTopClass = true;
    });
  } catch (const SessionFull&) {
    tooLarge = true;  // the tree keeps what it shows
  }
  m_classWalk = nullptr;
  // Every parent expanded, and the focus given once: a tree that receives it
  // with nothing selected selects its first item, the root.
  if (anyTopClass) {
    m_tree.Expand(root, fw::tve::Expand);
    m_tree.SetFocus();
  }
  markLibraryWritten();  // what Load read is no unsaved work
  refreshTitle();
  if (tooLarge) warn(this, path + ": " + libraryTooLargeText(g_containedClasses) + " The tree shows part of it.");
  if (walk.cycleCut() != 0) {
    warn(this, "The superclasses in " + path + " run in a cycle: the class " +
                   textAttr(walk.cycleCut(), "code") +
                   " is not shown again below itself. The rest of the tree is shown.");
  }
  return true;
}

// Each item is inserted below the item of the class above it on the path
// (ClassTreeWalk::walkBranch), and expanded once its subclasses are in.
int CZentorView::InsertClassItem(fw::TreeItem parentItem, SdaiInstance classBsu) {
  std::optional<ClassTreeWalk> ownWalk;
  ClassTreeWalk& walk = m_classWalk ? *m_classWalk : ownWalk.emplace(g_containedClasses);
  std::vector<fw::TreeItem> items;  // the items of the path from the top
  int directSubclasses = 0;
  walk.walkBranch(
      classBsu,
      [&](SdaiInstance bsu, int depth, bool) {
        items.resize(static_cast<std::size_t>(depth));
        items.push_back(m_tree.InsertItem(textAttr(bsu, "code"), zentor::ImageClass, zentor::ImageSelectedClass,
                                          bsu, depth == 0 ? parentItem : items.back()));
      },
      [&](int depth, std::size_t subclasses) {
        if (subclasses != 0) m_tree.Expand(items[static_cast<std::size_t>(depth)], fw::tve::Expand);
        if (depth == 0) directSubclasses = static_cast<int>(subclasses);
      });
  return directSubclasses;
}

// ---- export -------------------------------------------------------------------------

void CZentorView::OnLibraryExport() { exportLibrary(ExportKind::Export); }

// Save writes to the library's own file and asks for one only the first
// time; Save As always asks. Both may replace that file.
void CZentorView::OnFileSave() {
  if (m_libraryFile.empty()) exportLibrary(ExportKind::SaveAs);
  else writeLibrary(m_libraryFile, true);
}

void CZentorView::OnFileSaveAs() { exportLibrary(ExportKind::SaveAs); }

void CZentorView::OnUpdateFileSave(fw::CommandUI* ui) { ui->Enable(g_libraryModel != 0 && g_schemaInstance != 0); }

bool CZentorView::saveLibrary() {
  if (m_libraryFile.empty()) return exportLibrary(ExportKind::SaveAs);
  return writeLibrary(m_libraryFile, true);
}

bool CZentorView::exportLibrary(ExportKind kind) {
  fw::FileDialog dialog(false, "stp", "", fw::ofn::HideReadOnly | fw::ofn::OverwritePrompt,
                        kExportFilter, this);
  if (dialog.DoModal() != fw::IdOk) return false;
  return writeLibrary(dialog.GetPathName(), kind == ExportKind::SaveAs);
}

bool CZentorView::writeLibrary(const std::string& path, bool mayReplaceLibraryFile) {
  if (g_schemaInstance == 0) return false;
  const auto refuse = [&](const std::string& reason) {
    fw::ShowMessageBox(this, "The library could not be written to " + path + "." +
                                 (reason.empty() ? "" : "\n\n" + reason),
                       std::nullopt, fw::mb::Ok | fw::mb::IconError);
    return false;
  };
  // Writing over a file the session read would lose it (the library loaded,
  // a supplier file, a configuration's schema); Save and Save As may replace
  // the library's own file, which is what they are for.
  bool ownFile = false;
  if (const std::string input = sessionFileAt(path); !input.empty()) {
    std::error_code ec;
    ownFile = mayReplaceLibraryFile && !m_libraryFile.empty() && std::filesystem::equivalent(input, m_libraryFile, ec);
    if (!ownFile)
      return refuse("It is the same file as " + input + ", which this session read; nothing was written.");
  }
  // The toolkit replaces an existing file only once the new one is complete;
  // the writer under it refuses every input of the run but the library's own
  // file, here.
  const support::InputReplacement libraryFile(ownFile ? m_libraryFile : std::string());
  if (!STEPGenXF(path.c_str(), g_schemaInstance)) return refuse(STEPLastError());
  markLibraryWritten();
  m_libraryFile = path;
  fw::theApp()->recentFiles().add(path);
  refreshTitle();
  return true;
}

void CZentorView::refreshTitle() {
  fw::Document* document = GetDocument();
  if (document == nullptr) return;
  const std::string name = m_libraryFile.empty() ? "Untitled" : std::string(support::baseName(m_libraryFile));
  const std::string title = name + (libraryHasUnexportedChanges() ? "*" : "");
  if (document->GetTitle() != title) document->SetTitle(title);
}

void CZentorView::OnUpdateLibraryExport(fw::CommandUI* ui) { ui->Enable(g_schemaInstance != 0); }

// ---- the class tree -------------------------------------------------------------------

void CZentorView::createClassTree(const fw::Rect& rect) {
  if (m_tree.HasWindow()) return;
  m_tree.Create(fw::ws::Visible | fw::tvs::HasButtons | fw::tvs::HasLines | fw::tvs::EditLabels, rect,
                this, zentor::IdcClassTree);
  m_images.Create(zentor::IdbClassTree, 23, 0, fw::rgb(255, 255, 255));
  m_images.SetBkColor(fw::GetSysColor(fw::SystemColour::Window));
  m_tree.SetImageList(&m_images, fw::tvsil::Normal);
}

void CZentorView::OnSize(unsigned type, int cx, int cy) {
  if (!m_tree.HasWindow()) return;
  m_tree.MoveWindow(0, 0, cx, cy);
  m_tree.Invalidate();
}

// From the mouse: the item under the pointer is selected and the menu opens
// there. From the keyboard (the Menu key, Shift+F10; no position): the menu
// opens at the selected item.
void CZentorView::OnContextMenu(fw::Window* window, fw::Point screen) {
  if (g_libraryModel == 0 || !m_tree.HasWindow()) return;
  if (screen.x == -1 && screen.y == -1) {
    const fw::TreeItem selected = m_tree.GetSelectedItem();
    fw::Rect rect;
    if (selected == 0 || !m_tree.GetItemRect(selected, rect, true)) return;
    screen = fw::Point{rect.left, rect.bottom};
    m_tree.ClientToScreen(screen);
  } else {
    fw::Point inTree = screen;
    m_tree.ScreenToClient(inTree);
    unsigned flags = 0;
    const fw::TreeItem item = m_tree.HitTest(inTree, &flags);
    if (item == 0 || (flags & fw::tvht::OnItem) == 0) return;
    m_tree.SelectItem(item);
  }
  fw::Menu menu;
  if (!menu.LoadMenu(zentor::IdrClassMenu)) return;
  menu.GetSubMenu(0)->TrackPopupMenu(fw::tpm::LeftAlign | fw::tpm::RightButton, screen.x, screen.y, this);
  menu.DestroyMenu();
}

bool CZentorView::OnCommand(std::uintptr_t wParam, std::intptr_t lParam) {
  switch (static_cast<unsigned>(wParam & 0xFFFF)) {
    case zentor::IdAddElement: OnAddElement(); break;
    case zentor::IdDeleteElement: OnDeleteElement(); break;
    case zentor::IdEditName: OnEditName(); break;
    case zentor::IdSynonyms: OnSynonyms(); break;
    case zentor::IdFunctionalViews: OnFunctionalViews(); break;
    case zentor::IdElementProperties: OnElementProperties(); break;
    default: break;
  }
  const bool routed = fw::View::OnCommand(wParam, lParam);
  refreshTitle();  // a command may have changed the library
  return routed;
}

void CZentorView::OnAddElement() {
  CNewElementDlg dialog(this);
  if (dialog.DoModal() != fw::IdOk) return;
  const fw::TreeItem selected = m_tree.GetSelectedItem();
  if (selected == 0) return;
  const auto data = static_cast<SdaiInstance>(m_tree.GetItemData(selected));
  const SdaiInstance superclass = sdaiIsKindOfBN(data, "library_in_standard_format") ? 0 : data;
  if (!dialog.m_strName.empty()) {
    const SdaiInstance bsu = CreateComponentClass(superclass, dialog.m_strName, dialog.m_strVersion);
    m_tree.InsertItem(dialog.m_strName, zentor::ImageClass, zentor::ImageSelectedClass, bsu, selected);
    m_tree.EnsureVisible(m_tree.GetChildItem(selected));
  }
  m_tree.SetFocus();
}

// Opened on whatever item is selected: the root item hands over the library.
void CZentorView::OnFunctionalViews() {
  CFunctionalViewsDlg dialog(this);
  dialog.m_classBsu = static_cast<SdaiInstance>(m_tree.GetItemData(m_tree.GetSelectedItem()));
  dialog.DoModal();
}

// A class item goes with its whole branch, from the tree and the model,
// once the user agrees; the root item is refused.
void CZentorView::OnDeleteElement() {
  const fw::TreeItem selected = m_tree.GetSelectedItem();
  if (selected == 0) return;
  const fw::TreeItem parent = m_tree.GetParentItem(selected);
  if (parent == 0) {
    warn(this, "Piss off");
    return;
  }
  const auto bsu = static_cast<SdaiInstance>(m_tree.GetItemData(selected));
  const auto parentData = static_cast<SdaiInstance>(m_tree.GetItemData(parent));
  const ClassBranch branch = classBranch(bsu, m_tree.GetParentItem(parent) == 0 ? 0 : parentData);
  const std::string question = "Delete the class " + textAttr(bsu, "code") + " and its " +
                               std::to_string(branch.subclassCount()) + " subclasses?";
  if (fw::ShowMessageBox(this, question, std::nullopt, fw::mb::YesNo | fw::mb::IconQuestion) != fw::IdYes) return;
  const std::set<SdaiInstance> removed = deleteClassBranch(branch);
  m_tree.DeleteItem(selected);
  // The same class_BSU may stand elsewhere in the tree (a class of two superclasses).
  std::vector<fw::TreeItem> stale;
  std::vector<fw::TreeItem> pending{m_tree.GetRootItem()};
  while (!pending.empty()) {
    const fw::TreeItem item = pending.back();
    pending.pop_back();
    for (fw::TreeItem child = m_tree.GetChildItem(item); child != 0; child = m_tree.GetNextSiblingItem(child)) {
      if (removed.count(static_cast<SdaiInstance>(m_tree.GetItemData(child))) != 0) stale.push_back(child);
      else pending.push_back(child);
    }
  }
  for (const fw::TreeItem item : stale) m_tree.DeleteItem(item);
  m_tree.SetFocus();
}

void CZentorView::OnEditName() {
  const fw::TreeItem selected = m_tree.GetSelectedItem();
  if (selected != 0) m_tree.EditLabel(selected);
}

// The typed label, once the edit ends with Enter: the class's code on a class
// item, the library's preferred name on the root item. A code that is empty
// or that another class of the library has with the same version is refused,
// and the edit stays open with it.
void CZentorView::OnEndLabelEdit(fw::Notification& n) {
  if (!n.textValid) return;  // Escape
  const auto item = static_cast<fw::TreeItem>(n.item);
  const auto data = static_cast<SdaiInstance>(m_tree.GetItemData(item));
  if (m_tree.GetParentItem(item) == 0) {
    SdaiInstance names = instanceAttr(g_library, "names");
    if (names == 0) {
      names = sdaiCreateInstanceBN(g_libraryModel, "item_names");
      sdaiPutAttrBN(g_library, "names", sdaiINSTANCE, names);
    }
    if (textAttr(names, "preferred_name") != n.text)
      sdaiPutAttrBN(names, "preferred_name", sdaiSTRING, n.text.c_str());
    n.result = 1;
    refreshTitle();
    return;
  }
  const std::string refusal = classCodeRefusal(data, n.text);
  if (!refusal.empty()) {
    warn(this, refusal);
    n.handled = true;  // result 0: the edit stays open
    return;
  }
  if (textAttr(data, "code") != n.text) sdaiPutAttrBN(data, "code", sdaiSTRING, n.text.c_str());
  n.result = 1;
  // Other items of the same class_BSU (a class of two superclasses) show the new code too.
  std::vector<fw::TreeItem> pending{m_tree.GetRootItem()};
  while (!pending.empty()) {
    const fw::TreeItem at = pending.back();
    pending.pop_back();
    if (at != item && static_cast<SdaiInstance>(m_tree.GetItemData(at)) == data) m_tree.SetItemText(at, n.text);
    for (fw::TreeItem child = m_tree.GetChildItem(at); child != 0; child = m_tree.GetNextSiblingItem(child))
      pending.push_back(child);
  }
  refreshTitle();
}

// Only a class item has synonyms; on the root item nothing opens.
void CZentorView::OnSynonyms() {
  const fw::TreeItem selected = m_tree.GetSelectedItem();
  if (selected == 0 || m_tree.GetParentItem(selected) == 0) return;
  CSynonymsDlg dialog(this);
  dialog.m_classBsu = static_cast<SdaiInstance>(m_tree.GetItemData(selected));
  dialog.DoModal();
}

// Opens for any item; on the root item the dialog writes nothing.
void CZentorView::OnElementProperties() {
  const fw::TreeItem selected = m_tree.GetSelectedItem();
  if (selected == 0) return;
  CPropertyDlg dialog(this);
  dialog.m_strClassName = m_tree.GetItemText(selected);
  dialog.m_classBsu = static_cast<SdaiInstance>(m_tree.GetItemData(selected));
  dialog.DoModal();
}

// ---- Find ---------------------------------------------------------------------------

void CZentorView::OnEditFind() {
  CFindClassDlg dialog(this);
  dialog.m_strText = m_findText;
  if (dialog.DoModal() != fw::IdOk || dialog.m_strText.empty()) return;
  m_findText = dialog.m_strText;
  findClassItem(false);
}

// Before any Find, F3 and Shift+F3 ask for the text first.
void CZentorView::OnFindNext() {
  if (m_findText.empty()) OnEditFind();
  else findClassItem(false);
}

void CZentorView::OnFindPrevious() {
  if (m_findText.empty()) OnEditFind();
  else findClassItem(true);
}

void CZentorView::OnUpdateEditFind(fw::CommandUI* ui) { ui->Enable(g_libraryModel != 0 && m_tree.HasWindow()); }

void CZentorView::findClassItem(bool backwards) {
  auto* frame = dynamic_cast<fw::FrameWindow*>(GetParent());
  const auto say = [&](const std::string& text) {
    if (frame != nullptr) frame->SetMessageText(text);
  };
  // The selected item's place: the classes from the top down to it.
  ClassTreePath from;
  for (fw::TreeItem item = m_tree.GetSelectedItem(); item != 0 && m_tree.GetParentItem(item) != 0;
       item = m_tree.GetParentItem(item))
    from.insert(from.begin(), static_cast<SdaiInstance>(m_tree.GetItemData(item)));
  ClassFound found;
  try {
    found = findClass(g_containedClasses, from, m_findText, backwards);
  } catch (const SessionFull&) {
    say("\"" + m_findText + "\" could not be looked for: " + libraryTooLargeText(g_containedClasses));
    return;
  }
  if (found.path.empty()) {
    say("\"" + m_findText + "\" not found.");
    return;
  }
  // Down the place from the root item, each branch expanded on the way.
  fw::TreeItem item = m_tree.GetRootItem();
  for (const SdaiInstance bsu : found.path) {
    m_tree.Expand(item, fw::tve::Expand);
    fw::TreeItem child = m_tree.GetChildItem(item);
    while (child != 0 && static_cast<SdaiInstance>(m_tree.GetItemData(child)) != bsu)
      child = m_tree.GetNextSiblingItem(child);
    if (child == 0) {
      say("\"" + m_findText + "\" matches the class " + textAttr(bsu, "code") + ", which the tree does not show.");
      return;
    }
    item = child;
  }
  m_tree.SelectItem(item);
  m_tree.EnsureVisible(item);
  m_tree.SetFocus();
  std::string where = "Found \"" + m_findText + "\": " + textAttr(found.path.back(), "code");
  if (found.wrapped) where += backwards ? " (went on from the bottom)" : " (went on from the top)";
  say(where + ".");
}

bool CZentorView::PreTranslateMessage(fw::Message& message) {
  if (message.kind == fw::MessageKind::KeyDown && m_tree.HasWindow()) {
    fw::EditControl* edit = m_tree.GetEditControl();
    if (edit != nullptr && (message.key == fw::key::Return || message.key == fw::key::Escape)) {
      edit->SendMessage(message);
      return true;
    }
    // While a label is edited F1 is the edit's (which ignores it), not help;
    // Insert, Delete and F2 reach the edit as every other key does.
    if (edit != nullptr && message.key == fw::key::F1 && message.modifiers == 0) return true;
    // On the tree (or the view around it, where the focus may stand on
    // screen): Insert adds a class below the selected item, Delete deletes
    // it, F2 edits its label.
    if (edit == nullptr && (message.target == &m_tree || message.target == this) && message.modifiers == 0 &&
        m_tree.GetSelectedItem() != 0) {
      if (message.key == fw::key::F2) {
        OnEditName();
        return true;
      }
      if (message.key == fw::key::Insert) {
        OnAddElement();
        refreshTitle();
        return true;
      }
      if (message.key == fw::key::Delete) {
        OnDeleteElement();
        refreshTitle();
        return true;
      }
    }
    // Shift+F10 asks for the context menu, as the Menu key does.
    if (edit == nullptr && message.target == &m_tree && message.key == fw::key::F10 &&
        message.modifiers == fw::accel::Shift) {
      OnContextMenu(&m_tree, fw::Point{-1, -1});
      return true;
    }
  }
  return fw::View::PreTranslateMessage(message);
}

// ---- drawing and printing: empty pages -------------------------------------------------

void CZentorView::OnDraw(fw::DeviceContext* dc) {}

bool CZentorView::OnPreparePrinting(fw::PrintInfo* info) { return DoPreparePrinting(info); }

void CZentorView::OnBeginPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) {}

void CZentorView::OnEndPrinting(fw::DeviceContext* dc, fw::PrintInfo* info) {}

const fw::CommandTable& CZentorView::commandTable() const {
  using zentor::IdCompiling;
  using zentor::IdLibraryCompile;
  using zentor::IdLibraryExport;
  using zentor::IdLibraryLoad;
  using zentor::IdLibraryNew;
  using zentor::IdLoadSupplierLibrary;
  using zentor::IdOpenSession;
  static const fw::CommandTable table(
      &fw::View::commandTable(),
      {
          fw::onCommand(IdOpenSession, &CZentorView::OnOpenSession),
          fw::onUpdate(IdOpenSession, &CZentorView::OnUpdateOpenSession),
          fw::onCommand(IdLibraryNew, &CZentorView::OnLibraryNew),
          fw::onCommand(IdLibraryLoad, &CZentorView::OnLibraryLoad),
          fw::onUpdate(IdLibraryNew, &CZentorView::OnUpdateNewOrLoad),
          fw::onUpdate(IdLibraryLoad, &CZentorView::OnUpdateNewOrLoad),
          fw::onCommand(IdLibraryExport, &CZentorView::OnLibraryExport),
          fw::onUpdate(IdLibraryExport, &CZentorView::OnUpdateLibraryExport),
          fw::onCommand(IdLoadSupplierLibrary, &CZentorView::OnLoadSupplierLibrary),
          fw::onUpdate(IdLoadSupplierLibrary, &CZentorView::OnUpdateLoadSupplierLibrary),
          fw::onCommand(IdLibraryCompile, &CZentorView::OnLibraryCompile),
          fw::onUpdate(IdLibraryCompile, &CZentorView::OnUpdateLibraryCompile),
          fw::onCommand(IdCompiling, &CZentorView::OnCompiling),
          fw::onNotify(zentor::IdcClassTree, fw::NotifyCode::EndLabelEdit, &CZentorView::OnEndLabelEdit),
          // File: Open and the recent files load, Save and Save As export.
          fw::onCommand(fw::cmd::FileOpen, &CZentorView::OnLibraryLoad),
          fw::onUpdate(fw::cmd::FileOpen, &CZentorView::OnUpdateNewOrLoad),
          fw::onCommandRange(fw::cmd::FileMruFirst, fw::cmd::FileMruLast, &CZentorView::OnOpenRecentFile),
          fw::onUpdateRange(fw::cmd::FileMruFirst, fw::cmd::FileMruLast, &CZentorView::OnUpdateRecentFile),
          fw::onCommand(fw::cmd::FileSave, &CZentorView::OnFileSave),
          fw::onUpdate(fw::cmd::FileSave, &CZentorView::OnUpdateFileSave),
          fw::onCommand(fw::cmd::FileSaveAs, &CZentorView::OnFileSaveAs),
          fw::onUpdate(fw::cmd::FileSaveAs, &CZentorView::OnUpdateFileSave),
          fw::onCommand(fw::cmd::EditFind, &CZentorView::OnEditFind),
          fw::onUpdate(fw::cmd::EditFind, &CZentorView::OnUpdateEditFind),
          fw::onCommand(fw::cmd::EditRepeat, &CZentorView::OnFindNext),
          fw::onUpdate(fw::cmd::EditRepeat, &CZentorView::OnUpdateEditFind),
          fw::onCommand(zentor::IdFindPrevious, &CZentorView::OnFindPrevious),
          fw::onUpdate(zentor::IdFindPrevious, &CZentorView::OnUpdateEditFind),
          fw::onCommand(fw::cmd::FilePrint, &fw::View::OnFilePrint),
          fw::onCommand(fw::cmd::FilePrintDirect, &fw::View::OnFilePrintDirect),
          fw::onCommand(fw::cmd::FilePrintPreview, &fw::View::OnFilePrintPreview),
      });
  return table;
}
