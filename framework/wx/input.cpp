// Key translation and PreTranslateMessage delivery.
#include "framework/wx/input.h"

#include <wx/event.h>

#include "framework/ids.h"
#include "framework/resources.h"

namespace fw::wx {

// Turns a wx key event into the framework's key code and offers it as one key-down message to a
// window and then to its neutral parents, until one of them takes it. The code 0 means no
// translation and ends the delivery before any PreTranslateMessage is called.
unsigned keyCodeOf(const wxKeyEvent& event) {
  int k = event.GetKeyCode();
  if (k >= 'a' && k <= 'z') return static_cast<unsigned>(k - 'a' + 'A');
  if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9')) return static_cast<unsigned>(k);
  switch (k) {
    case WXK_BACK: return key::Back;
    case WXK_TAB: return key::Tab;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: return key::Return;
    case WXK_ESCAPE: return key::Escape;
    case WXK_SPACE: return key::Space;
    case WXK_PAGEUP: return key::Prior;
    case WXK_PAGEDOWN: return key::Next;
    case WXK_END: return key::End;
    case WXK_HOME: return key::Home;
    case WXK_LEFT: return key::Left;
    case WXK_UP: return key::Up;
    case WXK_RIGHT: return key::Right;
    case WXK_DOWN: return key::Down;
    case WXK_INSERT: return key::Insert;
    case WXK_DELETE: return key::Delete;
    case WXK_MENU: return key::Apps;
    default: break;
  }
  // The function keys are consecutive, so the offset carries over: WXK_F5 is WXK_F1 + 4 and
  // becomes key::F1 + 4.
  if (k >= WXK_F1 && k <= WXK_F24) return key::F1 + static_cast<unsigned>(k - WXK_F1);
  return 0;
}

bool preTranslateKey(Window* target, const wxKeyEvent& event) {
  unsigned code = keyCodeOf(event);
  if (!target || !code) return false;
  Message message;
  message.kind = MessageKind::KeyDown;
  message.target = target;
  message.key = code;
  message.keyData = 1;
  if (event.ShiftDown()) message.modifiers |= accel::Shift;
  if (event.ControlDown()) message.modifiers |= accel::Control;
  if (event.AltDown()) message.modifiers |= accel::Alt;
  // The walk begins with the target itself. message.target stays the original window while w
  // climbs, so a parent can still tell where the key went.
  for (Window* w = target; w; w = w->GetParent())
    if (w->PreTranslateMessage(message)) return true;
  return false;
}

}  // namespace fw::wx
