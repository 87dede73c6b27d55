// screen_input: plays a person at the X server's keyboard and mouse, for
// screen tests of programs running without a script.
//
//   screen_input ACTION...
//     move X Y        pointer to screen position X,Y
//     click           left button;  right-click: the right button
//     key KEY         one key, with modifiers: Alt+F, Ctrl+N, Return, Escape, Tab, F1, x
//     text TEXT       types TEXT
//     wait MS         lets MS milliseconds pass
// Exit status: 0 done, 2 bad action or no display.
#include <wx/app.h>
#include <wx/init.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

bool parseKey(std::string keyName, int& code, int& modifiers) {
  modifiers = wxMOD_NONE;
  for (;;) {
    auto plus = keyName.find('+');
    if (plus == std::string::npos || plus + 1 == keyName.size()) break;
    std::string mod = keyName.substr(0, plus);
    if (mod == "Alt") modifiers |= wxMOD_ALT;
    else if (mod == "Ctrl") modifiers |= wxMOD_CONTROL;
    else if (mod == "Shift") modifiers |= wxMOD_SHIFT;
    else return false;
    keyName = keyName.substr(plus + 1);
  }
  static const std::map<std::string, int> named = {
      {"Return", WXK_RETURN}, {"Escape", WXK_ESCAPE}, {"Tab", WXK_TAB},   {"Space", WXK_SPACE},
      {"Down", WXK_DOWN},     {"Up", WXK_UP},         {"Left", WXK_LEFT}, {"Right", WXK_RIGHT},
      {"F1", WXK_F1},         {"F2", WXK_F2},         {"F6", WXK_F6},     {"F10", WXK_F10},
  };
  if (auto it = named.find(keyName); it != named.end()) {
    code = it->second;
    return true;
  }
  if (keyName.size() == 1) {
    code = static_cast<unsigned char>(keyName[0]);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: screen_input ACTION...\n");
    return 2;
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "screen_input: no display is set\n");
    return 2;
  }
  wxApp::SetInstance(new wxApp);
  int wxArgc = 1;
  if (!wxEntryStart(wxArgc, argv)) {
    std::fprintf(stderr, "screen_input: cannot open the display\n");
    return 2;
  }
  wxUIActionSimulator user;
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto need = [&](std::size_t n) {
      if (i + n >= args.size()) {
        std::fprintf(stderr, "screen_input: %s needs %zu value(s)\n", a.c_str(), n);
        std::exit(2);
      }
    };
    if (a == "move") {
      need(2);
      user.MouseMove(std::atol(args[i + 1].c_str()), std::atol(args[i + 2].c_str()));
      i += 2;
    } else if (a == "click") {
      user.MouseClick();
    } else if (a == "right-click") {
      user.MouseClick(wxMOUSE_BTN_RIGHT);
    } else if (a == "key") {
      need(1);
      int code = 0, modifiers = 0;
      if (!parseKey(args[++i], code, modifiers)) {
        std::fprintf(stderr, "screen_input: unknown key \"%s\"\n", args[i].c_str());
        return 2;
      }
      user.Char(code, modifiers);
    } else if (a == "text") {
      need(1);
      user.Text(args[++i].c_str());
    } else if (a == "wait") {
      need(1);
      wxMilliSleep(static_cast<unsigned long>(std::atol(args[++i].c_str())));
    } else {
      std::fprintf(stderr, "screen_input: unknown action \"%s\"\n", a.c_str());
      return 2;
    }
    wxMilliSleep(60);
  }
  return 0;
}
