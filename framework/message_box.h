// message_box.h - message boxes, with or without an owner window.
//
// The caption defaults to the application's title when none is given; an
// empty caption stays empty. The box goes to the session's driver when there
// is one, else to the backend (on screen: the user; headless without a
// driver: the button Escape would press, see cancelButton). Returns the button pressed (IdOk, IdYes, ...).
#pragma once

#include <optional>
#include <string>

namespace fw {

class Window;

int ShowMessageBox(Window* owner, const std::string& text, const std::optional<std::string>& caption, unsigned style);
// Caption: the application's title.
int ShowMessageBox(const std::string& text, unsigned style);

// The buttons a style shows, in order, and their names ("ok", "cancel",
// "yes", "no", "abort", "retry", "ignore"); the icon's name ("none", "error",
// "question", "exclamation", "information").
std::string buttonName(int result);
int buttonByName(const std::string& name);  // 0 when unknown
bool styleHasButton(unsigned style, int result);
int firstButton(unsigned style);
int cancelButton(unsigned style);  // the button Escape presses (first when none cancels)
std::string iconName(unsigned style);

}  // namespace fw
