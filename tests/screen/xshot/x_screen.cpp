// Window-tree walk and XGetImage capture.
#include "tests/screen/xshot/x_screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace xshot {

namespace {

// Windows may vanish while we walk the tree; their errors are not ours.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Finds titled windows by walking the X window tree and takes pictures by copying a rectangle of
// the root window. listWindows and describeWindow install an Xlib error handler that ignores
// errors, a setting shared by the whole process, and this scope puts the former one back. Both
// call XSync before the scope ends, so that late errors still meet the ignoring handler.
// findWindow filters the list, and captureWindow uses describeWindow to place its rectangle, then
// converts each pixel through the colour masks.
struct ErrorHandlerScope {
    XErrorHandler previous;
    ErrorHandlerScope() : previous(XSetErrorHandler(ignoreXError)) {}
    ~ErrorHandlerScope() { XSetErrorHandler(previous); }
};

std::string windowTitle(Display* d, Window w) {
    Atom netWmName = XInternAtom(d, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 16384 bytes of title are read.
    if (XGetWindowProperty(d, w, netWmName, 0, 4096, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        std::string title(reinterpret_cast<char*>(data), count);
        XFree(data);
        // A property of another type or format is not taken as text; the older name property below
        // is tried instead.
        if (type == utf8 && format == 8)
            return title;
    }
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        std::string title(name);
        XFree(name);
        return title;
    }
    return {};
}

bool fillInfo(Display* d, Window w, WindowInfo& info) {
    XWindowAttributes attrs;
    // Fails when the window has gone, and info then stays untouched.
    if (!XGetWindowAttributes(d, w, &attrs))
        return false;
    Window child;
    int rx = 0, ry = 0;
    // The position in attrs is relative to the parent, so the window's own origin is translated to
    // root coordinates.
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &rx, &ry, &child);
    info.id = w;
    info.title = windowTitle(d, w);
    info.x = rx;
    info.y = ry;
    info.width = attrs.width;
    info.height = attrs.height;
    info.viewable = attrs.map_state == IsViewable;
    return true;
}

void walk(Display* d, Window w, std::vector<WindowInfo>& out) {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return;
    for (unsigned int i = 0; i < n; ++i) {
        WindowInfo info;
        if (fillInfo(d, children[i], info) && !info.title.empty())
            out.push_back(info);
        // Descends into untitled windows too, because a window manager may put a titled window
        // inside a frame of its own.
        walk(d, children[i], out);
    }
    if (children)
        XFree(children);
}

// Counts the zero bits below the mask: 0xF800 gives 11. The test for a zero mask keeps the loop
// from running forever.
int maskShift(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales a channel of any width to 0..255. With mask 0xF800, pixel 0x8000 gives v = 16 and max =
// 31, so the result is 16 * 255 / 31 = 131, and a full 31 gives 255. A zero mask returns early, as
// max would be a zero divisor.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (!mask)
        return 0;
    unsigned long v = (pixel & mask) >> maskShift(mask);
    unsigned long max = mask >> maskShift(mask);
    return static_cast<std::uint8_t>(v * 255 / max);
}

}  // namespace

std::vector<WindowInfo> listWindows(Display* display) {
    ErrorHandlerScope scope;
    std::vector<WindowInfo> out;
    walk(display, DefaultRootWindow(display), out);
    XSync(display, False);
    return out;
}

std::optional<WindowInfo> findWindow(Display* display, const std::string& title) {
    std::optional<WindowInfo> found;
    for (const WindowInfo& w : listWindows(display))
        if (w.viewable && w.title == title)
            found = w;  // later in the walk is higher in the stack
    return found;
}

std::optional<WindowInfo> describeWindow(Display* display, unsigned long id) {
    ErrorHandlerScope scope;
    WindowInfo info;
    bool ok = fillInfo(display, id, info);
    XSync(display, False);
    if (!ok)
        return std::nullopt;
    return info;
}

bool captureWindow(Display* display, unsigned long window, RgbImage& img, std::string& error) {
    Window root = DefaultRootWindow(display);
    XWindowAttributes rootAttrs;
    XGetWindowAttributes(display, root, &rootAttrs);
    int x = 0, y = 0, w = rootAttrs.width, h = rootAttrs.height;
    // Id 0 and the root's own id keep the full-screen rectangle set above.
    if (window != 0 && window != root) {
        auto info = describeWindow(display, window);
        if (!info) {
            error = "no window with id " + std::to_string(window);
            return false;
        }
        if (!info->viewable) {
            error = "window " + std::to_string(window) + " is not shown";
            return false;
        }
        // XGetImage rejects a rectangle that reaches outside the root, so the window is clipped
        // first. At x = -10 with width 100 on an 800-wide screen, x1 = 0 and x2 = 90, leaving 90
        // columns.
        int x1 = std::max(info->x, 0), y1 = std::max(info->y, 0);
        int x2 = std::min(info->x + info->width, rootAttrs.width);
        int y2 = std::min(info->y + info->height, rootAttrs.height);
        if (x2 <= x1 || y2 <= y1) {
            error = "window " + std::to_string(window) + " lies off the screen";
            return false;
        }
        x = x1, y = y1, w = x2 - x1, h = y2 - y1;
    }
    // Reading the root instead of the window means that whatever covers the window appears in the
    // picture.
    XImage* image = XGetImage(display, root, x, y, w, h, AllPlanes, ZPixmap);
    if (!image) {
        error = "XGetImage failed";
        return false;
    }
    RgbImage out(w, h);
    Visual* visual = rootAttrs.visual;
    // A mask the image leaves at zero is taken from the root's visual.
    unsigned long rm = image->red_mask ? image->red_mask : visual->red_mask;
    unsigned long gm = image->green_mask ? image->green_mask : visual->green_mask;
    unsigned long bm = image->blue_mask ? image->blue_mask : visual->blue_mask;
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            unsigned long p = XGetPixel(image, px, py);
            out.set(px, py, channel(p, rm), channel(p, gm), channel(p, bm));
        }
    // Frees the pixel data along with the structure; out already holds its own copy.
    XDestroyImage(image);
    img = std::move(out);
    return true;
}

}  // namespace xshot
