// control_template.h - a dialog control of the screen tests' resources, in
// one call: kind, id, text, position and size in dialog units, styles (every
// control takes the tab stop, as the programs' dialogs do).
#pragma once

#include <string>
#include <utility>

#include "framework/resources.h"
#include "framework/styles.h"

inline fw::ControlTemplate ctl(fw::ControlKind kind, unsigned id, std::string text, int x, int y,
                               int cx, int cy, unsigned style = 0) {
  fw::ControlTemplate c;
  c.kind = kind;
  c.id = id;
  c.text = std::move(text);
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  c.style = style | fw::ws::TabStop;
  return c;
}
