// A stand-in for the desktop's window manager under Xvfb, doing only what the game's full-screen switch needs of one: it maps and places windows as asked, and makes a window cover the screen while it asks for full screen.
//
// SDL asks for full screen by a message to the root window, which only a
// window manager answers; Xvfb has none. Each request is written to standard
// output ("full screen on WINDOW" or "full screen off WINDOW"), after
// "ready" once it manages the screen.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <map>

namespace {

struct Geometry {
    int x, y;
    unsigned width, height;
};

int otherManager = 0;

int noteOtherManager(Display*, XErrorEvent*)
{
    otherManager = 1;
    return 0;
}

// Errors from windows that went while being handled are no concern here.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "full_screen_wm: no display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XSetErrorHandler(noteOtherManager);
    XSelectInput(display, root, SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(display, False);
    if (otherManager) {
        std::fprintf(stderr, "full_screen_wm: another window manager runs\n");
        return 1;
    }
    XSetErrorHandler(ignoreError);

    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // What SDL looks for to know a window manager that speaks of window states runs.
    Atom supportedList[] = {state, fullScreen};
    XChangeProperty(display, root, supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supportedList), 2);
    Window checkWindow = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&checkWindow), 1);
    XChangeProperty(display, checkWindow, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&checkWindow), 1);
    XChangeProperty(display, checkWindow, name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("full_screen_wm"), 14);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    std::map<Window, Geometry> windowed; // the windows in full screen, and where they were before
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            XMapWindow(display, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            if (windowed.count(request.window) != 0)
                continue; // a window in full screen keeps covering the screen
            XWindowChanges changes = {};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            XConfigureWindow(display, request.window, static_cast<unsigned>(request.value_mask), &changes);
        } else if (event.type == ClientMessage && event.xclient.message_type == state) {
            const XClientMessageEvent& message = event.xclient;
            if (static_cast<Atom>(message.data.l[1]) != fullScreen &&
                static_cast<Atom>(message.data.l[2]) != fullScreen)
                continue;
            Window window = message.window;
            int isFull = windowed.count(window) != 0;
            // 0 removes the state, 1 adds it, 2 toggles it.
            int wanted = message.data.l[0] == 2 ? !isFull : message.data.l[0] == 1;
            if (wanted == isFull)
                continue;
            if (wanted) {
                XWindowAttributes attributes;
                if (!XGetWindowAttributes(display, window, &attributes))
                    continue;
                windowed[window] = Geometry{attributes.x, attributes.y, static_cast<unsigned>(attributes.width),
                                            static_cast<unsigned>(attributes.height)};
                XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(DisplayWidth(display, 0)),
                                  static_cast<unsigned>(DisplayHeight(display, 0)));
                XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(&fullScreen), 1);
            } else {
                Geometry before = windowed[window];
                windowed.erase(window);
                XMoveResizeWindow(display, window, before.x, before.y, before.width, before.height);
                XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
            }
            std::printf("full screen %s %lu\n", wanted ? "on" : "off", window);
            std::fflush(stdout);
        } else if (event.type == DestroyNotify) {
            windowed.erase(event.xdestroywindow.window);
        }
        XFlush(display);
    }
}
