// resources.h - the resources a program declares as C++ data: menus,
// accelerator tables, toolbars, string tables, bitmaps, icons and dialog
// templates with their controls in dialog units.
//
// A program fills one Resources object and hands it to its Application; every
// window that is built "from resource N" looks N up there.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace fw {

// One entry of a menu: a command, a separator or a popup with its own items.
// Texts mark the mnemonic with '&' and may carry an accelerator hint after
// '\t' ("&New\tCtrl+N").
struct MenuItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  unsigned id = 0;
  std::string text;
  std::vector<MenuItem> items;  // Popup only
  bool grayed = false;          // drawn grey whatever the update handlers say
};

MenuItem menuCommand(unsigned id, std::string text);
MenuItem menuSeparator();
MenuItem menuPopup(std::string text, std::vector<MenuItem> items);

// A menu resource: the top-level popups of a menu bar, or of a resource whose
// sub-menus serve as context menus.
struct MenuResource {
  std::vector<MenuItem> popups;
};

// The text of a menu item without '&' and without the accelerator hint.
std::string menuItemLabel(const std::string& text);

namespace accel {
constexpr unsigned Shift = 0x04;
constexpr unsigned Control = 0x08;
constexpr unsigned Alt = 0x10;
}  // namespace accel

struct Accelerator {
  unsigned modifiers = 0;  // accel:: bits
  unsigned key = 0;        // key:: code, or an upper-case letter or digit
  unsigned command = 0;
};
using AcceleratorTable = std::vector<Accelerator>;

// Toolbar: button ids in order, 0 for a separator.
struct ToolbarResource {
  int buttonWidth = 16;
  int buttonHeight = 15;
  std::vector<unsigned> buttons;
};

// A bitmap or icon. Pixel data, when a backend needs it, comes as XPM text
// (the lines of an XPM image); the headless backend uses only the sizes.
struct BitmapResource {
  int width = 0;
  int height = 0;
  int colours = 16;
  const char* const* xpm = nullptr;
};

using StringTable = std::map<unsigned, std::string>;

// Control classes of dialog templates.
enum class ControlKind { Static, Icon, Edit, PushButton, DefPushButton, CheckBox, GroupBox, ComboBox, ListView, TreeView };

// One control of a dialog template; position and size in dialog units.
struct ControlTemplate {
  ControlKind kind = ControlKind::Static;
  unsigned id = 0;              // fw::IdStatic for labels nobody addresses
  std::string text;             // label, initial text, or "#128" for an icon
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  unsigned style = 0;           // ws:: bits and the bits of the control's kind
  unsigned exStyle = 0;
  std::vector<std::string> items = {};  // initial entries of a combo box
};

// A dialog resource: caption, size in dialog units, font and controls in tab
// order.
struct DialogTemplate {
  std::string caption;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::string fontName = "MS Sans Serif";
  int fontSize = 8;
  std::vector<ControlTemplate> controls;
};

// Everything a program declares, by resource id.
struct Resources {
  std::map<unsigned, MenuResource> menus;
  std::map<unsigned, AcceleratorTable> accelerators;
  std::map<unsigned, ToolbarResource> toolbars;
  std::map<unsigned, BitmapResource> bitmaps;
  std::map<unsigned, BitmapResource> icons;
  std::map<unsigned, DialogTemplate> dialogs;
  StringTable strings;
  // The program's guide, shown in its help window below the list of its
  // commands; compiled into the program (help/).
  std::string helpText;

  const MenuResource* findMenu(unsigned id) const;
  const AcceleratorTable* findAccelerators(unsigned id) const;
  const ToolbarResource* findToolbar(unsigned id) const;
  const BitmapResource* findBitmap(unsigned id) const;
  const BitmapResource* findIcon(unsigned id) const;
  const DialogTemplate* findDialog(unsigned id) const;
  // The string with this id, or empty when there is none.
  std::string loadString(unsigned id) const;
};

// The framework's standard status-bar prompts and tooltips for the standard
// commands ("prompt\ntooltip"), and the indicator texts. Programs merge them
// into their string table; entries the program already has win.
const StringTable& standardStrings();
void addStandardStrings(StringTable& table);

// The standard accelerator table of the File and Edit commands and pane
// switching (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+P, Ctrl+Z, Alt+Backspace, Ctrl+X,
// Shift+Delete, Ctrl+C, Ctrl+Insert, Ctrl+V, Shift+Insert, F6, Shift+F6).
AcceleratorTable standardAccelerators();

// What every document program declares alike. The menu bar's File, Edit and
// View popups (File's "Recent File" stands greyed for the recent-file list);
// a program adds its Help popup and its own.
std::vector<MenuItem> standardMenuPopups();
// The toolbar of 16 by 15 buttons: New, Open, Save, Cut, Copy, Paste, Print,
// About, with separators between the groups.
ToolbarResource standardToolbar();
// The document template's string: the frame title, the document's name and
// type ("NAME\n\nNAME\n\n\nNAME.Document\nNAME Document").
std::string documentTemplateString(const std::string& program);
// The About box: the icon of resource 128, "PROGRAM Version VERSION" and OK.
DialogTemplate aboutBoxTemplate(const std::string& program, const std::string& version);

}  // namespace fw
