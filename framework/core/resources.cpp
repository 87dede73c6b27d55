// resources.cpp - resource look-up, menu helpers and the standard strings.
#include "framework/resources.h"

#include "framework/geometry.h"
#include "framework/ids.h"
#include "framework/styles.h"

namespace fw {

// Looks up resources by id and builds the standard set of strings, accelerators, menus, toolbar
// and About dialog. The find methods go through findIn and return pointers into the resource maps,
// valid only while the entry stays there. menuCommand, menuSeparator and menuPopup make the nodes
// that standardMenuPopups nests into trees. Strings, keys, menu items and toolbar buttons are
// separate tables joined only by the command id, so a new standard command has to be entered in
// each table where it should appear.
Colour GetSysColor(SystemColour which) {
  switch (which) {
    case SystemColour::Window: return rgb(255, 255, 255);
    case SystemColour::WindowText: return rgb(0, 0, 0);
    case SystemColour::ButtonFace: return rgb(212, 208, 200);
  }
  return rgb(255, 255, 255);
}

MenuItem menuCommand(unsigned id, std::string text) {
  MenuItem item;
  item.kind = MenuItem::Kind::Command;
  item.id = id;
  item.text = std::move(text);
  return item;
}

MenuItem menuSeparator() {
  MenuItem item;
  item.kind = MenuItem::Kind::Separator;
  return item;
}

// Both arguments are taken by value and moved into the node, so the popup owns its whole subtree
// and a caller's list is copied unless it is moved in.
MenuItem menuPopup(std::string text, std::vector<MenuItem> items) {
  MenuItem item;
  item.kind = MenuItem::Kind::Popup;
  item.text = std::move(text);
  item.items = std::move(items);
  return item;
}

// Turns menu text into the plain label by dropping the mnemonic marks and the shortcut:
// "&New\tCtrl+N" becomes "New", and "Cu&t\tCtrl+X" becomes "Cut".
std::string menuItemLabel(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\t') break;
    if (c == '&') {
      // A doubled ampersand stands for a real one, so "A && B" gives "A & B". The extra step skips
      // the second character, which would otherwise be read as a mark of its own. A single
      // ampersand, also at the end of the text, is left out.
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += c;
  }
  return out;
}

template <class Map>
static const typename Map::mapped_type* findIn(const Map& map, unsigned id) {
  auto it = map.find(id);
  return it == map.end() ? nullptr : &it->second;
}

const MenuResource* Resources::findMenu(unsigned id) const { return findIn(menus, id); }
const AcceleratorTable* Resources::findAccelerators(unsigned id) const { return findIn(accelerators, id); }
const ToolbarResource* Resources::findToolbar(unsigned id) const { return findIn(toolbars, id); }
const BitmapResource* Resources::findBitmap(unsigned id) const { return findIn(bitmaps, id); }
const BitmapResource* Resources::findIcon(unsigned id) const { return findIn(icons, id); }
const DialogTemplate* Resources::findDialog(unsigned id) const { return findIn(dialogs, id); }

std::string Resources::loadString(unsigned id) const {
  auto it = strings.find(id);
  // An unknown id and a stored empty string look the same to the caller.
  return it == strings.end() ? std::string() : it->second;
}

const StringTable& standardStrings() {
  // The table is built on the first call and lives until the program ends, so the returned
  // reference can be kept. In most entries a newline parts a full description from a short name,
  // as in "Create a new document" and "New"; the recent-file entries have the description alone,
  // and the indicators are plain labels.
  static const StringTable table = {
      {cmd::FileNew, "Create a new document\nNew"},
      {cmd::FileOpen, "Open an existing document\nOpen"},
      {cmd::FileClose, "Close the active document\nClose"},
      {cmd::FileSave, "Save the active document\nSave"},
      {cmd::FileSaveAs, "Save the active document with a new name\nSave As"},
      {cmd::FilePageSetup, "Change the printing options\nPage Setup"},
      {cmd::FilePrintSetup, "Change the printer and printing options\nPrint Setup"},
      {cmd::FilePrint, "Print the active document\nPrint"},
      {cmd::FilePrintPreview, "Display full pages\nPrint Preview"},
      {cmd::FileMruFirst, "Open this document"},
      {cmd::FileMruFirst + 1, "Open this document"},
      {cmd::FileMruFirst + 2, "Open this document"},
      {cmd::FileMruFirst + 3, "Open this document"},
      {cmd::FileMruFirst + 4, "Open this document"},
      {cmd::FileMruFirst + 5, "Open this document"},
      {cmd::FileMruFirst + 6, "Open this document"},
      {cmd::FileMruFirst + 7, "Open this document"},
      {cmd::EditClear, "Erase the selection\nErase"},
      {cmd::EditClearAll, "Erase everything\nErase All"},
      {cmd::EditCopy, "Copy the selection and put it on the Clipboard\nCopy"},
      {cmd::EditCut, "Cut the selection and put it on the Clipboard\nCut"},
      {cmd::EditFind, "Find the specified text\nFind"},
      {cmd::EditPaste, "Insert Clipboard contents\nPaste"},
      {cmd::EditRepeat, "Repeat the last action\nRepeat"},
      {cmd::EditReplace, "Replace specific text with different text\nReplace"},
      {cmd::EditSelectAll, "Select the entire document\nSelect All"},
      {cmd::EditUndo, "Undo the last action\nUndo"},
      {cmd::EditRedo, "Redo the previously undone action\nRedo"},
      {cmd::WindowSplit, "Split the active window into panes\nSplit"},
      {cmd::AppAbout, "Display program information, version number and copyright\nAbout"},
      {cmd::AppExit, "Quit the application; prompts to save documents\nExit"},
      {cmd::HelpFinder, "List Help topics\nHelp Topics"},
      {cmd::ContextHelp, "Display help for clicked on buttons, menus and windows\nHelp"},
      {cmd::Help, "Display help for current task or command\nHelp"},
      {cmd::NextPane, "Switch to the next window pane\nNext Pane"},
      {cmd::PrevPane, "Switch back to the previous window pane\nPrevious Pane"},
      {cmd::ViewToolbar, "Show or hide the toolbar\nToggle ToolBar"},
      {cmd::ViewStatusBar, "Show or hide the status bar\nToggle StatusBar"},
      {ids::IndicatorExt, "EXT"},
      {ids::IndicatorCaps, "CAP"},
      {ids::IndicatorNum, "NUM"},
      {ids::IndicatorScrl, "SCRL"},
      {ids::IndicatorOvr, "OVR"},
      {ids::IndicatorRec, "REC"},
  };
  return table;
}

void addStandardStrings(StringTable& table) {
  // emplace leaves an id that is already in the table alone, so a program's own text wins over the
  // standard one if it was added before this call.
  for (const auto& [id, text] : standardStrings()) table.emplace(id, text);
}

AcceleratorTable standardAccelerators() {
  using namespace accel;
  // Some commands have two keys: Ctrl+Z and Alt+Backspace both undo, and Cut, Copy and Paste each
  // have a second key with Insert or Delete. The modifier is part of the entry, so F6 and Shift+F6
  // are different commands.
  return {
      {Control, 'N', cmd::FileNew},          {Control, 'O', cmd::FileOpen},
      {Control, 'S', cmd::FileSave},         {Control, 'P', cmd::FilePrint},
      {Control, 'Z', cmd::EditUndo},         {Alt, key::Back, cmd::EditUndo},
      {Control, 'X', cmd::EditCut},          {Shift, key::Delete, cmd::EditCut},
      {Control, 'C', cmd::EditCopy},         {Control, key::Insert, cmd::EditCopy},
      {Control, 'V', cmd::EditPaste},        {Shift, key::Insert, cmd::EditPaste},
      {0, key::F6, cmd::NextPane},           {Shift, key::F6, cmd::PrevPane},
  };
}

std::vector<MenuItem> standardMenuPopups() {
  MenuItem recentFile = menuCommand(cmd::FileMruFirst, "Recent File");
  recentFile.grayed = true;  // placeholder of the recent-file list
  // The shortcut after the tab is only text. The key itself works through standardAccelerators, so
  // a change to one needs the same change in the other. The ampersand marks the mnemonic letter,
  // which should differ between the items of one popup.
  return {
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
  };
}

ToolbarResource standardToolbar() {
  // A 0 among the commands is not a command id but parts the buttons into groups: file, edit,
  // print and about.
  return ToolbarResource{16, 15,
                         {cmd::FileNew, cmd::FileOpen, cmd::FileSave, 0, cmd::EditCut, cmd::EditCopy,
                          cmd::EditPaste, 0, cmd::FilePrint, 0, cmd::AppAbout}};
}

std::string documentTemplateString(const std::string& program) {
  // Position gives each newline-separated field its meaning, so the empty ones must keep their
  // newlines. For "Demo" the seven fields are "Demo", empty, "Demo", empty, empty, "Demo.Document"
  // and "Demo Document".
  return program + "\n\n" + program + "\n\n\n" + program + ".Document\n" + program + " Document";
}

DialogTemplate aboutBoxTemplate(const std::string& program, const std::string& version) {
  DialogTemplate dialog;
  dialog.caption = "About " + program;
  // The controls are laid out by hand for this size: the version text runs from 40 to 159 and the
  // button from 178 to 228, within the width of 235. A long program name does not widen its field.
  dialog.cx = 235;
  dialog.cy = 55;
  // The icon and the version text share IdStatic, so only the OK button can be told apart by its
  // id.
  dialog.controls = {
      {ControlKind::Icon, IdStatic, "#128", 11, 17, 20, 20, ss::Icon, 0, {}},
      {ControlKind::Static, IdStatic, program + " Version " + version, 40, 10, 119, 8, ss::Left, 0, {}},
      {ControlKind::DefPushButton, static_cast<unsigned>(IdOk), "OK", 178, 7, 50, 14,
       bs::DefPushButton | ws::Group | ws::TabStop, 0, {}},
  };
  return dialog;
}

}  // namespace fw
