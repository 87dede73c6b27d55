// zentor_resources.cpp - the menu bar, context menu, accelerators, toolbar,
// strings, icon, image strip and dialogs of the library editor. Each dialog's
// template lives with its dialog and is registered here by one line.
#include "editor/app/zentor_resources.h"

#include "editor/app/resource_ids.h"
#include "editor/dialogs/comparison_dlg.h"
#include "editor/dialogs/external_items_dlg.h"
#include "editor/dialogs/find_class_dlg.h"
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

// Assembles the editor's menus, keys, strings, images and dialog templates as plain data. Small
// helpers each make one piece, mostly by extending the framework's standard set, and
// buildResources files the pieces under the numbers of resource_ids.h. zentorResources hands out
// the one finished object, which CZentorApp passes to the framework in its constructor. The
// command numbers used here take effect through the command tables of the view, frame and
// application.
extern const char kZentorHelpText[];  // help/zentor.txt

namespace {

using namespace fw;
using namespace zentor;

MenuResource mainMenu() {
  MenuResource menu{standardMenuPopups()};
  // By reference, since the Find items must land in the menu itself and not in a copy. The popup
  // is recognised by its exact text, ampersand included; without a match no Find items are added.
  for (MenuItem& popup : menu.popups) {
    if (popup.text != "&Edit") continue;
    popup.items.push_back(menuSeparator());
    // The text after the tab only displays the key; the key itself works through mainAccelerators,
    // so the two must agree.
    popup.items.push_back(menuCommand(cmd::EditFind, "&Find...\tCtrl+F"));
    popup.items.push_back(menuCommand(cmd::EditRepeat, "Find &Next\tF3"));
    popup.items.push_back(menuCommand(IdFindPrevious, "Find &Previous\tShift+F3"));
  }
  menu.popups.push_back(menuPopup("&Help", {menuCommand(cmd::AppAbout, "&About Zentor...")}));
  menu.popups.push_back(menuPopup("STEP", {menuCommand(IdOpenSession, "Open session"),
                                           menuCommand(IdSaveRepository, "Save repository")}));
  menu.popups.push_back(menuPopup("Library", {menuCommand(IdLibraryNew, "New"),
                                              menuCommand(IdLibraryLoad, "Load"),
                                              menuCommand(IdLibraryOpen, "open"),
                                              menuCommand(IdLibraryCompile, "compile"),
                                              menuCommand(IdLoadSupplierLibrary, "Load Supplier Library"),
                                              menuCommand(IdLibraryExport, "export"),
                                              menuCommand(IdCompiling, "Compiling")}));
  return menu;
}

// Sub-menu 0 is the class tree's context menu; none of its items is greyed.
MenuResource classMenu() {
  // CZentorView::OnContextMenu fetches this popup with GetSubMenu(0), so it has to stay first. Its
  // commands are dispatched by the switch in CZentorView::OnCommand, not by the view's command
  // table; a new item needs a case there.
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

// The standard table, F1 for help and the keys of Find; Insert, Delete and F2 act on the class
// tree (the view's keys).
AcceleratorTable mainAccelerators() {
  AcceleratorTable table = standardAccelerators();
  // A first field of 0 means no modifier key, which is what keeps F3 (next) apart from Shift+F3
  // (previous) below. While a tree label is being edited, the view swallows plain F1 before it can
  // open help.
  table.push_back({0, key::F1, cmd::Help});
  table.push_back({accel::Control, 'F', cmd::EditFind});
  table.push_back({0, key::F3, cmd::EditRepeat});
  table.push_back({accel::Shift, key::F3, IdFindPrevious});
  return table;
}

StringTable mainStrings() {
  StringTable strings{
      {IdrMainFrame, documentTemplateString("Zentor")},
      {ids::AppTitle, "Zentor"},
      {ids::IdleMessage, "Ready"},
  };
  addStandardStrings(strings);  // prompts and tooltips of the standard commands, the indicators
  return strings;
}

Resources buildResources() {
  Resources resources;
  // Menus, accelerators, toolbars and icons are separate tables, so one number can serve in each.
  // IdrMainFrame is also the number CZentorApp gives its document template, so the frame's pieces
  // belong under it.
  resources.menus[IdrMainFrame] = mainMenu();
  resources.menus[IdrClassMenu] = classMenu();
  resources.accelerators[IdrMainFrame] = mainAccelerators();
  resources.toolbars[IdrMainFrame] = standardToolbar();
  resources.icons[IdrMainFrame] = BitmapResource{32, 32, 16, zentor_icon_xpm};
  // The view cuts this strip into images 23 wide: 92 / 23 = 4, of which the Image constants use 0
  // to 2. A strip with another image width needs the view's m_images.Create call changed as well.
  resources.bitmaps[IdbClassTree] = BitmapResource{92, 21, 16, class_tree_xpm};
  // The version is written a second time in CZentorApp's SetVersion call; both have to change
  // together.
  resources.dialogs[IddAboutBox] = aboutBoxTemplate("Zentor", "1.0");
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
  resources.dialogs[IddComparison] = comparisonDialogTemplate();
  resources.dialogs[IddFindClass] = findClassTemplate();
  resources.strings = mainStrings();
  resources.helpText = kZentorHelpText;
  return resources;
}

}  // namespace

const fw::Resources& zentorResources() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Any CZentorApp triggers it, even the temporary one main makes for --version.
  static const fw::Resources resources = buildResources();
  return resources;
}
