// quarrow_resources.cpp - the menu bar, accelerators, toolbar, strings, icon
// and About box of the schema compiler.
#include "compiler/app/quarrow_resources.h"

#include "compiler/app/resource_ids.h"
#include "framework/ids.h"
#include "framework/styles.h"

#include "compiler/res/quarrow_icon.xpm"

namespace {

using namespace fw;
using quarrow::IdCompile;
using quarrow::IdExportDictionary;
using quarrow::IdOpenSession;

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
      menuPopup("&Help", {menuCommand(cmd::HelpFinder, "&Help Topics"),
                          menuSeparator(),
                          menuCommand(cmd::AppAbout, "&About Quarrow...")}),
      menuPopup("STEP", {menuCommand(IdOpenSession, "Open session"),
                         menuCommand(IdExportDictionary, "Export dictionary")}),
      menuPopup("EXPRESS", {menuCommand(IdCompile, "compile")}),
  }};
}

// The compiler's own commands have no accelerators.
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
      {accel::Shift, key::F1, cmd::ContextHelp},
      {0, key::F1, cmd::Help},
  };
}

// 16 by 15 buttons; 0 is a separator. The compiler's commands have none.
ToolbarResource mainToolbar() {
  return ToolbarResource{16, 15,
                         {cmd::FileNew, cmd::FileOpen, cmd::FileSave, 0, cmd::EditCut,
                          cmd::EditCopy, cmd::EditPaste, 0, cmd::FilePrint, 0, cmd::AppAbout,
                          cmd::ContextHelp}};
}

StringTable mainStrings() {
  StringTable strings{
      {quarrow::IdrMainFrame, "Quarrow\n\nQuarrow\n\n\nQuarrow.Document\nQuarrow Document"},
      {ids::AppTitle, "Quarrow"},
      {ids::IdleMessage, "For Help, press F1"},
      {ids::HelpModeMessage, "Select an object on which to get Help"},
      {ids::IndicatorExt, "EXT"},
      {ids::IndicatorCaps, "CAP"},
      {ids::IndicatorNum, "NUM"},
      {ids::IndicatorScrl, "SCRL"},
      {ids::IndicatorOvr, "OVR"},
      {ids::IndicatorRec, "REC"},
  };
  addStandardStrings(strings);  // prompts and tooltips of the standard commands
  return strings;
}

DialogTemplate aboutBox() {
  DialogTemplate dialog;
  dialog.caption = "About Quarrow";
  dialog.x = 0;
  dialog.y = 0;
  dialog.cx = 235;
  dialog.cy = 55;
  dialog.fontName = "MS Sans Serif";
  dialog.fontSize = 8;
  dialog.controls = {
      {ControlKind::Icon, IdStatic, "#128", 11, 17, 20, 20, ss::Icon, 0, {}},
      {ControlKind::Static, IdStatic, "Quarrow Version 1.0", 40, 10, 119, 8, ss::Left, 0, {}},
      {ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 178, 7, 50, 14,
       bs::DefPushButton | ws::Group | ws::TabStop, 0, {}},
  };
  return dialog;
}

Resources buildResources() {
  Resources resources;
  resources.menus[quarrow::IdrMainFrame] = mainMenu();
  resources.accelerators[quarrow::IdrMainFrame] = mainAccelerators();
  resources.toolbars[quarrow::IdrMainFrame] = mainToolbar();
  resources.icons[quarrow::IdrMainFrame] = BitmapResource{32, 32, 16, quarrow_icon_xpm};
  resources.dialogs[quarrow::IddAboutBox] = aboutBox();
  resources.strings = mainStrings();
  return resources;
}

}  // namespace

const fw::Resources& quarrowResources() {
  static const fw::Resources resources = buildResources();
  return resources;
}
