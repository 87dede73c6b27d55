// message_box.cpp - message boxes and the names of their buttons and icons.
#include "framework/message_box.h"

#include "framework/application.h"
#include "framework/backend.h"
#include "framework/ids.h"

namespace fw {

// Sends message box requests to the backend and translates between button ids, their names and
// style bits. buttonsOf turns a style into an ordered list of buttons, from which styleHasButton,
// firstButton and cancelButton take their answers. buttonByName searches through buttonName, so
// the spelling of each name stands in one place.
int ShowMessageBox(Window* owner, const std::string& text, const std::optional<std::string>& caption, unsigned style) {
  Application* app = theApp();
  MessageBoxRequest request;
  request.owner = owner;
  request.text = text;
  // Only an absent caption falls back to the application's title; one that is present but empty
  // stays empty.
  request.caption = caption ? *caption : (app ? app->title() : std::string());
  request.style = style;
  return backend().messageBox(request, app ? app->driver() : nullptr);
}

int ShowMessageBox(const std::string& text, unsigned style) { return ShowMessageBox(nullptr, text, std::nullopt, style); }

std::string buttonName(int result) {
  switch (result) {
    case IdOk: return "ok";
    case IdCancel: return "cancel";
    case IdAbort: return "abort";
    case IdRetry: return "retry";
    case IdIgnore: return "ignore";
    case IdYes: return "yes";
    case IdNo: return "no";
  }
  return "?";
}

int buttonByName(const std::string& name) {
  for (int id : {IdOk, IdCancel, IdAbort, IdRetry, IdIgnore, IdYes, IdNo})
    if (buttonName(id) == name) return id;
  return 0;
}

static std::vector<int> buttonsOf(unsigned style) {
  switch (style & mb::ButtonMask) {
    case mb::OkCancel: return {IdOk, IdCancel};
    case mb::AbortRetryIgnore: return {IdAbort, IdRetry, IdIgnore};
    case mb::YesNoCancel: return {IdYes, IdNo, IdCancel};
    case mb::YesNo: return {IdYes, IdNo};
    case mb::RetryCancel: return {IdRetry, IdCancel};
    // Unknown button bits also end here, so the list is never empty and firstButton can call
    // front().
    default: return {IdOk};
  }
}

bool styleHasButton(unsigned style, int result) {
  for (int b : buttonsOf(style))
    if (b == result) return true;
  return false;
}

int firstButton(unsigned style) { return buttonsOf(style).front(); }

int cancelButton(unsigned style) {
  // The order is Cancel, then No, then the first button: YesNo gives IdNo, and AbortRetryIgnore
  // gives IdAbort.
  if (styleHasButton(style, IdCancel)) return IdCancel;
  if (styleHasButton(style, IdNo)) return IdNo;
  return firstButton(style);
}

std::string iconName(unsigned style) {
  switch (style & mb::IconMask) {
    case mb::IconError: return "error";
    case mb::IconQuestion: return "question";
    case mb::IconExclamation: return "exclamation";
    case mb::IconInformation: return "information";
  }
  return "none";
}

}  // namespace fw
