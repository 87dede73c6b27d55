// clipboard.cpp - text to the clipboard through the backend.
#include "framework/clipboard.h"

#include "framework/application.h"
#include "framework/backend.h"

namespace fw {

bool SetClipboardText(const std::string& text) {
  if (Application* app = theApp(); app && app->driver()) app->driver()->clipboardText(text);
  return backend().setClipboardText(text);
}

}  // namespace fw
