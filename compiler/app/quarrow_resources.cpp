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
using quarrow::IdCompileAgain;
using quarrow::IdExportDictionary;
using quarrow::IdOpenSession;
using quarrow::IdSortByName;

MenuResource mainMenu() {
  MenuResource menu{standardMenuPopups()};
  for (MenuItem& popup : menu.popups) {
    if (menuItemLabel(popup.text) != "View") continue;
    popup.items.push_back(menuSeparator());
    popup.items.push_back(menuCommand(IdSortByName, "Sort by &name"));
  }
  menu.popups.push_back(menuPopup("&Help", {menuCommand(cmd::HelpFinder, "&Help Topics"),
                                            menuSeparator(),
                                            menuCommand(cmd::AppAbout, "&About Quarrow...")}));
  menu.popups.push_back(menuPopup("STEP", {menuCommand(IdOpenSession, "Open session"),
                                           menuCommand(IdExportDictionary, "Export dictionary")}));
  menu.popups.push_back(menuPopup("EXPRESS", {menuCommand(IdCompile, "compile"),
                                              menuCommand(IdCompileAgain, "Compile again\tF5")}));
  return menu;
}

// The standard table, the two help keys and F5 for compiling the source again.
AcceleratorTable mainAccelerators() {
  AcceleratorTable table = standardAccelerators();
  table.push_back({accel::Shift, key::F1, cmd::ContextHelp});
  table.push_back({0, key::F1, cmd::Help});
  table.push_back({0, key::F5, IdCompileAgain});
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
      // The prompts the status bar shows while a command is looked at: they
      // also say what a greyed command waits for.
      {IdOpenSession, "Starts a session in the repository sdai00.rp (greyed once one is open)\nOpen session"},
      {IdCompile, "Reads an EXPRESS source into a new dictionary (greyed until STEP > Open session has "
                  "started a session)\ncompile"},
      {IdCompileAgain, "Reads the same EXPRESS source from disk again into a new dictionary (greyed until a "
                       "session is open and a source was compiled or opened)\nCompile again"},
      {IdExportDictionary, "Writes the dictionary as a STEP exchange file (greyed until a compile has built "
                           "one)\nExport dictionary"},
      {IdSortByName, "Lists entities and types by name instead of in source order\nSort by name"},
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
