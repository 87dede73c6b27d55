// quarrow_resources.cpp - the menu bar, accelerators, toolbar, strings, icon
// and About box of the schema compiler.
#include "compiler/app/quarrow_resources.h"

#include "compiler/app/resource_ids.h"
#include "framework/ids.h"
#include "framework/styles.h"

#include "compiler/res/quarrow_icon.xpm"

extern const char kQuarrowHelpText[];  // help/quarrow.txt

namespace {

using namespace fw;
using quarrow::IdCompile;
using quarrow::IdExportDictionary;
using quarrow::IdOpenSession;

MenuResource mainMenu() {
  MenuResource menu{standardMenuPopups()};
  menu.popups.push_back(menuPopup("&Help", {menuCommand(cmd::HelpFinder, "&Help Topics"),
                                            menuSeparator(),
                                            menuCommand(cmd::AppAbout, "&About Quarrow...")}));
  menu.popups.push_back(menuPopup("STEP", {menuCommand(IdOpenSession, "Open session"),
                                           menuCommand(IdExportDictionary, "Export dictionary")}));
  menu.popups.push_back(menuPopup("EXPRESS", {menuCommand(IdCompile, "compile")}));
  return menu;
}

// The standard table and the two help keys; the compiler's own commands have
// no accelerators.
AcceleratorTable mainAccelerators() {
  AcceleratorTable table = standardAccelerators();
  table.push_back({accel::Shift, key::F1, cmd::ContextHelp});
  table.push_back({0, key::F1, cmd::Help});
  return table;
}

// The standard buttons and context help. The compiler's commands have none.
ToolbarResource mainToolbar() {
  ToolbarResource toolbar = standardToolbar();
  toolbar.buttons.push_back(cmd::ContextHelp);
  return toolbar;
}

StringTable mainStrings() {
  StringTable strings{
      {quarrow::IdrMainFrame, documentTemplateString("Quarrow")},
      {ids::AppTitle, "Quarrow"},
      {ids::IdleMessage, "For Help, press F1"},
      {ids::HelpModeMessage, "Select an object on which to get Help"},
  };
  addStandardStrings(strings);  // prompts and tooltips of the standard commands, the indicators
  return strings;
}

Resources buildResources() {
  Resources resources;
  resources.menus[quarrow::IdrMainFrame] = mainMenu();
  resources.accelerators[quarrow::IdrMainFrame] = mainAccelerators();
  resources.toolbars[quarrow::IdrMainFrame] = mainToolbar();
  resources.icons[quarrow::IdrMainFrame] = BitmapResource{32, 32, 16, quarrow_icon_xpm};
  resources.dialogs[quarrow::IddAboutBox] = aboutBoxTemplate("Quarrow", "1.0");
  resources.strings = mainStrings();
  resources.helpText = kQuarrowHelpText;
  return resources;
}

}  // namespace

const fw::Resources& quarrowResources() {
  static const fw::Resources resources = buildResources();
  return resources;
}
