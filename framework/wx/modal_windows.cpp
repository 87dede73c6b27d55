// The backend's other modal windows: message boxes, file dialogs, context
// menus, the print dialog and print preview.
#include <gtk/gtk.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/generic/prntdlgg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/settings.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <filesystem>

#include "framework/application.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/message_box.h"
#include "framework/resources.h"
#include "framework/view.h"
#include "framework/wx/menu_card.h"
#include "framework/wx/menu_states.h"
#include "framework/wx/peers.h"
#include "framework/wx/resources_wx.h"
#include "framework/wx/screen_recorder.h"
#include "framework/wx/window_places.h"
#include "framework/wx/wx_backend.h"

namespace fw::wx {

namespace {

// Turns requests for modal interaction into wxWidgets windows and hands back neutral results.
// Given a UserDriver, a window is shown without a modal loop so that it can be recorded, and the
// driver supplies the answer, except for print preview, which has none to give. Without a driver
// the user answers, and the call blocks until then. Both paths share the same results for a
// dismissal: the style's cancel button, no file name, command 0 or false. Windows are parented
// through topWidgetOf, and a context menu's position comes from the last pointer position, which
// is used up by each menu that is placed.
wxString u8(const std::string& s) { return wxString::FromUTF8(s); }


// Walks up the neutral parents from owner to the first window whose peer has a widget, so a window
// without one borrows its ancestor's. A null owner starts at the main window. The result is null
// when nothing on the way has a widget or there is no application, and callers must allow for
// that.
wxWindow* topWidgetOf(const Window* owner) {
  if (!owner)
    if (Application* app = theApp()) owner = app->GetMainWnd();
  for (const Window* w = owner; w; w = w->GetParent())
    if (WxPeer* peer = WxPeer::of(w))
      if (peer->widget()) return peer->widget();
  return nullptr;
}

// The files of the dialog's folder (the current one when none is given) that
// its selected filter lets it list, in name order.
std::vector<std::string> filesShownBy(wxFileDialog& dialog, const std::string& folder) {
  std::vector<std::string> names;
  auto* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
  GtkFileFilter* filter = chooser ? gtk_file_chooser_get_filter(chooser) : nullptr;
  // Without a selected filter nothing is listed, rather than the whole folder.
  if (!filter) return names;
  std::error_code ec;
  std::filesystem::path where = folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(folder);
  // With the error code passed in, a folder that cannot be opened gives an empty iteration instead
  // of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(where, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string name = entry.path().filename().string();
    std::string path = entry.path().string();
    GtkFileFilterInfo info{};
    // The flags tell GTK which fields of info are filled in. The fields point into path and name,
    // so both strings must live until the filter has been asked.
    info.contains = static_cast<GtkFileFilterFlags>(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME);
    info.filename = path.c_str();
    info.display_name = name.c_str();
    if (gtk_file_filter_filter(filter, &info)) names.push_back(name);
  }
  // Directory order is unspecified, so sorting keeps the list the same from run to run. The
  // comparison is by bytes: "B.txt" comes before "a.txt".
  std::sort(names.begin(), names.end());
  return names;
}

// ---- message box ----

struct ButtonSpec {
  int result;
  const char* label;
};

// The buttons in display order; MessageBoxDialog makes the first one the default. An ampersand
// marks the letter that works as the button's keyboard shortcut. A style with no case here gets a
// lone OK, so a box has at least one button.
std::vector<ButtonSpec> buttonsOf(unsigned style) {
  switch (style & mb::ButtonMask) {
    case mb::OkCancel: return {{IdOk, "OK"}, {IdCancel, "Cancel"}};
    case mb::AbortRetryIgnore: return {{IdAbort, "&Abort"}, {IdRetry, "&Retry"}, {IdIgnore, "&Ignore"}};
    case mb::YesNoCancel: return {{IdYes, "&Yes"}, {IdNo, "&No"}, {IdCancel, "Cancel"}};
    case mb::YesNo: return {{IdYes, "&Yes"}, {IdNo, "&No"}};
    case mb::RetryCancel: return {{IdRetry, "&Retry"}, {IdCancel, "Cancel"}};
    default: return {{IdOk, "OK"}};
  }
}

// An empty id stands for no icon, and the dialog then leaves the bitmap out.
wxArtID iconOf(unsigned style) {
  switch (style & mb::IconMask) {
    case mb::IconError: return wxART_ERROR;
    case mb::IconQuestion: return wxART_QUESTION;
    case mb::IconExclamation: return wxART_WARNING;
    case mb::IconInformation: return wxART_INFORMATION;
    default: return wxArtID();
  }
}

// A message box of our own, so that its caption, text and buttons are
// exactly the request's (an empty caption stays empty).
class MessageBoxDialog : public wxDialog {
public:
  MessageBoxDialog(wxWindow* parent, const MessageBoxRequest& r)
      : wxDialog(parent, wxID_ANY, u8(r.caption), wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
        m_cancel(cancelButton(r.style)) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    wxArtID icon = iconOf(r.style);
    if (!icon.empty()) top->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(icon, wxART_MESSAGE_BOX)), 0, wxALL, 12);
    top->Add(new wxStaticText(this, wxID_ANY, u8(r.text)), 1, wxALL | wxALIGN_CENTER_VERTICAL, 12);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    bool first = true;
    for (const ButtonSpec& b : buttonsOf(r.style)) {
      auto* button = new wxButton(this, wxID_ANY, b.label);
      int result = b.result;
      // The result is captured by value because the handler runs long after the loop variable has
      // gone.
      button->Bind(wxEVT_BUTTON, [this, result](wxCommandEvent&) { finish(result); });
      if (first) button->SetDefault();
      first = false;
      buttons->Add(button, 0, wxALL, 4);
    }
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(top, 1, wxEXPAND);
    all->Add(buttons, 0, wxALIGN_CENTER | wxBOTTOM, 8);
    SetSizerAndFit(all);
    // This has to follow SetSizerAndFit, which sets the width it compares with, and precede the
    // centring, which needs the final width.
    fitCaption(u8(r.caption));
    CentreOnParent();
    // The event is not skipped, so wxDialog's own close handling does not run and closing the box
    // ends it with the cancel result, as Escape does below.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { finish(m_cancel); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      if (e.GetKeyCode() == WXK_ESCAPE)
        finish(m_cancel);
      else
        e.Skip();
    });
  }
  // Keeps the result before ending the loop, as messageBox reads it through result() afterwards.
  // The IsModal test is needed because a driver's box is shown with Show, and EndModal is valid
  // only for a dialog in its modal loop.
  void finish(int result) {
    m_result = result;
    if (IsModal()) EndModal(result);
  }
  int result() const { return m_result; }

private:
  // The window manager cuts a caption wider than the box's title bar: the
  // box is made wide enough for it in a bold title font, beside the title
  // bar's icon and buttons.
  void fitCaption(const wxString& caption) {
    if (caption.empty()) return;
    wxClientDC dc(this);
    dc.SetFont(GetFont().Bold());
    // An estimate that grows with the font: at a character height of 16 it is 6 * 16 + 32 = 128
    // pixels, so a 300 pixel caption asks for a box 428 wide. A box already that wide is left
    // alone, and the height is kept in either case.
    const int titleBarButtons = 6 * dc.GetCharHeight() + 32;
    const int wanted = dc.GetTextExtent(caption).GetWidth() + titleBarButtons;
    if (GetSize().GetWidth() < wanted) SetSize(wanted, GetSize().GetHeight());
  }

  int m_cancel;
  int m_result = 0;
};

// ---- print preview ----

// Prints what the view's OnPrint draws on each page, scaled so that the
// page's drawing area fills the paper inside its margins.
class ViewPrintout : public wxPrintout {
public:
  ViewPrintout(View& view, PrintInfo& info) : wxPrintout(u8(info.documentTitle)), m_view(view), m_info(info) {}
  // Works in two steps: the view draws the page into a neutral DeviceContext, then the text runs
  // collected there are replayed on the wx DC. The page number goes into the shared PrintInfo
  // first, since OnPrint learns from it which page to draw.
  bool OnPrintPage(int page) override {
    m_info.currentPage = page;
    DeviceContext dc(true);
    m_view.OnPrint(&dc, &m_info);
    wxDC* out = GetDC();
    if (!out) return true;
    // Sets the scale and origin that map the neutral page onto the paper, so it must come before
    // the drawing. The font height of 16 and the run positions below are in neutral page units and
    // are scaled together.
    FitThisSizeToPageMargins(wxSize(DeviceContext::PageWidth, DeviceContext::PageHeight), m_margins);
    wxFont font(wxFontInfo(wxSize(0, 16)).Family(wxFONTFAMILY_TELETYPE));
    out->SetFont(font);
    out->SetTextForeground(*wxBLACK);
    for (const TextRun& run : dc.takeTextRuns()) out->DrawText(u8(run.text), run.x, run.y);
    return true;
  }
  // Both ends count: with pages 1 to 3, page 3 exists and page 4 does not.
  bool HasPage(int page) override { return page >= m_info.minPage && page <= m_info.maxPage; }
  void GetPageInfo(int* minPage, int* maxPage, int* from, int* to) override {
    *minPage = *from = m_info.minPage;
    *maxPage = *to = m_info.maxPage;
  }

private:
  View& m_view;
  PrintInfo& m_info;
  wxPageSetupDialogData m_margins;  // the default margins
};

}  // namespace

int WxBackend::messageBox(const MessageBoxRequest& request, UserDriver* driver) {
  auto* box = new MessageBoxDialog(topWidgetOf(request.owner), request);
  int result = 0;
  if (driver) {
    box->Show();
    recordWindow(*box, "messagebox", nullptr);
    std::optional<int> answer = driver->answerMessageBox(request);
    result = answer ? *answer : cancelButton(request.style);
  } else {
    box->ShowModal();
    // A result of 0 means that finish was never called, and it is reported as the cancel button,
    // just like a driver that gives no answer.
    result = box->result() ? box->result() : cancelButton(request.style);
  }
  // Both paths share this call: ending the modal loop only hides the dialog, so it still has to be
  // destroyed.
  box->Destroy();
  return result;
}

std::optional<std::string> WxBackend::fileDialog(const FileDialogRequest& request, UserDriver* driver) {
  wxWindow* parent = topWidgetOf(request.owner);
  wxString title = request.open ? "Open" : "Save As";
  long style = request.open ? wxFD_OPEN : wxFD_SAVE;
  // A proposed name with a folder opens the dialog in that folder.
  const wxFileName proposed(u8(request.initialName));
  // For "/tmp/a.txt" the folder is "/tmp" and the name "a.txt"; a bare "a.txt" leaves the folder
  // empty.
  const wxString folder = proposed.GetPath();
  const wxString name = proposed.GetFullName();
  if (driver) {
    // Shown without its modal loop while it is photographed; the answer
    // comes from the driver.
    auto* dialog = new wxFileDialog(parent, title, folder, name, wildcardOf(request.filter), style);
    dialog->Show();
    // The filter as the program gave it; the files listed show how it matches.
    std::string filter = request.filter;
    while (!filter.empty() && filter.back() == '|') filter.pop_back();
    // The trailing bars that end a filter string are dropped by now: "Text|*.txt||" is recorded as
    // "Text|*.txt".
    std::vector<std::string> lines = {"filter \"" + filter + "\"",
                                      "name \"" + dialog->GetFilename().utf8_string() + "\""};
    for (const std::string& shown : filesShownBy(*dialog, folder.utf8_string())) lines.push_back("lists \"" + shown + "\"");
    ScreenRecorder::instance().record(*dialog, request.open ? "file-open" : "file-save", lines, title.utf8_string());
    std::optional<std::string> answer = driver->answerFileDialog(request);
    dialog->Destroy();
    // An empty name counts as a cancelled dialog, so callers never receive an empty path.
    if (!answer || answer->empty()) return std::nullopt;
    return answer;
  }
  wxFileDialog dialog(parent, title, folder, name, wildcardOf(request.filter), style);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return dialog.GetPath().utf8_string();
}

unsigned WxBackend::popupMenu(const PopupMenuRequest& request, UserDriver* driver) {
  if (!request.menu) return 0;
  wxWindow* owner = topWidgetOf(request.owner);
  // The position is settled by the first source that has one: the remembered pointer, the focused
  // widget's current item, the request's point, and last the mouse. wxDefaultPosition means not
  // known yet throughout.
  wxPoint at = lastPointer();
  // From the keyboard: over the focused widget's current item (the tree's
  // selected label), which the neutral geometry only approximates.
  if (at == wxDefaultPosition)
    if (WxPeer* focused = WxPeer::of(Window::GetFocus())) at = focused->keyboardMenuPoint();
  if (at == wxDefaultPosition && owner) {
    // No click on screen (a scripted one): the request's point, which is in
    // the neutral windows' coordinates, taken relative to the owner.
    Point p = request.screen;
    if (request.owner) request.owner->ScreenToClient(p);
    at = owner->ClientToScreen(wxPoint(p.x, p.y));
  }
  if (at == wxDefaultPosition) at = wxGetMousePosition();
  // Forgets the pointer once it is used, so that a later menu asked for from the keyboard does not
  // open at this click.
  rememberPointer(wxDefaultPosition);
  if (driver) {
    wxWindow* top = owner ? wxGetTopLevelParent(owner) : nullptr;
    auto* card = new MenuCard(top, *request.menu);
    card->Position(at, wxSize(0, 0));
    card->Show();
    ScreenRecorder::settle(150);
    // The record is made of the top-level window, so without one it is skipped; the driver is
    // asked for its answer all the same.
    if (auto* tlw = dynamic_cast<wxTopLevelWindow*>(top)) {
      std::vector<std::string> lines;
      for (const MenuItem& item : request.menu->items)
        lines.push_back(item.kind == MenuItem::Kind::Separator
                            ? std::string("separator")
                            : "item " + std::to_string(item.id) + " \"" + item.text + "\"" + (item.grayed ? " greyed" : ""));
      ScreenRecorder::instance().record(*tlw, "popup-menu", lines, "", false);
    }
    std::optional<unsigned> answer = driver->answerPopupMenu(request);
    card->Destroy();
    return answer ? *answer : 0;
  }
  if (!owner) return 0;
  wxMenu menu;
  appendMenuItems(menu, *request.menu);
  // The menu's own handlers: its states are set, not the frame's menu bar's.
  menu.Bind(wxEVT_MENU_OPEN, [&menu, &request](wxMenuEvent&) {
    noteMenuOpened(menu, "popup", "", [&request](unsigned id) {
      for (const MenuItem& item : request.menu->items)
        if (item.kind == MenuItem::Kind::Command && item.id == id) return !item.grayed;
      return false;
    });
  });
  menu.Bind(wxEVT_MENU_CLOSE, [&menu](wxMenuEvent&) { noteMenuClosed(menu); });
  menu.Bind(wxEVT_MENU_HIGHLIGHT, [](wxMenuEvent& e) { noteMenuHighlight(commandOf(e.GetMenuId())); });
  // The call takes client coordinates of owner, while the position was worked out in screen
  // coordinates.
  int chosen = owner->GetPopupMenuSelectionFromUser(menu, owner->ScreenToClient(at));
  // A menu dismissed without a choice gives wxID_NONE, which becomes 0, the same value as for a
  // missing menu or a driver without an answer.
  return chosen == wxID_NONE ? 0 : commandOf(chosen);
}

bool WxBackend::printDialog(const PrintRequest& request, UserDriver* driver) {
  wxWindow* parent = topWidgetOf(nullptr);
  if (request.pageSetup) {
    wxPageSetupDialogData setup;
    if (driver) {
      // The generic dialog is an ordinary wx window, which can be shown without a modal loop and
      // recorded; the user's path takes the platform's own dialog.
      auto* dialog = new wxGenericPageSetupDialog(parent, &setup);
      dialog->Show();
      recordWindow(*dialog, "page-setup", nullptr);
      std::optional<bool> answer = driver->answerPrintDialog(request);
      dialog->Destroy();
      return answer.value_or(false);
    }
    wxPageSetupDialog dialog(parent, &setup);
    return dialog.ShowModal() == wxID_OK;
  }
  wxPrintDialogData data;
  // The page limits also serve as the initial selection, so the dialog starts out with the full
  // range.
  data.SetMinPage(request.minPage);
  data.SetMaxPage(request.maxPage);
  data.SetFromPage(request.minPage);
  data.SetToPage(request.maxPage);
  if (driver) {
    auto* dialog = new wxGenericPrintDialog(parent, &data);
    dialog->Show();
    recordWindow(*dialog, "print", nullptr);
    std::optional<bool> answer = driver->answerPrintDialog(request);
    dialog->Destroy();
    return answer.value_or(false);
  }
  wxPrintDialog dialog(parent, &data);
  return dialog.ShowModal() == wxID_OK;
}

void WxBackend::printPreview(View& view, PrintInfo& info, UserDriver* driver) {
  auto* frame = dynamic_cast<wxFrame*>(topWidgetOf(&view) ? wxGetTopLevelParent(topWidgetOf(&view)) : nullptr);
  // The first printout draws the preview, the second serves printing from the preview window. The
  // preview owns both, so deleting it on failure frees them too. They hold references to view and
  // info, which must outlive their use.
  auto* preview = new wxPrintPreview(new ViewPrintout(view, info), new ViewPrintout(view, info));
  if (!preview->IsOk()) {
    delete preview;
    if (driver) driver->note("print preview: no printer set-up available");
    return;
  }
  std::string title = (theApp() ? theApp()->title() : std::string("Print")) + " - Print Preview";
  auto* previewFrame = new wxPreviewFrame(preview, frame, u8(title), wxDefaultPosition, wxSize(800, 700));
  if (driver) {
    previewFrame->Initialize();
    previewFrame->Show();
    recordWindow(*previewFrame, "print-preview", nullptr);
    // Both end pages count: pages 1 to 3 give 3 - 1 + 1 = 3.
    driver->note("print preview: " + std::to_string(info.maxPage - info.minPage + 1) + " page(s)");
    previewFrame->Destroy();
    return;
  }
  // Disables the application's other windows while the preview is up. A frame has no ShowModal, so
  // the nested event loop below does the waiting.
  previewFrame->InitializeWithModality(wxPreviewFrame_AppModal);
  placeWindow(*previewFrame, "Print Preview", wxSize(800, 700));
  wxGUIEventLoop loop;
  // The place is noted while the frame still exists. Skipping the event lets wxPreviewFrame's own
  // handler enable the other windows again and destroy the frame, and Exit then lets printPreview
  // return.
  previewFrame->Bind(wxEVT_CLOSE_WINDOW, [&loop, previewFrame](wxCloseEvent& e) {
    rememberPlace(*previewFrame, "Print Preview");
    e.Skip();
    loop.Exit();
  });
  previewFrame->Show();
  loop.Run();
}

}  // namespace fw::wx

namespace fw::wx {

bool WxBackend::setClipboardText(const std::string& text) {
  if (!wxTheClipboard->Open()) return false;
  // The clipboard takes ownership of the data object, so it is not deleted here. The result of
  // this step is what the caller gets; the clipboard is closed whether it worked or not, since an
  // open one would block later use.
  const bool set = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
  wxTheClipboard->Flush();  // stays for other programs after this one ends
  wxTheClipboard->Close();
  return set;
}

}  // namespace fw::wx
