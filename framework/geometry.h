// geometry.h - points, sizes, rectangles and colours of the framework's windows.
//
// Coordinates are pixels; y grows downwards. A rectangle is left/top
// inclusive, right/bottom exclusive.
#pragma once

#include <cstdint>

namespace fw {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool PtInRect(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Point CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
  void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Colour&, const Colour&) = default;
};

constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b}; }

// The few system colours the programs ask for.
enum class SystemColour { Window, WindowText, ButtonFace };
Colour GetSysColor(SystemColour which);

}  // namespace fw
