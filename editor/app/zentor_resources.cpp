// zentor_resources.cpp - the menu bar, context menu, accelerators, toolbar,
// strings, icon, image strip and dialogs of the library editor. Each dialog's
// template lives with its dialog and is registered here by one line.
#include "editor/app/zentor_resources.h"

#include "editor/app/resource_ids.h"
#include "editor/dialogs/external_items_dlg.h"
#include "editor/dialogs/functional_model_dlg.h"
#include "editor/dialogs/functional_views_dlg.h"
#include "editor/dialogs/library_info_dlg.h"
#include "editor/dialogs/new_element_dlg.h"
#include "editor/dialogs/property_dlg.h"
#include "editor/dialogs/synonyms_dlg.h"
#include "editor/dialogs/view_name_dlg.h"
#include "framework/ids.h"
#include "framework/styles.h"

#include "editor/res/class_tree.xpm"
#include "editor/res/zentor_icon.xpm"

namespace {

using namespace fw;
using namespace zentor;

MenuResource mainMenu() {
  MenuItem recentFile = menuCommand(cmd::FileMruFirst, "Recent File");
  recentFile.grayed = true;  // placeholder of the recent-file list
  return MenuResource{{
      menuPopup("&File", {menuCommand(cmd::FileNew, "&New\tCtrl+N"),
                          menuCommand(cmd::FileOpen, "&Open...\tCtrl+O"),
                          menuCommand(cmd::FileSave, "&Save\tCtrl+S"),
                          menuCommand(cmd::FileSaveAs, "Save &As..."),
                          menuSeparator(),
                          menuCommand(cmd::FilePrint, "&Print...\tCtrl+P"),
                          menuCommand(cmd::FilePrintPreview, "Print Pre&view"),
                          menuCommand(cmd::FilePrintSetup, "P&rint Setup..."),
                          menuSeparator(),
                          recentFile,
                          menuSeparator(),
                          menuCommand(cmd::AppExit, "E&xit")}),
      menuPopup("&Edit", {menuCommand(cmd::EditUndo, "&Undo\tCtrl+Z"),
                          menuSeparator(),
                          menuCommand(cmd::EditCut, "Cu&t\tCtrl+X"),
                          menuCommand(cmd::EditCopy, "&Copy\tCtrl+C"),
                          menuCommand(cmd::EditPaste, "&Paste\tCtrl+V")}),
      menuPopup("&View", {menuCommand(cmd::ViewToolbar, "&Toolbar"),
                          menuCommand(cmd::ViewStatusBar, "&Status Bar")}),
      menuPopup("&Help", {menuCommand(cmd::AppAbout, "&About Zentor...")}),
      menuPopup("STEP", {menuCommand(IdOpenSession, "Open session"),
                         menuCommand(IdSaveRepository, "Save repository")}),
      menuPopup("Library", {menuCommand(IdLibraryNew, "New"),
                            menuCommand(IdLibraryLoad, "Load"),
                            menuCommand(IdLibraryOpen, "open"),
                            menuCommand(IdLibraryCompile, "compile"),
                            menuCommand(IdLoadSupplierLibrary, "Load Supplier Library"),
                            menuCommand(IdLibraryExport, "export"),
                            menuCommand(IdCompiling, "Compiling")}),
  }};
}

// Sub-menu 0 is the class tree's context menu; none of its items is greyed.
MenuResource classMenu() {
  return MenuResource{{
      menuPopup("", {menuCommand(IdAddElement, "Add Element"),
                     menuCommand(IdDeleteElement, "Delete Element"),
                     menuCommand(IdEditName, "Edit Name"),
                     menuSeparator(),
                     menuCommand(IdSynonyms, "Synonimous"),
                     menuSeparator(),
                     menuCommand(IdFunctionalViews, "Functional views"),
                     menuSeparator(),
                     menuCommand(IdElementProperties, "Element properties")}),
  }};
}

// The editor's own commands have no accelerators.
AcceleratorTable mainAccelerators() {
  return {
      {accel::Control, 'N', cmd::FileNew},
      {accel::Control, 'O', cmd::FileOpen},
      {accel::Control, 'S', cmd::FileSave},
      {accel::Control, 'P', cmd::FilePrint},
      {accel::Control, 'Z', cmd::EditUndo},
      {accel::Alt, key::Back, cmd::EditUndo},
      {accel::Control, 'X', cmd::EditCut},
      {accel::Shift, key::Delete, cmd::EditCut},
      {accel::Control, 'C', cmd::EditCopy},
      {accel::Control, key::Insert, cmd::EditCopy},
      {accel::Control, 'V', cmd::EditPaste},
      {accel::Shift, key::Insert, cmd::EditPaste},
      {0, key::F6, cmd::NextPane},
      {accel::Shift, key::F6, cmd::PrevPane},
  };
}

// 16 by 15 buttons; 0 is a separator. The editor's commands have none.
ToolbarResource mainToolbar() {
  return ToolbarResource{16, 15,
                         {cmd::FileNew, cmd::FileOpen, cmd::FileSave, 0, cmd::EditCut,
                          cmd::EditCopy, cmd::EditPaste, 0, cmd::FilePrint, 0, cmd::AppAbout}};
}

StringTable mainStrings() {
  StringTable strings{
      {IdrMainFrame, "Zentor\n\nZentor\n\n\nZentor.Document\nZentor Document"},
      {ids::AppTitle, "Zentor"},
      {ids::IdleMessage, "Ready"},
      {ids::IndicatorCaps, "CAP"},
      {ids::IndicatorNum, "NUM"},
      {ids::IndicatorScrl, "SCRL"},
  };
  addStandardStrings(strings);  // prompts and tooltips of the standard commands
  return strings;
}

DialogTemplate aboutBox() {
  DialogTemplate dialog;
  dialog.caption = "About Zentor";
  dialog.cx = 235;
  dialog.cy = 55;
  dialog.fontName = "MS Sans Serif";
  dialog.fontSize = 8;
  dialog.controls = {
      {ControlKind::Icon, IdStatic, "#128", 11, 17, 20, 20, ss::Icon, 0, {}},
      {ControlKind::Static, IdStatic, "Zentor Version 1.0", 40, 10, 119, 8, ss::Left, 0, {}},
      {ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 178, 7, 50, 14,
       bs::DefPushButton | ws::Group | ws::TabStop, 0, {}},
  };
  return dialog;
}

Resources buildResources() {
  Resources resources;
  resources.menus[IdrMainFrame] = mainMenu();
  resources.menus[IdrClassMenu] = classMenu();
  resources.accelerators[IdrMainFrame] = mainAccelerators();
  resources.toolbars[IdrMainFrame] = mainToolbar();
  resources.icons[IdrMainFrame] = BitmapResource{32, 32, 16, zentor_icon_xpm};
  resources.bitmaps[IdbClassTree] = BitmapResource{92, 21, 16, class_tree_xpm};
  resources.dialogs[IddAboutBox] = aboutBox();
  resources.dialogs[IddLibraryInfo] = libraryInfoTemplate();
  resources.dialogs[IddNewElement] = newElementTemplate();
  resources.dialogs[IddSynonyms] = synonymsTemplate();
  resources.dialogs[IddFindSynonym] = findSynonymTemplate();
  resources.dialogs[IddProperty] = propertyTemplate();
  resources.dialogs[IddNewProperty] = newPropertyTemplate();
  resources.dialogs[IddFunctionalViews] = functionalViewsDialogTemplate();
  resources.dialogs[IddViewName] = viewNameDialogTemplate();
  resources.dialogs[IddFunctionalModel] = functionalModelDialogTemplate();
  resources.dialogs[IddExtensionExistsWarning] = extensionExistsWarningTemplate();
  resources.dialogs[IddNoModelWarning] = noModelWarningTemplate();
  resources.dialogs[IddNoExternalModelWarning] = noExternalModelWarningTemplate();
  resources.dialogs[IddExternalItems] = externalItemsDialogTemplate();
  resources.strings = mainStrings();
  return resources;
}

}  // namespace

const fw::Resources& zentorResources() {
  static const fw::Resources resources = buildResources();
  return resources;
}
