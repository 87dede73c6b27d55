// The X server as the screen tests see it: named windows found by walking
// the window tree, and pictures of the screen taken with XGetImage.
#pragma once

#include "tests/screen/xshot/rgb_image.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace xshot {

struct WindowInfo {
    unsigned long id = 0;
    std::string title;     // _NET_WM_NAME (UTF-8) when set, else WM_NAME
    int x = 0, y = 0;      // position on the root window
    int width = 0, height = 0;
    bool viewable = false; // mapped, and every ancestor mapped
};

// Every window below the root that carries a title, in stacking order
// (bottom first) of a depth-first walk.
std::vector<WindowInfo> listWindows(Display* display);

// The viewable window whose title equals title; the topmost one when
// several match.
std::optional<WindowInfo> findWindow(Display* display, const std::string& title);

// Facts about one window by id; nothing when it does not exist.
std::optional<WindowInfo> describeWindow(Display* display, unsigned long id);

// Takes the picture of a window's area as it shows on screen (read from the
// root window, so the window's part beyond the screen edge is cut off).
// window 0 means the whole root window.
[[nodiscard]] bool captureWindow(Display* display, unsigned long window, RgbImage& img,
                                 std::string& error);

}  // namespace xshot
