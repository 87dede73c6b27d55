// Resources to wxWidgets objects.
#include "framework/wx/resources_wx.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <cctype>
#include <map>

#include "framework/ids.h"

namespace fw::wx {

// Builds wxWidgets bitmaps, menus, toolbar art and file wildcards from neutral program data.
// wxIdOf and commandOf share two static maps that mirror each other, so an id handed out while a
// menu is built leads back to its command when the item is used. appendMenuItems recurses through
// the menu tree and takes its ids from there, while toolbarArt tries stock art first and falls
// back on a drawn square. The maps are filled without a lock, so both functions belong on one
// thread.
wxBitmap bitmapOf(const BitmapResource& resource) {
  if (!resource.xpm) return wxBitmap();
  return wxBitmap(resource.xpm);
}

wxString menuLabel(const std::string& text) { return wxString::FromUTF8(text); }

namespace {
std::map<unsigned, int>& wxIds() {
  static std::map<unsigned, int> map;
  return map;
}
std::map<int, unsigned>& commands() {
  static std::map<int, unsigned> map;
  return map;
}
}  // namespace

int wxIdOf(unsigned command) {
  auto it = wxIds().find(command);
  if (it != wxIds().end()) return it->second;
  // Ids are dealt in order of first request: the first command gets 10000, the second 10001.
  // Entries are not erased, so the map's size is the next unused offset and an id stays with its
  // command.
  int id = 10000 + static_cast<int>(wxIds().size());
  wxIds()[command] = id;
  commands()[id] = command;
  return id;
}

unsigned commandOf(int wxId) {
  auto it = commands().find(wxId);
  return it == commands().end() ? 0 : it->second;
}

void appendMenuItems(wxMenu& menu, const MenuItem& popup, const std::function<bool(unsigned)>& checkable) {
  for (const MenuItem& item : popup.items) {
    switch (item.kind) {
      case MenuItem::Kind::Separator: menu.AppendSeparator(); break;
      case MenuItem::Kind::Popup: {
        // The submenu goes on the heap because the parent menu takes ownership of it in
        // AppendSubMenu.
        auto* sub = new wxMenu;
        appendMenuItems(*sub, item, checkable);
        menu.AppendSubMenu(sub, menuLabel(item.text));
        break;
      }
      case MenuItem::Kind::Command: {
        // checkable is tested before it is called, because calling an empty std::function throws.
        wxMenuItem* added = checkable && checkable(item.id) ? menu.AppendCheckItem(wxIdOf(item.id), menuLabel(item.text))
                                                           : menu.Append(wxIdOf(item.id), menuLabel(item.text));
        if (item.grayed) added->Enable(false);
        break;
      }
    }
  }
}

namespace {

wxArtID artFor(unsigned command) {
  switch (command) {
    case cmd::FileNew: return wxART_NEW;
    case cmd::FileOpen: return wxART_FILE_OPEN;
    case cmd::FileSave: return wxART_FILE_SAVE;
    case cmd::EditCut: return wxART_CUT;
    case cmd::EditCopy: return wxART_COPY;
    case cmd::EditPaste: return wxART_PASTE;
    case cmd::EditUndo: return wxART_UNDO;
    case cmd::FilePrint: return wxART_PRINT;
    case cmd::AppAbout: return wxART_INFORMATION;
    case cmd::ContextHelp: return wxART_HELP;
    case cmd::HelpFinder: return wxART_HELP_BOOK;
    default: return wxArtID();
  }
}

// A plain framed square for commands without standard art.
wxBitmap placeholder(int width, int height) {
  wxBitmap bmp(width, height);
  wxMemoryDC dc(bmp);
  dc.SetBackground(*wxLIGHT_GREY_BRUSH);
  dc.Clear();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxWHITE_BRUSH);
  dc.DrawRectangle(2, 2, width - 4, height - 4);
  // The bitmap is released from the DC before it is returned, since a bitmap still selected into a
  // memory DC must not be used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

}  // namespace

wxBitmap toolbarArt(unsigned command, int width, int height) {
  wxArtID id = artFor(command);
  wxBitmap art;
  if (!id.empty()) art = wxArtProvider::GetBitmap(id, wxART_TOOLBAR, wxSize(16, 16));
  // Catches both a command without an art id and an id for which the provider has no bitmap.
  if (!art.IsOk()) return placeholder(width, height);
  if (art.GetWidth() == width && art.GetHeight() == height) return art;
  wxImage image = art.ConvertToImage();
  image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(image);
}

std::string caseInsensitivePattern(const std::string& pattern) {
  std::string out;
  // The unsigned type matters: std::isalpha is undefined for negative values, which bytes above
  // 127 would be in a signed char.
  for (unsigned char c : pattern) {
    if (std::isalpha(c))
      out += std::string("[") + static_cast<char>(std::tolower(c)) + static_cast<char>(std::toupper(c)) + "]";
    else
      out += static_cast<char>(c);
  }
  return out;
}

wxString wildcardOf(const std::string& filter) {
  std::string s = filter;
  while (!s.empty() && s.back() == '|') s.pop_back();
  // Descriptions and patterns alternate; the patterns match without regard
  // to case, as on the platform the programs come from.
  std::string out;
  std::size_t start = 0;
  // Even parts are descriptions and odd parts are patterns: "Text|*.a||" loses its trailing bars,
  // "Text" is copied and "*.a" becomes "*.[aA]". An empty filter makes one pass and gives an empty
  // string.
  for (int part = 0; start <= s.size(); ++part) {
    std::size_t bar = s.find('|', start);
    std::string piece = s.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    out += part % 2 ? caseInsensitivePattern(piece) : piece;
    if (bar == std::string::npos) break;
    out += '|';
    start = bar + 1;
  }
  return wxString::FromUTF8(out);
}

}  // namespace fw::wx
