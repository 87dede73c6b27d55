// The on-screen backend: start-up, the session loop, dialog units and the
// modal dialogs; message boxes, file dialogs, menus and printing are in
// modal_windows.cpp.
#include "framework/wx/wx_backend.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/frame.h"
#include "framework/ids.h"
#include "framework/script_session.h"
#include "framework/view.h"
#include "framework/wx/dialog_layout.h"
#include "framework/wx/dialog_units.h"
#include "framework/wx/display_check.h"
#include "framework/wx/gtk_style.h"
#include "framework/wx/menu_card.h"
#include "framework/wx/peers.h"
#include "framework/wx/resources_wx.h"
#include "framework/wx/menu_states.h"
#include "framework/wx/screen_recorder.h"
#include "support/files.h"

namespace fw::wx {

namespace {

// The application object wxWidgets needs in order to start. OnInit opens no window and only
// reports success, so that CallOnInit in initialise() succeeds; the windows come later, from
// createPeer.
class WxApp : public wxApp {
public:
  bool OnInit() override { return true; }
  // Exit is the neutral application's business.
  int OnExit() override { return 0; }
};

// The last pointer place handed to rememberPointer, in screen coordinates. It is wxDefaultPosition
// (-1,-1) until the first one is noted, so a reader of lastPointer() must be ready for that value.
wxPoint g_pointer = wxDefaultPosition;

// As a namespace-scope object it registers the backend under its name during the program's static
// initialisation. The WxBackend itself is made only when the registered function is called.
BackendRegistration g_registration("wx", true, [] { return std::make_unique<WxBackend>(); });

// Control ids are unsigned here, so an id of -1 is held as 4294967295; the log shows it as "-1".
std::string idText(unsigned id) { return id == static_cast<unsigned>(-1) ? "-1" : std::to_string(id); }

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// One line per control the peer widgets show, in the neutral (tab) order.
void describeChildren(const Window& parent, std::vector<std::string>& lines, const std::string& indent) {
  for (const Window* child : parent.children()) {
    WxPeer* peer = WxPeer::of(child);
    // A child without a peer or widget is left out together with everything below it, because the
    // recursion comes after this test.
    if (!peer || !peer->widget()) continue;
    // GetRect is relative to the parent widget, so a nested control's line gives its place inside
    // its parent and not on the screen. A line reads like: KIND 1 "OK" @ 10,20 75x23.
    wxRect r = peer->widget()->GetRect();
    lines.push_back(indent + peer->kindName() + " " + idText(child->GetDlgCtrlID()) + " " + quoted(peer->shownText()) +
                    " @ " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                    std::to_string(r.height));
    describeChildren(*child, lines, indent + "  ");
  }
}

void describeMenu(FrameWindow& frame, wxMenu& menu, std::vector<std::string>& lines, const std::string& indent) {
  for (wxMenuItem* item : menu.GetMenuItems()) {
    if (item->IsSeparator()) {
      lines.push_back(indent + "separator");
    } else if (item->IsSubMenu()) {
      lines.push_back(indent + "popup " + quoted(item->GetItemLabel().utf8_string()));
      describeMenu(frame, *item->GetSubMenu(), lines, indent + "  ");
    } else {
      // The menu item carries a wx id, which wxIdOf may have mapped from a larger command number;
      // commandOf turns it back, so that the log and queryCommand both use the program's own
      // number.
      unsigned id = commandOf(item->GetId());
      // Greyed is asked of the frame, as a menu that has not been opened may not show its current
      // state. The check mark below is read from the menu item itself.
      bool enabled = frame.queryCommand(id).enabled;
      lines.push_back(indent + "item " + std::to_string(id) + " " + quoted(item->GetItemLabel().utf8_string()) +
                      (enabled ? "" : " greyed") + (item->IsCheckable() && item->IsChecked() ? " checked" : ""));
    }
  }
}

}  // namespace

// Brings up wxWidgets in a fixed order: display check, assert handler, environment, application
// object, toolkit start, then style and recorder. False means that nothing may be shown; the
// reason has then been printed on standard error.
bool WxBackend::initialise(int& argc, char** argv) {
  std::string program(support::baseName(argc > 0 && argv[0] ? argv[0] : "program"));
  // Checked before the toolkit is touched, so that an unusable display ends in one plain message
  // here.
  std::string problem = displayProblem(program);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return false;  // the program ends with status 2
  }
  // A failed check inside wxWidgets must not open a modal report window
  // that nobody can close: it is reported on standard error.
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
    std::fprintf(stderr, "wxWidgets: %s:%d: %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
                 cond.utf8_str().data(), msg.utf8_str().data());
  });
  // Scroll bars stay on screen while there is more to scroll to (a tree
  // label wider than the tree), not only while the pointer moves over them.
  setenv("GTK_OVERLAY_SCROLLING", "0", 0);
  // Installed before wxEntryStart, which uses an application object that already exists instead of
  // making one. The overlay setting above must also come before the start, where GTK reads it; its
  // last argument 0 leaves a value the user has set.
  wxApp::SetInstance(new WxApp);
  // The order of the tests matters: the toolkit must have started and wxTheApp must exist before
  // CallOnInit can be called on it.
  if (!wxEntryStart(argc, argv) || !wxTheApp || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "%s: the window system could not be started on display \"%s\"\n", program.c_str(),
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return false;
  }
  // No wx configuration file: the framework keeps its own settings.
  wxConfigBase::DontCreateOnDemand();
  wxTheApp->SetAppName(wxString::FromUTF8(program));
  // By default wxWidgets leaves the main loop when the last top-level window is deleted. A script
  // may close one window and open another, so the loop has to be ended explicitly.
  wxTheApp->SetExitOnFrameDelete(false);
  wxInitAllImageHandlers();
  // Menus, bars, message boxes and dialogs all draw in the classic dialog
  // font's stand-in, the font dialog units are measured in.
  applyWidgetStyle(dialogFont("MS Sans Serif", 8));
  // The name becomes part of each screenshot's and log's file name, so it is set before the first
  // picture; otherwise they would start with "program".
  ScreenRecorder::instance().setProgram(program);
  return true;
}

std::unique_ptr<WindowPeer> WxBackend::createPeer(Window& window) { return createPeerFor(window); }

// Runs the session in one of three ways: a script inside the main loop, a task without the main
// loop, or the interactive main loop. A script wins over a task when the plan has both.
int WxBackend::run(Application& app, SessionPlan& plan) {
  if (plan.script) {
    // The script runs inside the main loop, so that windows paint while
    // they are up for their screenshots.
    int status = 2;
    // The lambda is queued and runs once OnRun handles events. Its references to status, app and
    // plan stay valid because OnRun below returns only after the loop has ended. If the loop ends
    // before the script does, status is still 2.
    wxTheApp->CallAfter([&] {
      recordFrame(app);
      while (plan.script->step(app)) ScreenRecorder::settle(30);
      // A second picture after the last step shows what the script left behind. The exit status is
      // read after it and before the loop is told to end.
      recordFrame(app);
      status = plan.script->exitStatus();
      wxTheApp->ExitMainLoop();
    });
    wxTheApp->OnRun();
    return status;
  }
  if (plan.task) return plan.task(app);
  // When an exit was asked for during start-up, the main loop is not entered at all.
  if (app.exitRequested()) return 0;
  wxTheApp->OnRun();
  return 0;
}

// Measuring needs a real font, so each (font name, point size) pair is measured once and kept. The
// cache is mutable because this method is const.
Size WxBackend::dialogBaseUnits(const std::string& fontName, int pointSize) const {
  auto key = std::make_pair(fontName, pointSize);
  auto it = m_baseUnits.find(key);
  if (it != m_baseUnits.end()) return it->second;
  DialogBaseUnits units = measureDialogUnits(dialogFont(fontName, pointSize));
  Size size{units.avgWidth, units.height};
  m_baseUnits[key] = size;
  return size;
}

// Shows the dialog without making it modal, lets it settle, records it and collects its layout
// problems. No value means there is no wxDialog to measure; an empty list means that it was
// measured and nothing was found.
std::optional<std::vector<std::string>> WxBackend::measureDialog(Dialog& dialog) {
  WxPeer* peer = WxPeer::of(&dialog);
  auto* widget = peer ? dynamic_cast<wxDialog*>(peer->widget()) : nullptr;
  if (!widget) return std::nullopt;
  // The same two adjustments as in runModalDialog, in the same order, so that what is measured is
  // the layout a person would get. A step added there belongs here too.
  matchOneLineHeights(dialog);
  giveTextsRoom(dialog);
  widget->Show();
  // Needed even though record() settles as well: recordWindow returns at once when screenshots are
  // off, and layoutProblems still needs widgets that have been laid out.
  ScreenRecorder::settle(50);
  recordWindow(*widget, "dialog " + std::to_string(dialog.templateId()), &dialog);
  std::vector<std::string> problems = layoutProblems(dialog);
  widget->Hide();
  return problems;
}

void WxBackend::rememberPointer(wxPoint screen) { g_pointer = screen; }
wxPoint WxBackend::lastPointer() { return g_pointer; }

void WxBackend::recordWindow(wxTopLevelWindow& widget, const std::string& kind, const Window* neutral,
                             const std::string& title, bool raise) {
  ScreenRecorder& recorder = ScreenRecorder::instance();
  // Tested before the controls are described, so that ordinary runs do not pay for building the
  // lines. A null neutral window gives an entry without control lines.
  if (!recorder.enabled()) return;
  std::vector<std::string> lines;
  if (neutral) describeChildren(*neutral, lines, "");
  recorder.record(widget, kind, lines, title, raise);
}

void WxBackend::recordFrame(Application& app) {
  ScreenRecorder& recorder = ScreenRecorder::instance();
  FrameWindow* frame = app.GetMainWnd();
  WxPeer* peer = frame ? WxPeer::of(frame) : nullptr;
  auto* widget = peer ? dynamic_cast<wxFrame*>(peer->widget()) : nullptr;
  // With the recorder off or no frame on screen nothing happens, so callers need not test for
  // either.
  if (!recorder.enabled() || !widget) return;
  ScreenRecorder::settle(100);
  std::vector<std::string> lines;
  if (wxMenuBar* bar = widget->GetMenuBar())
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
      lines.push_back("menu " + quoted(bar->GetMenuLabel(i).utf8_string()));
      describeMenu(*frame, *bar->GetMenu(i), lines, "  ");
    }
  describeChildren(*frame, lines, "");
  recorder.record(*widget, "frame", lines);
  // With QZ_SCREENSHOT_MENUS=1, each menu of the menu bar once, as it opens
  // under its title, with the update handlers' states.
  static bool menusShown = false;
  const char* menus = std::getenv("QZ_SCREENSHOT_MENUS");
  if (menusShown || !menus || std::string(menus) != "1") return;
  // Set before the loop, so that a call made while settle() dispatches events does not open the
  // cards a second time.
  menusShown = true;
  // x follows the menu titles along the bar. The first card opens at bar.x + 8 - 8, the bar's left
  // edge; after a title 30 pixels wide x is 8 + 30 + 17 = 55, so the next card opens at bar.x +
  // 47.
  int x = 8;
  for (const MenuItem& popup : frame->menuBar().popups) {
    // Separators and sub-popups count as unchecked without asking the frame. For a command, any
    // state other than 0 is shown as checked.
    auto checked = [frame](const MenuItem& item) {
      if (item.kind != MenuItem::Kind::Command) return false;
      CommandState state = frame->queryCommand(item.id);
      return state.checkable && state.checked != 0;
    };
    auto* card = new MenuCard(
        widget, popup,
        [frame](const MenuItem& item) { return item.kind != MenuItem::Kind::Command || frame->queryCommand(item.id).enabled; },
        checked);
    wxRect bar = widget->GetMenuBar() ? widget->GetMenuBar()->GetScreenRect() : widget->GetScreenRect();
    card->Position(wxPoint(bar.x + x - 8, bar.y + bar.height), wxSize(0, 0));
    card->Show();
    std::vector<std::string> items;
    for (const MenuItem& item : popup.items) {
      if (item.kind == MenuItem::Kind::Separator)
        items.push_back("separator");
      else
        items.push_back("item " + std::to_string(item.id) + " " + quoted(menuItemLabel(item.text)) +
                        (item.kind == MenuItem::Kind::Command && !frame->queryCommand(item.id).enabled ? " greyed" : "") +
                        (checked(item) ? " checked" : ""));
    }
    // The empty title makes record() use the frame's own title, by which the tool finds the
    // window. Raising is off because the frame would otherwise be lifted over the open card.
    recorder.record(*widget, "menu " + quoted(menuItemLabel(popup.text)), items, "", false);
    card->Destroy();
    x += widget->GetTextExtent(wxString::FromUTF8(menuItemLabel(popup.text))).GetWidth() + 17;
  }
}

// A dialog is recorded by itself, or not at all when it has no wxDialog. For any other window the
// main frame is recorded, not the window that was passed.
void WxBackend::photograph(Window& window) {
  if (auto* dialog = dynamic_cast<Dialog*>(&window)) {
    WxPeer* peer = WxPeer::of(dialog);
    if (auto* widget = peer ? dynamic_cast<wxDialog*>(peer->widget()) : nullptr) {
      ScreenRecorder::settle(100);
      recordWindow(*widget, "dialog " + std::to_string(dialog->templateId()), dialog);
    }
    return;
  }
  if (Application* app = theApp()) recordFrame(*app);
}

void WxBackend::runModalDialog(Dialog& dialog, UserDriver* driver) {
  WxPeer* peer = WxPeer::of(&dialog);
  auto* widget = peer ? dynamic_cast<wxDialog*>(peer->widget()) : nullptr;
  if (!widget) {
    // Without a wxDialog only a driver can answer. A driver that declines and leaves the dialog
    // open counts as Cancel.
    if (driver && !driver->answerDialog(dialog) && !dialog.hasEnded()) dialog.EndDialog(IdCancel);
    return;
  }
  matchOneLineHeights(dialog);
  giveTextsRoom(dialog);
  // Carries the framework's focus over to the matching widget. It does nothing when no window has
  // the focus or when that window has no widget.
  auto focusNeutral = [] {
    if (Window* focus = Window::GetFocus())
      if (WxPeer* p = WxPeer::of(focus))
        if (p->widget()) p->widget()->SetFocus();
  };
  // With a driver the dialog is shown without a modal loop, because the answer is applied by this
  // very call. The picture is taken before the answer, while the dialog still holds its opening
  // state.
  if (driver) {
    widget->Show();
    focusNeutral();
    recordWindow(*widget, "dialog " + std::to_string(dialog.templateId()), &dialog);
    if (!driver->answerDialog(dialog) && !dialog.hasEnded()) dialog.EndDialog(IdCancel);
    widget->Hide();
    return;
  }
  // Queued so that it runs inside ShowModal's own event loop, with the dialog already up.
  // Capturing dialog by reference is sound because ShowModal returns only after the dialog has
  // closed.
  widget->CallAfter([focusNeutral, &dialog, widget] {
    focusNeutral();
    noteDialogShown(dialog, *widget);
  });
  widget->ShowModal();
  // The window can be closed without the framework's dialog having been ended; Cancel is then
  // recorded, so that the caller finds a result.
  if (!dialog.hasEnded()) dialog.EndDialog(IdCancel);
}

}  // namespace fw::wx
