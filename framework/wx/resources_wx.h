// Program resources as wxWidgets objects: bitmaps from XPM data, menus from
// menu resources, the toolbar's standard art, file-dialog wildcards.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <functional>
#include <string>

#include "framework/geometry.h"
#include "framework/resources.h"

class wxMenu;

namespace fw::wx {

// The bitmap of a resource (an empty bitmap when it has no pixel data).
wxBitmap bitmapOf(const BitmapResource& resource);

// A menu label for wxWidgets: '&' mnemonics kept, the accelerator hint after
// '\t' kept so the menu shows it.
wxString menuLabel(const std::string& text);

// wxWidgets wants menu and tool ids below 0x7fff; command ids go up to 0xffff.
// Each command gets a fixed wx id the first time it is asked for.
int wxIdOf(unsigned command);
unsigned commandOf(int wxId);  // 0 when the id is none of ours

// Appends the items of a popup to menu (recursing into sub-popups); ids are
// the commands' own.
// Appends popup's items; commands for which checkable says so become check
// items.
void appendMenuItems(wxMenu& menu, const MenuItem& popup, const std::function<bool(unsigned)>& checkable = {});

// Standard art for a toolbar command (an empty bitmap when there is none).
wxBitmap toolbarArt(unsigned command, int width, int height);

// "Desc (*.a)|*.a|Other|*.b||" -> "Desc (*.a)|*.a|Other|*.b"
// "*.exp" as a pattern of any case: "*.[eE][xX][pP]".
std::string caseInsensitivePattern(const std::string& pattern);
wxString wildcardOf(const std::string& filter);

}  // namespace fw::wx
