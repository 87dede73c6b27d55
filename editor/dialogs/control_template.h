// control_template.h - one control of a dialog template in one call: kind,
// id, text, position and size in dialog units, and its styles.
#pragma once

#include <string>
#include <utility>

#include "framework/resources.h"

inline fw::ControlTemplate controlTemplate(fw::ControlKind kind, unsigned id, std::string text, int x, int y, int cx,
                                           int cy, unsigned style = 0) {
  fw::ControlTemplate control;
  control.kind = kind;
  control.id = id;
  control.text = std::move(text);
  control.x = x;
  control.y = y;
  control.cx = cx;
  control.cy = cy;
  control.style = style;
  return control;
}
