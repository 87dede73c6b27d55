// xshot: screenshots and window look-ups for the screen tests.
//
//   xshot shot [--id ID | --title TITLE] FILE.png   the screen, or one window, as PNG
//   xshot find TITLE [--timeout SECONDS]            print the id of the window with that title
//   xshot list                                      every titled window: id, geometry, title
//   xshot check FILE.png                            exit 0 when the picture is not blank
//
// Exit status: 0 done, 1 not found / blank, 2 usage or X server errors.
#include "tests/screen/xshot/rgb_image.h"
#include "tests/screen/xshot/x_screen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns a command line into one screenshot, window search, listing or blank check, and its outcome
// into an exit status. main picks the command by its first word and hands over the remaining
// words. The commands that need the X server open their own connection, and a DisplayCloser ends
// it on each later return. Results go to standard output and messages to standard error, so a
// script can capture a printed window id cleanly.
int usage() {
    std::fprintf(stderr,
                 "usage: xshot shot [--id ID | --title TITLE] FILE.png\n"
                 "       xshot find TITLE [--timeout SECONDS]\n"
                 "       xshot list\n"
                 "       xshot check FILE.png\n");
    return 2;
}

struct DisplayCloser {
    Display* d;
    ~DisplayCloser() {
        if (d)
            XCloseDisplay(d);
    }
};

// A null name lets Xlib use the DISPLAY variable, which is why the message quotes it. The caller
// owns the connection and must handle null.
Display* openDisplay() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "xshot: cannot open X display \"%s\"\n", name ? name : "");
    }
    return d;
}

int cmdShot(const std::vector<std::string>& args) {
    std::string idText, title, file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // An option counts only when a value follows it. The first word left over is the file, and
        // a second one is a usage error.
        if (args[i] == "--id" && i + 1 < args.size())
            idText = args[++i];
        else if (args[i] == "--title" && i + 1 < args.size())
            title = args[++i];
        else if (file.empty())
            file = args[i];
        else
            return usage();
    }
    if (file.empty())
        return usage();
    Display* d = openDisplay();
    if (!d)
        return 2;
    DisplayCloser closer{d};
    unsigned long id = 0;
    // When both options are given, the id wins and the title is ignored; with neither, id stays 0
    // and the whole screen is taken.
    if (!idText.empty()) {
        char* end = nullptr;
        // Base 0 accepts decimal and 0x forms, so the output of find can be passed straight back.
        // Anything left after the number, as in 12abc, is refused.
        id = std::strtoul(idText.c_str(), &end, 0);
        if (!end || *end) {
            std::fprintf(stderr, "xshot: bad window id \"%s\"\n", idText.c_str());
            return 2;
        }
    } else if (!title.empty()) {
        auto w = xshot::findWindow(d, title);
        if (!w) {
            std::fprintf(stderr, "xshot: no window titled \"%s\"\n", title.c_str());
            return 1;
        }
        id = w->id;
    }
    xshot::RgbImage img;
    std::string error;
    // The file is written only after a successful capture, so a failed one leaves an existing file
    // alone. error comes from whichever step failed.
    if (!xshot::captureWindow(d, id, img, error) || !xshot::writePng(file, img, error)) {
        std::fprintf(stderr, "xshot: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

int cmdFind(const std::vector<std::string>& args) {
    std::string title;
    double timeout = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Text that is not a number gives 0, which means a single look.
        if (args[i] == "--timeout" && i + 1 < args.size())
            timeout = std::atof(args[++i].c_str());
        else if (title.empty())
            title = args[i];
        else
            return usage();
    }
    if (title.empty())
        return usage();
    Display* d = openDisplay();
    if (!d)
        return 2;
    DisplayCloser closer{d};
    // The steady clock keeps the wait unaffected by changes to the system time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    for (;;) {
        // Looking comes before the deadline test, so there is at least one search. With a timeout
        // of 0.25 and quick searches, the looks fall near 0, 100, 200 and 300 ms, the last one
        // just past the deadline.
        if (auto w = xshot::findWindow(d, title)) {
            std::printf("0x%lx\n", w->id);
            return 0;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "xshot: no window titled \"%s\"\n", title.c_str());
    return 1;
}

int cmdList() {
    Display* d = openDisplay();
    if (!d)
        return 2;
    DisplayCloser closer{d};
    // The title comes last because it may contain spaces. Hidden windows are listed too, and a
    // negative position follows its plus sign, as in 100x50+-5+20.
    for (const auto& w : xshot::listWindows(d))
        std::printf("0x%lx %dx%d+%d+%d %s %s\n", w.id, w.width, w.height, w.x, w.y,
                    w.viewable ? "shown" : "hidden", w.title.c_str());
    return 0;
}

int cmdCheck(const std::vector<std::string>& args) {
    if (args.size() != 1)
        return usage();
    xshot::RgbImage img;
    std::string error;
    // An unreadable file gives 2, which keeps it apart from a readable but blank picture, which
    // gives 1.
    if (!xshot::readPng(args[0], img, error)) {
        std::fprintf(stderr, "xshot: %s\n", error.c_str());
        return 2;
    }
    if (xshot::isBlank(img)) {
        std::fprintf(stderr, "xshot: %s: blank picture (%dx%d, one colour)\n", args[0].c_str(),
                     img.width, img.height);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before args is built, since argv + 2 would lie beyond the end of the range without
    // a command word.
    if (argc < 2)
        return usage();
    std::string cmd = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (cmd == "shot")
        return cmdShot(args);
    if (cmd == "find")
        return cmdFind(args);
    // Extra words after list fall through to the usage message.
    if (cmd == "list" && args.empty())
        return cmdList();
    if (cmd == "check")
        return cmdCheck(args);
    return usage();
}
